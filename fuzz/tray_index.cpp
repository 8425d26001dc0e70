// The Tray's index file, read as the Tray opens it. The Tray folder holds one item folder with a
// stored copy, so records that point at it are kept; "@TRAY@" in the input stands for the Tray
// folder's path, which differs from run to run.
#include "FuzzSupport.h"
#include "VumoServices/tray/TrayIndex.h"

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString tray = [] {
        vumo::fuzz::writeFile(QStringLiteral("Tray/6F1D3C2A-8B4E-4F7A-9C1D-2E3F4A5B6C7D/report.pdf"),
                              "%PDF-1.4\n");
        return vumo::fuzz::privateFolder() + QStringLiteral("/Tray");
    }();
    vumo::fuzz::writeFile(QStringLiteral("Tray/index.json"),
                          vumo::fuzz::bytes(data, size).replace("@TRAY@", tray.toUtf8()));
    vumo::services::TrayIndex index(tray);
    (void)index.load();
    return 0;
}
