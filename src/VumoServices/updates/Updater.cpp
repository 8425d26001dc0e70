/*
 * Takes an update from a timer or the user's request to the desktop's installer: fetch the feed,
 * pick the newest version, offer it, download the package, verify it and open it. The steps that
 * wait continue in callbacks, and `m_busy` is set from the fetch until the run ends or the
 * download is complete, which keeps a second run from starting meanwhile. Callbacks hold a weak
 * reference to `m_alive` and leave the object alone once it has expired. At most one timer is
 * pending for the automatic checks.
 */
#include "VumoServices/updates/Updater.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoPlatform/downloads/Downloader.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/files/TemporaryFolder.h"
#include "VumoPlatform/network/SecureAddress.h"
#include "VumoServices/support/Logging.h"
#include "VumoServices/updates/PackageCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vumo::services {

namespace {

UpdateMessage notSetUp(const QString& why) {
    return {QStringLiteral("Updates are not set up."), why, true};
}

UpdateMessage failure(const QString& text, const QString& why) {
    return {text, why, true};
}

QString checkFailureText(PackageCheck check) {
    switch (check) {
    case PackageCheck::wrongLength:
        return QStringLiteral("The downloaded file does not have the size the update feed announced.");
    case PackageCheck::badSignature:
        return QStringLiteral("The downloaded file is not signed with the key of this copy of VumoNotch.");
    case PackageCheck::missingSignature:
        return QStringLiteral("The update feed gives no usable signature for the file.");
    case PackageCheck::unreadable:
    // The caller asks for a text only when the check failed, so this value is listed just to
    // complete the switch.
    case PackageCheck::verified:
        break;
    }
    return QStringLiteral("The downloaded file could not be read.");
}

} // namespace

Updater::Updater(Environment environment) : m_env(std::move(environment)) {
    scheduleFromLastCheck();
}

Updater::~Updater() {
    // Expires the weak references held by callbacks, so that a late answer from the network, the
    // presenter or the opener does not touch the destroyed object.
    m_alive.reset();
    m_env.scheduler.cancel(m_timer);
}

std::optional<kit::Date> Updater::lastCheck() const {
    // A stored value that is not a date counts as no check at all.
    const auto stored = m_env.defaults.value(lastCheckKey);
    const kit::Date* date = stored ? stored->get<kit::Date>() : nullptr;
    return date != nullptr ? std::optional(*date) : std::nullopt;
}

bool Updater::automaticallyChecks() const {
    return m_env.settings.automaticallyChecksForUpdates();
}

void Updater::setAutomaticallyChecks(bool on) {
    if (on == automaticallyChecks()) {
        return;
    }
    m_env.settings.setAutomaticallyChecksForUpdates(on);
    // Serves both directions: switched on, the wait is counted from the last check; switched off,
    // the timer is cancelled and none is set.
    scheduleFromLastCheck();
    emit automaticallyChecksChanged();
}

void Updater::checkForUpdates() {
    check(Trigger::manual);
}

void Updater::scheduleFromLastCheck() {
    // Without a recorded check the delay stays 0. If a quarter of the interval has passed since
    // the last one, three quarters remain; if more than a whole interval has passed, the negative
    // rest is clamped to 0.
    kit::TimeInterval delay = 0;
    if (const auto last = lastCheck()) {
        // A last check in the future (the clock was set back) waits one interval, not longer.
        delay = std::clamp(*last + checkInterval - m_env.clock.now(), 0.0, checkInterval);
    }
    scheduleIn(delay);
}

void Updater::scheduleIn(kit::TimeInterval delay) {
    // Cancelling first means that a new schedule replaces the old one instead of adding a second
    // timer.
    m_env.scheduler.cancel(m_timer);
    m_timer = 0;
    if (!automaticallyChecks()) {
        return;
    }
    m_timer = m_env.scheduler.scheduleOnce(delay, [this, alive = std::weak_ptr<const int>(m_alive)] {
        if (!alive.expired()) {
            // This timer has fired, so its id is forgotten before `check` sets the next one.
            m_timer = 0;
            check(Trigger::automatic);
        }
    });
}

void Updater::setBusy(bool busy) {
    // Repeated calls with the same value emit nothing.
    if (busy != m_busy) {
        m_busy = busy;
        emit canCheckForUpdatesChanged();
    }
}

// A user who asked sees each outcome. An automatic run only logs its errors, and good news such as
// being up to date is dropped.
void Updater::tell(Trigger trigger, const UpdateMessage& message) {
    if (trigger == Trigger::manual) {
        m_env.presenter.showMessage(message);
    } else if (message.isError) {
        qCInfo(servicesLog) << "automatic update check:" << message.text << message.informativeText;
    }
}

void Updater::check(Trigger trigger) {
    if (m_busy) {
        // An offer is open or a package on its way; the day's check waits for the next day.
        if (trigger == Trigger::automatic) {
            scheduleIn(checkInterval);
        }
        return;
    }
    // Feed and key are read on each run rather than kept, so changed settings count from the next
    // check.
    const QString feed = QString::fromStdString(m_env.settings.updateFeedURL()).trimmed();
    const QString keyText = QString::fromStdString(m_env.settings.updatePublicKey()).trimmed();
    if (feed.isEmpty() || keyText.isEmpty()) {
        // The normal state of a source build: only a user who asks hears about it.
        if (trigger == Trigger::manual) {
            tell(trigger,
                 notSetUp(QStringLiteral(
                     "This copy of VumoNotch has no update feed or no key to verify updates with.")));
        }
        // Set even though nothing was fetched, so that automatic checks go on and find settings
        // filled in later.
        scheduleIn(checkInterval);
        return;
    }
    const auto key = decodeUpdatePublicKey(keyText);
    if (!key) {
        tell(trigger, notSetUp(QStringLiteral("The key for verifying updates is not valid.")));
        scheduleIn(checkInterval);
        return;
    }
    const QUrl feedURL(feed);
    if (!platform::isSecureOrLoopback(feedURL)) {
        tell(trigger, notSetUp(QStringLiteral("The update feed’s address must begin with https://.")));
        scheduleIn(checkInterval);
        return;
    }

    // Set before the request goes out, so that it already holds if the answer comes at once.
    setBusy(true);
    m_env.network.fetch(
        feedURL, maximumFeedBytes,
        [this, alive = std::weak_ptr<const int>(m_alive), trigger, feedURL,
         key = *key](const platform::ServiceResult<QByteArray>& answer) {
            if (alive.expired()) {
                return;
            }
            // The next check is set before the answer is looked at, so a failed one does not end
            // the schedule.
            scheduleIn(checkInterval);
            if (const auto* error = std::get_if<platform::ServiceError>(&answer)) {
                setBusy(false);
                tell(trigger, failure(QStringLiteral("The check for updates failed."), error->description));
                return;
            }
            evaluate(trigger, std::get<QByteArray>(answer), feedURL, key);
        });
}

void Updater::evaluate(Trigger trigger, const QByteArray& document, const QUrl& feedURL,
                       const QByteArray& key) {
    const auto parsed = Appcast::parse(document, feedURL);
    if (const auto* error = std::get_if<QString>(&parsed)) {
        setBusy(false);
        tell(trigger, failure(QStringLiteral("The check for updates failed."), *error));
        return;
    }
    // Only a feed that could be parsed counts as a check. After a failure the older date stays,
    // and the next start of the updater counts its delay from that.
    m_env.defaults.setValue(lastCheckKey, m_env.clock.now());
    emit lastCheckChanged();

    const auto newest = std::get<Appcast>(parsed).newest();
    const auto current = UpdateVersion::parse(m_env.currentVersion);
    // A feed without a usable item is answered like one with nothing newer. If the current version
    // cannot be parsed, any usable release counts as newer.
    if (!newest || (current && newest->version <= *current)) {
        setBusy(false);
        tell(trigger,
             {QStringLiteral("You’re up to date."),
              QStringLiteral("VumoNotch %1 is the newest version available.").arg(m_env.currentVersion),
              false});
        return;
    }
    // Skipping holds a version back only from automatic checks, and only while it is the newest:
    // with 2.5 skipped, 2.6 is offered as usual. A manual check offers 2.5 again.
    if (trigger == Trigger::automatic) {
        const auto skipped = m_env.defaults.value(skippedVersionKey);
        const std::string* text = skipped ? skipped->get<std::string>() : nullptr;
        const auto skippedVersion = text ? UpdateVersion::parse(QString::fromStdString(*text)) : std::nullopt;
        if (skippedVersion && *skippedVersion == newest->version) {
            setBusy(false);
            return;
        }
    }
    // The busy state lasts while the offer is open. The item and key are copied into the callback,
    // because the parsed feed is local to this method and the answer may come much later.
    m_env.presenter.offer(
        {newest->version.text(), m_env.currentVersion, newest->title, newest->releaseNotes},
        [this, alive = std::weak_ptr<const int>(m_alive), item = *newest, key](UpdateChoice choice) {
            if (!alive.expired()) {
                choose(choice, item, key);
            }
        });
}

void Updater::choose(UpdateChoice choice, const AppcastItem& item, const QByteArray& key) {
    if (!m_busy) {
        return; // the offer was answered already
    }
    switch (choice) {
    case UpdateChoice::install:
        // Returns without clearing the busy state, since the download still has to run; `install`
        // and its callback take that over.
        install(item, key);
        return;
    case UpdateChoice::skip:
        // Kept as text but compared as a version later, so a skipped 2.5 also covers a feed that
        // writes 2.5.0.
        m_env.defaults.setValue(skippedVersionKey, item.version.text().toStdString());
        break;
    case UpdateChoice::remindLater:
        break;
    }
    setBusy(false);
}

void Updater::install(const AppcastItem& item, const QByteArray& key) {
    const QString couldNotDownload = QStringLiteral("The update could not be downloaded.");
    // Refuses by the announced length before anything is written. The same length is then handed
    // to the download and compared with the finished file.
    if (item.length > maximumPackageBytes) {
        setBusy(false);
        m_env.presenter.showMessage(
            failure(couldNotDownload, QStringLiteral("The update feed announces a file larger than 1 GB.")));
        return;
    }
    // The order counts: an empty folder setting stops here before a path is made from it, and the
    // parent is created before the private folder is asked for.
    const bool folderReady = !m_env.downloadFolder.isEmpty() &&
                             QDir().mkpath(QFileInfo(m_env.downloadFolder).path()) &&
                             platform::ensurePrivateFolder(m_env.downloadFolder);
    if (!folderReady) {
        setBusy(false);
        m_env.presenter.showMessage(
            failure(couldNotDownload, QStringLiteral("There is no private folder to download it into.")));
        return;
    }
    QString name = item.packageURL.fileName();
    // The name comes from the feed, so it is used only when it is a plain file name. The
    // substitute, such as VumoNotch-2.5.0, holds no slash, because the version pattern allows
    // none.
    if (!platform::isPlainFileName(name)) {
        name = QStringLiteral("VumoNotch-%1").arg(item.version.text());
    }
    const QString target = QDir(m_env.downloadFolder).filePath(name);
    // The bytes stay under the `.part` name until they are verified; only then is the file renamed
    // to its final name. A leftover from an earlier attempt is removed first.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    m_env.network.download(item.packageURL, partial, item.length,
                           [this, alive = std::weak_ptr<const int>(m_alive), item, key, partial, target,
                            couldNotDownload](const platform::ServiceResult<qint64>& answer) {
                               if (alive.expired()) {
                                   return;
                               }
                               if (const auto* error = std::get_if<platform::ServiceError>(&answer)) {
                                   QFile::remove(partial);
                                   setBusy(false);
                                   m_env.presenter.showMessage(failure(couldNotDownload, error->description));
                                   return;
                               }
                               installDownloaded(item, key, partial, target);
                           });
}

void Updater::installDownloaded(const AppcastItem& item, const QByteArray& key, const QString& partial,
                                const QString& target) {
    // Cleared before the checks, so that each way out below leaves the updater ready for another
    // run.
    setBusy(false);
    // The key is the one decoded when this run began, so a settings change during the download
    // does not affect it.
    const PackageCheck check = checkPackage(partial, item.length, item.signature, key);
    if (check != PackageCheck::verified) {
        QFile::remove(partial);
        m_env.presenter.showMessage(
            failure(QStringLiteral("The update could not be verified."),
                    checkFailureText(check) + QStringLiteral(" It was deleted and nothing was installed.")));
        return;
    }
    // QFile::rename does not overwrite, so an earlier package of the same name would make it fail.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        m_env.presenter.showMessage(failure(QStringLiteral("The update could not be downloaded."),
                                            QStringLiteral("The file could not be saved in %1.")
                                                .arg(QDir::toNativeSeparators(m_env.downloadFolder))));
        return;
    }
    m_env.opener.open(target, [this, alive = std::weak_ptr<const int>(m_alive), target](bool opened) {
        // A successful opening needs no message. Otherwise the package is kept, and the user is
        // told where to find it.
        if (opened || alive.expired()) {
            return;
        }
        m_env.presenter.showMessage(
            failure(QStringLiteral("No installer opened the update."),
                    QStringLiteral("The verified package is in %1.").arg(QDir::toNativeSeparators(target))));
    });
}

} // namespace vumo::services
