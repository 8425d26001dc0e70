#pragma once

#include "VumoNotch/desk/todos/TodoRow.h"
#include "VumoNotch/views/KeyedListModel.h"
#include "VumoSync/repository/Snapshots.h"

#include <memory>

namespace vumo::app {

namespace detail {
// A row's delegate may still read it while the list view tears the delegate down.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
} // namespace detail

// The to-do widget's rows, one TodoRow per to-do, keyed by the to-do's id. A row that leaves the
// list while editing commits its edit first. Main thread only.
class TodoListModel final
    : public KeyedListModel<std::unique_ptr<TodoRow, detail::DeleteLater>, sync::TodoSnapshot> {
    Q_OBJECT
public:
    enum Role { rowRole = Qt::UserRole + 1 };

    // The host must outlive the model.
    explicit TodoListModel(TodoRowHost& host, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Null when the to-do is not listed.
    TodoRow* row(kit::Uuid id) const;
    TodoRow* rowAt(int index) const;

protected:
    bool sameKey(const std::unique_ptr<TodoRow, detail::DeleteLater>& kept,
                 const sync::TodoSnapshot& todo) const override;
    std::unique_ptr<TodoRow, detail::DeleteLater> make(const sync::TodoSnapshot& todo) override;
    QList<int> refresh(std::unique_ptr<TodoRow, detail::DeleteLater>& kept,
                       const sync::TodoSnapshot& todo) override;
    void aboutToRemove(std::unique_ptr<TodoRow, detail::DeleteLater>& kept) override;

private:
    TodoRowHost& m_host;
};

} // namespace vumo::app
