#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vumo::app {

// A list model whose rows are keyed: update() brings the rows to a new list with removals, inserts,
// moves and changes of single rows, never a reset, so a row that stays keeps its delegate (and with
// it the delegate's hover, text being typed and animations) while others come, go or move around it.
// `Stored` is what the model keeps per row, `Incoming` what a new list is made of; a subclass says how
// the two meet. Main thread only.
template <class Stored, class Incoming>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    // A list handed in while an update runs (a removed row's last words can change what the list
    // should be) is applied once that update has finished.
    void update(const std::vector<Incoming>& rows) {
        if (m_updating) {
            m_pending = rows;
            return;
        }
        m_updating = true;
        apply(rows);
        while (m_pending) {
            const std::vector<Incoming> next = std::move(*m_pending);
            m_pending.reset();
            apply(next);
        }
        m_updating = false;
    }

protected:
    // Whether a kept row stands for the incoming one.
    virtual bool sameKey(const Stored& kept, const Incoming& row) const = 0;
    // A new row for an incoming one.
    virtual Stored make(const Incoming& row) = 0;
    // Gives a kept row its new value; returns the roles whose data changed, empty when none did.
    virtual QList<int> refresh(Stored& kept, const Incoming& row) = 0;
    // A kept row is about to go.
    virtual void aboutToRemove(Stored& kept) { (void)kept; }

    const std::vector<Stored>& rows() const { return m_rows; }
    std::vector<Stored>& rows() { return m_rows; }
    // The stored row at `row`; null out of range.
    const Stored* at(int row) const {
        return row >= 0 && row < rowCount() ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
    }

private:
    void apply(const std::vector<Incoming>& rows) {
        for (int i = rowCount() - 1; i >= 0; --i) {
            Stored& kept = m_rows[static_cast<std::size_t>(i)];
            const bool wanted = std::any_of(rows.begin(), rows.end(),
                                            [&](const Incoming& row) { return sameKey(kept, row); });
            if (!wanted) {
                aboutToRemove(kept);
                beginRemoveRows({}, i, i);
                m_rows.erase(m_rows.begin() + i);
                endRemoveRows();
            }
        }
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const Incoming& next = rows[static_cast<std::size_t>(i)];
            const auto found =
                std::find_if(m_rows.begin() + std::min<std::ptrdiff_t>(i, rowCount()), m_rows.end(),
                             [&](const Stored& kept) { return sameKey(kept, next); });
            if (found == m_rows.end()) {
                beginInsertRows({}, i, i);
                m_rows.insert(m_rows.begin() + i, make(next));
                endInsertRows();
                continue;
            }
            const int from = static_cast<int>(found - m_rows.begin());
            if (from != i) {
                // Only rows from `i` on are still out of place, so the row moves up.
                beginMoveRows({}, from, from, {}, i);
                Stored moving = std::move(m_rows[static_cast<std::size_t>(from)]);
                m_rows.erase(m_rows.begin() + from);
                m_rows.insert(m_rows.begin() + i, std::move(moving));
                endMoveRows();
            }
            const QList<int> roles = refresh(m_rows[static_cast<std::size_t>(i)], next);
            if (!roles.isEmpty()) {
                const QModelIndex changed = index(i);
                emit dataChanged(changed, changed, roles);
            }
        }
    }

    std::vector<Stored> m_rows;
    bool m_updating = false;
    std::optional<std::vector<Incoming>> m_pending;
};

} // namespace vumo::app
