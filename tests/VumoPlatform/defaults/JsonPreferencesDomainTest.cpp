#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "VumoKit/settings/SettingsStore.h"
#include "support/DBusMock.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace vumo::kit;
using vumo::platform::JsonPreferencesDomain;
using vumo::test::waitUntil;

namespace {

class JsonPreferencesDomainTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Vumo/defaults.json")); }
    QString backupPath() const { return path() + QStringLiteral(".bak"); }

    QByteArray fileText() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Writes the file as another program would: whole, through a temporary file and a rename.
    void writeAsAnotherProgram(const QByteArray& text) const {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QSaveFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        ASSERT_TRUE(file.commit());
    }

    QTemporaryDir m_dir;
};

TEST_F(JsonPreferencesDomainTest, EveryKindOfValueKeepsItsKindThroughTheFile) {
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
    EXPECT_EQ(store.handlerWidth(), 200.0);
    EXPECT_EQ(store.soundDuration(), 2.5);
    EXPECT_EQ(store.showOn(), ScreenPolicy::primaryOnly);
    EXPECT_TRUE(store.demoMode());
    EXPECT_EQ(store.batteryLowThreshold(), 30.0);
    EXPECT_EQ(domain.value("buddyEmoji"), PreferenceValue("\U0001F577\uFE0F"));
    EXPECT_EQ(domain.value("list"), PreferenceValue(PreferenceArray{"a", "b"}));
}

TEST_F(JsonPreferencesDomainTest, WrongKindsReadAsDefaultsAndForeignEntriesSurviveTheStoresWrites) {
    writeAsAnotherProgram(R"({"handlerWidth": "wide", "demoMode": 1, "showOn": "AllScreens",
        "soundDuration": null, "otherTool": {"kept": [1, null, 2.50]}, "settingsSchemaVersion": 1})");
    JsonPreferencesDomain domain(path());
    SettingsStore store(domain);
    EXPECT_EQ(store.handlerWidth(), 184.0);
    EXPECT_FALSE(store.demoMode());
    EXPECT_EQ(store.showOn(), ScreenPolicy::allScreens);
    EXPECT_EQ(store.soundDuration(), 1.5);

    store.setContentPadding(30);
    JsonPreferencesDomain reread(path());
    EXPECT_EQ(reread.value("contentPadding"), PreferenceValue(24.0));
    EXPECT_EQ(reread.value("handlerWidth"), PreferenceValue("wide"));
    EXPECT_EQ(reread.value("demoMode"), PreferenceValue(1));
    EXPECT_EQ(reread.value("showOn"), PreferenceValue("AllScreens"));
    const QByteArray text = fileText();
    EXPECT_TRUE(text.contains(R"("otherTool": {"kept": [1, null, 2.50]})")) << text.constData();
    EXPECT_TRUE(text.contains(R"("soundDuration": null)")) << text.constData();

    // Only a write of that key replaces the unusable value.
    store.setHandlerWidth(90);
    EXPECT_EQ(JsonPreferencesDomain(path()).value("handlerWidth"), PreferenceValue(90.0));
}

TEST_F(JsonPreferencesDomainTest, NumbersBeyondTheirRangeReadWithinItAndKeepTheirTextUntilWritten) {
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

    store.setSoundDuration(store.soundDuration());
    const QByteArray written = fileText();
    EXPECT_TRUE(written.contains(R"("soundDuration": 10.0)")) << written.constData();
    for (const char* kept : {R"("notchWidthAdjust": 1e308)", R"("contentPadding": -1e9)",
                             R"("trayMaxItems": 2147483647)", R"("batteryDuration": 1e999)"}) {
        EXPECT_TRUE(written.contains(kept)) << kept << " in " << written.constData();
    }
}

TEST_F(JsonPreferencesDomainTest, UnreadableFileReadsAsDefaultsAndIsKeptBeforeTheFirstWrite) {
    const std::vector<QByteArray> damaged{
        R"({"handlerWidth": 200, "showOn": "prim)",
        R"({"handlerWidth": 200,})",
        R"({"handlerWidth": 200} {})",
        R"([{"handlerWidth": 200}])",
        R"({"handlerWidth": 0x10})",
        R"({"text": "tab	inside"})",
        QByteArray(),
        QByteArray("\0\0\xff", 3),
        "{\"a\": " + QByteArray(100000, '['),
    };
    for (const QByteArray& text : damaged) {
        SCOPED_TRACE(text.left(40).toStdString());
        QFile::remove(backupPath());
        writeAsAnotherProgram(text);
        JsonPreferencesDomain domain(path());
        EXPECT_FALSE(domain.value("handlerWidth"));
        EXPECT_FALSE(QFile::exists(backupPath()));

        SettingsStore store(domain); // stamps the schema version: the first write
        EXPECT_EQ(store.handlerWidth(), 184.0);
        QFile backup(backupPath());
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        EXPECT_EQ(backup.readAll(), text);
        EXPECT_EQ(JsonPreferencesDomain(path()).value("settingsSchemaVersion"), PreferenceValue(1));
    }
}

TEST_F(JsonPreferencesDomainTest, AWriteKeepsWhatAnotherProcessWroteMeanwhile) {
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
    JsonPreferencesDomain empty(path());
    empty.removeValue("kept");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(JsonPreferencesDomainTest, ChangesWrittenByOthersAreSeenWithoutAWrite) {
    JsonPreferencesDomain domain(path());
    SettingsStore store(domain);

    writeAsAnotherProgram(R"({"handlerWidth": 300.0})");
    EXPECT_TRUE(waitUntil([&] { return store.handlerWidth() == 300.0; }));

    // Rewritten in place, as a text editor or a shell redirection does.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"handlerWidth": 120.0})");
    file.close();
    EXPECT_TRUE(waitUntil([&] { return store.handlerWidth() == 120.0; }));

    QFile::remove(path());
    EXPECT_TRUE(waitUntil([&] { return store.handlerWidth() == 184.0; }));
}

TEST_F(JsonPreferencesDomainTest, WritesFromSeveralThreadsAreAllKept) {
    JsonPreferencesDomain domain(path());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&domain, t] {
            for (int i = 0; i < 20; ++i) {
                domain.setValue("key" + std::to_string(t) + "." + std::to_string(i), i);
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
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
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(JsonPreferencesDomain::standardFilePath(),
              QDir::homePath() + QStringLiteral("/.config/Vumo/defaults.json"));
    qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
