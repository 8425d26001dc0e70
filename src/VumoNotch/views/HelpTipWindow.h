#pragma once

#include "VumoPlatform/runtime/Scheduler.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>

class QQuickWindow;
class QWindow;

namespace vumo::app {

class HelpTipBox;

// The process's one tooltip window. A help tip asks for it while its item is hovered; after a short
// rest it opens just below and right of the pointer, kept on the pointer's screen. It is a top-level
// window of its own, so the small notch window does not clip it, and it takes neither focus nor input.
//
// The one made last serves the process while it lives (tests make one over a manual scheduler); without
// one, the first help tip makes one on Qt timers.
class HelpTipWindow : public QObject {
    Q_OBJECT
public:
    static constexpr double restSeconds = 0.6;
    // From the pointer to the tip's top-left corner.
    static constexpr QPoint pointerOffset{10, 18};

    explicit HelpTipWindow(platform::Scheduler& scheduler);
    ~HelpTipWindow() override;
    HelpTipWindow(const HelpTipWindow&) = delete;
    HelpTipWindow& operator=(const HelpTipWindow&) = delete;

    static HelpTipWindow& shared();

    // Follows the pointer over `window`, so that a tip opens where the pointer is.
    static void watch(QWindow* window);
    // `owner` wants its text shown; `hovered` is the window its item is drawn in. Asking again with a
    // new text changes the text in place.
    void request(const QObject* owner, const QString& text, QWindow* hovered);
    // Hides at once when `owner` is the one asking; anything else is left alone.
    void withdraw(const QObject* owner);

    // The tooltip window once made; null before.
    QQuickWindow* window() const;
    bool isShowing() const;

    // Puts the tip that shows, if any, back on top. Without a window manager X stacks by the order of
    // raising, so a window raised after the tip would cover it.
    static void raiseShowing();

private:
    void open();
    // Below and right of where the pointer was when the tip opened, within that screen.
    void place();
    void hide();
    void ensureWindow();

    platform::Scheduler& m_scheduler;
    HelpTipWindow* m_previous = nullptr;
    std::unique_ptr<QQuickWindow> m_window;
    HelpTipBox* m_box = nullptr;
    const QObject* m_owner = nullptr;
    QString m_text;
    QPointer<QWindow> m_hovered;
    QPoint m_pointer;
    platform::Scheduler::TimerId m_rest = 0;
};

} // namespace vumo::app
