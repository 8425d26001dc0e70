#pragma once

#include "VumoPlatform/idle/DisplaySleepAssertions.h"

#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <map>
#include <variant>

namespace vumo::platform {

// The session's screen saver inhibition (org.freedesktop.ScreenSaver), else a logind "idle"
// inhibitor lock, whose descriptor is held open for as long as the assertion lives. Every call is
// asynchronous: the main thread never waits for a peer.
class LinuxDisplaySleepAssertions final : public QObject, public DisplaySleepAssertions {
public:
    explicit LinuxDisplaySleepAssertions(QObject* parent = nullptr);
    // Releases whatever is still held.
    ~LinuxDisplaySleepAssertions() override;

    void create(const std::string& name, Answer answer) override;
    void release(AssertionID id) override;

private:
    using Hold = std::variant<quint32, QDBusUnixFileDescriptor>; // screen saver cookie, or logind lock

    void inhibitThroughLogind(AssertionID id, const QString& reason, Answer answer);
    void granted(AssertionID id, Hold hold, const Answer& answer);
    void releaseHold(const Hold& hold);

    AssertionID m_nextId = 0;
    std::map<AssertionID, Hold> m_held;
};

} // namespace vumo::platform
