// The chosen Shortcuts file ("shortcuts.json").
#include "ListFileSupport.h"
#include "VumoPlatform/shortcuts/ShortcutEntryCodec.h"

// Passes the fuzzer's bytes to the shared list-file reader, with the decode and encode functions
// of ShortcutEntryCodec as the conversions.
VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vumo::platform::ShortcutEntryCodec;
    vumo::fuzz::readListFile<vumo::kit::ShortcutEntry>(
        vumo::fuzz::bytes(data, size), &ShortcutEntryCodec::decode, &ShortcutEntryCodec::encode);
    return 0;
}
