// The synced records' hot paths on the SQLite store, each in a file of its own: opening a store of 1,000
// and 10,000 to-dos, the repository's full re-read that follows every change (1,000 and 10,000 to-dos),
// saving and re-deriving a 100 KB scratch note whose two devices' texts conflict, and one duplicate-removal
// pass over 10,000 rows of which half are copies.
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoSync/dedupe/Deduplicator.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/store/SqliteRecordStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vumo;
using namespace vumo::sync;

namespace {

// Times the store, the repository and the duplicate removal against real SQLite files in temporary
// folders. Each benchmark builds its records in memory and writes them through seed before the
// measured call runs. Where a repository is needed it is opened after the seeding, over the same
// container. Set-up stays outside the timed loop, or inside it with the timing paused. A failed
// set-up aborts the process, so no figure comes from a half-built store.
const QString desk = QStringLiteral("Desk");

// A new store file in its own folder, removed with it.
struct StoreFile {
    // Declared before the container so that it is destroyed after it: this struct's hold on the
    // store is released before the folder and the file in it are deleted.
    QTemporaryDir folder;
    std::shared_ptr<ModelContainer> container;

    StoreFile() {
        auto opened = SqliteRecordStore::open(folder.filePath(QStringLiteral("Vumo.store")));
        if (!std::holds_alternative<std::shared_ptr<SqliteRecordStore>>(opened)) {
            std::abort();
        }
        container = std::make_shared<ModelContainer>(std::get<std::shared_ptr<SqliteRecordStore>>(opened));
    }
};

// Writes all the records in one save, through a context that lives only for this call. A save that
// returns an error aborts.
void seed(const std::shared_ptr<ModelContainer>& container,
          const std::vector<std::shared_ptr<Record>>& records) {
    ModelContext writer{container};
    for (const auto& record : records) {
        writer.insert(record);
    }
    if (writer.save()) {
        std::abort();
    }
}

// The index decides the row: the first flag is set on every third to-do and the second on every
// seventh, so number 21 has both, and each to-do is dated a minute before the one with the next
// lower index.
std::shared_ptr<SyncedTodo> todo(kit::Uuid uuid, int i, const kit::ClockSource& clock) {
    return std::make_shared<SyncedTodo>(uuid, QStringLiteral("To-do number %1").arg(i), i % 3 == 0,
                                        i % 7 == 0, clock.now() - i * 60.0, std::nullopt, 0, desk);
}

struct Repository {
    StoreFile file;
    std::shared_ptr<ModelContainer> container = file.container;
    kit::ManualClock clock;
    kit::NotificationCenter notifications;
    std::unique_ptr<RudaRepository> repository;

    // Kept apart from construction so that the caller can seed the container first. The clock and
    // the notification centre are members declared above the repository, so they outlive it.
    void open() {
        repository = std::make_unique<RudaRepository>(std::make_shared<ModelContext>(container), desk, clock,
                                                      notifications);
    }
};

void refreshWithToDos(benchmark::State& state) {
    Repository world;
    std::vector<std::shared_ptr<Record>> records;
    for (int i = 0; i < state.range(0); ++i) {
        records.push_back(todo(kit::Uuid::random(), i, world.clock));
    }
    seed(world.container, records);
    world.open();
    for (auto _ : state) {
        world.repository->refresh();
    }
    // Reports how many to-dos the repository holds after the last re-read, to be compared with the
    // argument.
    state.counters["todos"] = static_cast<double>(world.repository->todos().size());
}
BENCHMARK(refreshWithToDos)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Opening a closed store at launch, with the check of its file that comes first.
void openStoreWithToDos(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Vumo.store"));
    {
        auto opened = SqliteRecordStore::open(path);
        if (!std::holds_alternative<std::shared_ptr<SqliteRecordStore>>(opened)) {
            std::abort();
        }
        const kit::ManualClock clock;
        std::vector<std::shared_ptr<Record>> records;
        for (int i = 0; i < state.range(0); ++i) {
            records.push_back(todo(kit::Uuid::random(), i, clock));
        }
        // The container made here is a temporary and the opened store goes at the closing brace,
        // so nothing in this function still holds the file when the timed loop begins.
        seed(std::make_shared<ModelContainer>(std::get<std::shared_ptr<SqliteRecordStore>>(opened)), records);
    }
    for (auto _ : state) {
        auto opened = SqliteRecordStore::open(path);
        if (!std::holds_alternative<std::shared_ptr<SqliteRecordStore>>(opened)) {
            std::abort();
        }
    }
}
BENCHMARK(openStoreWithToDos)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// About 100 KB of lines; the two devices changed different words in one line near the middle, so
// the merge keeps the first half once and both second halves.
QString noteText(const QString& changedWord) {
    QString text;
    for (int line = 0; text.size() < 100 * 1024; ++line) {
        text += QStringLiteral("Line %1: buy oat milk, call Ann about the %2, water the plants\n")
                    .arg(line)
                    .arg(line == 800 ? changedWord : QStringLiteral("garden"));
    }
    return text;
}

struct ConflictingNote : Repository {
    ConflictingNote() {
        // The note takes the repository's own scratch note id, and the two revisions differ in
        // text, device and time, the laptop's being one second later.
        auto note =
            std::make_shared<SyncedNote>(RudaRepository::scratchNoteID, QStringLiteral("Notes"), clock.now());
        auto own = std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), noteText(QStringLiteral("roof")),
                                                        clock.now(), desk);
        auto other =
            std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), noteText(QStringLiteral("fence")),
                                                 clock.now() + 1, QStringLiteral("Laptop"));
        own->setNote(note);
        other->setNote(note);
        seed(container, {note, own, other});
        open();
        // Without a conflict both note benchmarks would time a plain note, so the set-up stops
        // here.
        if (!repository->noteHadConflict()) {
            std::abort();
        }
    }
};

void saveConflictingNote(benchmark::State& state) {
    ConflictingNote world;
    // Taken once, before the loop, so that each save starts from the same merged text and the note
    // does not grow from pass to pass.
    const QString typed = world.repository->noteText();
    int edit = 0;
    for (auto _ : state) {
        world.clock.advance(1);
        // The last digit runs 1, 2, up to 9, then 0, so a save never repeats the text of the one
        // before, and the length stays the same.
        world.repository->saveNote(typed + QString::number(++edit % 10));
    }
}
BENCHMARK(saveConflictingNote)->Unit(benchmark::kMillisecond);

// With no to-dos, timers or shortcuts the re-read is the note's merge.
void refreshConflictingNote(benchmark::State& state) {
    ConflictingNote world;
    for (auto _ : state) {
        world.repository->refresh();
    }
    state.counters["chars"] = static_cast<double>(world.repository->noteText().size());
}
BENCHMARK(refreshConflictingNote)->Unit(benchmark::kMillisecond);

// 10,000 rows: 6,000 to-dos, 2,000 timers, 1,990 shortcuts and 10 notes with two revisions each,
// every uuid carried by two rows.
std::unique_ptr<StoreFile> duplicatedStore() {
    auto file = std::make_unique<StoreFile>();
    const auto& container = file->container;
    kit::ManualClock clock;
    std::vector<std::shared_ptr<Record>> records;
    // Makes count / 2 uuids with two rows each. The second row gets i + 1, so the copies share a
    // uuid but differ in their other values: the first pair of to-dos is titled number 0 and
    // number 1.
    const auto twice = [&](int count, const auto& make) {
        for (int i = 0; i < count / 2; ++i) {
            const auto uuid = kit::Uuid::random();
            make(uuid, i);
            make(uuid, i + 1);
        }
    };
    twice(6'000, [&](kit::Uuid uuid, int i) { records.push_back(todo(uuid, i, clock)); });
    twice(2'000, [&](kit::Uuid uuid, int i) {
        records.push_back(std::make_shared<SyncedTimer>(uuid, QStringLiteral("Tea"), 180, i));
    });
    twice(1'990, [&](kit::Uuid uuid, int i) {
        records.push_back(std::make_shared<SyncedShortcut>(uuid, QStringLiteral("Lights"), std::nullopt,
                                                           QStringLiteral("bolt"), std::nullopt, i));
    });
    twice(10, [&](kit::Uuid uuid, int i) {
        auto note = std::make_shared<SyncedNote>(uuid, QStringLiteral("Notes"), clock.now());
        records.push_back(note);
        for (const auto& device : {QStringLiteral("Desk"), QStringLiteral("Laptop")}) {
            // Revisions get uuids of their own, so these 20 rows are neither copies nor part of
            // the 10,000.
            auto revision = std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), QStringLiteral("text"),
                                                                 clock.now() + i, device);
            revision->setNote(note);
            records.push_back(revision);
        }
    });
    seed(container, records);
    return file;
}

void removeDuplicates(benchmark::State& state) {
    for (auto _ : state) {
        // The pass uses up its copies, so each iteration needs a newly filled store, built off the
        // clock.
        state.PauseTiming();
        const auto file = duplicatedStore();
        ModelContext context{file->container};
        state.ResumeTiming();
        const auto result = Deduplicator::run(context);
        // One row of each pair must go: 3,000 to-dos, 1,000 timers, 995 shortcuts and 5 notes make
        // 5,000.
        if (!std::holds_alternative<Deduplicator::Summary>(result) ||
            std::get<Deduplicator::Summary>(result).total() != 5'000) {
            state.SkipWithError("the pass did not remove every copy");
        }
    }
}
// The count is fixed because the library otherwise picks it from the timed part alone, and the
// untimed filling of 10,000 rows would be repeated just as often.
BENCHMARK(removeDuplicates)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
