#pragma once

#include <QObject>
#include <QRect>
#include <QRegion>
#include <QTimer>

namespace vumo::app {

// Keeps what a wheel spin began over taking the pointer until the spin has been quiet for a moment.
// A spin's steps come faster than the notch changes under them: a drawer that closes or a notch that
// hides would leave the rest of the spin to the window below, and the desktop's wheel switches the
// workspace. Regions are in screen coordinates.
class WheelSpinHold final : public QObject {
    Q_OBJECT
public:
    explicit WheelSpinHold(QObject* parent = nullptr);

    // A wheel event came while the window took the pointer over `taking`.
    void stepOver(const QRegion& taking);
    bool holding() const { return m_quiet.isActive(); }
    // Everything the spin has come over; empty once it has ended.
    const QRegion& region() const { return m_region; }
    // `frame` grown to take in what the spin holds; `frame` itself once it has ended.
    QRect frameHolding(const QRect& frame) const;

signals:
    // The spin has been quiet long enough: the window may shrink and let go of the pointer.
    void released();

private:
    QRegion m_region;
    QTimer m_quiet;
};

} // namespace vumo::app
