// The General pane's model: which writes rebuild the notch, and that the geometry it shows follows.
#include "VumoNotch/settings/GeneralPaneModel.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"

#include <gtest/gtest.h>

#include <string>

namespace vumo::app {
namespace {

// The store reads from the domain and the context takes the store, so the three members must stay
// in this order.
class GeneralPane : public testing::Test {
protected:
    void SetUp() override {
        // The report as the controller would measure it with the store's corrections now.
        context.geometryReport = [this](int) {
            // The store is read at each call, so a report taken after a write shows the new size.
            // The int casts keep decimals out of the text.
            return "notch " + std::to_string(int(200 + store.notchWidthAdjust())) + " x " +
                   std::to_string(int(32 + store.notchHeightAdjust()));
        };
    }

    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    RecordingSettingsContext context{store};
};

TEST_F(GeneralPane, OpeningReadsTheGeometryAndRebuildsNothing) {
    GeneralPaneModel model;
    model.attach(context, context);
    EXPECT_EQ(model.geometryReport(), "notch 200 x 32");
    // One read covers both attaching and the getter call above.
    EXPECT_EQ(context.geometryReads, 1);
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(GeneralPane, EachChangeOfACorrectionRebuildsOnceAndTheReportFollows) {
    GeneralPaneModel model;
    model.attach(context, context);
    // The steps build on each other: rebuilds is a running total and the store keeps earlier
    // writes. Writing 3 twice leaves the total at 1, and a height of -4 gives 32 - 4 = 28. A width
    // of 50 is held to 20, so the report says 220 and the total rises to 3.
    const struct {
        const char* write;
        std::function<void()> apply;
        int rebuilds;
        const char* report;
    } steps[] = {
        {"width 0 to 3", [this] { store.setNotchWidthAdjust(3); }, 1, "notch 203 x 32"},
        {"width 3 again", [this] { store.setNotchWidthAdjust(3); }, 1, "notch 203 x 32"},
        {"height to -4", [this] { store.setNotchHeightAdjust(-4); }, 2, "notch 203 x 28"},
        {"content padding", [this] { store.setContentPadding(20); }, 2, "notch 203 x 28"},
        {"an unrelated switch", [this] { store.setDemoMode(true); }, 2, "notch 203 x 28"},
        {"width beyond its range", [this] { store.setNotchWidthAdjust(50); }, 3, "notch 220 x 28"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.write);
        step.apply();
        EXPECT_EQ(context.rebuilds, step.rebuilds);
        EXPECT_EQ(model.geometryReport(), step.report);
    }
}

TEST_F(GeneralPane, AGoneModelRebuildsNothingAndNoScreenShowsAnEmptyReport) {
    // Replaces the function from SetUp with an empty one, the case in which no screen can be
    // measured.
    context.geometryReport = nullptr;
    {
        GeneralPaneModel model;
        model.attach(context, context);
        EXPECT_EQ(model.geometryReport(), "");
    }
    // Width 5 is a real change that would rebuild while a model is attached. The model ended with
    // the block above, so a count of 0 shows that it no longer reacts to the store.
    store.setNotchWidthAdjust(5);
    EXPECT_EQ(context.rebuilds, 0);
}

} // namespace
} // namespace vumo::app
