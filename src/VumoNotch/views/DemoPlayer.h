#pragma once

#include "VumoNotch/views/DemoScript.h"

#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vumo::platform {
class QtScheduler;
}

namespace vumo::app {

// A DemoScript for NotchDemo.qml: plays while `running`, on the engine's demo scheduler or else on
// real timers, and gives the view the notch's size, cue and bars for the beat showing.
class DemoPlayer : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Script script READ script WRITE setScript NOTIFY scriptChanged)
    Q_PROPERTY(double notchWidth MEMBER m_notchWidth NOTIFY sizeChanged)
    Q_PROPERTY(double notchHeight MEMBER m_notchHeight NOTIFY sizeChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int beat READ beat NOTIFY beatChanged)
    Q_PROPERTY(double phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY beatChanged)
    Q_PROPERTY(double currentWidth READ currentWidth NOTIFY sizeChanged)
    Q_PROPERTY(double currentHeight READ currentHeight NOTIFY sizeChanged)
    Q_PROPERTY(QString gestureSymbol READ gestureSymbol NOTIFY beatChanged)
    Q_PROPERTY(QString gestureLabel READ gestureLabel NOTIFY beatChanged)
    Q_PROPERTY(QList<qreal> barHeights READ barHeights NOTIFY phaseChanged)
    // The spring every change of beat moves along, ready for an animation.
    Q_PROPERTY(QVariantMap spring READ spring CONSTANT)

public:
    // In the order of DemoScript::Scene.
    enum Script { Overview, Gestures, Media, Ruda };
    Q_ENUM(Script)

    explicit DemoPlayer(QObject* parent = nullptr);
    ~DemoPlayer() override;

    Script script() const { return m_script; }
    void setScript(Script script);
    bool running() const { return m_running; }
    void setRunning(bool running);
    int beat() const { return m_demo ? m_demo->beat() : 0; }
    double phase() const { return m_demo ? m_demo->phase() : 0; }
    bool isOpen() const { return DemoScript::isOpen(scene(), beat()); }
    double currentWidth() const { return size().width; }
    double currentHeight() const { return size().height; }
    QString gestureSymbol() const;
    QString gestureLabel() const;
    QList<qreal> barHeights() const;
    static QVariantMap spring();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void scriptChanged();
    void sizeChanged();
    void runningChanged();
    void beatChanged();
    void phaseChanged();

private:
    DemoScript::Scene scene() const { return static_cast<DemoScript::Scene>(m_script); }
    DemoScript::Size size() const {
        return DemoScript::currentSize(scene(), beat(), m_notchWidth, m_notchHeight);
    }
    // A new script for the scene, playing when it should.
    void rebuild();
    void changed();

    Script m_script = Overview;
    double m_notchWidth = 92;
    double m_notchHeight = 17;
    bool m_running = false;
    bool m_complete = false;
    int m_shownBeat = 0;
    std::unique_ptr<platform::QtScheduler> m_ownScheduler;
    // After the scheduler it may play on, so that it is destroyed first and cancels its timer there.
    std::unique_ptr<DemoScript> m_demo;
};

} // namespace vumo::app
