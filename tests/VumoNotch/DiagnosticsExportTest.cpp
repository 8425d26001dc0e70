/*
 * Runs the export of a diagnostics report against scripted dialogs, a recording writer and a
 * recording revealer. The report is built before the save dialog opens; the chosen path then gets
 * its bytes, and the file is revealed or the reason for the failure shown. A begin and an end
 * event must enclose each run, however it ends, and a call made while the dialog is open must be
 * ignored. The last test uses the real file writer in a temporary folder.
 */
#include "VumoNotch/shell/diagnostics/DiagnosticsExport.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsExportDesktop.h"
#include "VumoPlatform/workspace/fake/RecordingFileRevealer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vumo;
using app::DiagnosticsExport;

namespace {

// Answers the save dialog as told and records what the user saw.
struct ScriptedDialogs final : DiagnosticsExport::Dialogs {
    // No value means the user cancelled.
    std::optional<QString> answer;
    std::function<void()> whileOpen;
    std::vector<std::pair<QString, QString>> asked; // title, suggested name
    std::vector<std::pair<QString, QString>> failures;

    // The request is recorded before `whileOpen` runs, so nested requests are counted too, and the
    // answer is read afterwards, so the hook could still change it.
    std::optional<QString> chooseLocation(const QString& title, const QString& suggestedName) override {
        asked.emplace_back(title, suggestedName);
        if (whileOpen) {
            whileOpen();
        }
        return answer;
    }
    void showWriteFailure(const QString& path, const QString& reason) override {
        failures.emplace_back(path, reason);
    }
};

struct RecordingWriter final : DiagnosticsExport::Writer {
    // No value means the write succeeded; a text is the reason it did not. The attempt is recorded
    // either way.
    std::optional<QString> failure;
    std::vector<std::pair<QString, QByteArray>> writes;

    std::optional<QString> write(const QString& path, const QByteArray& bytes) override {
        writes.emplace_back(path, bytes);
        return failure;
    }
};

struct DiagnosticsExportTest : ::testing::Test {
    DiagnosticsExportTest() {
        exporter.onBegin = [this] { events.push_back("begin"); };
        exporter.onEnd = [this] { events.push_back("end"); };
    }

    // The running number of builds goes in as the to-do count, so reports built at different
    // moments differ in their text. The accented system name makes the encoding visible.
    services::DiagnosticsReport report() {
        ++builds;
        services::DiagnosticsReport::Facts facts;
        facts.version = "0.1.0";
        facts.osVersion = "Débian";
        facts.todoCount = builds;
        facts.logTail = {"10:00:00  focus on"};
        return services::DiagnosticsReport::make(facts);
    }

    ScriptedDialogs dialogs;
    RecordingWriter writer;
    platform::RecordingFileRevealer revealer;
    int builds = 0;
    std::vector<std::string> events;
    // Declared last because it refers to the dialogs, writer and revealer above, and its callback
    // uses `builds`.
    DiagnosticsExport exporter{[this] { return report(); }, dialogs, writer, revealer};
};

} // namespace

TEST_F(DiagnosticsExportTest, WritesTheReportOfTheMomentItWasChosenAndShowsTheFile) {
    dialogs.answer = QStringLiteral("/home/ada/VumoNotch-diagnostics.txt");
    const std::string expected = report().formatted();
    builds = 0; // so the export's own build gives the same text
    // Anything changing while the dialog is open is not in the file.
    dialogs.whileOpen = [this] { builds = 100; };

    exporter.exportDiagnostics();

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].first, QStringLiteral("Save VumoNotch Diagnostics"));
    EXPECT_EQ(dialogs.asked[0].second, QStringLiteral("VumoNotch-diagnostics.txt"));
    ASSERT_EQ(writer.writes.size(), 1u);
    EXPECT_EQ(writer.writes[0].first, *dialogs.answer);
    EXPECT_EQ(writer.writes[0].second.toStdString(), expected);
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the b of "bian" would become part of \xA9.
    EXPECT_TRUE(writer.writes[0].second.contains("D\xC3\xA9"
                                                 "bian"))
        << "written as UTF-8";
    // One reveal, of one path.
    EXPECT_EQ(revealer.revealed, QList<QStringList>{{*dialogs.answer}});
    EXPECT_TRUE(dialogs.failures.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(DiagnosticsExportTest, CancellingOrAnEmptyAnswerWritesAndShowsNothing) {
    // The first answer has no value, the second has one that is an empty path. The events are
    // cleared in each round so that both must give their own begin and end.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional(QString())}) {
        dialogs.answer = answer;
        events.clear();
        exporter.exportDiagnostics();
        EXPECT_TRUE(writer.writes.empty());
        EXPECT_TRUE(revealer.revealed.isEmpty());
        EXPECT_TRUE(dialogs.failures.empty());
        EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}))
            << "the application steps back after a cancel";
    }
}

TEST_F(DiagnosticsExportTest, AFailedWriteIsShownAndNothingIsRevealed) {
    // The path is not touched on disk; the failure comes from the recording writer.
    dialogs.answer = QStringLiteral("/read-only/VumoNotch-diagnostics.txt");
    writer.failure = QStringLiteral("Permission denied");

    exporter.exportDiagnostics();

    ASSERT_EQ(writer.writes.size(), 1u);
    ASSERT_EQ(dialogs.failures.size(), 1u);
    EXPECT_EQ(dialogs.failures[0].first, *dialogs.answer);
    EXPECT_EQ(dialogs.failures[0].second, QStringLiteral("Permission denied"));
    EXPECT_TRUE(revealer.revealed.isEmpty());
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));

    // The next attempt is a fresh one.
    writer.failure.reset();
    // Gets through to the revealer only if the failed run left the exporter ready for another.
    exporter.exportDiagnostics();
    EXPECT_EQ(revealer.revealed, QList<QStringList>{{*dialogs.answer}});
}

TEST_F(DiagnosticsExportTest, ChoosingTheCommandAgainWhileTheDialogIsOpenDoesNothing) {
    dialogs.answer = QStringLiteral("/tmp/a.txt");
    // Calls the exporter from inside its own dialog. Were the nested call let in, it would open a
    // dialog that calls it again, without end.
    dialogs.whileOpen = [this] { exporter.exportDiagnostics(); };

    exporter.exportDiagnostics();

    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(writer.writes.size(), 1u);
    // The ignored call sends no begin or end of its own.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
}

TEST(SaveFileWriter, ReplacesTheFileWholeOrSaysWhyItCouldNot) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("VumoNotch-diagnostics.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new text, so writing over it in place without truncating would leave its end
    // in the file.
    old.write("an older, longer report that must not leave a tail behind");
    old.close();
    app::SaveFileWriter writer;

    EXPECT_EQ(writer.write(path, "Vumo diagnostics\n"), std::nullopt);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("Vumo diagnostics\n"));

    // The parent folder does not exist and must not be created; the next write aims at a folder
    // instead of a file. Both must return a reason.
    const auto missingFolder = writer.write(folder.filePath(QStringLiteral("gone/report.txt")), "text");
    ASSERT_TRUE(missingFolder.has_value());
    EXPECT_FALSE(missingFolder->isEmpty());
    const auto aFolder = writer.write(folder.path(), "text");
    ASSERT_TRUE(aFolder.has_value());
    // Lists the folder after one good and two failed writes: the report alone may be there,
    // without temporary files or the missing folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"VumoNotch-diagnostics.txt"})
        << "nothing half-written left behind";
}
