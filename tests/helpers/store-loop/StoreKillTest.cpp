#include "StoreTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <random>

namespace vumo::test {
namespace {

// The number of the last complete "ack <n>" line; 0 before the first.
int lastAcknowledged(const QByteArray& printed) {
    const QList<QByteArray> lines = printed.left(printed.lastIndexOf('\n') + 1).split('\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->startsWith("ack ")) {
            return line->mid(4).toInt();
        }
    }
    return 0;
}

int environmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

namespace {

class StoreKill : public ::testing::TestWithParam<StoreKind> {};

// A writer making changes through the store is killed at a random moment (while it opens the store,
// between writes or inside one); the store then opens, holds every change acknowledged before the
// kill (or one more, taken but not yet acknowledged) and nothing that is not whole.
// VUMO_KILL_ROUNDS sets the number of kills, VUMO_KILL_SEED replays a failed run.
TEST_P(StoreKill, KeepsEveryAcknowledgedChangeWhenTheWriterIsKilled) {
    const StoreKind& kind = GetParam();
    const int rounds = environmentNumber("VUMO_KILL_ROUNDS", 50);
    bool given = false;
    unsigned seed = qEnvironmentVariable("VUMO_KILL_SEED").toUInt(&given);
    if (!given) {
        seed = std::random_device{}();
    }
    std::printf("%s: %d rounds, VUMO_KILL_SEED=%u\n", kind.name.c_str(), rounds, seed);
    std::mt19937 random(seed);
    const QString writerPath =
        qEnvironmentVariable("VUMO_BUILD_DIR") + QStringLiteral("/bin/vumo-store-loop");

    // The kill falls between half the time the first acknowledged change takes (the store is still
    // opening) and a while after it; that time is measured first, once, and grows with slower rounds.
    qint64 firstAckMs = 0;
    {
        QTemporaryDir dir;
        QProcess writer;
        QElapsedTimer clock;
        clock.start();
        writer.start(writerPath, {QString::fromStdString(kind.name), dir.filePath(QStringLiteral("Vumo"))});
        QByteArray printed;
        while (lastAcknowledged(printed) == 0 && writer.waitForReadyRead(30000)) {
            printed += writer.readAllStandardOutput();
        }
        firstAckMs = clock.elapsed();
        writer.kill();
        writer.waitForFinished();
        ASSERT_GT(lastAcknowledged(printed), 0) << writer.readAllStandardError().toStdString();
    }
    std::printf("%s: the first change is acknowledged after %lld ms\n", kind.name.c_str(),
                static_cast<long long>(firstAckMs));
    int kills = 0;
    int killsAfterAck = 0;
    int acknowledged = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Vumo"));
        const qint64 killAtMs =
            std::uniform_int_distribution<qint64>(firstAckMs / 2, firstAckMs * 5 / 4 + 150)(random);

        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        writer.start(writerPath, {QString::fromStdString(kind.name), folder});
        ASSERT_TRUE(writer.waitForStarted()) << writerPath.toStdString();
        QByteArray printed;
        while (clock.elapsed() < killAtMs && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(static_cast<int>(std::max<qint64>(1, killAtMs - clock.elapsed())));
            const bool hadAck = lastAcknowledged(printed) > 0;
            printed += writer.readAllStandardOutput();
            if (!hadAck && lastAcknowledged(printed) > 0) {
                firstAckMs = std::max(firstAckMs, clock.elapsed());
            }
        }
        ASSERT_EQ(writer.state(), QProcess::Running)
            << "the writer stopped by itself: " << writer.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(30000));
        printed += writer.readAllStandardOutput();
        const int last = lastAcknowledged(printed);
        ++kills;
        killsAfterAck += last > 0 ? 1 : 0;
        acknowledged += last;

        const auto store = openStore(kind.name, folder);
        ASSERT_TRUE(store);
        const std::vector<std::string> damage = store->damage();
        ASSERT_TRUE(damage.empty()) << damage.front();
        const std::set<int> held = store->held();
        const int oldestKept = kind.keeps > 0 ? std::max(1, last - kind.keeps + 1) : 1;
        for (int n = oldestKept; n <= last; ++n) {
            ASSERT_TRUE(held.contains(n)) << "acknowledged change " << n << " of " << last << " is lost";
        }
        ASSERT_TRUE(held.empty() || *held.rbegin() <= last + 1)
            << "holds change " << *held.rbegin() << " after " << last << " acknowledged";
    }
    std::printf(
        "%s: %d kills, %d of them after the first acknowledged change, %d acknowledged changes checked\n",
        kind.name.c_str(), kills, killsAfterAck, acknowledged);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreKill, ::testing::ValuesIn(storeKinds()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vumo::test
