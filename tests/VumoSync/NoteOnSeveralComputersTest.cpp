// The scratch note on two and three computers, each with its own store and mirror on one in-memory
// cloud: once everything has arrived, every computer shows the same note, every line typed is in it
// once, and only a line edited on two computers unseen by each other shows with a separator.
#include "MirroredDevice.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/text/LineMatch.h"
#include "VumoSync/text/NoteMerge.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

namespace vumo::sync::test {
namespace {

const QString sep = NoteMerge::separator;

struct Computers {
    explicit Computers(int count) {
        for (int i = 0; i < count; ++i) {
            devices.push_back(std::make_unique<Device>(cloud, std::make_shared<MemoryRecordStore>(),
                                                       QStringLiteral("Computer %1").arg(QChar(u'A' + i))));
            devices.back()->mirror.start();
        }
    }
    Device& operator[](std::size_t i) { return *devices[i]; }

    // Lets every computer's mirror run until nothing moves; the offline stay offline, and with
    // `retries` failed cycles are tried again.
    void deliver(bool retries = false) {
        std::vector<Device*> all;
        for (auto& device : devices) {
            all.push_back(device.get());
        }
        settle(all, retries);
    }
    // Everyone back online and everything delivered.
    void quiet() {
        for (auto& device : devices) {
            device->server.setOffline(false);
        }
        deliver(true);
    }

    std::shared_ptr<platform::MemoryRecordServer::Cloud> cloud =
        std::make_shared<platform::MemoryRecordServer::Cloud>();
    std::vector<std::unique_ptr<Device>> devices;
};

// The user's edit of what showed as `from` (by default what shows now), handed over at a pause.
void type(Device& device, const QString& text, const std::optional<QString>& from = std::nullopt) {
    device.clock.advance(1);
    device.repository.saveNote(text, from.value_or(device.repository.noteText()));
}

QString appended(Device& device, const QString& line) {
    const QString shown = device.repository.noteText();
    return shown.isEmpty() ? line : shown + u'\n' + line;
}

// How often each word stands in `text`.
std::map<QString, int> wordCounts(const QString& text) {
    std::map<QString, int> counts;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        ++counts[word];
    }
    return counts;
}

TEST(NoteOnSeveralComputersTest, AfterQuietAllShowTheSameNoteWithEveryLineOnceAndSeparatorsOnlyForTwoEdits) {
    // One-sided runs edit and remove only lines the same computer typed: no line is ever changed on
    // two computers, so no separator may show. In crossed runs any computer edits any line.
    for (const bool crossed : {false, true}) {
        for (std::uint32_t seed = 1; seed <= 100; ++seed) {
            SCOPED_TRACE(testing::Message() << (crossed ? "crossed" : "one-sided") << " seed " << seed);
            std::mt19937 random(seed);
            const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
            Computers computers(2 + static_cast<int>(seed % 2));
            const std::size_t count = computers.devices.size();
            // Words "L<n>" start a line, " e<n>" is an edit appended to one: each is typed once.
            int next = 0;
            std::set<QString> typed;
            std::map<QString, std::size_t> typedOn;
            std::set<QString> removed;
            // Where a computer's user began typing, for an edit handed over a few steps later.
            std::vector<std::optional<std::pair<QString, int>>> began(count);
            // What happened, told when a run fails.
            QStringList steps;

            for (int step = 0; step < 40; ++step) {
                const std::size_t at = random() % count;
                Device& device = computers[at];
                if (began[at] && step - began[at]->second > 3) {
                    began[at].reset();
                }
                const QString from = began[at] ? began[at]->first : device.repository.noteText();
                QStringList lines = text::noteLines(from);
                std::vector<qsizetype> editable;
                for (qsizetype k = 0; k < lines.size(); ++k) {
                    const QString word = lines[k].section(u' ', 0, 0);
                    if (word.startsWith(u'L') && (crossed || typedOn[word] == at)) {
                        editable.push_back(k);
                    }
                }
                bool edited = true;
                switch (random() % 6) {
                case 0:
                case 1: {
                    const QString word = QStringLiteral("L%1").arg(next++);
                    typedOn[word] = at;
                    typed.insert(word);
                    lines.insert(static_cast<qsizetype>(random() % (lines.size() + 1)), word);
                    break;
                }
                case 2:
                    if (editable.empty()) {
                        edited = false;
                        break;
                    }
                    typed.insert(QStringLiteral("e%1").arg(next));
                    lines[editable[random() % editable.size()]] += QStringLiteral(" e%1").arg(next++);
                    break;
                case 3: {
                    if (editable.empty() || !chance(50)) {
                        edited = false;
                        break;
                    }
                    const qsizetype k = editable[random() % editable.size()];
                    for (const auto& [word, times] : wordCounts(lines[k])) {
                        removed.insert(word);
                    }
                    lines.removeAt(k);
                    break;
                }
                case 4:
                    edited = false;
                    device.server.setOffline(device.mirror.isConnected());
                    break;
                default:
                    edited = false;
                    computers.deliver();
                    break;
                }
                if (edited) {
                    type(device, lines.join(u'\n'), from);
                    began[at].reset();
                    steps << QStringLiteral("%1 typed over [%2]: [%3], shows [%4]")
                                 .arg(device.repository.deviceID(), from, lines.join(u'\n'),
                                      device.repository.noteText())
                                 .replace(u'\n', u'|');
                }
                if (chance(25)) {
                    began[at] = std::pair(device.repository.noteText(), step);
                }
                // Some changes travel at once, some pile up.
                if (chance(50)) {
                    QCoreApplication::processEvents();
                    computers[random() % count].scheduler.advance(0);
                }
            }
            computers.quiet();

            const QString shown = computers[0].repository.noteText();
            for (std::size_t i = 1; i < count; ++i) {
                EXPECT_EQ(computers[i].repository.noteText().toStdString(), shown.toStdString());
            }
            const bool separated = shown.contains(sep);
            EXPECT_FALSE(!crossed && separated) << shown.toStdString();
            const auto counts = wordCounts(shown);
            for (const QString& word : typed) {
                if (removed.contains(word)) {
                    continue;
                }
                const auto found = counts.find(word);
                const int times = found == counts.end() ? 0 : found->second;
                // Both edits of one line keep its earlier words, beside the separator.
                EXPECT_TRUE(times == 1 || (times > 1 && separated))
                    << word.toStdString() << " shows " << times << " times in\n"
                    << shown.toStdString();
            }
            if (HasFailure()) {
                ADD_FAILURE() << steps.join(u'\n').toStdString();
                return;
            }
        }
    }
}

// A and C each add a line while B is away from them; B shows both, and after B types, so do the
// others: no computer hides a line because another computer's revision is newer.
TEST(NoteOnSeveralComputersTest, ALineTypedOnOneOfThreeComputersShowsOnAll) {
    Computers computers(3);
    Device& a = computers[0];
    Device& b = computers[1];
    Device& c = computers[2];
    type(a, QStringLiteral("Shopping"));
    computers.quiet();
    ASSERT_EQ(c.repository.noteText(), "Shopping");

    a.server.setOffline(true);
    c.server.setOffline(true);
    type(a, appended(a, QStringLiteral("Milk")));
    type(c, appended(c, QStringLiteral("Eggs")));
    computers.quiet();
    for (Device* computer : {&a, &b, &c}) {
        EXPECT_EQ(computer->repository.noteText(), "Shopping\nMilk\nEggs")
            << computer->repository.deviceID().toStdString();
    }

    type(b, appended(b, QStringLiteral("Tea")));
    computers.quiet();
    for (Device* computer : {&a, &b, &c}) {
        EXPECT_EQ(computer->repository.noteText(), "Shopping\nMilk\nEggs\nTea")
            << computer->repository.deviceID().toStdString();
        EXPECT_FALSE(computer->repository.noteHadConflict());
    }
}

} // namespace
} // namespace vumo::sync::test
