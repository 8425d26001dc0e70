#pragma once

#include "VumoPlatform/instance/ApplicationInstance.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <functional>

namespace vumo::platform {

// The instance as the application's well-known name on the session bus, which every object the
// application serves there is reached through. The instance that holds it answers Show() on
// app.tolvane.notch.Application by running `onShow`; the call takes no arguments, so a caller can
// only ask it to show itself. Main thread only.
class SessionBusInstance final : public QDBusVirtualObject, public ApplicationInstance {
public:
    static inline const QString serviceName = QStringLiteral("app.tolvane.notch");
    static inline const QString objectPath = QStringLiteral("/app/tolvane/notch");
    static inline const QString interfaceName = QStringLiteral("app.tolvane.notch.Application");
    // How long a quitting instance's process may take to end once it gave up the name.
    static constexpr int leaveTimeoutMs = 15000;

    SessionBusInstance(const QDBusConnection& bus, std::function<void()> onShow);
    ~SessionBusInstance() override;

    // Unavailable without a session bus, or when the bus will not answer the request for the name.
    Claim claim() override;
    // One that gave up the name is waited for while its process lives, at most leaveTimeoutMs.
    Answer showRunningInstance() override;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    // Whether anyone holds the name; true when the bus does not say.
    bool isHeld() const;

    QDBusConnection m_bus;
    std::function<void()> m_onShow;
    bool m_hasObject = false;
    bool m_hasName = false;
};

} // namespace vumo::platform
