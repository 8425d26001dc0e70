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
// the Desk actions. It follows the hub's repository, one that arrives later too. Main thread only.
class ShortcutsWidgetPresenter final : public QObject {
    Q_OBJECT
    // ShortcutListModel: shortcutId, symbol and name per row.
    Q_PROPERTY(QObject* rows READ rowsObject CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    // The model and actions must outlive the presenter.
    ShortcutsWidgetPresenter(NotchViewModel& model, RudaActions& actions, QObject* parent = nullptr);
    ~ShortcutsWidgetPresenter() override;

    ShortcutListModel& rows() { return m_rows; }
    QObject* rowsObject() { return &m_rows; }
    bool empty() const { return m_rows.rowCount() == 0; }

    // Runs the listed shortcut as the row showed it; an id no longer listed does nothing.
    Q_INVOKABLE void run(const QString& id);
    // Opens the settings window on its Shortcuts page.
    Q_INVOKABLE void configure();

signals:
    void emptyChanged();

private:
    void followRepository();
    void refresh();

    NotchViewModel& m_model;
    RudaActions& m_actions;
    ShortcutActions m_shortcutActions;
    ShortcutListModel m_rows;
    QPointer<sync::RudaRepository> m_repository;
    QMetaObject::Connection m_repositoryList;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind shortcutsWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
