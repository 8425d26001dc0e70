// What every pane's model shares: it attaches once, to what its first facts hand it or what it is first
// given directly, whatever it is given later.
#include "VumoNotch/settings/PaneModel.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vumo::app {
namespace {

// Every attachment that attachOnce() lets through adds its core to attachedTo, so the length of
// the list counts attachments and its one element shows which core won.
class RecordingPaneModel final : public PaneModel {
public:
    void attach(SettingsCore& core) {
        if (attachOnce()) {
            attachedTo.push_back(&core);
        }
    }

    std::vector<SettingsCore*> attachedTo;

private:
    // Facts reach the model through the same guarded attach() as a direct call, so whichever route
    // comes first closes the other.
    void attachFrom(PaneFacts& facts) override { attach(facts.core()); }
};

TEST(PaneModel, AttachesOnceToTheFirstContextItIsGiven) {
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    RecordingSettingsContext first{store};
    RecordingSettingsContext second{store};
    PaneFacts firstFacts{first};
    PaneFacts secondFacts{second};

    struct Row {
        std::string name;
        bool attachedDirectly;
        PaneFacts* keptFacts;
    };
    // Attachment and facts are settled separately: in the second row the direct call uses up the
    // attachment, yet secondFacts is still kept because no facts were held before.
    const std::vector<Row> rows = {
        {"by its facts", false, &firstFacts},
        {"directly, then given facts", true, &secondFacts},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingPaneModel model;
        int factsChanges = 0;
        QObject::connect(&model, &PaneModel::factsChanged, [&factsChanges] { ++factsChanges; });

        // Null facts must not count as the first ones: they emit no factsChanged and leave the
        // attachment open.
        model.setFacts(nullptr);
        if (row.attachedDirectly) {
            model.attach(first);
        } else {
            model.setFacts(&firstFacts);
        }
        model.setFacts(&secondFacts);
        model.attach(second);

        EXPECT_EQ(model.attachedTo, std::vector<SettingsCore*>{&first});
        EXPECT_EQ(model.facts(), row.keptFacts);
        EXPECT_EQ(factsChanges, 1);
    }
}

} // namespace
} // namespace vumo::app
