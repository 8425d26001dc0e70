#pragma once

#include "VumoNotch/desk/clipboard/ClipLook.h"
#include "VumoNotch/views/KeyedListModel.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/clipboard/Clip.h"

#include <vector>

namespace vumo::app {

// One clip as its row shows it, with the row's "Copied" confirmation and the timers that end it.
struct ClipRow {
    services::Clip clip;
    ClipLook look;
    bool justCopied = false;
    std::vector<platform::Scheduler::TimerId> confirmations;
};

// The clipboard widget's rows, keyed by the clip's id: a row keeps its confirmation (and its
// delegate's hover) while the history changes around it; a clip new to the list starts without
// one. Main thread only.
class ClipRowListModel final : public KeyedListModel<ClipRow, services::Clip> {
    Q_OBJECT
public:
    // How long a row shows "Copied" after a click.
    static constexpr double confirmationSeconds = 1.2;

    enum Role {
        clipIdRole = Qt::UserRole + 1,
        symbolRole,
        textRole,
        helpRole,
        justCopiedRole,
    };

    // The scheduler must outlive the model.
    explicit ClipRowListModel(platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~ClipRowListModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The clip of the row with this id; null when there is none.
    const services::Clip* clip(const QString& id) const;
    // The row shows "Copied" until the first of its running confirmations ends; a later click
    // starts one more and cuts none short.
    void confirmCopied(const QString& id);

protected:
    bool sameKey(const ClipRow& kept, const services::Clip& clip) const override {
        return kept.clip.id == clip.id;
    }
    ClipRow make(const services::Clip& clip) override;
    QList<int> refresh(ClipRow& kept, const services::Clip& clip) override;
    void aboutToRemove(ClipRow& kept) override;

private:
    int rowOf(const QString& id) const;
    void confirmationEnded(platform::Scheduler::TimerId timer);

    platform::Scheduler& m_scheduler;
};

} // namespace vumo::app
