// The Focus files, "Assertions.json" and "ModeConfigurations.json" (the input holds both, cut at the
// first NUL byte), read as the Focus service reads them on a do-not-disturb change.
#include "FuzzSupport.h"
#include "VumoPlatform/focus/fake/FakeDoNotDisturbSource.h"
#include "VumoServices/focus/FocusService.h"

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto files = vumo::fuzz::parts(vumo::fuzz::bytes(data, size), 2);
    vumo::fuzz::writeFile(QStringLiteral("focus/Assertions.json"), files[0]);
    vumo::fuzz::writeFile(QStringLiteral("focus/ModeConfigurations.json"), files[1]);
    vumo::platform::FakeDoNotDisturbSource doNotDisturb;
    vumo::services::FocusService service(
        doNotDisturb, (vumo::fuzz::privateFolder() + QStringLiteral("/focus")).toStdString());
    service.start();
    service.stop();
    return 0;
}
