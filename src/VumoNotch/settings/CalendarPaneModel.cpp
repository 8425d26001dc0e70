#include "VumoNotch/settings/CalendarPaneModel.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/CalendarVisibility.h"
#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/settings/SettingsContext.h"

#include <QColor>
#include <QVariantMap>

namespace vumo::app {

void CalendarPaneModel::contextAttached(SettingsContext& context) {
    m_watches.push_back(context.observeCalendar([this] { emit changed(); }));
    SettingWatcher watcher(context.settings());
    m_watches.push_back(watcher.watch(&kit::SettingsStore::visibleCalendars,
                                      [this](const std::set<std::string>&) { emit changed(); }));
    // Each change of a setting the events are loaded by reaches the service once.
    const auto apply = [c = &context](const auto&) { c->applyCalendarFilter(); };
    m_watches.push_back(watcher.watch(&kit::SettingsStore::showPastEventsToday, apply));
    m_watches.push_back(watcher.watch(&kit::SettingsStore::showAllDayEvents, apply));
    m_watches.push_back(watcher.watch(&kit::SettingsStore::showMultiDayEvents, apply));
    m_watches.push_back(watcher.watch(&kit::SettingsStore::calendarDaysBehind, apply));
    m_watches.push_back(watcher.watch(&kit::SettingsStore::calendarDaysAhead, apply));
    emit changed();
}

bool CalendarPaneModel::showsAccessCard() const {
    return context() != nullptr && context()->calendarAccess() != services::CalendarAccess::granted;
}

QString CalendarPaneModel::accessMessage() const {
    return context() != nullptr ? CalendarVisibility::accessMessage(context()->calendarAccess()) : QString();
}

QString CalendarPaneModel::accessButton() const {
    return context() != nullptr ? CalendarVisibility::accessButton(context()->calendarAccess()) : QString();
}

QVariantList CalendarPaneModel::calendars() const {
    QVariantList rows;
    SettingsContext* c = context();
    if (c == nullptr) {
        return rows;
    }
    const auto visible = c->settings().visibleCalendars();
    for (const services::CalendarSource& calendar : c->calendars()) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), calendar.id},
            {QStringLiteral("title"), calendar.title},
            {QStringLiteral("color"),
             QColor::fromRgbF(float(calendar.red), float(calendar.green), float(calendar.blue))},
            {QStringLiteral("visible"), CalendarVisibility::isVisible(visible, calendar.id.toStdString())},
        });
    }
    return rows;
}

QString CalendarPaneModel::lastRefreshed() const {
    if (context() == nullptr) {
        return {};
    }
    const auto at = context()->calendarLastRefresh();
    return at ? CalendarVisibility::lastRefreshed(*at) : QString();
}

void CalendarPaneModel::pressAccessButton() {
    SettingsContext* c = context();
    if (c == nullptr) {
        return;
    }
    switch (c->calendarAccess()) {
    case services::CalendarAccess::granted:
        return;
    case services::CalendarAccess::notDetermined:
        c->startCalendar();
        return;
    default:
        c->openCalendarSettings();
        return;
    }
}

void CalendarPaneModel::setVisible(const QString& id, bool shown) {
    SettingsContext* c = context();
    if (c == nullptr) {
        return;
    }
    std::vector<std::string> listed;
    for (const services::CalendarSource& calendar : c->calendars()) {
        listed.push_back(calendar.id.toStdString());
    }
    storeVisible(
        CalendarVisibility::setVisible(c->settings().visibleCalendars(), listed, id.toStdString(), shown));
}

void CalendarPaneModel::selectAll() {
    storeVisible(CalendarVisibility::all());
}

void CalendarPaneModel::clear() {
    storeVisible(CalendarVisibility::none());
}

void CalendarPaneModel::refreshNow() {
    if (SettingsContext* c = context()) {
        c->refreshCalendar();
    }
}

void CalendarPaneModel::storeVisible(const std::set<std::string>& visible) {
    if (SettingsContext* c = context()) {
        c->settings().setVisibleCalendars(visible);
        c->applyCalendarFilter();
    }
}

} // namespace vumo::app
