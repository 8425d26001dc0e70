#pragma once

#include <QByteArray>

#include <chrono>

namespace vumo::platform {

// Keeps a silent system bus out of the process. A bus daemon that is stopped, or a socket that
// accepts and never replies, holds whoever connects for minutes, and with it Qt's D-Bus thread, which
// every connection of the process shares. So the bus is asked first, on a socket of our own that never
// blocks, within a time limit, whether it answers; a silent one is then left out as a missing one is.
class SystemBusLink {
public:
    // Before the process's first D-Bus connection: waits at most `limit` for the bus to answer, and
    // when it does not, makes every system bus connection of the process fail at once. Returns
    // whether it was left out.
    static bool leaveOutIfSilent(std::chrono::milliseconds limit);
    // Whether the bus at the system bus's address answers within `limit`: a bus that refuses or
    // closes the connection at once answers too (connecting to it fails at once). Any thread.
    static bool answersWithin(std::chrono::milliseconds limit);
    // Whether the bus at `addresses` (a D-Bus address list) answers within `limit`. Any thread.
    static bool answersWithin(const QByteArray& addresses, std::chrono::milliseconds limit);
    // The address leaveOutIfSilent() left out, to be watched for an answer later; empty when the bus
    // answered.
    static QByteArray leftOutAddress();
};

} // namespace vumo::platform
