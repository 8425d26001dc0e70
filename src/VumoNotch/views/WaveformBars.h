#pragma once

#include "VumoNotch/views/DirectPaintedItem.h"

#include <QColor>
#include <QList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace vumo::app {

class NotchViewEnvironment;

// The five bars of the playing indicator, drawn as capsules centred on the item's middle: moving
// heights from the wall clock while media plays, fixed uneven heights while paused or when the
// desktop asks for less motion. It moves from a timer of its own, only while it animates inside a
// window and is visible, and wakes only when a bar could have moved by a device pixel, at most
// `framesPerSecond` times a second. On the software scene graph the bars are painted straight into
// the window's frame by the scene graph's own painter, with no image of their own to fill and
// copy, so a frame costs the five capsules and no more; other scene graphs get them as an image. A
// playing notch so costs little, and a paused or hidden one nothing.
class WaveformBars : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double minHeight READ minHeight WRITE setMinHeight NOTIFY rangeChanged)
    Q_PROPERTY(double maxHeight READ maxHeight WRITE setMaxHeight NOTIFY rangeChanged)
    Q_PROPERTY(double barWidth READ barWidth WRITE setBarWidth NOTIFY layoutChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(QList<qreal> heights READ heights NOTIFY heightsChanged)

public:
    static constexpr int count = 5;
    static constexpr std::array<double, count> rates{1.9, 2.7, 2.2, 3.1, 2.4}; // radians per second
    static constexpr std::array<double, count> phases{0, 1.3, 2.6, 0.7, 1.9};  // radians
    static constexpr std::array<double, count> stillFractions{0.35, 0.6, 0.8, 0.55, 0.3};
    // The most frames a second: a bar moves at most about 25 pt a second over the usual range, so a
    // step that is due is drawn at most a thirtieth of a second late.
    static constexpr int framesPerSecond = 30;

    explicit WaveformBars(QQuickItem* parent = nullptr);

    // Bar `bar` (0 to 4) at `time` seconds since 1 January 2001 UTC.
    static double height(int bar, double time, double minHeight, double maxHeight);
    static double stillHeight(int bar, double minHeight, double maxHeight);
    // Seconds from `time` until the first bar is `step` points from its `drawn` height, as the bars'
    // own motion says, so that a wake always finds a step to draw; a second when none comes sooner.
    // Right after a frame (`justDrawn`) at least a frame's time, so frames stay `framesPerSecond` apart.
    static double frameDelay(const std::array<double, count>& drawn, double time, double step,
                             double minHeight, double maxHeight, bool justDrawn);

    bool isPlaying() const { return m_isPlaying; }
    void setPlaying(bool playing);
    double minHeight() const { return m_minHeight; }
    void setMinHeight(double height);
    double maxHeight() const { return m_maxHeight; }
    void setMaxHeight(double height);
    double barWidth() const { return m_barWidth; }
    void setBarWidth(double width);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool animating() const { return m_animating; }
    QList<qreal> heights() const { return {m_heights.begin(), m_heights.end()}; }
    // Whether the frame timer runs: animating, in a window and visible.
    bool ticking() const { return m_ticking; }

    // Moves the bars to the current time while animating, once an end of one of them has moved by a
    // device pixel or more since they were last drawn, and sets the next frame for when that could
    // next happen.
    void tick();

    void componentComplete() override;

signals:
    void isPlayingChanged();
    void rangeChanged();
    void layoutChanged();
    void colorChanged();
    void animatingChanged();
    void heightsChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    Drawing drawing() const override;

private:
    // What a frame needs to draw the bars, copied for the scene graph when it syncs.
    struct Bars {
        std::array<double, count> heights{};
        double barWidth = 0;
        double spacing = 0;
        double height = 0; // the item's
        QColor color;
        void paint(QPainter* painter) const; // in the item's own coordinates
    };
    Bars bars() const { return {m_heights, m_barWidth, m_spacing, QQuickItem::height(), m_color}; }

    // Chooses between the moving and the still row; the reduce-motion preference is read here, not
    // observed, like every self-animating view.
    void refresh();
    void updateTicking();
    // The view clock's seconds since the reference date; 0 outside a notch view.
    double now();
    std::array<double, count> movingHeights();
    void setHeights(const std::array<double, count>& heights);
    // Looked up once found: tick() runs every frame, and an engine keeps its environment for life.
    const NotchViewEnvironment* environment();

    bool m_isPlaying = false;
    double m_minHeight = 3;
    double m_maxHeight = 14;
    double m_barWidth = 2.5;
    double m_spacing = 2.5;
    QColor m_color = Qt::white;
    bool m_animating = false;
    std::array<double, count> m_heights{};
    QTimer m_frameTimer;
    bool m_ticking = false;
    const NotchViewEnvironment* m_environment = nullptr;
};

} // namespace vumo::app
