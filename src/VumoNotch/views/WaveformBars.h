#pragma once

#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace vumo::app {

class NotchViewEnvironment;

// The five bars of the playing indicator: moving heights from the wall clock while media plays,
// fixed uneven heights while paused or when the desktop asks for less motion. The QML WaveformView
// draws them and calls tick() once a frame while `animating` is true.
class WaveformBars : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double minHeight READ minHeight WRITE setMinHeight NOTIFY rangeChanged)
    Q_PROPERTY(double maxHeight READ maxHeight WRITE setMaxHeight NOTIFY rangeChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(QList<qreal> heights READ heights NOTIFY heightsChanged)

public:
    static constexpr int count = 5;
    static constexpr std::array<double, count> rates{1.9, 2.7, 2.2, 3.1, 2.4}; // radians per second
    static constexpr std::array<double, count> phases{0, 1.3, 2.6, 0.7, 1.9};  // radians
    static constexpr std::array<double, count> stillFractions{0.35, 0.6, 0.8, 0.55, 0.3};

    explicit WaveformBars(QObject* parent = nullptr);

    // Bar `bar` (0 to 4) at `time` seconds since 1 January 2001 UTC.
    static double height(int bar, double time, double minHeight, double maxHeight);
    static double stillHeight(int bar, double minHeight, double maxHeight);

    bool isPlaying() const { return m_isPlaying; }
    void setPlaying(bool playing);
    double minHeight() const { return m_minHeight; }
    void setMinHeight(double height);
    double maxHeight() const { return m_maxHeight; }
    void setMaxHeight(double height);
    bool animating() const { return m_animating; }
    QList<qreal> heights() const { return m_heights; }

    // Moves the bars to the current time while animating.
    Q_INVOKABLE void tick();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void isPlayingChanged();
    void rangeChanged();
    void animatingChanged();
    void heightsChanged();

private:
    // Chooses between the moving and the still row; the reduce-motion preference is read here, not
    // observed, like every self-animating view.
    void refresh();
    void setHeights(QList<qreal> heights);
    // Looked up once found: tick() runs every frame, and an engine keeps its environment for life.
    const NotchViewEnvironment* environment();

    bool m_isPlaying = false;
    double m_minHeight = 3;
    double m_maxHeight = 14;
    bool m_animating = false;
    QList<qreal> m_heights;
    const NotchViewEnvironment* m_environment = nullptr;
};

} // namespace vumo::app
