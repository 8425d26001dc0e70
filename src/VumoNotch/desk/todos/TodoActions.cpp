/*
 * Hands each to-do change to the hub's repository, which is looked up anew on every call, so one
 * that opens, closes or is replaced in between is never held on to. Without a repository a change
 * is dropped, and only addTodo() tells its caller so.
 */
#include "VumoNotch/desk/todos/TodoActions.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoSync/repository/RudaRepository.h"

namespace vumo::app {

bool TodoActions::addTodo(const QString& text) {
    sync::RudaRepository* repository = m_desk.hub().repository();
    if (!repository) {
        return false;
    }
    repository->addTodo(text);
    // Says that the repository was given the text, not that the to-do has been stored.
    return true;
}

void TodoActions::toggleTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = m_desk.hub().repository()) {
        repository->toggleTodo(id);
    }
}

void TodoActions::renameTodo(kit::Uuid id, const QString& text) {
    if (sync::RudaRepository* repository = m_desk.hub().repository()) {
        repository->renameTodo(id, text);
    }
}

void TodoActions::favoriteTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = m_desk.hub().repository()) {
        repository->favoriteTodo(id);
    }
}

void TodoActions::deleteTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = m_desk.hub().repository()) {
        repository->deleteTodo(id);
    }
}

} // namespace vumo::app
