#pragma once

#include "VumoPlatform/autostart/LoginItem.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>

class QDBusMessage;

namespace vumo::platform {

// Opening at login for the sandboxed edition: the desktop portal's Background.RequestBackground with
// `autostart`, which asks the user once and writes the entry outside the sandbox. The portal cannot
// be asked what is in force, so the stored setting stays the truth there. Main thread.
class PortalBackground final : public QObject, public LoginItem {
    Q_OBJECT
public:
    // `commandLine` is what the session runs inside the sandbox.
    PortalBackground(QDBusConnection bus, QStringList commandLine, QObject* parent = nullptr);

    std::optional<bool> isRegistered() const override { return std::nullopt; }
    void setRegistered(bool on, std::function<void(Outcome)> done) override;

private slots:
    // The portal's Response signal on one of our request objects.
    void response(const QDBusMessage& message);

private:
    struct Pending {
        bool asked = false;
        std::function<void(Outcome)> done;
    };
    void finish(const QString& handle, Outcome outcome);

    QDBusConnection m_bus;
    QStringList m_commandLine;
    unsigned m_requests = 0;
    // By request object path.
    QHash<QString, Pending> m_pending;
};

} // namespace vumo::platform
