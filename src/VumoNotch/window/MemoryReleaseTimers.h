#pragma once

#include <QObject>
#include <QTimer>

namespace vumo::app {

// When a window hands back what its departed views held: all of it once the window has shown one view
// outside the drawer for 2 s, long enough for the drawer's fade to end and its views to be deleted; and
// while views keep changing, as pills do while a volume key is held, the heap they freed 2 s after the
// first change. The open drawer holds both off: what goes back is what the views that left held, never
// what those shown use.
class MemoryReleaseTimers final : public QObject {
    Q_OBJECT
public:
    explicit MemoryReleaseTimers(QObject* parent = nullptr);

    // The window shows another view; `drawer` when it is the drawer's.
    void viewChanged(bool drawer);

signals:
    // Time to hand everything back.
    void releaseDue();
    // The heap's freed pages have just gone back.
    void freeHeapReleased();

private:
    QTimer m_whole;
    QTimer m_freeHeap;
};

} // namespace vumo::app
