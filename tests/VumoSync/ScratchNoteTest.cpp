#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/text/NoteMerge.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::sync;
using ::testing::SizeIs;

namespace {

const QString desk = QStringLiteral("Desk");

struct Revision {
    QString deviceID;
    QString text;
    double editedAt; // seconds after the clock's start
};

// The store with a scratch note written by other devices, and this device's repository over it.
struct NoteWorld {
    std::shared_ptr<MemoryRecordStore> store = std::make_shared<MemoryRecordStore>();
    std::shared_ptr<ModelContainer> container = std::make_shared<ModelContainer>(store);
    ModelContext other{container};
    kit::ManualClock clock;
    kit::NotificationCenter notifications;
    std::unique_ptr<RudaRepository> repository;
    int textChanges = 0;
    int conflictChanges = 0;

    std::shared_ptr<SyncedNote> writeNote(const std::vector<Revision>& revisions) {
        auto note =
            std::make_shared<SyncedNote>(RudaRepository::scratchNoteID, QStringLiteral("Notes"), clock.now());
        other.insert(note);
        for (const auto& r : revisions) {
            auto revision = std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), r.text,
                                                                 clock.now() + r.editedAt, r.deviceID);
            revision->setNote(note);
            other.insert(revision);
            // One save each, so the store keeps the order given.
            EXPECT_FALSE(other.save().has_value());
        }
        EXPECT_FALSE(other.save().has_value());
        return note;
    }

    RudaRepository& open(const DeviceIdentity& device = desk) {
        repository = std::make_unique<RudaRepository>(std::make_shared<ModelContext>(container), device,
                                                      clock, notifications);
        QObject::connect(repository.get(), &RudaRepository::noteTextChanged, [this] { ++textChanges; });
        QObject::connect(repository.get(), &RudaRepository::noteHadConflictChanged,
                         [this] { ++conflictChanges; });
        return *repository;
    }

    // Read through a new context, which stays open so that the notes can list their revisions.
    std::unique_ptr<ModelContext> reader;
    std::vector<std::shared_ptr<SyncedNote>> storedNotes() {
        reader = std::make_unique<ModelContext>(container);
        return std::get<0>(reader->fetch<SyncedNote>());
    }
};

} // namespace

TEST(ScratchNoteTest, ShowsOwnTextTheNewestOtherOrTheirMerge) {
    const QString sep = NoteMerge::separator;
    struct Row {
        std::string name;
        std::optional<std::vector<Revision>> note; // none: no note at all
        QString shown;
        bool conflict;
    };
    const std::vector<Row> rows = {
        {"no note", std::nullopt, "", false},
        {"no revisions", std::vector<Revision>{}, "", false},
        {"only own", std::vector<Revision>{{desk, "mine", 1}}, "mine", false},
        {"own device's latest of two", std::vector<Revision>{{desk, "newer", 2}, {desk, "older", 1}}, "newer",
         false},
        {"only others: the newest", std::vector<Revision>{{"A", "new", 5}, {"B", "old", 1}}, "new", false},
        {"others at the same time: the first in store order",
         std::vector<Revision>{{"B", "first", 3}, {"A", "second", 3}, {"C", "older", 1}}, "first", false},
        {"other extends own", std::vector<Revision>{{desk, "abc", 2}, {"A", "abcdef", 1}}, "abcdef", false},
        {"own extends a newer other", std::vector<Revision>{{desk, "abcdef", 1}, {"A", "abc", 2}}, "abcdef",
         false},
        {"own and the newest other conflict",
         std::vector<Revision>{{desk, "a\nb", 1}, {"A", "a\nc", 3}, {"B", "a\nz", 2}}, "a\nb" + sep + "c",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NoteWorld world;
        if (row.note) {
            world.writeNote(*row.note);
        }
        auto& repository = world.open();
        EXPECT_EQ(repository.noteText(), row.shown);
        EXPECT_EQ(repository.noteHadConflict(), row.conflict);
    }
}

TEST(ScratchNoteTest, ANoteWithoutRevisionsKeepsTheConflictFlag) {
    NoteWorld world;
    const auto note = world.writeNote({{desk, "a\nb", 1}, {"A", "a\nc", 2}});
    auto& repository = world.open();
    ASSERT_TRUE(repository.noteHadConflict());

    for (const auto& revision : note->revisions()) {
        world.other.remove(revision);
    }
    ASSERT_FALSE(world.other.save().has_value());
    repository.refresh();
    EXPECT_EQ(repository.noteText(), "");
    EXPECT_TRUE(repository.noteHadConflict());
}

TEST(ScratchNoteTest, FirstSaveCreatesTheNoteAndThisDevicesRevision) {
    NoteWorld world;
    auto& repository = world.open();
    world.clock.advance(10);

    repository.saveNote(QStringLiteral(" typed as is \n"));

    EXPECT_EQ(repository.noteText(), " typed as is \n");
    EXPECT_EQ(world.textChanges, 1);
    const auto notes = world.storedNotes();
    ASSERT_THAT(notes, SizeIs(1));
    EXPECT_EQ(notes[0]->uuid(), RudaRepository::scratchNoteID);
    EXPECT_EQ(notes[0]->title(), "Notes");
    EXPECT_EQ(notes[0]->updatedAt(), world.clock.now());
    const auto revisions = notes[0]->revisions();
    ASSERT_THAT(revisions, SizeIs(1));
    EXPECT_EQ(revisions[0]->text(), " typed as is \n");
    EXPECT_EQ(revisions[0]->deviceID(), desk);
    EXPECT_EQ(revisions[0]->editedAt(), world.clock.now());
    EXPECT_EQ(RudaRepository::scratchNoteID.toString(), "00000000-0000-0000-0000-00006E6F7465");
}

TEST(ScratchNoteTest, SavingUpdatesOnlyTheOwnRevisionAndDoesNotRefresh) {
    NoteWorld world;
    world.writeNote({{"A", "shared", 1}, {desk, "shared, mine", 2}});
    auto& repository = world.open();
    ASSERT_FALSE(repository.noteHadConflict());
    world.clock.advance(100);
    // A newer conflicting text from another device arrives unannounced; saving must not merge it in.
    {
        auto notes = std::get<0>(world.other.fetch<SyncedNote>());
        for (const auto& revision : notes[0]->revisions()) {
            if (revision->deviceID() == "A") {
                revision->setText(QStringLiteral("something else"));
                revision->setEditedAt(world.clock.now());
            }
        }
        ASSERT_FALSE(world.other.save().has_value());
    }
    world.clock.advance(1);

    for (const auto* text : {"shared, mine, edited", ""}) {
        repository.saveNote(QString::fromUtf8(text));
        EXPECT_EQ(repository.noteText(), text);
        EXPECT_FALSE(repository.noteHadConflict());

        const auto notes = world.storedNotes();
        ASSERT_THAT(notes, SizeIs(1));
        EXPECT_EQ(notes[0]->updatedAt(), world.clock.now());
        const auto revisions = notes[0]->revisions();
        ASSERT_THAT(revisions, SizeIs(2));
        EXPECT_EQ(revisions[0]->text(), "something else");
        EXPECT_EQ(revisions[1]->text(), text);
        EXPECT_EQ(revisions[1]->editedAt(), world.clock.now());
    }
    EXPECT_EQ(world.conflictChanges, 0);
}

// Two computers that each created the note before hearing of the other's: until the duplicate removal
// joins the two rows, the other computer's text shows, and this computer keeps one revision.
TEST(ScratchNoteTest, TwoRowsOfTheNoteShowBothComputersTextsAndSavingKeepsOneOwnRevision) {
    NoteWorld world;
    world.writeNote({{"A", "call the vet", 2}});
    world.writeNote({{desk, "buy oat milk", 1}});
    auto& repository = world.open();
    EXPECT_EQ(repository.noteText(), "buy oat milk" + NoteMerge::separator + "call the vet");

    world.clock.advance(10);
    repository.saveNote(QStringLiteral("buy oat milk and eggs"));

    int ownRevisions = 0;
    for (const auto& note : world.storedNotes()) {
        for (const auto& revision : note->revisions()) {
            if (revision->deviceID() == desk) {
                ++ownRevisions;
                EXPECT_EQ(revision->text(), "buy oat milk and eggs");
            }
        }
    }
    EXPECT_EQ(ownRevisions, 1);
    repository.refresh();
    EXPECT_TRUE(repository.noteText().contains("call the vet")) << repository.noteText().toStdString();
}

// A revision written under this computer's name, before the computer had an identity of its own, is
// still its text: shown as its own, and taken over by the next save instead of standing beside it
// as another computer's text, which a deleted line would then bring back as a conflict.
TEST(ScratchNoteTest, ARevisionUnderTheFormerNameBecomesThisMachinesOwn) {
    const QString sep = NoteMerge::separator;
    NoteWorld world;
    world.writeNote({{"debian", "Shopping\nmilk\neggs\n", 1}, {"Laptop", "call the vet", 2}});
    auto& repository = world.open(DeviceIdentity(QStringLiteral("3f1c"), QStringLiteral("debian")));
    EXPECT_EQ(repository.noteText(), "Shopping\nmilk\neggs\n" + sep + "call the vet");

    world.clock.advance(10);
    repository.saveNote(QStringLiteral("Shopping\neggs\n"));
    repository.refresh();
    EXPECT_EQ(repository.noteText(), "Shopping\neggs\n" + sep + "call the vet");

    QStringList devices;
    for (const auto& note : world.storedNotes()) {
        for (const auto& revision : note->revisions()) {
            devices << revision->deviceID();
        }
    }
    devices.sort();
    EXPECT_EQ(devices, QStringList({"3f1c", "Laptop"}));
}

// Two computers on one store, as after their mirrors met: both type a line at the end of the note at
// once, then one edits a line alone; a restart in between keeps what the merges are based on.
TEST(ScratchNoteTest, LinesTypedOnTwoComputersAtOnceBothStayAndAnEditOnOneShowsNoSeparator) {
    NoteWorld world;
    auto* deskRepository = &world.open();
    RudaRepository laptop(std::make_shared<ModelContext>(world.container), QStringLiteral("Laptop"),
                          world.clock, world.notifications);
    const auto step = [&] {
        world.clock.advance(5);
        world.repository->refresh();
        laptop.refresh();
    };
    deskRepository->saveNote(QStringLiteral("Shopping"));
    step();
    ASSERT_EQ(laptop.noteText(), "Shopping");

    laptop.saveNote(QStringLiteral("Shopping\nLine from two"), QStringLiteral("Shopping"));
    world.clock.advance(1);
    deskRepository->saveNote(QStringLiteral("Shopping\nLine from one"), QStringLiteral("Shopping"));
    step();
    const QString both = QStringLiteral("Shopping\nLine from one\nLine from two");
    EXPECT_EQ(deskRepository->noteText(), both);
    EXPECT_EQ(laptop.noteText(), both);
    EXPECT_FALSE(deskRepository->noteHadConflict());

    // The desk restarts and changes the first line; the laptop only reads.
    auto& restarted = world.open();
    EXPECT_EQ(restarted.noteText(), both);
    restarted.saveNote(QStringLiteral("Shopping list\nLine from one\nLine from two"), both);
    step();
    EXPECT_EQ(laptop.noteText(), "Shopping list\nLine from one\nLine from two");
    EXPECT_FALSE(laptop.noteHadConflict());

    // A line arrives while the laptop's user types another: the hand-over keeps both.
    const QString before = laptop.noteText();
    restarted.saveNote(before + QStringLiteral("\nbread"), before);
    step();
    laptop.saveNote(QStringLiteral("Shopping list\nLine from one\nLine from two\ncheese"), before);
    step();
    EXPECT_EQ(laptop.noteText(), "Shopping list\nLine from one\nLine from two\nbread\ncheese");
    EXPECT_EQ(restarted.noteText(), laptop.noteText());
}
