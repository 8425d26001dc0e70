/*
 * Mirrors reminder settings and the pomodoro clock into cached members that the pane binds to.
 * Attaching subscribes to the settings store and, if there is one, to the director, then does a
 * first read of both. After that, store revisions lead to readReminders, while director changes
 * and the one-second timer lead to readPomodoro. Both compare with the cache and signal only on a
 * difference. Edits go the other way, into the store or the director, and the cache catches up
 * through those same readers.
 */
#include "VumoNotch/settings/RemindersPaneModel.h"

#include "VumoKit/reminders/ReminderKind.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoNotch/desk/pomodoro/PomodoroReadout.h"
#include "VumoNotch/settings/AppsPanesContext.h"
#include "VumoNotch/settings/SettingsCore.h"
#include "VumoPlatform/support/QtText.h"

#include <QVariantMap>

namespace vumo::app {

namespace {

std::optional<kit::ReminderKind> kindOf(const QString& raw) {
    return kit::fromRawValue<kit::ReminderKind>(raw.toStdString());
}

} // namespace

QString RemindersPaneModel::titleFor(const std::optional<std::string>& summary) {
    return summary ? platform::toQString(*summary) : QStringLiteral("Pomodoro");
}

QString RemindersPaneModel::footnoteFor(const kit::PomodoroEngine* pomodoro) {
    // No director and an idle clock share one text, so the pane looks the same in both cases.
    if (pomodoro == nullptr || pomodoro->phase() == kit::PomodoroPhase::idle) {
        return QStringLiteral("Focus blocks with breaks between them. The buddy calls each change.");
    }
    const std::int64_t done = PomodoroReadout::blocksDoneThisSet(*pomodoro);
    // One block gives "1 block done this set."; zero gives "0 blocks done this set.", since only
    // exactly one drops the plural.
    return QStringLiteral("%1 block%2 done this set.").arg(done).arg(done == 1 ? "" : "s");
}

RemindersPaneModel::RemindersPaneModel(QObject* parent) : PaneModel(parent) {
    // The same texts readPomodoro yields without a director, so the row is already readable before
    // attach.
    m_title = titleFor(std::nullopt);
    m_footnote = footnoteFor(nullptr);
    // Only the interval is set here. The timer starts in readPomodoro, once a clock is found
    // running.
    m_countdown.setInterval(1000);
    connect(&m_countdown, &QTimer::timeout, this, &RemindersPaneModel::readPomodoro);
}

RemindersPaneModel::~RemindersPaneModel() = default;

void RemindersPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.core(), facts.appsPanes());
}

void RemindersPaneModel::attach(SettingsCore& core, AppsPanesContext& apps) {
    // A repeated attach stops here, before it could replace the context or the subscriptions.
    if (!attachOnce(&core)) {
        return;
    }
    // Must be set before the reads below, because readPomodoro goes through this pointer without a
    // check.
    m_apps = &apps;
    m_storeWatch = core.settings().observeRevision([this](std::int64_t) { readReminders(); });
    if (LiveBuddyDirector* director = apps.buddyDirector()) {
        m_directorWatch = director->observeChange([this] { readPomodoro(); });
    }
    readReminders();
    readPomodoro();
}

QVariantList RemindersPaneModel::kinds() {
    QVariantList list;
    // Same enumeration as in readReminders, so entry i here and entry i of the reminders describe
    // the same kind. Keep the two loops in step.
    for (const kit::ReminderKind kind : kit::allCases<kit::ReminderKind>()) {
        list.append(QVariantMap{{QStringLiteral("kind"), platform::toQString(kit::rawValue(kind))},
                                {QStringLiteral("symbol"), platform::toQString(kit::symbol(kind))}});
    }
    return list;
}

void RemindersPaneModel::readReminders() {
    const kit::SettingsStore& store = core()->settings();
    QVariantList list;
    for (const kit::ReminderKind kind : kit::allCases<kit::ReminderKind>()) {
        list.append(QVariantMap{{QStringLiteral("text"), platform::toQString(store.reminderText(kind))},
                                {QStringLiteral("on"), store.reminderEnabled(kind)},
                                {QStringLiteral("minutes"), store.reminderMinutes(kind)}});
    }
    // A revision arrives for writes to other settings too; comparing the whole list keeps those
    // from rebuilding the view.
    if (list != m_reminders) {
        m_reminders = list;
        emit remindersChanged();
    }
}

void RemindersPaneModel::readPomodoro() {
    LiveBuddyDirector* director = m_apps->buddyDirector();
    const QString title = titleFor(director ? director->pomodoroSummary(m_apps->now()) : std::nullopt);
    const QString footnote = footnoteFor(director ? &director->pomodoro() : nullptr);
    const bool running = director && director->pomodoro().phase() != kit::PomodoroPhase::idle;
    // Touched only when the running state flips. QTimer::start on an active timer restarts its
    // interval, so calling it at every read would keep pushing the next tick back.
    if (running != m_countdown.isActive()) {
        running ? m_countdown.start() : m_countdown.stop();
    }
    if (title != m_title || footnote != m_footnote || running != m_running) {
        // All three are stored before the one shared signal, so a handler reading any of them gets
        // values from the same read.
        m_title = title;
        m_footnote = footnote;
        m_running = running;
        emit pomodoroChanged();
    }
}

void RemindersPaneModel::setText(const QString& kind, const QString& text) {
    // Two conditions guard the write: the text must name a kind, and the model must be attached.
    if (const auto k = kindOf(kind); k && core()) {
        core()->settings().setReminderText(*k, text.toStdString());
    }
}

void RemindersPaneModel::setOn(const QString& kind, bool on) {
    if (const auto k = kindOf(kind); k && core()) {
        core()->settings().setReminderEnabled(*k, on);
    }
}

void RemindersPaneModel::setMinutes(const QString& kind, double minutes) {
    if (const auto k = kindOf(kind); k && core()) {
        core()->settings().setReminderMinutes(*k, minutes);
    }
}

void RemindersPaneModel::preview(const QString& kind) {
    const auto k = kindOf(kind);
    // The context is null until attach, and the director may be missing even after it, so both are
    // tested at each call.
    LiveBuddyDirector* director = m_apps ? m_apps->buddyDirector() : nullptr;
    if (k && director) {
        director->preview(*k);
    }
}

void RemindersPaneModel::startOrStop() {
    LiveBuddyDirector* director = m_apps ? m_apps->buddyDirector() : nullptr;
    if (director == nullptr) {
        return;
    }
    // Decided from the director's phase rather than m_running, which is only a copy from the last
    // read.
    if (director->pomodoro().phase() != kit::PomodoroPhase::idle) {
        director->stopPomodoro();
    } else {
        director->startPomodoro(m_apps->now());
    }
}

} // namespace vumo::app
