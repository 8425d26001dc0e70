/*
 * Checks how a computer's name is picked from a pretty name and a host name, with a fixed text
 * when both are blank.
 */
#include "VumoPlatform/device/DeviceNameChoice.h"

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

TEST(DeviceNameChoice, PrefersTheGivenNameThenTheHostNameThenThisComputer) {
    struct Row {
        QString pretty;
        QString host;
        QString expected;
    };
    // Blank is judged after trimming: two spaces around Ada are cut off, while a space and a tab
    // alone fall through to ada-pc.
    const Row rows[] = {
        {QStringLiteral("Ada’s Laptop"), QStringLiteral("ada-pc"), QStringLiteral("Ada’s Laptop")},
        {QStringLiteral("  Ada  "), QStringLiteral("ada-pc"), QStringLiteral("Ada")},
        {QStringLiteral(" \t"), QStringLiteral("ada-pc"), QStringLiteral("ada-pc")},
        {QString(), QStringLiteral("ada-pc"), QStringLiteral("ada-pc")},
        {QString(), QString(), QStringLiteral("This computer")},
        {QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("This computer")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(chooseDeviceName(row.pretty, row.host), row.expected)
            << row.pretty.toStdString() << " / " << row.host.toStdString();
    }
}

} // namespace
} // namespace vumo::platform
