#include "VumoNotch/settings/CalendarPaneModel.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/CalendarVisibility.h"
#include "VumoNotch/settings/InformationPanesContext.h"
#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/settings/SettingsCore.h"

#include <QColor>
#include <QVariantMap>

namespace vumo::app {

void CalendarPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.core(), facts.informationPanes());
}

void CalendarPaneModel::attach(SettingsCore& core, InformationPanesContext& information) {
    if (!attachOnce(&core)) {
        return;
    }
    m_information = &information;
    m_watches.push_back(information.observeCalendar([this] { emit changed(); }));
    SettingWatcher watcher(core.settings());
    m_watches.push_back(watcher.watch(&kit::SettingsStore::visibleCalendars,
                                      [this](const std::set<std::string>&) { emit changed(); }));
    // Each change of a setting the events are loaded by reaches the service once.
    const auto apply = [c = &information](const auto&) { c->applyCalendarFilter(); };
    m_watches.push_back(watcher.watch(&kit::SettingsStore::showPastEventsToday, apply));
    m_watches.push_back(watcher.watch(&kit::SettingsStore::showAllDayEvents, apply));
    m_watches.push_back(watcher.watch(&kit::SettingsStore::showMultiDayEvents, apply));
    m_watches.push_back(watcher.watch(&kit::SettingsStore::calendarDaysBehind, apply));
    m_watches.push_back(watcher.watch(&kit::SettingsStore::calendarDaysAhead, apply));
    emit changed();
}

bool CalendarPaneModel::showsAccessCard() const {
    return m_information != nullptr && m_information->calendarAccess() != services::CalendarAccess::granted;
}

QString CalendarPaneModel::accessMessage() const {
    return m_information != nullptr ? CalendarVisibility::accessMessage(m_information->calendarAccess())
                                    : QString();
}

QString CalendarPaneModel::accessButton() const {
    return m_information != nullptr ? CalendarVisibility::accessButton(m_information->calendarAccess())
                                    : QString();
}

QVariantList CalendarPaneModel::calendars() const {
    QVariantList rows;
    if (core() == nullptr) {
        return rows;
    }
    const auto visible = core()->settings().visibleCalendars();
    for (const services::CalendarSource& calendar : m_information->calendars()) {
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
    if (m_information == nullptr) {
        return {};
    }
    const auto at = m_information->calendarLastRefresh();
    return at ? CalendarVisibility::lastRefreshed(*at) : QString();
}

void CalendarPaneModel::pressAccessButton() {
    if (m_information == nullptr) {
        return;
    }
    switch (m_information->calendarAccess()) {
    case services::CalendarAccess::granted:
        return;
    case services::CalendarAccess::notDetermined:
        m_information->startCalendar();
        return;
    default:
        m_information->openCalendarSettings();
        return;
    }
}

void CalendarPaneModel::setVisible(const QString& id, bool shown) {
    if (core() == nullptr) {
        return;
    }
    std::vector<std::string> listed;
    for (const services::CalendarSource& calendar : m_information->calendars()) {
        listed.push_back(calendar.id.toStdString());
    }
    storeVisible(CalendarVisibility::setVisible(core()->settings().visibleCalendars(), listed,
                                                id.toStdString(), shown));
}

void CalendarPaneModel::selectAll() {
    storeVisible(CalendarVisibility::all());
}

void CalendarPaneModel::clear() {
    storeVisible(CalendarVisibility::none());
}

void CalendarPaneModel::refreshNow() {
    if (m_information != nullptr) {
        m_information->refreshCalendar();
    }
}

void CalendarPaneModel::storeVisible(const std::set<std::string>& visible) {
    if (core() != nullptr) {
        core()->settings().setVisibleCalendars(visible);
        m_information->applyCalendarFilter();
    }
}

} // namespace vumo::app
