#pragma once

#include <QObject>

#include <functional>

namespace vumo::app {

// The application's own keys, which a menu bar would carry elsewhere: Ctrl+Q quits, Ctrl+, opens the
// settings and Ctrl+H hides the application's windows. They are read off every key press any window of
// ours receives, the notch's opened Desk and Qt's message boxes and dialogs too, before the window's
// items see it, so no window has to sign up. A menu open at the press closes first. Main thread.
class ApplicationKeys final : public QObject {
public:
    // Watches the whole application while it lives.
    ApplicationKeys(std::function<void()> quit, std::function<void()> openSettings,
                    QObject* parent = nullptr);

    // Hides every shown window of ours that a window manager lists as a window or dialog; the notches,
    // their glow and buddies (tool windows), pop-ups and the status item's icon in a system tray stay.
    static void hideWindows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_quit;
    std::function<void()> m_openSettings;
};

} // namespace vumo::app
