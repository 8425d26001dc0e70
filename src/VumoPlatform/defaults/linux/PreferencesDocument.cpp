#include "VumoPlatform/defaults/linux/PreferencesDocument.h"

#include "VumoPlatform/defaults/linux/PreferencesJsonReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vumo::platform {

using kit::PreferenceArray;
using kit::PreferenceMap;
using kit::PreferenceValue;

namespace {

void appendString(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendDouble(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    const std::string_view text(buffer, result.ptr);
    out += text;
    // The fraction is what tells a double from an integer when the file is read again.
    if (text.find_first_of(".eE") == std::string_view::npos) {
        out += ".0";
    }
}

void appendValue(std::string& out, const PreferenceValue& value) {
    struct Visitor {
        std::string& out;
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(std::int64_t i) const { out += std::to_string(i); }
        void operator()(double d) const { appendDouble(out, d); }
        void operator()(const std::string& s) const { appendString(out, s); }
        void operator()(kit::Date date) const {
            out += "{";
            appendString(out, PreferencesJsonReader::dateKey);
            out += ": ";
            appendString(out, date.toIso8601());
            out += "}";
        }
        void operator()(const PreferenceArray& array) const {
            out += '[';
            for (std::size_t i = 0; i < array.size(); ++i) {
                out += i ? ", " : "";
                appendValue(out, array[i]);
            }
            out += ']';
        }
        void operator()(const PreferenceMap& map) const {
            out += '{';
            bool first = true;
            for (const auto& [key, element] : map) {
                out += first ? "" : ", ";
                first = false;
                appendString(out, key);
                out += ": ";
                appendValue(out, element);
            }
            out += '}';
        }
    };
    std::visit(Visitor{out}, value.storage());
}

// The members of a text this document wrote or accepted, which is always a settings document.
PreferencesJsonReader::Layout layoutOf(std::string_view text) {
    return PreferencesJsonReader(text).document().value_or(PreferencesJsonReader::Layout{});
}

// The blank run just before `at`.
std::string_view blankBefore(std::string_view text, std::size_t at) {
    std::size_t start = at;
    while (start > 0 && std::string_view(" \t\r\n").find(text[start - 1]) != std::string_view::npos) {
        --start;
    }
    return text.substr(start, at - start);
}

} // namespace

std::optional<PreferencesDocument> PreferencesDocument::parse(std::string_view json, Problem* problem) {
    PreferencesJsonReader reader(json);
    auto layout = reader.document();
    if (!layout) {
        if (problem) {
            *problem = reader.problem();
        }
        return std::nullopt;
    }
    PreferencesDocument document;
    document.m_text = std::string(json);
    // A repeated key keeps its last value, as JSON readers commonly do.
    for (PreferencesJsonReader::Member& member : layout->members) {
        document.m_values.insert_or_assign(std::move(member.key), std::move(member.value));
    }
    return document;
}

std::optional<PreferenceValue> PreferencesDocument::value(std::string_view key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::nullopt : it->second;
}

void PreferencesDocument::setValue(std::string_view key, const PreferenceValue& value) {
    std::string json;
    appendValue(json, value);
    m_values.insert_or_assign(std::string(key), value);
    const PreferencesJsonReader::Layout layout = layoutOf(m_text);
    const auto& members = layout.members;
    // The member in force is the last of its name; the text around it stays as written.
    const auto found = std::find_if(members.rbegin(), members.rend(),
                                    [key](const PreferencesJsonReader::Member& m) { return m.key == key; });
    if (found != members.rend()) {
        m_text.replace(found->valueStart, found->valueEnd - found->valueStart, json);
        return;
    }
    std::string member;
    appendString(member, key);
    if (members.empty()) {
        m_text.replace(layout.open + 1, layout.close - layout.open - 1,
                       "\n    " + member + ": " + json + "\n");
        return;
    }
    // A new key goes last, laid out as the last one is: its indentation and the spacing of its colon.
    const PreferencesJsonReader::Member& last = members.back();
    const std::string_view lead = blankBefore(m_text, last.keyStart);
    const std::string colon = m_text.substr(last.keyEnd, last.valueStart - last.keyEnd);
    m_text.insert(last.valueEnd, "," + std::string(lead.empty() ? " " : lead) + member + colon + json);
}

bool PreferencesDocument::removeValue(std::string_view key) {
    if (m_values.erase(std::string(key)) == 0) {
        return false;
    }
    // Every member of that name goes, with the comma and blanks that led to it.
    for (;;) {
        const PreferencesJsonReader::Layout layout = layoutOf(m_text);
        const auto& members = layout.members;
        const auto found =
            std::find_if(members.rbegin(), members.rend(),
                         [key](const PreferencesJsonReader::Member& m) { return m.key == key; });
        if (found == members.rend()) {
            return true;
        }
        const auto index = static_cast<std::size_t>(members.rend() - found - 1);
        if (members.size() == 1) {
            m_text.erase(layout.open + 1, layout.close - layout.open - 1);
        } else if (index > 0) {
            m_text.erase(members[index - 1].valueEnd, found->valueEnd - members[index - 1].valueEnd);
        } else {
            m_text.erase(found->keyStart, members[1].keyStart - found->keyStart);
        }
    }
}

const std::string& PreferencesDocument::toJson() const {
    return m_text;
}

} // namespace vumo::platform
