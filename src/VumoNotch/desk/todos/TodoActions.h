#pragma once

#include "VumoKit/support/Uuid.h"

#include <QString>

namespace vumo::app {

class RudaActions;

// What the to-do widget does to the synced to-dos; each does nothing while the records are not open.
class TodoActions {
public:
    // The Desk's actions of the same notch; they must outlive these.
    explicit TodoActions(RudaActions& desk) : m_desk(desk) {}

    // Whether the to-do was handed to the records; without them nothing is taken.
    bool addTodo(const QString& text);
    void toggleTodo(kit::Uuid id);
    void renameTodo(kit::Uuid id, const QString& text);
    void favoriteTodo(kit::Uuid id);
    void deleteTodo(kit::Uuid id);

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
