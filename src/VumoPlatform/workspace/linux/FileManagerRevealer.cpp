/*
 * Turns the paths into file URIs and sends them in one asynchronous D-Bus call; the reply handler
 * opens the parent folders if that call fails. Without a bus connection the folders open straight
 * away.
 */
#include "VumoPlatform/workspace/linux/FileManagerRevealer.h"

#include "VumoPlatform/support/Logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vumo::platform {

namespace {

void openFolders(const QStringList& paths) {
    QStringList folders;
    for (const QString& path : paths) {
        // The parent of each path: "/a/x" and "/a/y" both give "/a", which is opened once.
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder)) {
            folders << folder;
        }
    }
    for (const QString& folder : folders) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
            qCWarning(platformLog, "could not open the folder %s", qPrintable(folder));
        }
    }
}

} // namespace

FileManagerRevealer::FileManagerRevealer(QDBusConnection bus) : m_bus(std::move(bus)) {}

void FileManagerRevealer::reveal(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    if (!m_bus.isConnected()) {
        openFolders(paths);
        return;
    }
    QStringList uris;
    for (const QString& path : paths) {
        // Made absolute because another process reads the URI and does not share our working
        // directory.
        uris << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // The bus itself answers an error when the name has no owner and none can be started for it, so
    // that case and a failing file manager both end in the folders.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, replyTimeoutMs));
    // The handler runs after reveal() has returned, so it holds its own copy of `paths`. No reply
    // within replyTimeoutMs also counts as an error.
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [paths](QDBusPendingCallWatcher* reply) {
            if (reply->isError()) {
                qCInfo(platformLog, "the file manager did not show the files (%s); opening their folders",
                       qPrintable(reply->error().name()));
                openFolders(paths);
            }
            // The watcher has no parent and must free itself, deferred because its own signal is
            // still being delivered.
            reply->deleteLater();
        });
}

} // namespace vumo::platform
