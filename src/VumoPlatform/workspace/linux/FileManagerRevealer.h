#pragma once

#include "VumoPlatform/workspace/FileRevealer.h"

#include <QDBusConnection>

namespace vumo::platform {

// Asks the desktop's file manager (org.freedesktop.FileManager1 on the session bus) to show the files
// selected. When no file manager owns that name or can be started for it, or it fails, the folders
// holding the files open with the desktop's handler instead, each folder once. Returns at once.
class FileManagerRevealer final : public FileRevealer {
public:
    // A file manager started by the bus to answer takes a moment.
    static constexpr int replyTimeoutMs = 5000;

    explicit FileManagerRevealer(QDBusConnection bus = QDBusConnection::sessionBus());

    void reveal(const QStringList& paths) override;

private:
    QDBusConnection m_bus;
};

} // namespace vumo::platform
