#pragma once

#include "VumoNotch/shell/focus/FocusFilterChoice.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <functional>
#include <optional>

namespace vumo::app {

// The Focus filter on the session bus, for the desktop's Focus or do-not-disturb tooling and the
// user's own scripts: Apply(a{sv}) hands a filter's values on, DisplayRepresentation(a{sv}) tells
// how that filter is listed, and the read-only properties Title and Description say what it is.
// Bad arguments are refused with InvalidArgs before anything changes. Main thread only.
class FocusFilterBus final : public QDBusVirtualObject {
public:
    static inline const QString serviceName = QStringLiteral("app.tolvane.notch");
    static inline const QString objectPath = QStringLiteral("/app/tolvane/notch/FocusFilter");
    static inline const QString interfaceName = QStringLiteral("app.tolvane.notch.FocusFilter");

    explicit FocusFilterBus(std::function<void(const FocusFilterChoice&)> onApply, QObject* parent = nullptr);
    ~FocusFilterBus() override;

    // Puts the object on `bus` and asks for the well-known name, without waiting in line for it.
    // Returns what did not work, or an empty text; either way the object serves what it could take.
    QString publish(const QDBusConnection& bus);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    void handleFilterCall(const QDBusMessage& message, const QDBusConnection& connection);
    void handleProperties(const QDBusMessage& message, const QDBusConnection& connection);

    std::function<void(const FocusFilterChoice&)> m_onApply;
    std::optional<QDBusConnection> m_bus;
    bool m_hasObject = false;
    bool m_hasName = false;
};

} // namespace vumo::app
