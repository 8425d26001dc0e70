/*
 * Checks the fixed facts about permissions that need no running system: which ones an edition
 * offers, the raw names they are looked up by, the texts shown for them, and how a Bluetooth
 * authorization maps to a state. Tables of rows cover chosen inputs, while loops over the
 * enumeration take in permissions added later without a change here.
 */
#include "VumoNotch/core/permissions/Permission.h"
#include "VumoNotch/core/permissions/BluetoothPermission.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

using namespace vumo;
using app::Permission;

TEST(Permission, EachEditionOffersItsPermissionsInDeclarationOrder) {
    EXPECT_EQ(
        app::available(services::BuildProfile(false)),
        (std::vector{Permission::inputMonitoring, Permission::accessibility, Permission::screenRecording,
                     Permission::bluetooth, Permission::calendar, Permission::camera}));
    // The flag narrows the offer to two permissions, which keep the relative order they have in
    // the full list.
    EXPECT_EQ(app::available(services::BuildProfile(true)),
              (std::vector{Permission::bluetooth, Permission::calendar}));
}

TEST(Permission, ARawValueNamesAPermissionOnlyWhenItMatchesExactly) {
    const struct {
        const char* raw;
        // Empty when nothing matches. Case and trailing spaces count, so "Camera" and "bluetooth "
        // name nothing.
        std::optional<Permission> expected;
    } rows[] = {
        {"camera", Permission::camera},
        {"Camera", std::nullopt},
        {"inputMonitoring", Permission::inputMonitoring},
        {"inputmonitoring", std::nullopt},
        {"screenRecording", Permission::screenRecording},
        {"bluetooth ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(kit::fromRawValue<Permission>(row.raw), row.expected) << row.raw;
    }
    // A round trip through the raw value, which would fail if two permissions shared a name or one
    // could not be read back.
    for (const Permission permission : kit::allCases<Permission>()) {
        EXPECT_EQ(kit::fromRawValue<Permission>(kit::rawValue(permission)), permission);
    }
}

// Each text is shown on its own (onboarding, the settings card, the report), so none may be missing
// or borrowed from a neighbour, and none may send a Linux user to another system's programs.
TEST(Permission, EveryDescriptionIsCompleteDistinctAndSpeaksOfThisDesktop) {
    std::set<std::string_view> titles;
    std::set<std::string_view> anchors;
    for (const Permission permission : kit::allCases<Permission>()) {
        const app::PermissionDescription& description = app::describe(permission);
        SCOPED_TRACE(std::string(kit::rawValue(permission)));
        for (const std::string_view text : {description.title, description.symbolName, description.paneAnchor,
                                            description.benefit, description.limitation}) {
            EXPECT_FALSE(text.empty());
            // The search is for a case-sensitive substring, so a longer word such as "Docked"
            // would fail as well.
            for (const char* foreign : {"macOS", "System Settings", "System Preferences", "Finder", "Dock"}) {
                EXPECT_EQ(text.find(foreign), std::string_view::npos) << text;
            }
        }
        EXPECT_NE(description.benefit, description.limitation);
        // insert() reports false for a value already in the set, so a title used twice fails at
        // the second permission; the anchors work the same way.
        EXPECT_TRUE(titles.insert(description.title).second);
        EXPECT_TRUE(anchors.insert(description.paneAnchor).second);
    }
    // Two exact texts are pinned because the loop above would not notice titles or anchors swapped
    // between permissions.
    EXPECT_EQ(app::describe(Permission::camera).title, "Camera");
    EXPECT_EQ(app::describe(Permission::bluetooth).paneAnchor, "Privacy_Bluetooth");
}

TEST(Permission, BluetoothAccessFollowsTheStacksAuthorisation) {
    using app::PermissionState;
    using platform::BluetoothAuthorization;
    const struct {
        BluetoothAuthorization authorization;
        PermissionState state;
    } rows[] = {
        {BluetoothAuthorization::allowedAlways, PermissionState::granted},
        {BluetoothAuthorization::notDetermined, PermissionState::notDetermined},
        {BluetoothAuthorization::restricted, PermissionState::denied},
        {BluetoothAuthorization::denied, PermissionState::denied},
        // One the system adds later.
        {static_cast<BluetoothAuthorization>(17), PermissionState::unknown},
    };
    // The last row's 17 matches none of the listed authorizations and has to become unknown, so
    // that an unfamiliar value is read neither as a grant nor as a refusal.
    for (const auto& row : rows) {
        EXPECT_EQ(app::bluetoothPermissionState(row.authorization), row.state)
            << static_cast<int>(row.authorization);
    }
}
