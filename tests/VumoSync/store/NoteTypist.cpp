// Types `text` into the scratch note of the store at `path` one key after another, never pausing, as
// the notes widget hands each key to the repository; prints the number of each key once it is kept,
// then waits to be killed.
//   vumo-note-typist <store path> <text>
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/store/SqliteRecordStore.h"

#include <cstdio>
#include <unistd.h>

using namespace vumo;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vumo-note-typist <store path> <text>\n", stderr);
        return 2;
    }
    auto opened = sync::SqliteRecordStore::open(QString::fromLocal8Bit(argv[1]));
    if (const auto* error = std::get_if<sync::StoreError>(&opened)) {
        std::fprintf(stderr, "%s\n", qPrintable(error->message));
        return 1;
    }
    const auto container =
        std::make_shared<sync::ModelContainer>(std::get<std::shared_ptr<sync::SqliteRecordStore>>(opened));
    kit::SystemClock clock;
    kit::NotificationCenter notifications;
    sync::RudaRepository repository(std::make_shared<sync::ModelContext>(container),
                                    sync::DeviceIdentity(QStringLiteral("Desk")), clock, notifications);
    const QString text = QString::fromUtf8(argv[2]);
    for (qsizetype key = 1; key <= text.size(); ++key) {
        repository.keepNoteDraft(text.left(key), repository.noteText());
        std::printf("%lld\n", static_cast<long long>(key));
        std::fflush(stdout);
    }
    for (;;) {
        ::pause();
    }
}
