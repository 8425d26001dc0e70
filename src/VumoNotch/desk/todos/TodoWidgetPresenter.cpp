/*
 * Ties the hub's repository to the list, the composer and the one row in edit mode. A change in
 * the repository leads to refresh(), which reads all to-dos again, orders them and updates the
 * rows. The rows call back here as their host, and their changes go out through m_todoActions. A
 * draft submitted before the repository is there waits in the composer until followRepository()
 * sends it. Edit mode moves only through setEditingID().
 */
#include "VumoNotch/desk/todos/TodoWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/RudaRecordsNotice.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/todos/TodoRules.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoSync/repository/RudaRepository.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

#include <QCoreApplication>

#include <utility>

namespace vumo::app {

TodoWidgetPresenter::TodoWidgetPresenter(NotchViewModel& model, RudaActions& actions, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_todoActions(actions) {
    // Connected before noticeChanged: Qt calls slots in the order of connection, so the list
    // already follows the new repository when the notice is read again.
    connect(&m_actions.hub(), &RudaHub::servicesChanged, this, &TodoWidgetPresenter::followRepository);
    for (const auto signal : {&RudaHub::servicesChanged, &RudaHub::storeProblemChanged}) {
        connect(&m_actions.hub(), signal, this, &TodoWidgetPresenter::noticeChanged);
    }
    connect(&m_actions.hub(), &RudaHub::savingNoticeChanged, this, &TodoWidgetPresenter::savingNoticeChanged);
    followRepository();
}

TodoWidgetPresenter::~TodoWidgetPresenter() {
    // The QObject base would drop this connection only after the members are gone, and a change
    // reported in between would run refresh() on destroyed rows.
    disconnect(m_repositoryList);
}

QString TodoWidgetPresenter::notice() const {
    const RudaHub& hub = m_actions.hub();
    return recordsNotice(hub.repository() != nullptr, hub.storeProblem());
}

bool TodoWidgetPresenter::takesInput() const {
    const RudaHub& hub = m_actions.hub();
    return recordsTakeInput(hub.repository() != nullptr, hub.storeProblem());
}

QString TodoWidgetPresenter::savingNotice() const {
    return m_actions.hub().savingNotice(sync::RecordKind::todo);
}

void TodoWidgetPresenter::setDraft(const QString& typed) {
    // A line break typed or pasted into the composer becomes a space, as in a row's editor.
    const QString draft = TodoRules::oneLine(typed);
    if (draft == m_draft) {
        // With "a b" as the draft, pasting a line break in place of the space gives "a b" again.
        // The property has not changed, but the field still holds the break and must be told to
        // reload.
        if (draft != typed) {
            emit draftChanged(); // the field shows the one line
        }
        return;
    }
    m_draft = draft;
    emit draftChanged();
}

void TodoWidgetPresenter::setFieldFocused(bool focused) {
    if (focused == m_fieldFocused) {
        return;
    }
    m_fieldFocused = focused;
    emit fieldFocusedChanged();
}

QString TodoWidgetPresenter::editingId() const {
    return m_editingID ? platform::toQString(m_editingID->toString()) : QString();
}

void TodoWidgetPresenter::submit() {
    // What cannot be kept stays in the field; typed before the store was open, it goes in once it is.
    if (!addDraft()) {
        // Remembered only while input is taken; with a problem that rules input out, the text just
        // stays in the field.
        m_submitWhenOpen = takesInput();
        return;
    }
    setFieldFocused(true);
}

bool TodoWidgetPresenter::addDraft() {
    // A copy: the add re-reads the list, and nothing of it may change what was typed.
    const QString text = m_draft;
    if (!m_todoActions.addTodo(text)) {
        return false;
    }
    // Cleared so that the next change of repository does not add whatever is in the field by then.
    m_submitWhenOpen = false;
    setDraft({});
    return true;
}

void TodoWidgetPresenter::toggle(kit::Uuid id) {
    m_todoActions.toggleTodo(id);
}

void TodoWidgetPresenter::favorite(kit::Uuid id) {
    m_todoActions.favoriteTodo(id);
}

void TodoWidgetPresenter::remove(kit::Uuid id) {
    m_todoActions.deleteTodo(id);
}

void TodoWidgetPresenter::beginEdit(kit::Uuid id) {
    // The composer lets go of the keyboard first, since the row's editor claims it on entering
    // edit mode.
    setFieldFocused(false);
    setEditingID(id);
}

void TodoWidgetPresenter::rename(kit::Uuid id, const QString& title) {
    m_todoActions.renameTodo(id, title);
}

void TodoWidgetPresenter::endEdit(kit::Uuid id) {
    // A row that already lost edit mode to another reports its end late.
    if (m_editingID == id) {
        setEditingID(std::nullopt);
    }
}

void TodoWidgetPresenter::showMenu(kit::Uuid id, QPointF globalPosition) {
    // The menu may outlive the presenter, hence the guarded pointer. The actions hold the id and
    // not the row, which may leave the list while the menu is open.
    const QPointer<TodoWidgetPresenter> self(this);
    NotchMenu menu{
        NotchMenuEntry::item(QCoreApplication::translate("TodoWidget", "Edit").toStdString(),
                             [self, id] {
                                 if (self) {
                                     self->beginEdit(id);
                                 }
                             }),
        NotchMenuEntry::item(QCoreApplication::translate("TodoWidget", "Delete").toStdString(),
                             [self, id] {
                                 if (self) {
                                     self->remove(id);
                                 }
                             }),
    };
    m_actions.popUpMenu(menu, globalPosition.toPoint());
}

void TodoWidgetPresenter::followRepository() {
    sync::RudaRepository* repository = m_actions.hub().repository();
    // servicesChanged can come with the same repository; connecting again then would run refresh()
    // once more for each extra connection.
    if (repository != m_repository) {
        disconnect(m_repositoryList);
        m_repository = repository;
        if (repository != nullptr) {
            m_repositoryList =
                connect(repository, &sync::RudaRepository::todosChanged, this, &TodoWidgetPresenter::refresh);
        }
    }
    // Runs without a repository too, which empties the list.
    refresh();
    // Sends the draft as it stands now, including anything typed since the submit.
    if (m_repository && m_submitWhenOpen) {
        addDraft();
    }
}

void TodoWidgetPresenter::refresh() {
    const std::vector<sync::TodoSnapshot> todos =
        m_repository ? m_repository->todos() : std::vector<sync::TodoSnapshot>{};
    // Read before the update, to compare with the list after it.
    const bool wasEmpty = empty();
    m_rows.update(TodoRules::ordered(todos));
    QString counter = TodoRules::counterText(TodoRules::remaining(todos));
    // Both are compared because either can change alone: removing the last to-do when it is done
    // leaves the counter empty as before, yet the list becomes empty.
    if (wasEmpty != empty() || counter != m_counterText) {
        m_counterText = std::move(counter);
        emit listChanged();
    }
}

void TodoWidgetPresenter::setEditingID(std::optional<kit::Uuid> id) {
    // Stored before any row is told, because rows call back. When Return ends an edit, endEdit()
    // clears the id here, the row's setEditing(false) commits again, and that second endEdit() no
    // longer matches and stops.
    const std::optional<kit::Uuid> previous = std::exchange(m_editingID, id);
    if (previous == id) {
        return;
    }
    emit editingIdChanged();
    // The new row enters edit mode before the old one leaves. An id that is not listed is still
    // stored, but no row opens.
    if (id) {
        if (TodoRow* row = m_rows.row(*id)) {
            row->setEditing(true);
        }
    }
    // The row that was editing commits; its end of editing, late now, changes nothing.
    if (previous) {
        if (TodoRow* row = m_rows.row(*previous)) {
            row->setEditing(false);
        }
    }
}

// The synced to-dos.
RudaWidgetKind todoWidgetKind(const RudaWidgetEnvironment&) {
    return {QStringLiteral("TodoWidget.qml"), [](NotchViewModel& model, RudaActions& actions) {
                return std::make_unique<TodoWidgetPresenter>(model, actions);
            }};
}

} // namespace vumo::app
