#pragma once

#include "VumoNotch/settings/PaneModel.h"

#include "VumoKit/pomodoro/PomodoroEngine.h"
#include "VumoKit/support/Signal.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace vumo::app {

class AppsPanesContext;
class SettingsCore;

// The Reminders pane's per-kind reminders and its pomodoro row. The per-kind values are read from the
// store and written back at every edit; the pomodoro row reads the buddy's director after each change
// it tells of and, while its clock runs, once a second, so the title counts down while the pane
// shows. Without a director the row reads idle and its button does nothing. Main thread.
class RemindersPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    // Per kind in order: `kind` (raw value) and `symbol`.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    // Per kind in order, as stored now: `text`, `on`, `minutes`.
    Q_PROPERTY(QVariantList reminders READ reminders NOTIFY remindersChanged)
    Q_PROPERTY(QString pomodoroTitle READ pomodoroTitle NOTIFY pomodoroChanged)
    Q_PROPERTY(QString pomodoroFootnote READ pomodoroFootnote NOTIFY pomodoroChanged)
    // The button reads "Stop" rather than "Start".
    Q_PROPERTY(bool pomodoroRunning READ pomodoroRunning NOTIFY pomodoroChanged)

public:
    // The title: the director's summary while there is one, else "Pomodoro".
    static QString titleFor(const std::optional<std::string>& summary);
    // The footnote for the director's clock; none for no director.
    static QString footnoteFor(const kit::PomodoroEngine* pomodoro);

    explicit RemindersPaneModel(QObject* parent = nullptr);
    ~RemindersPaneModel() override;

    // Once; both must outlive the model.
    void attach(SettingsCore& core, AppsPanesContext& apps);

    static QVariantList kinds();
    QVariantList reminders() const { return m_reminders; }
    QString pomodoroTitle() const { return m_title; }
    QString pomodoroFootnote() const { return m_footnote; }
    bool pomodoroRunning() const { return m_running; }

    // Each takes a kind's raw value; one naming no kind does nothing.
    Q_INVOKABLE void setText(const QString& kind, const QString& text);
    Q_INVOKABLE void setOn(const QString& kind, bool on);
    Q_INVOKABLE void setMinutes(const QString& kind, double minutes);
    Q_INVOKABLE void preview(const QString& kind);
    // Stops a running pomodoro, else starts one now.
    Q_INVOKABLE void startOrStop();
    // Reads the director's clock again; the countdown calls it.
    void readPomodoro();

signals:
    void remindersChanged();
    void pomodoroChanged();

private:
    void attachFrom(PaneFacts& facts) override;
    void readReminders();

    AppsPanesContext* m_apps = nullptr;
    QVariantList m_reminders;
    QString m_title;
    QString m_footnote;
    bool m_running = false;
    kit::Subscription m_storeWatch;
    kit::Subscription m_directorWatch;
    QTimer m_countdown;
};

} // namespace vumo::app
