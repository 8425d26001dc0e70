#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// A level bar's drawing: a capsule track with the level over its leading end, filled with one colour
// or a gradient from `fill` to `fillEnd`, and an optional halo around the level. The track lies
// `margin` inside each edge, so that the halo has room; callers place the item that much outside the
// bar's own box.
class LevelBarItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(LevelBarPainting)
    Q_PROPERTY(QColor track READ track WRITE setTrack NOTIFY lookChanged)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY lookChanged)
    // The trailing colour of a gradient level; unset or transparent for a level of one colour.
    Q_PROPERTY(QColor fillEnd READ fillEnd WRITE setFillEnd NOTIFY lookChanged)
    // The halo's colour and opacity; unset or transparent for none.
    Q_PROPERTY(QColor glow READ glow WRITE setGlow NOTIFY lookChanged)
    // 0 to 1 of the track; outside values are held to it.
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(double margin READ margin CONSTANT)

public:
    explicit LevelBarItem(QQuickItem* parent = nullptr);

    QColor track() const { return m_track; }
    void setTrack(const QColor& color);
    QColor fill() const { return m_fill; }
    void setFill(const QColor& color);
    QColor fillEnd() const { return m_fillEnd; }
    void setFillEnd(const QColor& color);
    QColor glow() const { return m_glow; }
    void setGlow(const QColor& color);
    double level() const { return m_level; }
    void setLevel(double level);
    static constexpr double margin() { return 8; }

    void paint(QPainter* painter) override;

signals:
    void lookChanged();
    void levelChanged();

private:
    void change(QColor& member, const QColor& value);

    QColor m_track;
    QColor m_fill;
    QColor m_fillEnd;
    QColor m_glow;
    double m_level = 0;
};

} // namespace vumo::app
