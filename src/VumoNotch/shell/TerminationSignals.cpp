/*
 * Carries a signal's number out of the signal handler and into the event loop through a socket
 * pair. The handler may interrupt the program anywhere, so it only writes a byte; the notifier on
 * the other end then runs drain, which calls the callback from ordinary code.
 */
#include "VumoNotch/shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vumo::app {

namespace {

// At file scope because a signal handler receives only the number and has no object to reach them
// through.
int sockets[2] = {-1, -1};

constexpr int handledSignals[] = {SIGTERM, SIGINT};

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        qFatal("cannot create the termination socket pair: %s", strerror(errno));
    }
    m_notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
    for (int signal : handledSignals) {
        struct sigaction action = {};
        action.sa_handler = &TerminationSignals::handle;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    // The default actions come back before the sockets close, so no later signal makes the handler
    // write to a closed descriptor.
    for (int signal : handledSignals) {
        std::signal(signal, SIG_DFL);
    }
    ::close(sockets[0]);
    ::close(sockets[1]);
    sockets[0] = sockets[1] = -1;
}

void TerminationSignals::handle(int signal) {
    // The interrupted code may be about to read errno, which the write can change.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] auto written = ::write(sockets[0], &byte, 1);
    errno = saved;
}

void TerminationSignals::drain() {
    unsigned char byte = 0;
    // Takes one byte per activation, such as 15 for SIGTERM on Linux; the notifier fires again
    // while more are waiting.
    if (::read(sockets[1], &byte, 1) == 1 && m_onSignal) {
        m_onSignal(byte);
    }
}

} // namespace vumo::app
