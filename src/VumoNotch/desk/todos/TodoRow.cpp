#include "VumoNotch/desk/todos/TodoRow.h"

#include "VumoNotch/desk/todos/TodoRules.h"
#include "VumoPlatform/support/QtText.h"

#include <utility>

namespace vumo::app {

TodoRow::TodoRow(const sync::TodoSnapshot& todo, TodoRowHost& host, QObject* parent)
    : QObject(parent), m_todo(todo), m_host(host) {}

void TodoRow::setTodo(const sync::TodoSnapshot& todo) {
    if (todo == m_todo) {
        return;
    }
    m_todo = todo;
    emit todoChanged();
}

QString TodoRow::todoId() const {
    return platform::toQString(m_todo.id.toString());
}

void TodoRow::setEditing(bool editing) {
    if (editing == m_editing) {
        return;
    }
    if (editing) {
        m_editing = true;
        m_titleAtBegin = m_todo.title;
        setDraft(m_todo.title);
        // Focused before the editor appears, so it opens with the keyboard in it.
        const bool focusing = !std::exchange(m_editorFocused, true);
        emit isEditingChanged();
        if (focusing) {
            emit editorFocusedChanged();
        }
        return;
    }
    // Out of edit mode first: the end of editing this commit reports comes back here, and the
    // editor's loss of focus on its way out is no second edit.
    m_editing = false;
    commit();
    emit isEditingChanged();
    // The title takes the editor's place.
    setEditorFocused(false);
}

void TodoRow::setDraft(const QString& draft) {
    if (draft == m_draft) {
        return;
    }
    m_draft = draft;
    emit draftChanged();
}

void TodoRow::setEditorFocused(bool focused) {
    if (focused == m_editorFocused) {
        return;
    }
    m_editorFocused = focused;
    emit editorFocusedChanged();
    if (!focused && m_editing) {
        commit();
    }
}

void TodoRow::toggle() {
    m_host.toggle(m_todo.id);
}

void TodoRow::favorite() {
    m_host.favorite(m_todo.id);
}

void TodoRow::remove() {
    m_host.remove(m_todo.id);
}

void TodoRow::beginEdit() {
    m_host.beginEdit(m_todo.id);
}

void TodoRow::commit() {
    // The host may list this row anew meanwhile; the id is all it needs.
    const kit::Uuid id = m_todo.id;
    if (const auto renamed = TodoRules::renameTo(m_draft, m_titleAtBegin)) {
        // A repeat of the same commit (Return, then the end of edit mode) renames nothing more.
        m_titleAtBegin = *renamed;
        m_host.rename(id, *renamed);
    }
    m_host.endEdit(id);
}

void TodoRow::showMenu(QPointF globalPosition) {
    m_host.showMenu(m_todo.id, globalPosition);
}

} // namespace vumo::app
