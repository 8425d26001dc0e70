// The helper's command runs as a process on a private session bus with no player: its exit status
// for each kind of argument vector, reached without a player ever answering.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

int runHelper(const QStringList& arguments) {
    QProcess helper;
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.start(qEnvironmentVariable("VUMO_BUILD_DIR") + "/bin/vumo-nowplaying", arguments);
    if (!helper.waitForFinished(10000)) {
        helper.kill();
        helper.waitForFinished();
        return -1;
    }
    return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -2;
}

} // namespace

TEST(PlayerCommandOnDBus, ExitsWithTheStatusOfEachArgumentVector) {
    struct Row {
        QStringList arguments;
        int status;
    };
    const Row rows[] = {
        {{"send", "1"}, 1},                                         // no player on the bus
        {{"send", "1", "--player=org.mpris.MediaPlayer2.gone"}, 1}, // the named player is not there
        {{"seek", "5000000", "--player=org.mpris.MediaPlayer2.gone"}, 1},
        {{"shuffle", "unknown"}, 0}, // nothing to do
        {{"repeat", "unknown", "--player=org.mpris.MediaPlayer2.gone"}, 0},
        {{"send", "3"}, 2},
        {{"seek", "-1"}, 2},
        {{"speed", "fast"}, 2},
        {{"send", "1", "--player=org.example.NotAPlayer"}, 2},
        {{"send", "1", "--player="}, 2},
        {{"send", "1", "org.mpris.MediaPlayer2.mpv"}, 2},
        {{"send"}, 2},
        {{}, 2},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(runHelper(row.arguments), row.status) << row.arguments.join(' ').toStdString();
    }
}
