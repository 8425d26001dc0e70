/*
 * Drives a shortcuts service against a fake shortcut library and a JSON file in a temporary
 * folder. The fake records what is run and supplies the names to list, while edits go through the
 * service to the file and are checked by opening a second service on the same folder. The tests
 * pin down which entries may run, how names are sorted, which edits notify, and how damaged
 * records are skipped yet kept. Services built on one folder share nothing but that file.
 */
#include "VumoServices/shortcuts/ShortcutsService.h"

#include "VumoPlatform/shortcuts/ShortcutEntryCodec.h"
#include "VumoPlatform/shortcuts/fake/FakeShortcutLibrary.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vumo::kit::ShortcutEntry;
using vumo::kit::Uuid;
using vumo::platform::FakeShortcutLibrary;
using vumo::platform::ShortcutEntryCodec;
using vumo::platform::ShortcutRun;
using vumo::services::ShortcutsService;

namespace {

// The id is random on each call, so two entries with the same name still differ by id. Mind the
// order: input comes before the label here, but after the label and symbol in the struct.
ShortcutEntry entry(std::string name, std::optional<std::string> input = std::nullopt,
                    std::optional<std::string> label = std::nullopt) {
    return {Uuid::random(), std::move(name), std::move(label), "sparkles", std::move(input)};
}

class ShortcutsServiceTest : public ::testing::Test {
protected:
    // Needs the folder to exist, since QFile creates no directories. A failed ASSERT leaves just
    // this helper, not the calling test.
    void writeFile(const QByteArray& text) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A missing file and one that holds no JSON array both give an empty array, so a size check is
    // needed to tell that something was saved.
    QJsonArray fileArray() {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array()
                                              : QJsonArray();
    }
    QString folder() const { return dir.filePath(QStringLiteral("Vumo")); }
    QString path() const { return folder() + QStringLiteral("/shortcuts.json"); }

    QTemporaryDir dir;
    FakeShortcutLibrary library;
};

TEST_F(ShortcutsServiceTest, RunsByTheShortcutNameWithInputOnlyWhenThereIsSome) {
    const struct {
        const char* what;
        ShortcutEntry entry;
        std::optional<ShortcutRun> run;
    } rows[] = {
        {"no input", entry("Morning Routine"), ShortcutRun{"Morning Routine", std::nullopt}},
        {"empty input is none", entry("Morning Routine", ""), ShortcutRun{"Morning Routine", std::nullopt}},
        {"input as UTF-8", entry("Say", "grüß\ndich"),
         ShortcutRun{"Say", QByteArray("gr\xc3\xbc\xc3\x9f\ndich")}},
        {"the label is never run", entry("Real Name", std::nullopt, "Label"),
         ShortcutRun{"Real Name", std::nullopt}},
        // Names that would leave the shortcuts' folder run nothing.
        {"parent folder", entry(".."), std::nullopt},
        {"current folder", entry("."), std::nullopt},
        {"a path", entry("../bin/sh"), std::nullopt},
        {"an absolute path", entry("/bin/sh"), std::nullopt},
        {"empty", entry(""), std::nullopt},
    };
    // A fresh library for each row keeps runs of earlier rows out of the comparison; a refused
    // name must leave the list empty.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakeShortcutLibrary runs;
        ShortcutsService service(folder(), runs);
        service.run(row.entry);
        EXPECT_EQ(runs.runs, row.run ? std::vector{*row.run} : std::vector<ShortcutRun>());
    }
}

TEST_F(ShortcutsServiceTest, ListsNamesSortedIgnoringCaseKeepingEqualOnesInOrder) {
    // Ignoring case, Alpha, alpha and Alpha are equal and stay in the order given, as do beta and
    // Beta. A tie-break on case would put both Alphas ahead of alpha.
    library.names = {"Gamma", "beta", "Alpha", "alpha", "Alpha", "Beta"};
    ShortcutsService service(folder(), library);
    EXPECT_TRUE(service.canList());
    std::optional<QStringList> listed;
    // The result is checked straight afterwards with no event loop running, so with this fake the
    // callback has to arrive before the call returns.
    service.available([&](QStringList names) { listed = names; });
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (QStringList{"Alpha", "alpha", "Alpha", "beta", "Beta", "Gamma"}));

    // Changed after the service was built: the answer must follow the library's present state, not
    // one remembered from construction.
    library.listable = false;
    EXPECT_FALSE(service.canList());
}

TEST_F(ShortcutsServiceTest, EditsAreSavedAndReadBackOnlyWhenSomethingMayHaveChanged) {
    ShortcutsService service(folder(), library);
    EXPECT_TRUE(service.chosen().empty());
    int changes = 0;
    service.onChange = [&](const std::vector<ShortcutEntry>& list) {
        ++changes;
        // The service's own list must already be updated when the callback runs, so a listener may
        // read either one.
        EXPECT_EQ(list, service.chosen());
    };

    const ShortcutEntry timer = entry("Timer", "5 min", "Tea");
    const ShortcutEntry note = entry("Note");
    service.add(timer);
    service.add(note);
    service.add(entry("Timer")); // same name: ignored, not saved
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(service.chosen(), (std::vector{timer, note}));

    ShortcutEntry renamed = note;
    // An empty label is still a label: the display name becomes empty and does not fall back to
    // "Note".
    renamed.customName = "";
    service.update(renamed);
    service.update(entry("Stranger")); // no such id: not saved
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(service.chosen().back().displayName(), "");

    service.remove(entry("Stranger")); // no such id: saved all the same
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(fileArray().size(), 2);

    // Opened while the first service still exists, so equality here shows that each edit reached
    // the file at once rather than at destruction.
    ShortcutsService reopened(folder(), library);
    EXPECT_EQ(reopened.chosen(), (std::vector{timer, renamed}));

    reopened.remove(timer);
    EXPECT_EQ(ShortcutsService(folder(), library).chosen(), std::vector{renamed});
}

TEST_F(ShortcutsServiceTest, FileKeysAndDamagedRecords) {
    // A sound record with null optionals and an unknown key: null must read as absent, and the
    // extra key must not make the record fail.
    const QByteArray good =
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","shortcutName":"Timer","symbol":"timer",)"
        R"("customName":null,"textInput":null,"extra":1})";
    ASSERT_TRUE(QDir().mkpath(folder()));
    const struct {
        const char* what;
        QByteArray record;
    } damaged[] = {
        {"no symbol", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","shortcutName":"X"})"},
        {"no id", R"({"shortcutName":"X","symbol":"s"})"},
        {"id not a UUID", R"({"id":"nope","shortcutName":"X","symbol":"s"})"},
        {"name not text", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","shortcutName":3,"symbol":"s"})"},
        {"label not text",
         R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","shortcutName":"X","symbol":"s","customName":1})"},
    };
    for (const auto& row : damaged) {
        SCOPED_TRACE(row.what);
        // The damaged record goes first, so the test fails if reading stops at the first bad one
        // instead of moving on.
        writeFile("[" + row.record + "," + good + "]");
        ShortcutsService service(folder(), library);
        ASSERT_EQ(service.chosen().size(), 1u);
        EXPECT_EQ(service.chosen()[0].id.toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        EXPECT_EQ(service.chosen()[0].customName, std::nullopt);
        // The skipped record is kept aside before the file is replaced.
        service.add(entry("Other"));
        QFile kept(path() + ".bad");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Looks for the record's exact text, which holds if the old bytes are kept as they were.
        EXPECT_TRUE(kept.readAll().contains(row.record));
        // Removed so that the next row cannot pass on a copy left by this one.
        kept.remove();
    }

    // Absent optional fields are left out; present ones, even empty, are written.
    const ShortcutEntry bare{Uuid::random(), "A", std::nullopt, "s", std::nullopt};
    // QJsonObject returns its keys sorted, so the expected list is alphabetical whatever order the
    // encoder inserts them in.
    EXPECT_EQ(ShortcutEntryCodec::encode(bare).toObject().keys(),
              (QStringList{"id", "shortcutName", "symbol"}));
    const ShortcutEntry full{Uuid::random(), "A", "", "s", ""};
    EXPECT_EQ(ShortcutEntryCodec::encode(full).toObject().size(), 5);
    for (const auto& e : {bare, full}) {
        // Tells absent from empty in both directions: a missing label must not come back as "",
        // nor "" as missing.
        EXPECT_EQ(ShortcutEntryCodec::decode(ShortcutEntryCodec::encode(e).toObject()), e);
    }
}

} // namespace
