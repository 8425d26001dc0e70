/*
 * Holds the selected pane and the sidebar's search, and works out the header texts, the view's
 * address and the visible rows from them. Both overloads of select end in the one that takes a
 * pane, so choosing the current pane again emits nothing. The full sections stay in m_sections and
 * each search filters those anew, which is how shortening a search brings rows back.
 */
#include "VumoNotch/settings/SettingsNavigation.h"

#include "VumoPlatform/support/QtText.h"

#include <QFile>

#include <algorithm>

namespace vumo::app {

SettingsNavigation::SettingsNavigation(const services::BuildProfile& profile, SettingsPane first,
                                       QObject* parent)
    : QObject(parent), m_sections(settingspanes::sidebar(profile)), m_pane(first) {
    m_sidebar.setSections(m_sections);
}

void SettingsNavigation::select(SettingsPane pane) {
    if (pane != m_pane) {
        m_pane = pane;
        emit selectionChanged();
        emit selectedRowChanged();
    }
}

QString SettingsNavigation::selection() const {
    return platform::toQString(kit::rawValue(m_pane));
}

void SettingsNavigation::select(const QString& rawValue) {
    if (const auto pane = kit::fromRawValue<SettingsPane>(rawValue.toStdString())) {
        select(*pane);
    }
}

void SettingsNavigation::selectNeighbour(int step) {
    std::vector<SettingsPane> rows;
    for (const SidebarSection& section : settingspanes::filtered(m_sections, m_search)) {
        rows.insert(rows.end(), section.rows.begin(), section.rows.end());
    }
    if (rows.empty()) {
        return;
    }
    const auto found = std::find(rows.begin(), rows.end(), m_pane);
    if (found == rows.end()) {
        select(rows.front());
        return;
    }
    // With three rows left and the second selected, index is 1 + step: a step of 1 picks the third
    // row, a step of 2 gives 3 and changes nothing.
    const auto index = (found - rows.begin()) + step;
    if (index >= 0 && index < static_cast<std::ptrdiff_t>(rows.size())) {
        select(rows[static_cast<std::size_t>(index)]);
    }
}

void SettingsNavigation::setSearch(const QString& search) {
    if (search != m_search) {
        m_search = search;
        m_sidebar.setSections(settingspanes::filtered(m_sections, m_search));
        emit searchChanged();
        emit selectedRowChanged();
    }
}

QString SettingsNavigation::title() const {
    return platform::toQString(lookOf(m_pane).title);
}

QString SettingsNavigation::paneView() const {
    QString name = selection();
    name[0] = name[0].toUpper();
    const QString file = QStringLiteral(":/VumoSettingsViews/%1Pane.qml").arg(name);
    // QFile wants the resource path with its leading colon, while the view needs a URL: "qrc" in
    // front of ":/" makes "qrc:/".
    return QFile::exists(file) ? QStringLiteral("qrc") + file : QString();
}

QString SettingsNavigation::blurb() const {
    return platform::toQString(lookOf(m_pane).blurb);
}

} // namespace vumo::app
