/*
 * Drives the updater through whole checks, from reading the feed to offering a release,
 * downloading its package and handing it over for opening, with network, clock, scheduler and
 * desktop replaced by fakes. A test starts a check by calling the updater or advancing the
 * scheduler, answers the waiting request by hand and then reads what the recording desktop
 * collected. The fixture's settings hold the public half of the key that signs the test packages.
 * Preferences and the download folder belong to the fixture and outlive an updater, which lets a
 * second updater stand for a relaunch.
 */
#include "VumoServices/updates/UpdateService.h"

#include "UpdateTestKey.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoPlatform/downloads/fake/FakeDownloader.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoServices/profile/BuildProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo;
using services::UpdateChoice;
using services::Updater;

namespace {

// Seconds, the unit in which the tests advance the clock and the scheduler, so a day is 86400.
constexpr double hour = 60 * 60;
constexpr double day = 24 * hour;

// Records what the updater shows and opens; the test answers the offer itself.
class RecordingDesktop final : public services::UpdatePresenter, public services::PackageOpener {
public:
    // Keeps the callback instead of calling it, so the check stays open until the test calls
    // choose. A second offer replaces the callback of the first.
    void offer(const services::UpdateOffer& offer, std::function<void(UpdateChoice)> choose) override {
        offers.push_back(offer);
        m_choose = std::move(choose);
    }
    void showMessage(const services::UpdateMessage& message) override { messages.push_back(message); }
    // Runs done before returning, so the updater learns the result while it is still inside its
    // call to open.
    void open(const QString& path, std::function<void(bool)> done) override {
        opened.push_back(path);
        done(opens);
    }
    void choose(UpdateChoice choice) {
        ASSERT_TRUE(m_choose) << "no offer to answer";
        // Empties the member before the callback runs. An offer can thus be answered once, and a
        // new offer made from within the callback keeps its own callback.
        std::exchange(m_choose, nullptr)(choice);
    }

    std::vector<services::UpdateOffer> offers;
    std::vector<services::UpdateMessage> messages;
    std::vector<QString> opened;
    bool opens = true;

private:
    std::function<void(UpdateChoice)> m_choose;
};

class UpdaterTest : public ::testing::Test {
protected:
    // Without an address or a key a check ends in the "not set up" message and sends no request,
    // so both are stored before a test makes its updater.
    void SetUp() override {
        settings.setUpdateFeedURL("https://updates.example.org/vumo/appcast.xml");
        settings.setUpdatePublicKey(key.publicKeyBase64().toStdString());
    }

    // The desktop is passed twice, once as presenter and once as opener. The Updates folder is
    // only named here; creating it is left to the updater.
    Updater::Environment environment(const QString& currentVersion = QStringLiteral("2.0.0")) {
        return {settings,  defaults,       network,
                scheduler, clock,          desktop,
                desktop,   currentVersion, folder.filePath(QStringLiteral("Updates"))};
    }
    std::unique_ptr<Updater> make(const QString& currentVersion = QStringLiteral("2.0.0")) {
        return std::make_unique<Updater>(environment(currentVersion));
    }

    // The bytes follow from the version alone, so the feed can sign them and a test can rebuild
    // them later. For 2.5.0 that is 16 bytes of prefix, 5 of version and 300 dots, 321 in all.
    static QByteArray package(const QString& version) {
        return "!<arch>\npackage " + version.toUtf8() + QByteArray(300, '.');
    }

    // A feed offering `versions`, each with a package signed by the test's key.
    QByteArray feed(const QStringList& versions) const {
        // Items keep the order of the list, so a test can put the newest release anywhere. The
        // enclosure address is relative and has to be resolved against the feed's own, and the
        // length becomes the byte limit of the download.
        QByteArray items;
        for (const QString& version : versions) {
            items += "<item><title>VumoNotch " + version.toUtf8() + "</title><vumo:version>" +
                     version.toUtf8() + "</vumo:version><description>Notes for " + version.toUtf8() +
                     "</description><enclosure url=\"VumoNotch-" + version.toUtf8() + ".deb\" length=\"" +
                     QByteArray::number(package(version).size()) + "\" vumo:signature=\"" +
                     key.sign(package(version)).toLatin1() + "\"/></item>";
        }
        return "<rss version=\"2.0\" xmlns:vumo=\"https://tolvane.app/xmlns/vumo-updates\"><channel>" +
               items + "</channel></rss>";
    }

    // Hidden files are listed too, so a leftover partial download with a dotted name would show
    // up. A folder that does not exist gives an empty list.
    QStringList downloadedFiles() const {
        return QDir(folder.filePath(QStringLiteral("Updates"))).entryList(QDir::Files | QDir::Hidden);
    }

    // Members are built in the order of declaration, so the clock has to stay above the scheduler
    // and the preferences above the settings that use them.
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore settings{defaults};
    platform::FakeDownloader network;
    RecordingDesktop desktop;
    QTemporaryDir folder;
    test::UpdateTestKey key;
    const platform::ServiceError offline{QString::fromLatin1(platform::ServiceError::networkDomain), 3,
                                         QStringLiteral("The connection to the server failed."), QString()};
};

} // namespace

TEST_F(UpdaterTest, OnlyTheDirectEditionHoldsAnUpdater) {
    // With a check time in the preferences, an empty lastCheck below shows that the sandboxed
    // service does not read it, rather than that there was none.
    defaults.setValue(Updater::lastCheckKey, clock.now() - hour);

    services::UpdateService sandboxed(services::BuildProfile(true), environment());
    EXPECT_FALSE(sandboxed.isAvailable());
    EXPECT_EQ(sandboxed.controller(), nullptr);
    EXPECT_FALSE(sandboxed.lastCheck());
    EXPECT_FALSE(sandboxed.canCheckForUpdates());
    EXPECT_EQ(sandboxed.updateChannel(), QStringLiteral("Flatpak"));
    sandboxed.checkForUpdates();
    // Two days are more than an automatic check would wait, so the zero count covers both the
    // schedule and the manual call before it.
    scheduler.advance(2 * day);
    EXPECT_EQ(network.requestCount, 0);

    services::UpdateService direct(services::BuildProfile(false), environment());
    EXPECT_TRUE(direct.isAvailable());
    EXPECT_NE(direct.controller(), nullptr);
    EXPECT_EQ(direct.updateChannel(), QStringLiteral("appcast"));
    EXPECT_TRUE(direct.canCheckForUpdates());
    direct.checkForUpdates();
    EXPECT_EQ(network.requestCount, 1);
}

TEST_F(UpdaterTest, LastCheckIsAbsentUntilAFeedWasReadAndThenPersists) {
    // Leaves the manual calls as the one source of requests.
    settings.setAutomaticallyChecksForUpdates(false);
    auto updater = make();
    EXPECT_FALSE(updater->lastCheck());
    updater->checkForUpdates();
    network.fail(offline);
    EXPECT_FALSE(updater->lastCheck()) << "a failed check is no check";

    // Moves away from the time of the failed check, so the time recorded next must be that of the
    // second one.
    clock.advance(90);
    updater->checkForUpdates();
    // 1.9.0 is older than the running 2.0.0, so nothing is offered and the check ends with the
    // reading of the feed.
    network.answer(feed({QStringLiteral("1.9.0")}));
    EXPECT_EQ(updater->lastCheck(), clock.now());
    // The first updater is gone before the second is made, so the time can only come from the
    // preferences.
    updater.reset();
    EXPECT_EQ(make()->lastCheck(), clock.now());
}

// The wait is a day less the time since the last check, and zero if that has passed: 20 hours ago
// leaves 4, 30 hours ago leaves 0. A time 5 hours in the future, as after setting the clock back,
// gives one day and not 29 hours.
TEST_F(UpdaterTest, ChecksOnceADayFromTheLastCheckWhileTheFlagIsOn) {
    // last check relative to launch, delay until the first automatic check
    const std::vector<std::pair<std::optional<double>, double>> rows{
        {std::nullopt, 0}, {-20 * hour, 4 * hour}, {-30 * hour, 0}, {+5 * hour, day}};
    for (const auto& [lastCheck, delay] : rows) {
        // Own preferences and an own network keep check times and requests of one row out of the
        // next. The clock and the scheduler are shared and keep moving, so the stored time is set
        // relative to now.
        kit::InMemoryPreferencesDomain fresh;
        kit::SettingsStore freshSettings{fresh};
        freshSettings.setUpdateFeedURL(settings.updateFeedURL());
        freshSettings.setUpdatePublicKey(settings.updatePublicKey());
        if (lastCheck) {
            fresh.setValue(Updater::lastCheckKey, clock.now() + *lastCheck);
        }
        platform::FakeDownloader freshNetwork;
        Updater updater({freshSettings, fresh, freshNetwork, scheduler, clock, desktop, desktop,
                         QStringLiteral("2.0.0"), folder.path()});
        // Stopping one second short and then adding it pins the check to the exact second.
        if (delay > 0) {
            scheduler.advance(delay - 1);
            EXPECT_EQ(freshNetwork.requestCount, 0) << delay;
            scheduler.advance(1);
        } else {
            scheduler.advance(0);
        }
        EXPECT_EQ(freshNetwork.requestCount, 1) << delay;
    }
}

TEST_F(UpdaterTest, EachAutomaticCheckIsFollowedByTheNextADayLaterWhateverItsOutcome) {
    auto updater = make();
    scheduler.advance(0);
    ASSERT_EQ(network.requestCount, 1);
    EXPECT_EQ(network.pending.front().url,
              QUrl(QStringLiteral("https://updates.example.org/vumo/appcast.xml")));
    // 1.0 is older than 2.0.0, so no offer stays open to block the check of the next day.
    network.answer(feed({QStringLiteral("1.0")}));

    scheduler.advance(day - 1);
    EXPECT_EQ(network.requestCount, 1);
    scheduler.advance(1);
    ASSERT_EQ(network.requestCount, 2);
    network.fail(offline);
    // The next attempt counts from the failed one. Counted from the last completed check, already
    // a day old, it would have been due at once.
    scheduler.advance(day);
    EXPECT_EQ(network.requestCount, 3);
    network.answer("not a feed");
    EXPECT_TRUE(desktop.messages.empty()) << "automatic checks fail quietly";

    // Off stops the schedule; on picks it up from the last completed check.
    updater->setAutomaticallyChecks(false);
    EXPECT_FALSE(settings.automaticallyChecksForUpdates());
    scheduler.advance(3 * day);
    EXPECT_EQ(network.requestCount, 3);
    // The feed was last read five days ago, so the check is overdue and runs as soon as the
    // scheduler is advanced by zero.
    updater->setAutomaticallyChecks(true);
    scheduler.advance(0);
    EXPECT_EQ(network.requestCount, 4);
}

TEST_F(UpdaterTest, NoSecondCheckStartsWhileOneRuns) {
    settings.setAutomaticallyChecksForUpdates(false);
    auto updater = make();
    int notices = 0;
    // Two notices are expected, one when the check starts and one when it ends. The refused second
    // call adds none.
    QObject::connect(updater.get(), &Updater::canCheckForUpdatesChanged, [&] { ++notices; });

    updater->checkForUpdates();
    EXPECT_FALSE(updater->canCheckForUpdates());
    updater->checkForUpdates();
    EXPECT_EQ(network.requestCount, 1);
    // The running version itself and an older one are both no update, so a manual check answers
    // with a message instead of an offer.
    network.answer(feed({QStringLiteral("2.0.0"), QStringLiteral("1.5")}));
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_EQ(notices, 2);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, QStringLiteral("You’re up to date."));
    EXPECT_FALSE(desktop.messages[0].isError);
    EXPECT_TRUE(desktop.offers.empty());
}

TEST_F(UpdaterTest, WithoutAFeedOrAKeyOnlyTheUserAskingHearsThatUpdatesAreNotSetUp) {
    // The rows copy the working address and key before the loop overwrites the settings, so each
    // row spoils just one of the two.
    const std::vector<std::tuple<const char*, std::string, std::string>> rows{
        {"no feed", "", settings.updatePublicKey()},
        {"no key", settings.updateFeedURL(), ""},
        {"key of the wrong size", settings.updateFeedURL(), "c2hvcnQ="},
        {"plain HTTP to another host", "http://updates.example.org/appcast.xml", settings.updatePublicKey()},
        {"a local file", "file:///etc/appcast.xml", settings.updatePublicKey()},
    };
    for (const auto& [why, feedURL, publicKey] : rows) {
        settings.setUpdateFeedURL(feedURL);
        settings.setUpdatePublicKey(publicKey);
        desktop.messages.clear();
        auto updater = make();
        // Gives the check at launch its turn, which has to stay silent; the message counted below
        // then belongs to the manual call.
        scheduler.advance(0);
        EXPECT_TRUE(desktop.messages.empty()) << why;
        updater->checkForUpdates();
        ASSERT_EQ(desktop.messages.size(), 1u) << why;
        EXPECT_EQ(desktop.messages[0].text, QStringLiteral("Updates are not set up.")) << why;
        EXPECT_TRUE(updater->canCheckForUpdates()) << why;
        EXPECT_EQ(network.requestCount, 0) << why;
    }
}

TEST_F(UpdaterTest, ManualCheckFailuresAreShown) {
    settings.setAutomaticallyChecksForUpdates(false);
    auto updater = make();
    updater->checkForUpdates();
    network.fail(offline);
    updater->checkForUpdates();
    // Here the transfer succeeds but the XML breaks off inside an item, which the user sees under
    // the same heading as a lost connection.
    network.answer("<rss><channel><item>");
    ASSERT_EQ(desktop.messages.size(), 2u);
    for (const auto& message : desktop.messages) {
        EXPECT_EQ(message.text, QStringLiteral("The check for updates failed."));
        EXPECT_TRUE(message.isError);
    }
    EXPECT_EQ(desktop.messages[0].informativeText, offline.description);
    EXPECT_TRUE(updater->canCheckForUpdates());
}

TEST_F(UpdaterTest, ANewerReleaseIsOfferedAndRemindLaterOffersItAgainTomorrow) {
    auto updater = make();
    scheduler.advance(0);
    // The newest release stands in the middle, so taking the first or the last item of the feed
    // would fail.
    network.answer(feed({QStringLiteral("2.1.0"), QStringLiteral("2.5.0"), QStringLiteral("1.0")}));
    ASSERT_EQ(desktop.offers.size(), 1u);
    EXPECT_EQ(desktop.offers[0].version, QStringLiteral("2.5.0"));
    EXPECT_EQ(desktop.offers[0].currentVersion, QStringLiteral("2.0.0"));
    EXPECT_EQ(desktop.offers[0].releaseNotes, QStringLiteral("Notes for 2.5.0"));
    EXPECT_FALSE(updater->canCheckForUpdates()) << "the offer is still open";
    EXPECT_TRUE(network.pending.empty()) << "nothing is downloaded before the user chooses";

    desktop.choose(UpdateChoice::remindLater);
    EXPECT_TRUE(updater->canCheckForUpdates());
    // Nothing is stored for "remind later", which is why the automatic check of the next day may
    // offer the same version again.
    EXPECT_FALSE(defaults.value(Updater::skippedVersionKey));
    scheduler.advance(day);
    network.answer(feed({QStringLiteral("2.5.0")}));
    EXPECT_EQ(desktop.offers.size(), 2u);
}

TEST_F(UpdaterTest, ASkippedVersionIsOfferedOnlyWhenTheUserAsksOrANewerOneComes) {
    auto updater = make();
    scheduler.advance(0);
    network.answer(feed({QStringLiteral("2.5.0")}));
    // Skipping writes the version to the preferences, where the updater made next finds it.
    desktop.choose(UpdateChoice::skip);
    EXPECT_TRUE(updater->canCheckForUpdates());

    // Remembered across launches.
    updater = make();
    // The check at launch was completed, so the new updater waits a full day. The feed then says
    // 2.5, which must compare equal to 2.5.0, with the missing part taken as zero.
    scheduler.advance(day);
    network.answer(feed({QStringLiteral("2.5")}));
    EXPECT_EQ(desktop.offers.size(), 1u) << "2.5 is the skipped 2.5.0";
    EXPECT_TRUE(updater->canCheckForUpdates());

    // A manual check disregards the skipped version, so 2.5.0 is offered a second time.
    updater->checkForUpdates();
    network.answer(feed({QStringLiteral("2.5.0")}));
    ASSERT_EQ(desktop.offers.size(), 2u);
    desktop.choose(UpdateChoice::remindLater);

    scheduler.advance(day);
    // 2.5.1 is the newest in the feed and not the skipped version, so even an automatic check
    // offers it.
    network.answer(feed({QStringLiteral("2.5.0"), QStringLiteral("2.5.1")}));
    ASSERT_EQ(desktop.offers.size(), 3u);
    EXPECT_EQ(desktop.offers[2].version, QStringLiteral("2.5.1"));
}

// What reaches the desktop's installer after "Install Update", by what the download brought.
TEST_F(UpdaterTest, OnlyAVerifiedPackageReachesTheInstallerAndAFailedOneIsDeleted) {
    settings.setAutomaticallyChecksForUpdates(false);
    const QByteArray good = package(QStringLiteral("2.5.0"));
    QByteArray tampered = good;
    // Index 20 is the last character of the version, after 16 bytes of prefix, so 2.5.0 becomes
    // 2.5.X. The length stays the same and only the signature can tell.
    tampered[20] = 'X';
    struct Row {
        const char* why;
        std::optional<QByteArray> body; // none: the download fails
        bool opens;
        const char* message;
    };
    // Against the announced 321 bytes, an answer of 320 arrives and fails verification, while 322
    // exceeds the download's limit and counts as a failed download.
    const std::vector<Row> rows{
        {"as signed", good, true, nullptr},
        {"one byte changed", tampered, false, "The update could not be verified."},
        {"shorter than announced", good.left(good.size() - 1), false, "The update could not be verified."},
        {"more than announced", good + "!", false, "The update could not be downloaded."},
        {"connection lost", std::nullopt, false, "The update could not be downloaded."},
    };
    for (const Row& row : rows) {
        // Drops offers, messages, opened paths and the kept callback together, so every row counts
        // from zero.
        desktop = RecordingDesktop();
        auto updater = make();
        updater->checkForUpdates();
        network.answer(feed({QStringLiteral("2.5.0")}));
        desktop.choose(UpdateChoice::install);
        ASSERT_EQ(network.pending.size(), 1u) << row.why;
        // Refers into the queue that answering and failing take from, so it is read before either
        // is called.
        const auto& download = network.pending.front();
        // The package name replaces the last part of the feed's address and keeps its folder.
        EXPECT_EQ(download.url, QUrl(QStringLiteral("https://updates.example.org/vumo/VumoNotch-2.5.0.deb")));
        EXPECT_EQ(download.maximumBytes, good.size()) << "a longer answer is cut off";
        EXPECT_FALSE(updater->canCheckForUpdates());
        if (row.body) {
            network.answer(*row.body);
        } else {
            network.fail(offline);
        }
        EXPECT_TRUE(updater->canCheckForUpdates()) << row.why;
        if (row.opens) {
            const QString installed = folder.filePath(QStringLiteral("Updates/VumoNotch-2.5.0.deb"));
            EXPECT_EQ(desktop.opened, std::vector<QString>{installed}) << row.why;
            QFile file(installed);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), good);
            EXPECT_EQ(downloadedFiles(), QStringList{QStringLiteral("VumoNotch-2.5.0.deb")})
                << "no partial left";
            EXPECT_TRUE(desktop.messages.empty());
            // The folder is shared by the rows, and the later ones expect to find it empty.
            QFile::remove(installed);
        } else {
            EXPECT_TRUE(desktop.opened.empty()) << row.why;
            EXPECT_TRUE(downloadedFiles().isEmpty())
                << row.why << ": " << downloadedFiles().join(' ').toStdString();
            ASSERT_EQ(desktop.messages.size(), 1u) << row.why;
            EXPECT_EQ(desktop.messages[0].text, QString::fromUtf8(row.message)) << row.why;
            EXPECT_TRUE(desktop.messages[0].isError);
        }
    }
    // The updater keeps its folder closed to group and others; the empty permission set means that
    // neither read bit is present.
    EXPECT_EQ(QFile(folder.filePath(QStringLiteral("Updates"))).permissions() &
                  (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}
