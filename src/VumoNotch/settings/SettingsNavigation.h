#pragma once

#include "VumoNotch/settings/SettingsPane.h"
#include "VumoNotch/settings/SidebarListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// Which pane the settings window shows and what the sidebar's search holds. It lives as long as the
// application, so both survive closing the window; the window's views only draw it. Main thread.
class SettingsNavigation final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    // The selected pane's raw value; never empty.
    Q_PROPERTY(QString selection READ selection WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    // The header of the selected pane.
    Q_PROPERTY(QString title READ title NOTIFY selectionChanged)
    Q_PROPERTY(QString blurb READ blurb NOTIFY selectionChanged)
    // The selected pane's view, qrc:/VumoSettingsViews/<Name>Pane.qml after its raw value
    // ("nowPlaying": NowPlayingPane.qml); empty while the pane has no view of its own.
    Q_PROPERTY(QString paneView READ paneView NOTIFY selectionChanged)
    // The sidebar's rows, narrowed by the search.
    Q_PROPERTY(QAbstractItemModel* sidebar READ sidebar CONSTANT)
    // The sidebar row of the selected pane; -1 while the search hides it.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)

public:
    SettingsNavigation(const services::BuildProfile& profile, SettingsPane first, QObject* parent = nullptr);

    SettingsPane pane() const { return m_pane; }
    void select(SettingsPane pane);

    QString selection() const;
    // Names that are no pane change nothing.
    void select(const QString& rawValue);
    // The sidebar row `step` rows away from the selected one, among the rows the search leaves (the
    // first row when the selected pane has none); nothing past either end.
    Q_INVOKABLE void selectNeighbour(int step);
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    QString title() const;
    QString blurb() const;
    QString paneView() const;
    QAbstractItemModel* sidebar() { return &m_sidebar; }
    int selectedRow() const { return m_sidebar.rowOf(m_pane); }

signals:
    void selectionChanged();
    void searchChanged();
    void selectedRowChanged();

private:
    std::vector<SidebarSection> m_sections;
    SidebarListModel m_sidebar;
    SettingsPane m_pane;
    QString m_search;
};

} // namespace vumo::app
