/*
 * Edits preference files as text and checks the result byte by byte. The first test pairs single
 * edits with the exact text expected after them. The second runs long random sequences of writes
 * and removals next to a plain model of keys, values and order, and compares the two after each
 * step. Both parse the written text again, so an edit that looks right but leaves broken JSON
 * fails too.
 */
#include "VumoPlatform/defaults/linux/PreferencesDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using vumo::kit::PreferenceArray;
using vumo::kit::PreferenceMap;
using vumo::kit::PreferenceValue;
using vumo::platform::PreferencesDocument;

namespace preferences_document_test {

// A text that does not parse is recorded as a failure and replaced by an empty document, so the
// caller can go on without reading an empty optional.
PreferencesDocument parsed(const std::string& text) {
    auto document = PreferencesDocument::parse(text);
    EXPECT_TRUE(document) << text;
    return document.value_or(PreferencesDocument{});
}

TEST(PreferencesDocumentTest, AWriteChangesOnlyTheTextOfWhatItWrites) {
    // The byte order mark, the uneven indentation and the blanks around colons and before the
    // closing brace are deliberate: a writer that laid the whole file out afresh would lose them.
    const std::string hand = "\xEF\xBB\xBF{\n  \"b\": 1,\n\t\"a\" :  [1,2],  \"c\": \"x\"   \n}\n";
    // The expected texts fix which blanks belong to whom. A new key repeats the blanks before the
    // last member, so "d" gets the two spaces that stand before "c". Removing "a" takes the line
    // break and tab before it, and "c" keeps its own two spaces. Removing the first key instead
    // keeps the blanks after the brace, so "a" moves to where "b" stood. Of repeated keys the last
    // is in force.
    const struct {
        const char* what;
        std::string text;
        std::function<void(PreferencesDocument&)> edit;
        std::string expected;
    } rows[] = {
        {"a value in the middle", hand, [](auto& d) { d.setValue("a", true); },
         "\xEF\xBB\xBF{\n  \"b\": 1,\n\t\"a\" :  true,  \"c\": \"x\"   \n}\n"},
        {"a new key after the last, laid out like it", hand, [](auto& d) { d.setValue("d", 2.0); },
         "\xEF\xBB\xBF{\n  \"b\": 1,\n\t\"a\" :  [1,2],  \"c\": \"x\",  \"d\": 2.0   \n}\n"},
        {"a new key on its own line", "{\n    \"b\": 1\n}", [](auto& d) { d.setValue("a", "t"); },
         "{\n    \"b\": 1,\n    \"a\": \"t\"\n}"},
        {"a new key on one line", "{\"b\":1}", [](auto& d) { d.setValue("a", 1); }, "{\"b\":1, \"a\":1}"},
        {"the first key of an empty object", "{ }", [](auto& d) { d.setValue("a", 1); },
         "{\n    \"a\": 1\n}"},
        {"the middle key removed", hand, [](auto& d) { d.removeValue("a"); },
         "\xEF\xBB\xBF{\n  \"b\": 1,  \"c\": \"x\"   \n}\n"},
        {"the first key removed", hand, [](auto& d) { d.removeValue("b"); },
         "\xEF\xBB\xBF{\n  \"a\" :  [1,2],  \"c\": \"x\"   \n}\n"},
        {"the last key removed", hand, [](auto& d) { d.removeValue("c"); },
         "\xEF\xBB\xBF{\n  \"b\": 1,\n\t\"a\" :  [1,2]   \n}\n"},
        {"the only key removed", "{ \"a\": 1 }\n", [](auto& d) { d.removeValue("a"); }, "{}\n"},
        {"a repeated key: the one in force is written", "{\"a\": 1, \"a\": 2}",
         [](auto& d) { d.setValue("a", 3); }, "{\"a\": 1, \"a\": 3}"},
        {"a repeated key: every one removed", "{\"a\": 1, \"b\": 0, \"a\": 2}",
         [](auto& d) { d.removeValue("a"); }, "{\"b\": 0}"},
        {"an unknown key removed changes nothing", hand, [](auto& d) { d.removeValue("zz"); }, hand},
    };
    for (const auto& row : rows) {
        PreferencesDocument document = parsed(row.text);
        row.edit(document);
        EXPECT_EQ(document.toJson(), row.expected) << row.what;
        EXPECT_TRUE(PreferencesDocument::parse(document.toJson())) << row.what;
    }
    // A document that was never parsed has no layout to follow, so this shows the default one:
    // four spaces, one member a line, nested maps on one line and a final line break.
    PreferencesDocument fresh;
    fresh.setValue("b", 1);
    fresh.setValue("a", PreferenceMap{{"x", 1}});
    EXPECT_EQ(fresh.toJson(), "{\n    \"b\": 1,\n    \"a\": {\"x\": 1}\n}\n") << "written in the order set";
}

// Random writes and removals over a hand-laid-out file: after each, the text reads as exactly the
// values set, keys in the order they were first written, and every member not touched since it was
// read keeps its text byte for byte.
TEST(PreferencesDocumentTest, AnySequenceOfWritesKeepsTheRestAsWritten) {
    // The fixed seed draws the same numbers in each run, so a failing sequence can be repeated.
    std::mt19937 random(20261218);
    const std::vector<std::string> blanks{"", " ", "\n", "\n    ", "\t", "  \r\n  "};
    const auto blank = [&] { return blanks[random() % blanks.size()]; };
    const std::vector<PreferenceValue> values{true,
                                              std::int64_t{7},
                                              2.5,
                                              std::string("a \"b\""),
                                              PreferenceArray{1, "x"},
                                              PreferenceMap{{"k", false}}};
    for (int round = 0; round < 20; ++round) {
        // The starting file: keys k0…k5 with values written by hand, in a layout of chance.
        std::string text = blank() + "{";
        // Three records of what the file should hold: the keys in their expected order, the value
        // of each key, and the exact text of the members no step has picked yet.
        std::vector<std::string> order;
        std::map<std::string, PreferenceValue> model;
        std::map<std::string, std::string> untouched;
        for (int i = 0; i < 6; ++i) {
            const std::string key = "k" + std::to_string(i);
            // For i = 3 this is "k3", chance blanks, a colon, chance blanks and 30. The blanks
            // before the key are left out, since removing a neighbour may change them.
            const std::string member = "\"" + key + "\"" + blank() + ":" + blank() + std::to_string(i * 10);
            text += (i ? "," : "") + blank() + member;
            order.push_back(key);
            model.insert_or_assign(key, PreferenceValue(std::int64_t{i * 10}));
            untouched[key] = member;
        }
        text += blank() + "}" + blank();
        PreferencesDocument document = parsed(text);
        for (int step = 0; step < 40; ++step) {
            // Nine names are drawn though the file starts with six, so k6 to k8 exercise new keys
            // and the removal of keys that are not there.
            const std::string key = "k" + std::to_string(random() % 9);
            untouched.erase(key);
            if (random() % 4 == 0) {
                document.removeValue(key);
                model.erase(key);
                std::erase(order, key);
            } else {
                const PreferenceValue& value = values[random() % values.size()];
                document.setValue(key, value);
                // Ask the model before it is updated below, or every key would seem known. A key
                // already present keeps its place; one removed earlier and written again goes to
                // the end.
                if (!model.contains(key)) {
                    order.push_back(key);
                }
                model.insert_or_assign(key, value);
            }
            const std::string written = document.toJson();
            const auto again = PreferencesDocument::parse(written);
            ASSERT_TRUE(again) << written;
            // Each search starts where the previous key was found, so a key that stands too early
            // in the text is not found and the test stops there.
            std::size_t from = 0;
            for (const std::string& name : order) {
                EXPECT_EQ(again->value(name), model.at(name)) << name << " in " << written;
                const std::size_t at = written.find("\"" + name + "\"", from);
                ASSERT_NE(at, std::string::npos) << name << " out of order in " << written;
                from = at;
            }
            // All nine names are checked, so a removed key that lingers in the text is caught as
            // well as a lost one.
            for (int i = 0; i < 9; ++i) {
                const std::string name = "k" + std::to_string(i);
                EXPECT_EQ(again->value(name).has_value(), model.contains(name)) << name << " in " << written;
            }
            for (const auto& [name, member] : untouched) {
                EXPECT_NE(written.find(member), std::string::npos) << name << " in " << written;
            }
        }
    }
}

} // namespace preferences_document_test
