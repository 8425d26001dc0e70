/*
 * Flattens the sidebar's sections into one list of rows, each pane carrying its section's title,
 * and serves that list to a view by role. setSections replaces the list as a whole; rowOf,
 * rowCount and data read whatever it stored last.
 */
#include "VumoNotch/settings/SidebarListModel.h"

#include <algorithm>

namespace vumo::app {

void SidebarListModel::setSections(const std::vector<SidebarSection>& sections) {
    std::vector<Row> rows;
    for (const SidebarSection& section : sections) {
        for (SettingsPane pane : section.rows) {
            rows.push_back({pane, section.title});
        }
    }
    // Compares panes and section titles in order, so a search that leaves the same rows causes no
    // reset and the view keeps its state.
    if (rows == m_rows) {
        return;
    }
    // A short list, changed only by typing in the search field: a reset is cheap and keeps no
    // stale row.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int SidebarListModel::rowOf(SettingsPane pane) const {
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [pane](const Row& row) { return row.pane == pane; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

int SidebarListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SidebarListModel::data(const QModelIndex& index, int role) const {
    // A valid index has no negative row, so only the upper end needs testing.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case paneRole: {
        const std::string_view raw = kit::rawValue(row.pane);
        // The size is passed along because a string_view need not end in a null character.
        return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    }
    case titleRole: {
        const std::string_view title = lookOf(row.pane).title;
        return QString::fromUtf8(title.data(), qsizetype(title.size()));
    }
    case sectionRole:
        return row.section;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarListModel::roleNames() const {
    return {{paneRole, "pane"}, {titleRole, "title"}, {sectionRole, "section"}};
}

} // namespace vumo::app
