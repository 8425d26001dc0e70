/*
 * Checks RudaPresenter, which offers the drawer's state to QML, against a model, a tray store and
 * a pipeline runner, with the actions recorded. Changes come in three ways: events sent to the
 * model, work done by the hub's services, and calls on the presenter itself, which go out to the
 * actions. The services finish their work later, so a test drains it and delivers the pending
 * events before it reads the presenter.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/views/RecordingDrawerActions.h"

#include "VumoNotch/desk/RudaPresenter.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoServices/tray/TrayStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QSignalSpy>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace vumo::app {
namespace {

using kit::NotchEvent;
using kit::RudaTab;

struct RudaPresenterTest : NotchSurfaceFixture {
    RudaPresenterTest() {
        settings.setQuickPeekEnabled(false);
        model = makeModel();
        // Lays out the widgets before the presenter is made, so the header and cells are already
        // in place and opening the drawer has only its width to report.
        model->recomputeLayout();
        presenter = std::make_unique<RudaPresenter>(*model, actions, &hub());
        const QMetaObject& meta = RudaPresenter::staticMetaObject;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            if (property.hasNotifySignal()) {
                spies.try_emplace(property.name(), presenter.get(), property.notifySignal());
            }
        }
    }

    // The properties that notified since the last call; the two sharing the cells signal come together.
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

    RecordingDrawerActions actions;
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<RudaPresenter> presenter;
    std::map<std::string, QSignalSpy> spies;
};

// The drawer follows the model while it is open, notifying what changed once each, and keeps its
// look while it closes.
TEST_F(RudaPresenterTest, FollowsTheOpenDrawerAndKeepsItsLookWhileClosed) {
    QTemporaryDir files;
    QFile file(files.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Runs the tray's queued file work first, then delivers the events posted by then. In the
    // other order, anything that work posts would still be waiting when the notifications are
    // read.
    const auto settleTray = [&] {
        trayFiles.runPending();
        QCoreApplication::sendPostedEvents();
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        std::set<std::string> notified;
        QString tab;
        bool badge;
    };
    // The badge is frozen while the drawer is closed: emptying the Tray changes nothing at first,
    // and the badge goes from true to false only at the next click. That click does not list
    // sideZoneWidth, as the width is the same as at the first opening.
    const Step steps[] = {
        // The header and the cells were ready before; only the drawer's width is new.
        {"the drawer opens", [&] { model->send(NotchEvent::click()); }, {"sideZoneWidth"}, "ruda", false},
        {"a file reaches the Tray",
         [&] {
             hub().trayStore().add({QUrl::fromLocalFile(file.fileName())}, false);
             settleTray();
         },
         {"badgeVisible"},
         "ruda",
         true},
        {"the Tray is shown",
         [&] { model->send(NotchEvent::selectTab(RudaTab::tray)); },
         {"tab", "badgeVisible"},
         "tray",
         false},
        {"the Desk again",
         [&] { model->send(NotchEvent::selectTab(RudaTab::ruda)); },
         {"tab", "badgeVisible"},
         "ruda",
         true},
        {"the drawer closes", [&] { model->send(NotchEvent::forceClose()); }, {}, "ruda", true},
        {"the Tray empties while closed",
         [&] {
             hub().trayStore().removeAll();
             settleTray();
         },
         {},
         "ruda",
         true},
        {"the drawer opens again",
         [&] { model->send(NotchEvent::click()); },
         {"badgeVisible"},
         "ruda",
         false},
    };
    notified();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(notified(), step.notified);
        EXPECT_EQ(presenter->tab(), step.tab);
        EXPECT_EQ(presenter->badgeVisible(), step.badge);
    }
    // The open drawer's width, the screen's 200 pt cutout and its 32 pt header.
    const double width = model->contentSize(kit::NotchState::open(RudaTab::ruda)).width;
    // The 36 is the 18 pt inset taken on both sides.
    EXPECT_DOUBLE_EQ(presenter->sideZoneWidth(), (width - 36 - 200) / 2);
    EXPECT_DOUBLE_EQ(presenter->headerHeight(), 32);
    // With no cells, size() - 1 would wrap round in the sum below, as the size is unsigned.
    ASSERT_FALSE(presenter->empty());
    double row = 0;
    for (const RudaCell& cell : presenter->content().cells) {
        row += cell.width;
    }
    // The widened row fills the drawer's inner width exactly.
    EXPECT_NEAR(row + 22 * (presenter->content().cells.size() - 1), width - 36, 1e-9);
}

TEST_F(RudaPresenterTest, ADeskWithoutWidgetsIsEmpty) {
    settings.setEnabledWidgets({});
    // The layout is worked out again before the click, so the drawer opens on a row without
    // widgets.
    model->recomputeLayout();
    model->send(NotchEvent::click());
    EXPECT_TRUE(presenter->empty());
    EXPECT_TRUE(presenter->cells().isEmpty());
}

TEST_F(RudaPresenterTest, ButtonsGoToTheActions) {
    presenter->selectTab("tray");
    presenter->close();
    presenter->openSettings();
    presenter->undoPipeline();
    presenter->pasteIntoTray();
    // Each call is passed on once and in order, even with the drawer closed. The recorder's closes
    // is not set, so close is only written down and the model is not told.
    EXPECT_EQ(actions.calls,
              QStringList({"selectTab:tray", "close", "openSettings", "undoPipeline", "pasteIntoTray"}));
}

// The banner follows the runs of the Desk's file actions.
TEST_F(RudaPresenterTest, TheBannerFollowsTheFileActionsRuns) {
    QTemporaryDir dir;
    QFile input(dir.filePath("notes.txt"));
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    input.close();
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    services::PipelineRunner& runner = hub().pipelineRunner();
    const auto& all = runner.registry().all();
    const auto zip = std::find_if(
        all.begin(), all.end(), [](const auto& pipeline) { return pipeline->id() == kit::PipelineID::zip; });
    ASSERT_NE(zip, all.end());
    // The drawer is not opened in this test: unlike the badge, the banner changes while it is
    // closed.
    EXPECT_EQ(presenter->banner().kind, "idle");

    runner.run(*zip, {QUrl::fromLocalFile(input.fileName())}, out);
    // Waits for the run's work to end, then lets the event loop deliver what is queued, so the
    // banner is read after both.
    runner.waitForWork();
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter->banner().kind, "finished");
    // An assertion rather than an expectation, as the next line dereferences the result.
    ASSERT_TRUE(runner.undoable());
    EXPECT_EQ(presenter->banner().summary, runner.undoable()->summary());
    EXPECT_TRUE(presenter->banner().hasUndo);
}

} // namespace
} // namespace vumo::app
