/*
 * Listens on a non-blocking netlink socket and turns kernel device messages for one subsystem into
 * calls of a callback. The constructor opens and binds the socket and hands it to a notifier,
 * whose activation runs readable(); that filters the waiting messages through subsystemOf().
 */
#include "VumoPlatform/sysfs/UeventMonitor.h"

#include <QSocketNotifier>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vumo::platform {

UeventMonitor::UeventMonitor(QString subsystem, std::function<void()> changed, QObject* parent)
    : QObject(parent), m_subsystem(std::move(subsystem)), m_changed(std::move(changed)) {
    m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (m_fd < 0) {
        return;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1; // the kernel's own broadcast
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        // Both isListening() and the destructor read -1 as no socket, so the descriptor is not
        // closed a second time.
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readable(); });
}

UeventMonitor::~UeventMonitor() {
    if (m_fd >= 0) {
        // The notifier goes first, while its descriptor is still open; left to QObject's child
        // cleanup, it would outlive the close.
        delete m_notifier;
        ::close(m_fd);
    }
}

QString UeventMonitor::subsystemOf(const QByteArray& message) {
    for (const QByteArray& field : message.split('\0')) {
        if (field.startsWith("SUBSYSTEM=")) {
            return QString::fromUtf8(field.mid(10));
        }
    }
    return {};
}

void UeventMonitor::readable() {
    bool relevant = false;
    char buffer[8192];
    // Reads until recvfrom() has nothing more to give, so a burst of messages leads to one call of
    // the callback.
    for (;;) {
        sockaddr_nl sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size =
            ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (size <= 0) {
            break;
        }
        // Any process may send on this family; only the kernel (port 0) speaks for devices.
        if (senderSize != sizeof sender || sender.nl_pid != 0) {
            continue;
        }
        relevant = relevant || subsystemOf(QByteArray(buffer, static_cast<int>(size))) == m_subsystem;
    }
    if (relevant && m_changed) {
        m_changed();
    }
}

} // namespace vumo::platform
