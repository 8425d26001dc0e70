/*
 * Shows the shortcuts of whichever repository the hub currently has and runs one on request.
 * followRepository moves the list's connection when the hub's services change, and refresh brings
 * the rows to the repository's list. run hands a shortcut to the Desk and hears of its ending
 * through a callback, where the run's number decides whether a failure is still shown.
 */
#include "VumoNotch/desk/shortcuts/ShortcutsWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoNotch/desk/RudaHub.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/shortcuts/ShortcutRow.h"
#include "VumoSync/repository/RudaRepository.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

namespace vumo::app {

ShortcutsWidgetPresenter::ShortcutsWidgetPresenter(NotchViewModel& model, RudaActions& actions,
                                                   QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_shortcutActions(actions) {
    connect(&m_actions.hub(), &RudaHub::servicesChanged, this, &ShortcutsWidgetPresenter::followRepository);
    followRepository();
}

ShortcutsWidgetPresenter::~ShortcutsWidgetPresenter() {
    // Ended before the members are destroyed; the QObject base would drop the connection only
    // after the rows are gone.
    disconnect(m_repositoryList);
}

void ShortcutsWidgetPresenter::run(const QString& id) {
    if (const sync::ShortcutSnapshot* shown = m_rows.shortcut(id)) {
        // A copy: the run may change the repository's list and with it the rows.
        const sync::ShortcutSnapshot shortcut = *shown;
        const QString name = ShortcutRow::from(shortcut).name;
        // If run 1 fails after run 2 has started, m_latestRun is already 2, so the late message is
        // dropped and does not appear as run 2's.
        const quint64 thisRun = ++m_latestRun;
        setFailure({});
        // The callback may come after the presenter is gone, so it holds a QPointer, which then
        // reads null. When the label is empty, the message uses the shortcut's own name.
        m_shortcutActions.runShortcut(shortcut, [self = QPointer<ShortcutsWidgetPresenter>(this), thisRun,
                                                 name = name.isEmpty() ? shortcut.shortcutName : name](
                                                    const std::optional<QString>& failure) {
            if (self && self->m_latestRun == thisRun && failure) {
                self->setFailure(QStringLiteral("%1 failed: %2").arg(name, *failure));
            }
        });
    }
}

void ShortcutsWidgetPresenter::setFailure(const QString& failure) {
    if (failure != m_failure) {
        m_failure = failure;
        emit failureChanged();
    }
}

void ShortcutsWidgetPresenter::configure() {
    m_shortcutActions.configureShortcuts();
}

void ShortcutsWidgetPresenter::followRepository() {
    sync::RudaRepository* repository = m_actions.hub().repository();
    // An unchanged repository keeps its one connection; connecting again each time would call
    // refresh several times for one change.
    if (repository != m_repository) {
        disconnect(m_repositoryList);
        m_repository = repository;
        if (repository != nullptr) {
            m_repositoryList = connect(repository, &sync::RudaRepository::shortcutsChanged, this,
                                       &ShortcutsWidgetPresenter::refresh);
        }
    }
    refresh();
}

void ShortcutsWidgetPresenter::refresh() {
    const bool wasEmpty = empty();
    // Without a repository, or once it has been destroyed and the QPointer is null, the rows are
    // brought to an empty list.
    m_rows.update(m_repository ? m_repository->shortcuts() : std::vector<sync::ShortcutSnapshot>{});
    if (wasEmpty != empty()) {
        emit emptyChanged();
    }
}

// The chosen shortcuts, each run with a click.
RudaWidgetKind shortcutsWidgetKind(const RudaWidgetEnvironment&) {
    return {QStringLiteral("ShortcutsWidget.qml"), [](NotchViewModel& model, RudaActions& actions) {
                return std::make_unique<ShortcutsWidgetPresenter>(model, actions);
            }};
}

} // namespace vumo::app
