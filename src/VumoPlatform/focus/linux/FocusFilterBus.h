#pragma once

#include "VumoPlatform/focus/FocusFilterRequests.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <optional>

namespace vumo::platform {

// The Focus filter on the session bus, for the desktop's Focus or do-not-disturb tooling and the
// user's own scripts: Apply(a{sv}) hands a filter's values on, DisplayRepresentation(a{sv}) tells
// how that filter is listed, and the read-only properties Title and Description say what it is.
// Arguments of another signature, and values the application refuses, are answered with InvalidArgs.
// Scripts reach it through the application's well-known name, which the application's instance holds.
// Main thread only.
class FocusFilterBus final : public QDBusVirtualObject {
public:
    static inline const QString objectPath = QStringLiteral("/app/tolvane/notch/FocusFilter");
    static inline const QString interfaceName = QStringLiteral("app.tolvane.notch.FocusFilter");

    // `requests` must outlive the object.
    explicit FocusFilterBus(FocusFilterRequests& requests, QObject* parent = nullptr);
    ~FocusFilterBus() override;

    // Puts the object on `bus`. Returns what did not work, or an empty text.
    QString publish(const QDBusConnection& bus);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    void handleFilterCall(const QDBusMessage& message, const QDBusConnection& connection);
    void handleProperties(const QDBusMessage& message, const QDBusConnection& connection);
    QVariantMap properties() const;

    FocusFilterRequests& m_requests;
    std::optional<QDBusConnection> m_bus;
    bool m_hasObject = false;
};

} // namespace vumo::platform
