#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace vumo::app {

// Turns SIGTERM and SIGINT into a call on the main thread, so termination runs the same orderly
// shutdown as quitting. The signal handler only writes one byte into a socket pair. One per process.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    static void handle(int signal);
    void drain();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vumo::app
