// The quick-apps file.
#include "ListFileSupport.h"
#include "VumoServices/quickapps/QuickApp.h"

// Passes the fuzzer's bytes to the shared list-file reader, together with QuickApp's JSON decoder
// and an encoder wrapping its toJson.
VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vumo::services::QuickApp;
    vumo::fuzz::readListFile<QuickApp>(vumo::fuzz::bytes(data, size), &QuickApp::fromJson,
                                       [](const QuickApp& app) { return app.toJson(); });
    return 0;
}
