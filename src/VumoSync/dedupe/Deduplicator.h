#pragma once

#include "VumoSync/store/RecordStore.h"

namespace vumo::sync {

class ModelContext;

// One repair pass that keeps a single row per uuid of each kind (nothing in the store forbids
// duplicates, and two devices can make the same scratch note), deleting the rest in one save.
class Deduplicator {
public:
    // Rows deleted per kind; a deleted note's revisions are not counted.
    struct Summary {
        int todos = 0;
        int notes = 0;
        int timers = 0;
        int shortcuts = 0;

        int total() const { return todos + notes + timers + shortcuts; }
        bool isEmpty() const { return total() == 0; }
        friend bool operator==(const Summary&, const Summary&) = default;
    };

    // Stops at the first failed fetch or at a failed save; deletions made so far then stay pending in
    // `context`. Saves only when something was deleted.
    static StoreResult<Summary> run(ModelContext& context);
};

} // namespace vumo::sync
