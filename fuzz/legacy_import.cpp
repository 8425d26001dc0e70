// The files older versions left ("todos.json", "shortcuts.json", "note.txt"; the input holds all three,
// cut at NUL bytes), imported into an in-memory record store.
#include "FuzzSupport.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/legacy/JsonMigration.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vumo;
    const auto files = fuzz::parts(fuzz::bytes(data, size), 3);
    fuzz::writeFile(QStringLiteral("legacy/todos.json"), files[0]);
    fuzz::writeFile(QStringLiteral("legacy/shortcuts.json"), files[1]);
    fuzz::writeFile(QStringLiteral("legacy/note.txt"), files[2]);
    auto container = std::make_shared<sync::ModelContainer>(std::make_shared<sync::MemoryRecordStore>());
    kit::InMemoryPreferencesDomain defaults;
    const kit::ManualClock clock;
    sync::JSONMigration migration(fuzz::privateFolder() + QStringLiteral("/legacy"), QStringLiteral("Desk"),
                                  defaults, clock);
    sync::ModelContext context(container);
    (void)migration.run(context, false);
    return 0;
}
