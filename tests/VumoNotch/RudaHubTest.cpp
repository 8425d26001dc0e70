/*
 * Drives the hub through the rig's doubles and reads it back, to show what it passes on from the
 * services it is given and when it reads them again. The hub starts without services and
 * handOver() supplies them, so each test decides what happens before and after that point. Tests
 * change the doubles directly and then look at the hub, where an old value is as telling as a new
 * one. Tray work is queued, so its results are checked only once the rig has drained the queue.
 */
#include "RudaRig.h"

#include "VumoSync/records/Records.h"
#include "support/WaitUntil.h"

#include <QSignalSpy>

#include <optional>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::NotchEvent;
using kit::NotchState;
using kit::RudaTab;

namespace {

using RudaHubTest = RudaRig;

TEST_F(RudaHubTest, OpeningTheDrawerRereadsTheRecordsAndTheOutputDevicesOnce) {
    handOver();
    const auto model = makeModel();
    // As the application wires every screen's model.
    QObject::connect(model.get(), &NotchViewModel::drawerOpened, &hub(), &RudaHub::drawerOpened);
    // The hub read the outputs during handOver(), while 7 was the default, so device 9 at index 1
    // shows as default below only once they are read again.
    audioHardware.changeDefault(9);
    // Another device's to-do lands in the store behind the repository's back.
    sync::ModelContext elsewhere(std::make_shared<sync::ModelContainer>(records));
    elsewhere.insert(
        std::make_shared<sync::SyncedTodo>(kit::Uuid::random(), QStringLiteral("Water the plants"), false,
                                           false, kit::Date{}, std::nullopt, 0, QStringLiteral("Beta")));
    ASSERT_EQ(elsewhere.save(), std::nullopt);
    // The repository must still be unaware of the saved to-do, or finding it after the click would
    // prove nothing.
    ASSERT_TRUE(repository->todos().empty());

    model->send(NotchEvent::click());
    ASSERT_TRUE(model->state().isOpen());
    ASSERT_EQ(repository->todos().size(), 1u);
    ASSERT_EQ(hub().audioDevices().size(), 2u);
    EXPECT_TRUE(hub().audioDevices()[1].isDefault) << "plugged in while the drawer was shut";

    // Switching tabs inside the open drawer reads nothing again.
    audioHardware.changeDefault(7);
    model->send(NotchEvent::selectTab(RudaTab::tray));
    ASSERT_EQ(model->state(), NotchState::open(RudaTab::tray));
    // The hardware already says 7, so a default that is still at index 1 shows that the tab switch
    // read nothing.
    EXPECT_TRUE(hub().audioDevices()[1].isDefault);

    model->send(NotchEvent::forceClose());
    model->send(NotchEvent::click());
    EXPECT_TRUE(hub().audioDevices()[0].isDefault) << "the next opening reads the devices again";
}

TEST_F(RudaHubTest, TheApplicationsServicesComeAndGoWithANotice) {
    QSignalSpy services(&hub(), &RudaHub::servicesChanged);
    EXPECT_EQ(hub().calendarService(), nullptr);
    EXPECT_TRUE(hub().audioDevices().empty());

    handOver();
    EXPECT_EQ(hub().calendarService(), &calendar);
    EXPECT_EQ(hub().repository(), repository.get());
    EXPECT_EQ(hub().audioDevices(), audio.outputDevices()) << "the outputs are read as the service comes";
    // One notice for each of the two setters that handOver() calls; clearing both below brings the
    // count to 4.
    EXPECT_EQ(services.count(), 2);

    hub().setRepository(nullptr);
    hub().setApplicationServices(nullptr, nullptr);
    EXPECT_EQ(hub().repository(), nullptr);
    EXPECT_TRUE(hub().audioDevices().empty());
    EXPECT_EQ(services.count(), 4);
}

TEST_F(RudaHubTest, TheTrayIsKeptInTheDataFolderAndEveryChangeIsTold) {
    QSignalSpy changes(&hub(), &RudaHub::trayChanged);
    addToTray({file(QStringLiteral("notes.txt"))});
    ASSERT_EQ(hub().trayItems().size(), 1u);
    EXPECT_TRUE(hub().trayItems()[0].storedPath.startsWith(dataFolder.filePath(QStringLiteral("Tray/"))))
        << hub().trayItems()[0].storedPath.toStdString();
    EXPECT_FALSE(changes.isEmpty());

    // Drops the notices from adding, so that what is counted next comes from the removal alone.
    changes.clear();
    hub().trayStore().removeAll();
    settleTray();
    EXPECT_TRUE(hub().trayItems().empty());
    EXPECT_FALSE(changes.isEmpty());
}

} // namespace
