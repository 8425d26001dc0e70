// Saves one to-do after another into a record store until it is killed, printing the number of each
// save once the store has acknowledged it.
//   vumo-store-writer <store path>
#include "VumoSync/store/SqliteRecordStore.h"

#include <cstdio>

using namespace vumo;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vumo-store-writer <store path>\n", stderr);
        return 2;
    }
    auto opened = sync::SqliteRecordStore::open(QString::fromLocal8Bit(argv[1]));
    if (const auto* error = std::get_if<sync::StoreError>(&opened)) {
        std::fprintf(stderr, "%s\n", qPrintable(error->message));
        return 1;
    }
    const auto store = std::get<std::shared_ptr<sync::SqliteRecordStore>>(opened);
    for (std::int64_t count = 1;; ++count) {
        sync::TodoFields todo;
        todo.sortIndex = count;
        sync::ChangeSet changes;
        changes.inserts.push_back({kit::Uuid::random(), todo, std::nullopt});
        if (const auto error = store->save(changes)) {
            std::fprintf(stderr, "save %lld: %s\n", static_cast<long long>(count),
                         qPrintable(error->message));
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(count));
        std::fflush(stdout);
    }
}
