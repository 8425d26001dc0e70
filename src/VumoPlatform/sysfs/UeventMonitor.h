#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace vumo::platform {

// The kernel's device events (the netlink uevent socket udev itself listens to) for one
// subsystem, such as "power_supply": a change, add or remove calls `changed` on the main thread.
// Only messages from the kernel are taken.
class UeventMonitor final : public QObject {
public:
    UeventMonitor(QString subsystem, std::function<void()> changed, QObject* parent = nullptr);
    ~UeventMonitor() override;

    // False when the socket could not be opened: no events will come.
    bool isListening() const { return m_fd >= 0; }

    // The SUBSYSTEM= value of one uevent message ("action@devpath\0KEY=value\0..."), or empty.
    static QString subsystemOf(const QByteArray& message);

private:
    void readable();

    QString m_subsystem;
    std::function<void()> m_changed;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vumo::platform
