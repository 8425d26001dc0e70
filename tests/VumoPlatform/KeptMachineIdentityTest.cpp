/*
 * Checks that an identity kept in a file stays the same for one computer and changes when the file
 * turns up with another machine id or host name. Calling keptMachineIdentity twice with the same
 * arguments stands for a restart, and copying the file to another folder stands for a cloned disk.
 * The second test covers a path that cannot be written and a file with broken content.
 */
#include "VumoPlatform/device/KeptMachineIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

const QByteArray machine = "4c4c4544003610518035b4c04f4e4a32";
const QString host = QStringLiteral("debian");

TEST(KeptMachineIdentity, OneComputerKeepsItsIdentityAndClonesGetTheirOwn) {
    QTemporaryDir folder;
    // The inner folder does not exist yet, and the copies below need the file, so the first call
    // has to create both.
    const QString path = folder.filePath(QStringLiteral("Vumo/Vumo.device"));
    const QString identity = keptMachineIdentity(path, machine, host);
    ASSERT_FALSE(identity.isEmpty());
    EXPECT_EQ(keptMachineIdentity(path, machine, host), identity) << "a restart keeps it";
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // The same disk image on another computer: the file came along.
    const struct {
        const char* name;
        QByteArray machine;
        QString host;
    } clones[] = {
        {"a clone given another host name", machine, QStringLiteral("debian-2")},
        {"a copy on a machine with another machine id", "0f6ee0f3a1a14b4e9f3bb4f8e4a1e7c2", host},
    };
    for (const auto& clone : clones) {
        QTemporaryDir copy;
        const QString copied = copy.filePath(QStringLiteral("Vumo.device"));
        // Starting again from the original file keeps a row from seeing the identity that the row
        // before it stored.
        ASSERT_TRUE(QFile::copy(path, copied));
        const QString cloneIdentity = keptMachineIdentity(copied, clone.machine, clone.host);
        EXPECT_NE(cloneIdentity, identity) << clone.name;
        EXPECT_EQ(keptMachineIdentity(copied, clone.machine, clone.host), cloneIdentity)
            << clone.name << ": the clone keeps its new one";
    }

    // Two computers that each launched first with the same machine id and host name.
    QTemporaryDir other;
    // The arguments match the first computer's but there is no file yet, so the identity cannot
    // follow from machine id and host name alone.
    EXPECT_NE(keptMachineIdentity(other.filePath(QStringLiteral("Vumo.device")), machine, host), identity);
}

TEST(KeptMachineIdentity, AFileThatCannotBeKeptGivesTheSameIdentityEachLaunch) {
    QTemporaryDir folder;
    // A folder where the file should be: nothing can be written there.
    const QString path = folder.filePath(QStringLiteral("Vumo.device"));
    ASSERT_TRUE(QDir().mkpath(path));
    const QString identity = keptMachineIdentity(path, machine, host);
    ASSERT_FALSE(identity.isEmpty());
    EXPECT_EQ(keptMachineIdentity(path, machine, host), identity);
    // Even with nothing kept on disk, the host name still takes part in the identity.
    EXPECT_NE(keptMachineIdentity(path, machine, QStringLiteral("debian-2")), identity);

    // A damaged file is replaced.
    QTemporaryDir damaged;
    const QString damagedPath = damaged.filePath(QStringLiteral("Vumo.device"));
    QFile file(damagedPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"id\": 7");
    // Closing flushes the buffered bytes, so the call below finds the broken text on disk and not
    // an empty file.
    file.close();
    const QString fresh = keptMachineIdentity(damagedPath, machine, host);
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_EQ(keptMachineIdentity(damagedPath, machine, host), fresh);
}

} // namespace
} // namespace vumo::platform
