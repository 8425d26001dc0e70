/*
 * Lists the clipboard's clips as rows and marks a row as copied for a short while after
 * confirmCopied. Each confirmation starts a timer whose id is kept in the row, and
 * confirmationEnded finds the row by that id, not by position, since rows may have moved by then.
 * The timers hold a bare pointer to the model, so aboutToRemove cancels those of a row that goes.
 */
#include "VumoNotch/desk/clipboard/ClipRowListModel.h"

#include "VumoPlatform/support/QtText.h"

#include <algorithm>
#include <memory>

namespace vumo::app {

ClipRowListModel::ClipRowListModel(platform::Scheduler& scheduler, QObject* parent)
    : KeyedListModel(parent), m_scheduler(scheduler) {}

ClipRowListModel::~ClipRowListModel() {
    // By the time a base destructor runs, this class's aboutToRemove is out of reach, so the
    // remaining timers are cancelled here.
    for (ClipRow& row : rows()) {
        aboutToRemove(row);
    }
}

QVariant ClipRowListModel::data(const QModelIndex& index, int role) const {
    const ClipRow* row = at(index.row());
    if (!index.isValid() || row == nullptr) {
        return {};
    }
    switch (role) {
    case clipIdRole:
        return platform::toQString(row->clip.id.toString());
    case symbolRole:
        return row->look.symbol;
    case textRole:
        return row->look.text;
    case helpRole:
        return row->look.help;
    case justCopiedRole:
        return row->justCopied;
    default:
        return {};
    }
}

QHash<int, QByteArray> ClipRowListModel::roleNames() const {
    return {{clipIdRole, "clipId"},
            {symbolRole, "symbol"},
            {textRole, "previewText"},
            {helpRole, "helpText"},
            {justCopiedRole, "justCopied"}};
}

const services::Clip* ClipRowListModel::clip(const QString& id) const {
    // An unknown id makes rowOf give -1, for which there is no row, and the result is null.
    const ClipRow* row = at(rowOf(id));
    return row ? &row->clip : nullptr;
}

void ClipRowListModel::confirmCopied(const QString& id) {
    const int index = rowOf(id);
    if (index < 0) {
        return;
    }
    ClipRow& row = rows()[static_cast<std::size_t>(index)];
    // The id is known only once scheduled, so the action finds its row by it.
    auto timer = std::make_shared<platform::Scheduler::TimerId>(0);
    *timer = m_scheduler.scheduleOnce(confirmationSeconds, [this, timer] { confirmationEnded(*timer); });
    // A row copied twice in a row holds two timers. The first to end clears the mark; the second
    // finds it cleared and only drops its id.
    row.confirmations.push_back(*timer);
    if (!row.justCopied) {
        row.justCopied = true;
        emit dataChanged(this->index(index), this->index(index), {justCopiedRole});
    }
}

ClipRow ClipRowListModel::make(const services::Clip& clip) {
    return {clip, ClipLook::of(clip), false, {}};
}

QList<int> ClipRowListModel::refresh(ClipRow& kept, const services::Clip& clip) {
    const ClipLook look = ClipLook::of(clip);
    QList<int> roles;
    if (look.symbol != kept.look.symbol) {
        roles << symbolRole;
    }
    if (look.text != kept.look.text) {
        roles << textRole;
    }
    if (look.help != kept.look.help) {
        roles << helpRole;
    }
    // The clip is replaced even when it looks the same, so that clip() hands out the latest. The
    // mark and its timers are left alone and last through an update of the list.
    kept.clip = clip;
    kept.look = look;
    return roles;
}

void ClipRowListModel::aboutToRemove(ClipRow& kept) {
    for (const platform::Scheduler::TimerId timer : kept.confirmations) {
        m_scheduler.cancel(timer);
    }
    kept.confirmations.clear();
}

// Compares ids as text, the form QML gets from clipIdRole and hands back.
int ClipRowListModel::rowOf(const QString& id) const {
    const auto found = std::find_if(rows().begin(), rows().end(), [&](const ClipRow& row) {
        return platform::toQString(row.clip.id.toString()) == id;
    });
    return found == rows().end() ? -1 : static_cast<int>(found - rows().begin());
}

void ClipRowListModel::confirmationEnded(platform::Scheduler::TimerId timer) {
    for (int i = 0; i < rowCount(); ++i) {
        ClipRow& row = rows()[static_cast<std::size_t>(i)];
        const auto found = std::find(row.confirmations.begin(), row.confirmations.end(), timer);
        if (found == row.confirmations.end()) {
            continue;
        }
        // The id is dropped even when the mark is already off, so a spent timer is not cancelled
        // later.
        row.confirmations.erase(found);
        if (row.justCopied) {
            row.justCopied = false;
            emit dataChanged(index(i), index(i), {justCopiedRole});
        }
        // A timer belongs to one row, so the search ends with it.
        return;
    }
}

} // namespace vumo::app
