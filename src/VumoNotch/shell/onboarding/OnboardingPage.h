#pragma once

#include "VumoNotch/core/permissions/Permission.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vumo::app {

class OnboardingModel;

// What the onboarding page reads and does, over the window's model: the step, the permission rows,
// the help box and the springs it moves along. The page keeps nothing of its own. Main thread.
class OnboardingPage final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(int lastStep READ lastStep CONSTANT)
    // One map per row: name, title, symbol, explanation, state ("granted", "notDetermined", "denied",
    // "unknown") and canOpen (whether this desktop has a settings page for it).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // Empty, or the permission that would not turn on: name, title and canOpen.
    Q_PROPERTY(QVariantMap stuck READ stuck NOTIFY stuckChanged)
    Q_PROPERTY(QVariantMap dotSpring READ dotSpring CONSTANT)
    Q_PROPERTY(QVariantMap pressSpring READ pressSpring CONSTANT)

public:
    struct Actions {
        // The last step's button.
        std::function<void()> finish;
        // The desktop's settings page for a permission, where it has one.
        std::function<bool(Permission)> canOpenSettings;
        std::function<void(Permission)> openSettings;
    };

    // Refreshes the model whenever the application becomes active again.
    OnboardingPage(OnboardingModel& model, Actions actions, QObject* parent = nullptr);

    int step() const;
    static int lastStep();
    QVariantList rows() const;
    QVariantMap stuck() const;
    static QVariantMap dotSpring();
    static QVariantMap pressSpring();

    // The two permissions worth asking for at once, among those offered.
    static bool listed(Permission permission);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void advance();
    Q_INVOKABLE void back();
    Q_INVOKABLE void finish();
    // By the permission's name; an unknown name does nothing.
    Q_INVOKABLE void request(const QString& permission);
    Q_INVOKABLE void openSettings(const QString& permission);
    Q_INVOKABLE void dismissHelp();

Q_SIGNALS:
    void stepChanged();
    void rowsChanged();
    void stuckChanged();

private:
    QVariantMap describeForPage(Permission permission) const;

    OnboardingModel& m_model;
    Actions m_actions;
};

} // namespace vumo::app
