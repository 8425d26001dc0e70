#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/settings/PaneFacts.h"
#include "VumoNotch/settings/SettingsBindings.h"
#include "VumoNotch/settings/SettingsNavigation.h"

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <string_view>

class QQmlEngine;
class QQuickView;
class QWindow;

namespace vumo::kit {
class NotificationCenter;
class PreferencesDomain;
} // namespace vumo::kit

namespace vumo::app {

class SettingsContext;

// The settings window: one per process. The object lives from launch and keeps what the user left
// (the pane, the search, the frame); the window and its scene exist only while it is open, so a
// closed window costs no memory. Main thread.
class SettingsWindow final : public QObject {
    Q_OBJECT

public:
    static constexpr QSize contentSize{820, 560};
    static constexpr QSize minimumSize{720, 460};
    static constexpr std::string_view title = "VumoNotch Settings";
    // The user's defaults key of the saved frame.
    static constexpr std::string_view frameKey = "VumoSettings.frame";

    // Everything here must outlive the window.
    struct Environment {
        // An engine with the notch's views installed; the window's views join them.
        QQmlEngine& engine;
        kit::PreferencesDomain& defaults;
        kit::NotificationCenter& notifications;
        SettingsContext& context;
        // Dresses each new native window before it is first shown (a dark title bar, the
        // application's keys); may be empty.
        std::function<void(QWindow&)> decorate;
        // Logs how long each opening took to its first frame.
        bool trace = false;
    };

    SettingsWindow(Environment environment, SettingsPane first, QObject* parent = nullptr);
    ~SettingsWindow() override;

    // Shows the window, building it when it is not open, and brings it forward with the keyboard.
    void open();
    bool isOpen() const { return m_view != nullptr; }

    SettingsNavigation& navigation() { return *m_navigation; }
    PaneFacts& facts() { return m_facts; }
    // The open window; null while closed.
    QQuickView* view() const { return m_view.get(); }

public slots:
    // Hides the window and lets its scene go; the frame is saved.
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void saveFrame();
    // Moves the window wholly onto its screen once the window manager has framed it.
    void fitDecoration();
    QRect homeScreen() const;

    Environment m_env;
    std::shared_ptr<SettingsNavigation> m_navigation;
    PaneFacts m_facts;
    // The store as QML reads it, while the window is open.
    std::unique_ptr<SettingsBindings> m_bindings;
    std::unique_ptr<QQuickView> m_view;
    // The window manager's title bar and border as it last framed the window; none until it has.
    QMargins m_decoration;
    QElapsedTimer m_opening;
    kit::Subscription m_openShortcuts;
    kit::Subscription m_openQuickApps;
};

} // namespace vumo::app
