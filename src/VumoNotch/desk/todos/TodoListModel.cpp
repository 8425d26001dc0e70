#include "VumoNotch/desk/todos/TodoListModel.h"

#include <algorithm>

namespace vumo::app {

TodoListModel::TodoListModel(TodoRowHost& host, QObject* parent) : KeyedListModel(parent), m_host(host) {}

QVariant TodoListModel::data(const QModelIndex& index, int role) const {
    const auto* stored = at(index.row());
    if (!index.isValid() || stored == nullptr || role != rowRole) {
        return {};
    }
    return QVariant::fromValue(static_cast<QObject*>(stored->get()));
}

QHash<int, QByteArray> TodoListModel::roleNames() const {
    return {{rowRole, "row"}};
}

// Searches the rows one by one. The pointer is good only while the to-do stays listed, so look it
// up again after an update and do not keep it.
TodoRow* TodoListModel::row(kit::Uuid id) const {
    const auto& kept = rows();
    const auto found =
        std::find_if(kept.begin(), kept.end(), [&](const auto& row) { return row->todo().id == id; });
    return found == kept.end() ? nullptr : found->get();
}

TodoRow* TodoListModel::rowAt(int index) const {
    const auto* stored = at(index);
    return stored == nullptr ? nullptr : stored->get();
}

bool TodoListModel::sameKey(const std::unique_ptr<TodoRow, detail::DeleteLater>& kept,
                            const sync::TodoSnapshot& todo) const {
    return kept->todo().id == todo.id;
}

std::unique_ptr<TodoRow, detail::DeleteLater> TodoListModel::make(const sync::TodoSnapshot& todo) {
    // Owned by the model as well, so rows still waiting to be deleted go with it.
    return std::unique_ptr<TodoRow, detail::DeleteLater>(new TodoRow(todo, m_host, this));
}

QList<int> TodoListModel::refresh(std::unique_ptr<TodoRow, detail::DeleteLater>& kept,
                                  const sync::TodoSnapshot& todo) {
    // The row object tells its delegate itself; the role still names the same object.
    kept->setTodo(todo);
    return {};
}

// Leaving edit mode commits the draft while the row is still whole. That calls the host's rename()
// and endEdit() in the middle of a list update, so the host must cope with both there. A row that
// is not editing returns at once.
void TodoListModel::aboutToRemove(std::unique_ptr<TodoRow, detail::DeleteLater>& kept) {
    kept->setEditing(false);
}

} // namespace vumo::app
