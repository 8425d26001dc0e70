/*
 * Checks that machineIdentity turns a machine id into a 32-character text that is the same for the
 * same id, differs between two sample ids and is empty without an id.
 */
#include "VumoPlatform/device/MachineIdentity.h"

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

TEST(MachineIdentity, TellsMachinesApartWithoutShowingTheirIds) {
    const QByteArray alpha = "4c4c4544003610518035b4c04f4e4a32";
    const QByteArray beta = "0f6ee0f3a1a14b4e9f3bb4f8e4a1e7c2";
    const QString identity = machineIdentity(alpha + "\n");
    EXPECT_EQ(identity, machineIdentity(alpha)) << "the file's line end is no part of the id";
    EXPECT_EQ(identity.size(), 32);
    EXPECT_NE(identity, machineIdentity(beta));
    EXPECT_FALSE(identity.contains(QString::fromLatin1(alpha.left(8))));
    // No machine id: none, and the caller goes by the name.
    EXPECT_TRUE(machineIdentity({}).isEmpty());
    // White space alone counts as no id.
    EXPECT_TRUE(machineIdentity(" \n").isEmpty());
}

} // namespace
} // namespace vumo::platform
