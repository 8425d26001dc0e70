/*
 * Checks that NotchRootPresenter passes the model's changes on as single property notifications
 * and without needless measuring. A spy listens to each property's notify signal, and the test
 * walks one model through a sequence of changes, comparing after each step the names that notified
 * and the measurer's call count. The steps build on one another, so their order matters: escape,
 * for example, needs the drawer that the click before it opened.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/views/NotchRootPresenter.h"

#include <QMetaMethod>
#include <QSignalSpy>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace vumo::app {
namespace {

using kit::NotchEvent;

kit::ActivityPayload volume() {
    return kit::ActivityPayload(kit::Uuid(), kit::ActivityKind::sound, kit::ActivityPriority::interrupt,
                                std::nullopt, kit::glyph::Symbol{"speaker.wave.2.fill"}, "Volume",
                                std::nullopt, kit::trailing::Percent{0.5}, 1.5, std::nullopt, kit::Date());
}

struct NotchRootPresenterTest : NotchSurfaceFixture {
    NotchRootPresenterTest() {
        settings.setQuickPeekEnabled(false);
        model = makeModel();
        presenter = std::make_unique<NotchRootPresenter>(*model);
        const QMetaObject& meta = NotchRootPresenter::staticMetaObject;
        // Starting at propertyOffset leaves out what QObject itself declares, such as objectName.
        // Each property of the presenter is expected to have a notify signal for its spy to listen
        // to.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            spies.try_emplace(property.name(), presenter.get(), property.notifySignal());
        }
    }

    // The properties that notified since the last call, each of which must have done so once.
    std::set<std::string> notified() {
        std::set<std::string> names;
        for (auto& [name, spy] : spies) {
            EXPECT_LE(spy.count(), 1) << name;
            if (spy.count() > 0) {
                names.insert(name);
            }
            spy.clear();
        }
        return names;
    }

    // Members are destroyed in reverse order: the spies first, then the presenter, and last the
    // model it was built on.
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<NotchRootPresenter> presenter;
    std::map<std::string, QSignalSpy> spies;
};

// Each change reaches the view once: the pill is measured once for the whole notch, and only the
// properties whose values changed notify, once each.
TEST_F(NotchRootPresenterTest, EachChangeMeasuresOnceAndNotifiesWhatChanged) {
    measurer.calls = 0;
    metrics.width(volume(), false, 200, 24);
    const int onePill = measurer.calls;
    // If a pill cost 0 calls, the steps that expect onePill could not tell one measurement from
    // none.
    ASSERT_GT(onePill, 0);

    struct Step {
        const char* name;
        std::function<void()> change;
        std::set<std::string> notified;
        int measurements;
    };
    // The closing step lists neither pill nor appearScale: both keep the values they took when the
    // drawer opened.
    const Step steps[] = {
        {"a pill arrives",
         [&] { model->send(NotchEvent::activityArrived(volume())); },
         {"view", "pill", "appearScale", "surfaceWidth"},
         onePill},
        {"the padding widens it",
         [&] { settings.setContentPadding(20); },
         {"surfaceWidth", "contentPadding"},
         onePill},
        // The model cannot tell which setting changed: it measures its pill again, once.
        {"the outline is switched off",
         [&] { settings.setContrastOutline(false); },
         {"contrastOutline"},
         onePill},
        {"the drawer opens",
         [&] { model->send(NotchEvent::click()); },
         {"view", "pill", "appearScale", "surfaceWidth", "surfaceHeight", "bottomRadius", "contentPadding",
          "motion"},
         0},
        {"escape closes it",
         [&] { model->send(NotchEvent::escape()); },
         {"view", "surfaceWidth", "surfaceHeight", "bottomRadius", "contentPadding", "motion"},
         0},
        {"the same screen again", [&] { model->setGeometry(notchedScreen()); }, {}, 0},
    };
    // Empties the spies, so the first step is judged on its own change only.
    notified();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        measurer.calls = 0;
        step.change();
        EXPECT_EQ(notified(), step.notified);
        EXPECT_EQ(measurer.calls, step.measurements);
    }
}

} // namespace
} // namespace vumo::app
