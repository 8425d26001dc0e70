#include "VumoPlatform/dbus/SystemBusLink.h"

#include <QtGlobal>

#include <QByteArray>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vumo::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char addressVariable[] = "DBUS_SYSTEM_BUS_ADDRESS";
constexpr char defaultAddress[] = "unix:path=/var/run/dbus/system_bus_socket";
// Where libdbus fails at once: no file can be below /dev/null.
constexpr char unreachableAddress[] = "unix:path=/dev/null/no-system-bus";

// Set once, before the application's threads start.
QByteArray& leftOut() {
    static QByteArray address;
    return address;
}

QByteArray configuredAddress() {
    const QByteArray configured = qgetenv(addressVariable);
    return configured.isEmpty() ? QByteArray(defaultAddress) : configured;
}

// A Unix socket address of the bus's address list; none for other transports.
std::optional<std::pair<sockaddr_un, socklen_t>> unixAddress(const QByteArray& address) {
    if (!address.startsWith("unix:")) {
        return std::nullopt;
    }
    for (const QByteArray& pair : address.mid(5).split(',')) {
        const bool abstract = pair.startsWith("abstract=");
        if (!abstract && !pair.startsWith("path=")) {
            continue;
        }
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(pair.indexOf('=') + 1));
        sockaddr_un socketAddress{};
        socketAddress.sun_family = AF_UNIX;
        const qsizetype offset = abstract ? 1 : 0;
        if (value.size() + offset >= qsizetype(sizeof socketAddress.sun_path)) {
            return std::nullopt;
        }
        std::memcpy(socketAddress.sun_path + offset, value.constData(), value.size());
        const auto length =
            socklen_t(offsetof(sockaddr_un, sun_path) + offset + value.size() + (abstract ? 0 : 1));
        return std::pair{socketAddress, length};
    }
    return std::nullopt;
}

// Waits for `fd` to be ready for `events` until `deadline`.
bool ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, int(left.count()));
        if (n > 0) {
            return true;
        }
        if (n == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Opens the authentication as libdbus does and waits for the daemon's first word. A socket that
// is missing, refuses or closes answers as well: connecting to it fails at once.
bool answers(const sockaddr_un& address, socklen_t length, Clock::time_point deadline) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return true;
    }
    const auto answered = [&]() {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            // A full backlog: the daemon accepts no more.
            return errno != EAGAIN;
        }
        const QByteArray hello =
            QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
        if (::send(fd, hello.constData(), size_t(hello.size()), MSG_NOSIGNAL) < 0) {
            return errno != EAGAIN;
        }
        // Any word, or the end of the connection.
        return ready(fd, POLLIN, deadline);
    }();
    ::close(fd);
    return answered;
}

} // namespace

bool SystemBusLink::answersWithin(std::chrono::milliseconds limit) {
    return answersWithin(configuredAddress(), limit);
}

bool SystemBusLink::answersWithin(const QByteArray& addresses, std::chrono::milliseconds limit) {
    // libdbus tries the addresses in order; a first one that is silent holds it.
    const auto socket = unixAddress(addresses.split(';').front());
    // Other transports are left to libdbus.
    return !socket || answers(socket->first, socket->second, Clock::now() + limit);
}

bool SystemBusLink::leaveOutIfSilent(std::chrono::milliseconds limit) {
    // Every step of the question is bounded by the limit: the socket never blocks, and the wait for
    // the answer ends at the deadline.
    const QByteArray address = configuredAddress();
    if (answersWithin(address, limit)) {
        return false;
    }
    leftOut() = address;
    // libdbus reads the address once, at the process's first bus connection: from then on every
    // system bus connection of the process fails at once, and so does that of the programs it starts,
    // which the silent bus would hold as well.
    qputenv(addressVariable, unreachableAddress);
    return true;
}

QByteArray SystemBusLink::leftOutAddress() {
    return leftOut();
}

} // namespace vumo::platform
