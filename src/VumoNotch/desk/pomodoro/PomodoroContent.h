#pragma once

#include "VumoKit/pomodoro/PomodoroEngine.h"
#include "VumoKit/support/Date.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// What the pomodoro widget draws for one engine at one moment.
struct PomodoroContent {
    Q_GADGET
    QML_VALUE_TYPE(pomodoroContent)
    Q_PROPERTY(bool running MEMBER running)
    Q_PROPERTY(bool paused MEMBER paused)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString timeText MEMBER timeText)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(double fraction MEMBER fraction)
    Q_PROPERTY(QList<bool> marks MEMBER marks)

public:
    // Any phase but idle, paused or not.
    bool running = false;
    bool paused = false;
    // The phase's symbol in the ring.
    QString symbol;
    QString timeText;
    QString caption;
    // The ring's elapsed part, 0 to 1.
    double fraction = 0;
    // One per block mark, true for a lit one.
    QList<bool> marks;

    static PomodoroContent from(const kit::PomodoroEngine& engine, kit::Date now);

    friend bool operator==(const PomodoroContent&, const PomodoroContent&) = default;
};

} // namespace vumo::app
