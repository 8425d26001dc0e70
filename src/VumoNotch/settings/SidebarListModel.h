#pragma once

#include "VumoNotch/settings/SettingsPane.h"

#include <QAbstractListModel>

#include <vector>

namespace vumo::app {

// The sidebar's rows: each pane with its section's title, in sidebar order.
class SidebarListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { paneRole = Qt::UserRole + 1, titleRole, sectionRole };

    using QAbstractListModel::QAbstractListModel;

    void setSections(const std::vector<SidebarSection>& sections);

    // The row showing `pane`; -1 when none does.
    int rowOf(SettingsPane pane) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        SettingsPane pane;
        QString section;
        friend bool operator==(const Row&, const Row&) = default;
    };
    std::vector<Row> m_rows;
};

} // namespace vumo::app
