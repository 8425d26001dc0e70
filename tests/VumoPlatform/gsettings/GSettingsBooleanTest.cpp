// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "VumoPlatform/gsettings/GSettingsBoolean.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>

namespace vumo::platform {
namespace {

using test::waitUntil;

constexpr const char* testSchema = "app.tolvane.notch.test";

TEST(GSettingsBoolean, OpensOnlyABooleanKeyOfAnInstalledSchema) {
    const struct {
        const char* schema;
        const char* key;
        bool opens;
    } rows[] = {
        // GSettings would abort the process if it were asked for either of the first two.
        {"org.example.no.such.schema", "switch", false},
        {testSchema, "no-such-key", false},
        {testSchema, "label", false}, // a string key is no switch
        {testSchema, "switch", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.schema) + " " + row.key);
        EXPECT_EQ(GSettingsBoolean::open(row.schema, row.key) != nullptr, row.opens);
    }
}

TEST(GSettingsBoolean, ReadsTheKeyAndReportsEachChange) {
    const auto setting = GSettingsBoolean::open(testSchema, "switch");
    ASSERT_TRUE(setting);
    EXPECT_TRUE(setting->value()) << "the schema's default";
    int changes = 0;
    const kit::Subscription watch = setting->observe([&] { ++changes; });

    GSettings* writer = g_settings_new(testSchema);
    g_settings_set_boolean(writer, "switch", FALSE);
    EXPECT_FALSE(setting->value());
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));
    g_settings_set_boolean(writer, "switch", TRUE);
    EXPECT_TRUE(setting->value());
    EXPECT_TRUE(waitUntil([&] { return changes == 2; }));
    g_object_unref(writer);
}

} // namespace
} // namespace vumo::platform
