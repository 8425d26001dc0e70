#include "PillRuleTesting.h"

#include "VumoNotch/bridge/TrayPill.h"

#include <vector>

using namespace vumo;
using namespace vumo::app::rig;

namespace {

services::TrayItem item(const char* name, std::int64_t bytes) {
    services::TrayItem tray;
    tray.displayName = QString::fromUtf8(name);
    tray.byteSize = bytes;
    return tray;
}

} // namespace

TEST(TrayPillTest, TheAddedFilesBecomeOnePillThatOpensTheTray) {
    const auto pill = [](std::string title, std::optional<std::string> subtitle,
                         kit::ActivityTrailing trailing) {
        return kit::ActivityPayloadFields{.kind = kit::ActivityKind::fileTray,
                                          .priority = kit::ActivityPriority::queued,
                                          .dedupeKey = "tray-add",
                                          .leading = symbol("tray.and.arrow.down.fill"),
                                          .title = std::move(title),
                                          .subtitle = std::move(subtitle),
                                          .trailing = std::move(trailing),
                                          .duration = 4,
                                          .interaction = kit::interaction::OpenRuda{kit::RudaTab::tray}};
    };
    const struct {
        const char* what;
        std::vector<services::TrayItem> added;
        kit::ActivityPayloadFields expected;
    } rows[] = {
        {"one file", {item("Report.pdf", 2048)}, pill("Report.pdf", "2 KB", none)},
        {"three files",
         {item("a", 1), item("b", 2), item("c", 3)},
         pill("3 files added", std::nullopt, kit::trailing::Text{"3"})},
        {"nothing", {}, pill("0 files added", std::nullopt, none)},
    };
    for (const auto& row : rows) {
        expectFields(app::trayAddedPill(row.added), row.expected, row.what);
    }
}
