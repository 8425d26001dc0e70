#include "StoreTable.h"

#include "VumoPlatform/files/AtomicFile.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <ostream>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

namespace vumo::test {
namespace {

// A mount namespace of the test's own, so it may mount a small file system without touching the
// machine's; taken before main() starts any thread (a process with threads cannot take one). False
// where the container or the user may not mount.
const bool ownMounts = [] {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

enum class Fault { fullDisk, readOnly };

struct FaultCase {
    StoreKind store;
    Fault fault;
};

// The folder's files and their bytes, but for the record store's, which SQLite may change without
// changing what it holds (a refused save can leave frames without a commit behind), and the file that
// fills the disk.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!path.contains(QLatin1String("/Vumo.store")) && !path.endsWith(QLatin1String("/.filler")) &&
            file.open(QIODevice::ReadOnly)) {
            files[path] = file.readAll();
        }
    }
    return files;
}

// Warnings logged while it lives.
class WarningLog {
public:
    WarningLog() {
        s_lines.clear();
        m_previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type != QtDebugMsg && type != QtInfoMsg) {
                    s_lines.append(text);
                }
            });
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// Makes the store's folder refuse writes as a full or read-only file system does, and lifts that
// again. A small tmpfs mounted on the folder where the test may mount; else a file size limit of 0
// (the kernel refuses every write that would grow a file) stands in for the full disk, and the
// shared file writer's injected EROFS for the read-only folder.
class FaultyFolder {
public:
    explicit FaultyFolder(QString folder) : m_folder(std::move(folder)) {
        QDir().mkpath(m_folder);
        m_mounted = ownMounts && ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0,
                                         "size=8m,mode=0700") == 0;
    }
    ~FaultyFolder() {
        lift();
        if (m_mounted) {
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        }
    }
    bool mounted() const { return m_mounted; }

    // False, with the reason, when the fault cannot be made here.
    bool apply(Fault fault, std::string& reason) {
        if (fault == Fault::fullDisk) {
            if (m_mounted) {
                QFile filler(m_folder + QStringLiteral("/.filler"));
                if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                    reason = "cannot fill the tmpfs";
                    return false;
                }
                for (qsizetype size = 64 * 1024; size > 0; size /= 4) {
                    const QByteArray block(size, 'x');
                    while (filler.write(block) == size) {
                    }
                }
                return true;
            }
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit none{0, RLIM_INFINITY};
            ::getrlimit(RLIMIT_FSIZE, &m_fileSize);
            m_limited = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
            reason = "cannot limit the file size";
            return m_limited;
        }
        if (m_mounted) {
            if (::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                        nullptr) == 0) {
                m_readOnly = true;
                return true;
            }
            reason = std::string("cannot remount the tmpfs read-only: ") + std::strerror(errno);
            return false;
        }
        platform::failAtomicWritesForTesting(EROFS);
        m_injected = true;
        return true;
    }
    void lift() {
        QFile::remove(m_folder + QStringLiteral("/.filler"));
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_fileSize);
            m_limited = false;
        }
        if (m_readOnly) {
            ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT, nullptr);
            m_readOnly = false;
        }
        if (m_injected) {
            platform::failAtomicWritesForTesting(0);
            m_injected = false;
        }
    }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    bool m_readOnly = false;
    bool m_injected = false;
    rlimit m_fileSize{};
};

} // namespace

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.store.name << (c.fault == Fault::fullDisk ? " on a full disk" : " in a read-only folder");
}

namespace {

std::vector<FaultCase> faultCases() {
    std::vector<FaultCase> cases;
    for (const StoreKind& store : storeKinds()) {
        cases.push_back({store, Fault::fullDisk});
        cases.push_back({store, Fault::readOnly});
    }
    return cases;
}

class StoreWriteFailure : public ::testing::TestWithParam<FaultCase> {};

// A change the file system refuses is refused out loud (the store says so or logs it), leaves what
// is on disk as it was, and, when the store took it, stays in memory until a later write saves it.
TEST_P(StoreWriteFailure, RefusesOutLoudKeepsTheOldFileAndLosesNothingInMemory) {
    const FaultCase& c = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Vumo"));
    FaultyFolder faulty(folder);
    std::string reason;
    auto store = openStore(c.store.name, folder);
    ASSERT_TRUE(store);
    if (!c.store.once) {
        ASSERT_TRUE(store->write(1));
    }

    if (!faulty.apply(c.fault, reason)) {
        // An open SQLite file keeps its file system from turning read-only: the store meets the
        // read-only folder when it is opened again.
        store.reset();
        if (!faulty.apply(c.fault, reason)) {
            GTEST_SKIP() << reason;
        }
        store = openStore(c.store.name, folder);
        ASSERT_TRUE(store);
    }
    if (c.fault == Fault::readOnly && !faulty.mounted() &&
        (c.store.name == "records" || c.store.name == "timers")) {
        GTEST_SKIP() << "no read-only file system can be mounted here, and the record store writes "
                        "through SQLite rather than the shared file writer whose failure can be injected";
    }
    const auto before = snapshot(folder);
    const int refused = c.store.once ? 1 : 2;
    bool taken = false;
    {
        WarningLog warnings;
        taken = store->write(refused);
        if (taken) {
            EXPECT_FALSE(warnings.lines().isEmpty()) << "a failed write reported as success";
            EXPECT_TRUE(store->held().contains(refused)) << "the refused change is gone from memory";
        }
    }
    // Every file is as it was (a refused change may leave a new file no stored record names).
    const auto after = snapshot(folder);
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        EXPECT_TRUE(now != after.end() && now->second == bytes) << path.toStdString() << " changed";
    }
    // Opened again meanwhile, the store holds what it held, or refuses to open saying what went
    // wrong, never blaming the file.
    if (const auto again = inspectStore(c.store.name, folder); again->opened()) {
        const auto damage = again->damage();
        EXPECT_TRUE(damage.empty()) << damage.front();
        EXPECT_EQ(again->held(), c.store.once ? std::set<int>{} : std::set<int>{1});
    } else {
        const auto damage = again->damage();
        ASSERT_FALSE(damage.empty());
        EXPECT_EQ(damage.front().find("not a Vumo record store"), std::string::npos) << damage.front();
    }

    faulty.lift();
    if (c.store.once || !store->opened()) {
        // The next start makes the refused change.
        store = openStore(c.store.name, folder);
    }
    const int later = c.store.once ? 1 : 3;
    ASSERT_TRUE(store->write(later));
    const auto again = openStore(c.store.name, folder);
    const auto damage = again->damage();
    EXPECT_TRUE(damage.empty()) << damage.front();
    std::set<int> held = again->held();
    EXPECT_TRUE(held.contains(1) && held.contains(later));
    if (taken) {
        EXPECT_TRUE(held.contains(refused)) << "the change kept in memory was never saved";
    }
    // A refused change may still be saved later where the store keeps it pending.
    if (refused != later) {
        held.erase(refused);
    }
    EXPECT_EQ(held, (std::set<int>{1, later}));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreWriteFailure, ::testing::ValuesIn(faultCases()), [](const auto& info) {
    return info.param.store.name + (info.param.fault == Fault::fullDisk ? "_fullDisk" : "_readOnly");
});

} // namespace
} // namespace vumo::test
