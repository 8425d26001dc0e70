#include "VumoSync/dedupe/Deduplicator.h"

#include "VumoSync/records/Records.h"
#include "VumoSync/store/ModelContext.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vumo::sync {

namespace {

// Keeps per uuid the first row in fetch order that no later row is preferred over, and deletes the
// others in the order they lost. `beforeRemoving(loser, kept)` runs with the group's final survivor.
template <typename R, typename Prefers, typename BeforeRemoving>
StoreResult<int> collapse(ModelContext& context, Prefers prefers, BeforeRemoving beforeRemoving) {
    auto fetched = context.fetch<R>();
    if (auto* error = std::get_if<StoreError>(&fetched)) {
        return *error;
    }
    std::unordered_map<kit::Uuid, std::shared_ptr<R>> kept;
    std::vector<std::shared_ptr<R>> losers;
    for (auto& row : std::get<std::vector<std::shared_ptr<R>>>(fetched)) {
        auto [slot, isFirst] = kept.try_emplace(row->uuid(), row);
        if (isFirst) {
            continue;
        }
        if (prefers(*row, *slot->second)) {
            losers.push_back(std::exchange(slot->second, row));
        } else {
            losers.push_back(row);
        }
    }
    for (const auto& loser : losers) {
        const auto& survivor = kept.at(loser->uuid());
        beforeRemoving(loser, survivor);
        context.removeKeeping(loser, survivor);
    }
    return static_cast<int>(losers.size());
}

template <typename R, typename Prefers>
StoreResult<int> collapse(ModelContext& context, Prefers prefers) {
    return collapse<R>(context, prefers, [](const auto&, const auto&) {});
}

// A losing note's text must not vanish with it: its revisions move to the kept note, and where both
// notes hold one of a device, only the later stays, as only a device's latest revision is ever shown.
// A losing revision stays on the losing note and goes with it.
void moveRevisions(ModelContext& context, const std::shared_ptr<SyncedNote>& loser,
                   const std::shared_ptr<SyncedNote>& kept) {
    for (const auto& revision : loser->revisions()) {
        std::vector<std::shared_ptr<SyncedNoteRevision>> sameDevice;
        for (const auto& other : kept->revisions()) {
            if (other->deviceID() == revision->deviceID()) {
                sameDevice.push_back(other);
            }
        }
        const bool isLatest = std::all_of(sameDevice.begin(), sameDevice.end(), [&](const auto& other) {
            return revision->editedAt() > other->editedAt();
        });
        if (!isLatest) {
            continue;
        }
        for (const auto& older : sameDevice) {
            context.remove(older);
        }
        revision->setNote(kept);
    }
}

} // namespace

StoreResult<Deduplicator::Summary> Deduplicator::run(ModelContext& context) {
    Summary summary;

    // The earlier creation wins; at the same creation a done to-do wins over an open one.
    const auto todos = collapse<SyncedTodo>(context, [](const SyncedTodo& candidate, const SyncedTodo& kept) {
        return std::tuple(candidate.createdAt(), candidate.isDone() ? 0 : 1) <
               std::tuple(kept.createdAt(), kept.isDone() ? 0 : 1);
    });
    if (auto* error = std::get_if<StoreError>(&todos)) {
        return *error;
    }
    summary.todos = std::get<int>(todos);

    const auto notes = collapse<SyncedNote>(
        context,
        [](const SyncedNote& candidate, const SyncedNote& kept) {
            return candidate.revisions().size() > kept.revisions().size();
        },
        [&context](const auto& loser, const auto& kept) { moveRevisions(context, loser, kept); });
    if (auto* error = std::get_if<StoreError>(&notes)) {
        return *error;
    }
    summary.notes = std::get<int>(notes);

    const auto bySortIndex = [](const auto& candidate, const auto& kept) {
        return candidate.sortIndex() < kept.sortIndex();
    };
    const auto timers = collapse<SyncedTimer>(context, bySortIndex);
    if (auto* error = std::get_if<StoreError>(&timers)) {
        return *error;
    }
    summary.timers = std::get<int>(timers);

    const auto shortcuts = collapse<SyncedShortcut>(context, bySortIndex);
    if (auto* error = std::get_if<StoreError>(&shortcuts)) {
        return *error;
    }
    summary.shortcuts = std::get<int>(shortcuts);

    if (!summary.isEmpty()) {
        if (auto error = context.save()) {
            return *error;
        }
    }
    return summary;
}

} // namespace vumo::sync
