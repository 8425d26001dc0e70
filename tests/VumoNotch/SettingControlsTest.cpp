/*
 * Checks the texts that the settings controls hand over as variant maps. Permission cards are
 * looked up by the permission's raw name and compared with the shared descriptions, so the
 * expected wording is not repeated here, while the tray's drop modes are compared with literal
 * texts in their order.
 */
#include "VumoNotch/settings/SettingControls.h"
#include "VumoNotch/core/permissions/Permission.h"

#include <gtest/gtest.h>

#include <string>

using namespace vumo;
using app::Permission;

TEST(SettingControlsTest, EveryPermissionCardSaysWhatIsNeededAndWhatIsLost) {
    const app::SettingControls controls;
    for (const Permission permission : kit::allCases<Permission>()) {
        const std::string_view raw = kit::rawValue(permission);
        SCOPED_TRACE(std::string(raw));
        // The raw name is a string view, which need not end in a null, so its length is passed
        // along.
        const QVariantMap card =
            controls.permissionCard(QString::fromLatin1(raw.data(), qsizetype(raw.size())));
        const app::PermissionDescription& description = app::describe(permission);
        EXPECT_EQ(card.value("title").toString(),
                  QString::fromUtf8(description.title.data(), qsizetype(description.title.size())) +
                      " access needed");
        EXPECT_EQ(card.value("symbol").toString().toStdString(), description.symbolName);
        EXPECT_EQ(card.value("limitation").toString().toStdString(), description.limitation);
    }
    // A name that matches no permission gives an empty map rather than a card with blank texts.
    EXPECT_EQ(controls.permissionCard("Bluetooth"), QVariantMap{});
    EXPECT_EQ(controls.permissionCard(""), QVariantMap{});
}

TEST(SettingControlsTest, CopyComesBeforeMoveWithTheirTexts) {
    const QVariantList modes = app::SettingControls().trayDropModes();
    // Stops here on a wrong count, since the list is indexed next.
    ASSERT_EQ(modes.size(), 2);
    const QVariantMap copy = modes[0].toMap();
    const QVariantMap move = modes[1].toMap();
    EXPECT_EQ(copy, (QVariantMap{{"mode", "copy"}, {"title", "Copy"}, {"subtitle", "keep the original"}}));
    EXPECT_EQ(move, (QVariantMap{{"mode", "move"}, {"title", "Move"}, {"subtitle", "remove the original"}}));
}
