#pragma once

#include "VumoPlatform/idle/DisplaySleepAssertions.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <map>
#include <variant>
#include <vector>

namespace vumo::platform {

// The session's screen saver inhibition (org.freedesktop.ScreenSaver), else a logind "idle"
// inhibitor lock, whose descriptor is held open for as long as the assertion lives. Every call is
// asynchronous: the main thread never waits for a peer.
class LinuxDisplaySleepAssertions final : public QObject, public DisplaySleepAssertions {
public:
    // `systemBusDue`: `systemBus` is one left out at launch that may still answer; logind's locks
    // asked for meanwhile wait for attach() rather than being refused.
    explicit LinuxDisplaySleepAssertions(QDBusConnection systemBus, bool systemBusDue = false,
                                         QObject* parent = nullptr);
    // Releases whatever is still held; what still waits for the bus is dropped unanswered.
    ~LinuxDisplaySleepAssertions() override;

    void create(const std::string& name, Answer answer) override;
    void release(AssertionID id) override;
    // A system bus that answered only after launch, used from now on as if it had been there from the
    // start; the locks that waited for it are asked for now. Main thread.
    void attach(QDBusConnection systemBus);

private:
    using Hold = std::variant<quint32, QDBusUnixFileDescriptor>; // screen saver cookie, or logind lock

    struct Waiting {
        AssertionID id;
        QString reason;
        Answer answer;
    };

    void inhibitThroughLogind(AssertionID id, const QString& reason, Answer answer);
    void granted(AssertionID id, Hold hold, const Answer& answer);
    void releaseHold(const Hold& hold);

    QDBusConnection m_bus;
    bool m_busDue;
    AssertionID m_nextId = 0;
    std::map<AssertionID, Hold> m_held;
    std::vector<Waiting> m_waiting;
};

} // namespace vumo::platform
