/*
 * Checks how the subsystem is picked out of a kernel uevent, a header followed by KEY=value fields
 * separated by NUL bytes, and that malformed messages give an empty result.
 */
#include "VumoPlatform/sysfs/UeventMonitor.h"

#include <gtest/gtest.h>

using vumo::platform::UeventMonitor;

TEST(UeventMonitor, FindsTheSubsystemOfAKernelMessage) {
    // The length is passed because the text holds NULs, at which QByteArray would otherwise stop.
    const QByteArray change(
        "change@/devices/LNXSYSTM:00/ACPI0003:00/power_supply/AC\0ACTION=change\0"
        "DEVPATH=/devices/LNXSYSTM:00/ACPI0003:00/power_supply/AC\0SUBSYSTEM=power_supply\0"
        "POWER_SUPPLY_ONLINE=1\0SEQNUM=4242",
        183);
    EXPECT_EQ(UeventMonitor::subsystemOf(change), "power_supply");
    EXPECT_EQ(UeventMonitor::subsystemOf(QByteArray("add@/devices/x\0SUBSYSTEM=usb\0", 29)), "usb");
    for (const QByteArray& malformed : {QByteArray(), QByteArray("SUBSYSTEM"), QByteArray("\0\0\0", 3)}) {
        EXPECT_TRUE(UeventMonitor::subsystemOf(malformed).isEmpty());
    }
}
