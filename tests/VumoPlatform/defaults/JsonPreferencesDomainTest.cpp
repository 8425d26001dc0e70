/*
 * Runs a preferences file through its whole life on a real disk: written, read back, hand-edited,
 * damaged, shared and removed. Values go in through a JsonPreferencesDomain directly or through a
 * SettingsStore laid over it, and are then checked with a second domain on the same path or in the
 * raw bytes. The second domain shows what reached the file rather than what the first one
 * remembers. Tests that watch for outside changes poll with waitUntil, because those changes
 * arrive some time after the write.
 */
#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "VumoKit/settings/SettingsStore.h"
#include "support/DBusMock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace vumo::kit;
using vumo::platform::JsonPreferencesDomain;
using vumo::test::waitUntil;

namespace {

// Each test gets a fixture of its own, so it starts with an empty temporary folder: neither the
// settings file nor its `Vumo` folder exists until something writes.
class JsonPreferencesDomainTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Vumo/defaults.json")); }
    QString backupPath() const { return path() + QStringLiteral(".bak"); }

    // A missing file and an empty one both give an empty array; use QFile::exists where the
    // difference matters.
    QByteArray fileText() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Writes the file as another program would: whole, through a temporary file and a rename.
    void writeAsAnotherProgram(const QByteArray& text) const {
        // QSaveFile does not create folders, so the first write of a test would fail to open
        // without this.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QSaveFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        ASSERT_TRUE(file.commit());
    }

    QTemporaryDir m_dir;
};

TEST_F(JsonPreferencesDomainTest, EveryKindOfValueKeepsItsKindThroughTheFile) {
    // The values sit on the borders between kinds: 20.0 could slip back as an integer, 2^62 as a
    // double, a date as a map or text, and empty containers and empty text as nothing at all.
    const PreferenceMap values{
        {"bool", true},
        {"integer", -42},
        {"bigInteger", std::int64_t{1} << 62},
        {"wholeDouble", 20.0},
        {"double", 0.1},
        {"hugeDouble", 1e300},
        {"text", "quote \" backslash \\ newline \n bell \x07 spider \U0001F577\uFE0F"},
        {"date", Date::fromSecondsSince1970(1'800'000'000.25)},
        {"array", PreferenceArray{1, 1.0, "one", false, PreferenceArray{}, Date::fromSecondsSince1970(0)}},
        {"map",
         PreferenceMap{{"cells", 6}, {"nested", PreferenceMap{}}, {"when", Date::fromSecondsSince1970(1)}}},
        {"emptyText", ""},
    };
    {
        // The writer is gone before the reader opens the file, so nothing can be answered from its
        // memory.
        JsonPreferencesDomain writer(path());
        for (const auto& [key, value] : values) {
            writer.setValue(key, value);
        }
    }
    JsonPreferencesDomain reader(path());
    for (const auto& [key, value] : values) {
        EXPECT_EQ(reader.value(key), value) << key;
    }
    EXPECT_FALSE(reader.value("missing"));
    const QByteArray text = fileText();
    // JSON has one number type, so the kind rests on the spelling: 20.0 keeps its ".0" while -42
    // has no point. A date is a map with the single key "$date", in UTC with milliseconds, so the
    // .25 s shows as ".250".
    EXPECT_TRUE(text.contains("\"wholeDouble\": 20.0")) << text.constData();
    EXPECT_TRUE(text.contains("\"integer\": -42")) << text.constData();
    EXPECT_TRUE(text.contains("\"date\": {\"$date\": \"2027-01-15T08:00:00.250Z\"}")) << text.constData();
    EXPECT_FALSE(QFile::exists(backupPath()));
}

TEST_F(JsonPreferencesDomainTest, HandWrittenPlainJsonReadsAsItsValues) {
    writeAsAnotherProgram(R"({
  "handlerWidth": 200, "soundDuration": 2.5, "showOn": "primaryOnly", "demoMode": true,
  "batteryLowThreshold": 3e1, "buddyEmoji": "\ud83d\udd77\ufe0f", "list": ["a", "b"]
})");
    JsonPreferencesDomain domain(path());
    SettingsStore store(domain);
    // A whole number does for a setting that is a double: 200 reads as 200.0, and 3e1 below as
    // 30.0.
    EXPECT_EQ(store.handlerWidth(), 200.0);
    EXPECT_EQ(store.soundDuration(), 2.5);
    EXPECT_EQ(store.showOn(), ScreenPolicy::primaryOnly);
    EXPECT_TRUE(store.demoMode());
    EXPECT_EQ(store.batteryLowThreshold(), 30.0);
    EXPECT_EQ(domain.value("buddyEmoji"), PreferenceValue("\U0001F577\uFE0F"));
    EXPECT_EQ(domain.value("list"), PreferenceValue(PreferenceArray{"a", "b"}));
}

TEST_F(JsonPreferencesDomainTest, WrongKindsReadAsDefaultsAndForeignEntriesSurviveTheStoresWrites) {
    // The schema version is there already, so the store has no stamp of its own to add. Number 1
    // is not taken for true, and null counts as no value.
    writeAsAnotherProgram(R"({"handlerWidth": "wide", "demoMode": 1, "showOn": "AllScreens",
        "soundDuration": null, "otherTool": {"kept": [1, null, 2.50]}, "settingsSchemaVersion": 1})");
    JsonPreferencesDomain domain(path());
    SettingsStore store(domain);
    EXPECT_EQ(store.handlerWidth(), 184.0);
    EXPECT_FALSE(store.demoMode());
    EXPECT_EQ(store.showOn(), ScreenPolicy::allScreens);
    EXPECT_EQ(store.soundDuration(), 1.5);

    // 30 is above the limit, so 24.0 is what gets stored. This first real write is the moment when
    // the entries the store could not use might be lost.
    store.setContentPadding(30);
    JsonPreferencesDomain reread(path());
    EXPECT_EQ(reread.value("contentPadding"), PreferenceValue(24.0));
    EXPECT_EQ(reread.value("handlerWidth"), PreferenceValue("wide"));
    EXPECT_EQ(reread.value("demoMode"), PreferenceValue(1));
    EXPECT_EQ(reread.value("showOn"), PreferenceValue("AllScreens"));
    const QByteArray text = fileText();
    // The 2.50 with its last zero shows that foreign entries are carried over as text; parsing and
    // printing them again would give 2.5.
    EXPECT_TRUE(text.contains(R"("otherTool": {"kept": [1, null, 2.50]})")) << text.constData();
    EXPECT_TRUE(text.contains(R"("soundDuration": null)")) << text.constData();

    // Only a write of that key replaces the unusable value.
    store.setHandlerWidth(90);
    EXPECT_EQ(JsonPreferencesDomain(path()).value("handlerWidth"), PreferenceValue(90.0));
}

TEST_F(JsonPreferencesDomainTest, NumbersBeyondTheirRangeReadWithinItAndKeepTheirTextUntilWritten) {
    // 1e308 still fits a double and is pulled to the upper limit of 20, as 500 is. 1e999
    // overflows, so there is nothing to limit and the default of 5.0 applies.
    const QByteArray text = R"({"settingsSchemaVersion": 1, "notchWidthAdjust": 1e308, "contentPadding": -1e9,
 "notchHeightAdjust": 500, "soundDuration": 1e9, "displayDuration": -5, "trayMaxItems": 2147483647,
 "batteryDuration": 1e999})";
    writeAsAnotherProgram(text);
    JsonPreferencesDomain domain(path());
    SettingsStore store(domain);
    EXPECT_EQ(store.notchWidthAdjust(), 20.0);
    EXPECT_EQ(store.contentPadding(), 0.0);
    EXPECT_EQ(store.notchHeightAdjust(), 20.0);
    EXPECT_EQ(store.soundDuration(), 10.0);
    EXPECT_EQ(store.displayDuration(), 0.5);
    EXPECT_EQ(store.trayMaxItems(), 200.0);
    // Beyond what a double holds: no number at all.
    EXPECT_EQ(store.batteryDuration(), 5.0);
    EXPECT_EQ(fileText(), text) << "reading rewrote the file";

    // Writes back what was just read. The reading is 10.0 but the file says 1e9, so the write must
    // be compared with the stored value; compared with the limited one, it would look like no
    // change and be skipped.
    store.setSoundDuration(store.soundDuration());
    const QByteArray written = fileText();
    EXPECT_TRUE(written.contains(R"("soundDuration": 10.0)")) << written.constData();
    for (const char* kept : {R"("notchWidthAdjust": 1e308)", R"("contentPadding": -1e9)",
                             R"("trayMaxItems": 2147483647)", R"("batteryDuration": 1e999)"}) {
        EXPECT_TRUE(written.contains(kept)) << kept << " in " << written.constData();
    }
}

TEST_F(JsonPreferencesDomainTest, AValueTheFileAlreadyHoldsLeavesItAsItsAuthorWroteIt) {
    // The uneven spacing and the tab are deliberate: rewriting the file in the domain's own layout
    // would change these bytes.
    const QByteArray text =
        "{ \"settingsSchemaVersion\" : 1,\n\t\"soundDuration\":2.5,  \"launchAtLogin\": false,\n"
        "  \"contentPadding\": -1e9, \"showOn\": \"primaryOnly\" }\n";
    writeAsAnotherProgram(text);
    // Equal bytes alone would not reveal a needless rewrite, so the time of the last change is
    // compared as well.
    const QDateTime written = QFileInfo(path()).lastModified();
    JsonPreferencesDomain domain(path());
    SettingsStore store(domain);
    store.setLaunchAtLogin(false);
    store.setSoundDuration(2.5);
    store.setShowOn(ScreenPolicy::primaryOnly);
    domain.setValue("settingsSchemaVersion", 1);
    EXPECT_EQ(fileText(), text);
    EXPECT_EQ(QFileInfo(path()).lastModified(), written);

    // A value that does differ still gets through, so the silence above is not a domain that has
    // stopped writing.
    store.setSoundDuration(3);
    EXPECT_EQ(JsonPreferencesDomain(path()).value("soundDuration"), PreferenceValue(3.0));
}

TEST_F(JsonPreferencesDomainTest, AnUnreadableFileIsLeftForItsOwnerToMendAndSaysWhereItGoesWrong) {
    const struct {
        QByteArray text;
        const char* what;
        int line;
        int column;
    } damaged[] = {
        {"{\n  \"handlerWidth\": 200,,\n  \"demoMode\": true\n}", "unexpected \",\"", 2, 23},
        {R"({"handlerWidth": 200, "showOn": "prim)", "the text ends too early", 1, 38},
        {R"({"handlerWidth": 200,})", "unexpected \"}\"", 1, 22},
        {R"({"handlerWidth": 200} {})", "there is more after the closing brace", 1, 23},
        {R"([{"handlerWidth": 200}])", "the settings are not one JSON object in braces", 1, 1},
        {R"({"caf\u00e9": "\u00fc", "x": 0x10})", "unexpected \"x\"", 1, 31},
        {"{\"h\u00e9\": \"\u00fc\", \"x\": 0x10}", "unexpected \"x\"", 1, 19},
        {"{\"text\": \"tab\tinside\"}", "a line break or tab inside quotes, where JSON wants \\n or \\t", 1,
         14},
        {QByteArray(), "the file is empty", 1, 1},
        {QByteArray("\0\0\xff", 3), "the settings are not one JSON object in braces", 1, 1},
        {"{\"a\": " + QByteArray(100000, '['), "the values nest too deeply", 1, 71},
    };
    for (const auto& row : damaged) {
        SCOPED_TRACE(row.text.left(40).toStdString());
        // The copy made for the row before would otherwise pass for this row's.
        QFile::remove(backupPath());
        writeAsAnotherProgram(row.text);
        JsonPreferencesDomain domain(path());
        const auto problem = domain.readProblem();
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->what.toStdString(), row.what);
        EXPECT_EQ(problem->line, row.line);
        EXPECT_EQ(problem->column, row.column);
        EXPECT_TRUE(problem->copied);
        // Several rows hold a good handlerWidth ahead of the damage. None of it is used: a file is
        // read whole or not at all.
        EXPECT_FALSE(domain.value("handlerWidth"));

        // The schema stamp and a change hold for the session; the file stays as it is, with its copy.
        SettingsStore store(domain);
        store.setHandlerWidth(150);
        EXPECT_EQ(store.handlerWidth(), 150.0);
        EXPECT_EQ(fileText(), row.text);
        QFile backup(backupPath());
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        EXPECT_EQ(backup.readAll(), row.text);
    }

    // Mended, it is read again and written to from then on.
    writeAsAnotherProgram(R"({"handlerWidth": 200})");
    JsonPreferencesDomain domain(path());
    SettingsStore store(domain);
    EXPECT_FALSE(domain.readProblem());
    EXPECT_EQ(store.handlerWidth(), 200.0);
    store.setHandlerWidth(150);
    EXPECT_EQ(JsonPreferencesDomain(path()).value("handlerWidth"), PreferenceValue(150.0));
}

TEST_F(JsonPreferencesDomainTest, AWriteKeepsWhatAnotherProcessWroteMeanwhile) {
    // Two domains on one path stand for two processes. Both are opened before either writes, so
    // each starts out knowing nothing of the other's key.
    JsonPreferencesDomain mine(path());
    JsonPreferencesDomain theirs(path());
    theirs.setValue("theirs", 1);
    // No event loop ran, so the folder watch has not told `mine` yet: the write itself must look.
    mine.setValue("mine", 2);
    EXPECT_EQ(mine.value("theirs"), PreferenceValue(1));
    JsonPreferencesDomain reread(path());
    EXPECT_EQ(reread.value("theirs"), PreferenceValue(1));
    EXPECT_EQ(reread.value("mine"), PreferenceValue(2));
}

TEST_F(JsonPreferencesDomainTest, ARemovedKeyLeavesTheFileAndTheOthersStay) {
    JsonPreferencesDomain mine(path());
    JsonPreferencesDomain theirs(path());
    mine.setValue("gone", "soon");
    mine.setValue("kept", 1);
    theirs.setValue("theirs", 2);
    // As with a write: what another process wrote meanwhile must not be lost.
    mine.removeValue("gone");
    EXPECT_FALSE(mine.value("gone"));
    JsonPreferencesDomain reread(path());
    EXPECT_FALSE(reread.value("gone"));
    EXPECT_EQ(reread.value("kept"), PreferenceValue(1));
    EXPECT_EQ(reread.value("theirs"), PreferenceValue(2));
    EXPECT_FALSE(fileText().contains("\"gone\"")) << fileText().constData();

    // Removing what is not there writes nothing: a missing file stays missing.
    QFile::remove(path());
    // A new domain, opened with no file present, so it holds no earlier values that it could write
    // out again.
    JsonPreferencesDomain empty(path());
    empty.removeValue("kept");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(JsonPreferencesDomainTest, ChangesWrittenByOthersAreSeenWithoutAWrite) {
    // The domain starts before there is a file or even its folder, so watching has to cope with
    // both appearing later.
    JsonPreferencesDomain domain(path());
    SettingsStore store(domain);

    writeAsAnotherProgram(R"({"handlerWidth": 300.0})");
    EXPECT_TRUE(waitUntil([&] { return store.handlerWidth() == 300.0; }));

    // Rewritten in place, as a text editor or a shell redirection does.
    QFile file(path());
    // Truncating keeps the same file, whereas the rename above put a new one in its place; a watch
    // has to notice both. A read between truncating and writing finds an empty file, which the
    // polling below tolerates.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"handlerWidth": 120.0})");
    file.close();
    EXPECT_TRUE(waitUntil([&] { return store.handlerWidth() == 120.0; }));

    // With the file gone the store is back at its default width, not at the last value seen.
    QFile::remove(path());
    EXPECT_TRUE(waitUntil([&] { return store.handlerWidth() == 184.0; }));
}

TEST_F(JsonPreferencesDomainTest, WritesFromSeveralThreadsAreAllKept) {
    JsonPreferencesDomain domain(path());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // The number `t` is captured by value because the loop goes on changing it; the domain is
        // shared by reference and outlives the joins below.
        writers.emplace_back([&domain, t] {
            for (int i = 0; i < 20; ++i) {
                domain.setValue("key" + std::to_string(t) + "." + std::to_string(i), i);
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Each thread writes 20 keys of its own, 80 in all. A write based on a stale copy of the file
    // would drop another thread's key, which shows here as a missing value.
    JsonPreferencesDomain reread(path());
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(reread.value("key" + std::to_string(t) + "." + std::to_string(i)), PreferenceValue(i));
        }
    }
}

TEST(JsonPreferencesDomainLocation, FollowsXdgConfigHome) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/vumo-config-home");
    EXPECT_EQ(JsonPreferencesDomain::standardFilePath(),
              QStringLiteral("/tmp/vumo-config-home/Vumo/defaults.json"));
    // Without the variable, the path falls back to `.config` in the home folder, as the XDG
    // convention has it.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(JsonPreferencesDomain::standardFilePath(),
              QDir::homePath() + QStringLiteral("/.config/Vumo/defaults.json"));
    qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
