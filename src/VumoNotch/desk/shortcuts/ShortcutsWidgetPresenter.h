#pragma once

#include "VumoNotch/desk/shortcuts/ShortcutActions.h"

#include "VumoNotch/desk/shortcuts/ShortcutListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace vumo::sync {
class RudaRepository;
}

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The Shortcuts widget: the repository's chosen shortcuts as keyed rows; a click runs one through
// the Desk actions, and a run that fails says so until the next run. It follows the hub's
// repository, one that arrives later too. Main thread only.
class ShortcutsWidgetPresenter final : public QObject {
    Q_OBJECT
    // ShortcutListModel: shortcutId, symbol and name per row.
    Q_PROPERTY(QObject* rows READ rowsObject CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    // "<name> failed: <why>" for the last run when it failed; empty otherwise.
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)

public:
    // The model and actions must outlive the presenter.
    ShortcutsWidgetPresenter(NotchViewModel& model, RudaActions& actions, QObject* parent = nullptr);
    ~ShortcutsWidgetPresenter() override;

    ShortcutListModel& rows() { return m_rows; }
    QObject* rowsObject() { return &m_rows; }
    bool empty() const { return m_rows.rowCount() == 0; }
    const QString& failure() const { return m_failure; }

    // Runs the listed shortcut as the row showed it; an id no longer listed does nothing.
    Q_INVOKABLE void run(const QString& id);
    // Opens the settings window on its Shortcuts page.
    Q_INVOKABLE void configure();

signals:
    void emptyChanged();
    void failureChanged();

private:
    void followRepository();
    void refresh();
    void setFailure(const QString& failure);

    NotchViewModel& m_model;
    RudaActions& m_actions;
    ShortcutActions m_shortcutActions;
    ShortcutListModel m_rows;
    QPointer<sync::RudaRepository> m_repository;
    QMetaObject::Connection m_repositoryList;
    QString m_failure;
    // Only the latest run's ending is told.
    quint64 m_latestRun = 0;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind shortcutsWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
