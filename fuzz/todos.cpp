// The to-do file ("todos.json"): each to-do through its codec, then the whole file as the store
// opens it (which also removes to-dos done too long ago).
#include "ListFileSupport.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/records/TodoItemCodec.h"
#include "VumoServices/localstores/TodoStore.h"

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = vumo::fuzz::bytes(data, size);
    vumo::fuzz::readListFile<vumo::kit::TodoItem>(input, &vumo::platform::todoItemFromJson,
                                                  &vumo::platform::todoItemToJson);
    vumo::fuzz::writeFile(QStringLiteral("store/todos.json"), input);
    const vumo::kit::ManualClock clock;
    vumo::services::TodoStore store(vumo::fuzz::privateFolder() + QStringLiteral("/store"),
                                    QStringLiteral("todos.json"), clock);
    (void)store.items();
    return 0;
}
