/*
 * Reads and writes settings as one JSON object whose top-level members each keep their JSON text
 * and, where there is one, a PreferenceValue. Parser walks the text by recursive descent with one
 * shared position, which also marks the place of a failure. parse() turns its members into
 * entries, setValue() replaces an entry with newly written text, and toJson() joins the stored
 * texts. Members that were not set since parsing therefore keep their own formatting, even when
 * their value is one that PreferenceValue cannot carry.
 */
#include "VumoPlatform/defaults/linux/PreferencesDocument.h"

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

// JSON has no date type, so a date is written as an object with this one key and an ISO 8601
// string.
constexpr std::string_view dateKey = "$date";
// Deeper nesting is refused rather than risking the stack on a hostile file.
constexpr int maxDepth = 64;

// One key and its value as found in an object, before duplicates are settled.
struct Member {
    std::string key;
    // Points into the text given to Parser, so it must be copied before that text goes away.
    std::string_view json;
    // Empty when the JSON is well formed but has no PreferenceValue, as with null.
    std::optional<PreferenceValue> value;
};

// A strict JSON reader (RFC 8259). Each parse function returns false for text that is not JSON;
// on success `out` holds the value, or nothing when the value holds something a PreferenceValue
// cannot carry.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::optional<std::vector<Member>> document() {
        if (m_text.starts_with("\xEF\xBB\xBF")) {
            // The UTF-8 byte order mark is three bytes long and is not JSON white space, so
            // skipSpace() would stop at it.
            m_pos = 3;
        }
        skipSpace();
        std::vector<Member> members;
        if (!peek('{')) {
            m_what = m_pos < m_text.size() ? "the settings are not one JSON object in braces"
                                           : "the file is empty";
            return std::nullopt;
        }
        if (!object(members, 0)) {
            return std::nullopt;
        }
        skipSpace();
        if (m_pos != m_text.size()) {
            m_what = "there is more after the closing brace";
            return std::nullopt;
        }
        return members;
    }

    // Where reading stopped, and why when a rule said so; otherwise the character found there.
    PreferencesDocument::Problem problem() const {
        PreferencesDocument::Problem found;
        found.line = 1;
        found.column = 1;
        const std::size_t end = std::min(m_pos, m_text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (m_text[i] == '\n') {
                ++found.line;
                found.column = 1;
            } else if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) {
                // Columns count characters, not the bytes of their UTF-8 form.
                ++found.column;
            }
        }
        if (!m_what.empty()) {
            found.what = m_what;
        } else if (m_pos >= m_text.size()) {
            found.what = "the text ends too early";
        } else {
            const auto c = static_cast<unsigned char>(m_text[m_pos]);
            char text[48];
            if (c >= 0x20 && c < 0x7F) {
                std::snprintf(text, sizeof text, "unexpected \"%c\"", c);
            } else {
                std::snprintf(text, sizeof text, "unexpected byte 0x%02X", c);
            }
            found.what = text;
        }
        return found;
    }

private:
    // Reads one value of any kind and leaves m_pos right behind it. False means the text is not
    // JSON; true with an empty `out` means it is JSON that cannot be represented.
    bool value(std::optional<PreferenceValue>& out, int depth) {
        skipSpace();
        // The outermost object has depth 0 and its member values depth 1, so a value at depth 64
        // is still read and one at 65 is refused, plain numbers and strings included.
        if (depth > maxDepth) {
            m_what = "the values nest too deeply";
            return false;
        }
        if (m_pos >= m_text.size()) {
            // No reason is set here: problem() sees the position at the end and reports that the
            // text ends too early.
            return false;
        }
        switch (m_text[m_pos]) {
        case '{': {
            std::vector<Member> members;
            if (!object(members, depth)) {
                return false;
            }
            out = fromMembers(std::move(members));
            return true;
        }
        case '[':
            return array(out, depth);
        case '"': {
            std::string s;
            if (!string(s)) {
                return false;
            }
            out = std::move(s);
            return true;
        }
        default:
            break;
        }
        if (literal("true")) {
            out = true;
        } else if (literal("false")) {
            out = false;
        } else if (literal("null")) {
            out.reset();
        } else {
            // Anything else has to be a number. For "nul", number() fails without moving, so the
            // problem points at the n.
            return number(out);
        }
        return true;
    }

    // Expects m_pos on the opening brace. Members are collected in file order with repeated keys
    // kept; parse() and fromMembers() both let the last one win. A comma must be followed by
    // another quoted key, so {"a": 1,} fails at the closing brace.
    bool object(std::vector<Member>& members, int depth) {
        ++m_pos;
        if (consume('}')) {
            return true;
        }
        do {
            skipSpace();
            Member member;
            if (!peek('"') || !string(member.key) || !consume(':')) {
                return false;
            }
            // Skipped before `start` is taken, so that the kept text begins with the value itself.
            // For "a":  [1, 2] , it is "[1, 2]", without the spaces around it.
            skipSpace();
            const std::size_t start = m_pos;
            if (!value(member.value, depth + 1)) {
                return false;
            }
            member.json = m_text.substr(start, m_pos - start);
            members.push_back(std::move(member));
        } while (consume(','));
        return consume('}');
    }

    // Makes a date of an object whose only member is "$date" with a string that fromIso8601()
    // accepts; any other object becomes a map.
    static std::optional<PreferenceValue> fromMembers(std::vector<Member> members) {
        if (members.size() == 1 && members[0].key == dateKey && members[0].value) {
            if (const std::string* text = members[0].value->get<std::string>()) {
                if (auto date = kit::Date::fromIso8601(*text)) {
                    return *date;
                }
            }
        }
        PreferenceMap map;
        for (Member& member : members) {
            if (!member.value) {
                // One member without a value makes the whole object unrepresentable, rather than
                // giving a map that quietly lacks a key.
                return std::nullopt;
            }
            map.insert_or_assign(std::move(member.key), std::move(*member.value));
        }
        return map;
    }

    // Expects m_pos on the opening bracket.
    bool array(std::optional<PreferenceValue>& out, int depth) {
        ++m_pos;
        PreferenceArray items;
        bool representable = true;
        if (!consume(']')) {
            do {
                std::optional<PreferenceValue> item;
                if (!value(item, depth + 1)) {
                    return false;
                }
                if (item) {
                    items.push_back(std::move(*item));
                } else {
                    // Reading goes on, because the rest must still be checked as JSON and m_pos
                    // must reach the closing bracket. [1, null] thus succeeds with no value.
                    representable = false;
                }
            } while (consume(','));
            if (!consume(']')) {
                return false;
            }
        }
        if (representable) {
            out = std::move(items);
        } else {
            out.reset();
        }
        return true;
    }

    // Checks the JSON grammar first and converts afterwards, so from_chars() sees only text
    // already known to be a number.
    bool number(std::optional<PreferenceValue>& out) {
        const std::size_t start = m_pos;
        bool integral = true;
        eat('-');
        // A leading zero stands alone: in 07 reading stops after the 0, and the caller then fails
        // on the 7.
        if (!eat('0') && !digits()) {
            return false;
        }
        if (eat('.')) {
            integral = false;
            if (!digits()) {
                return false;
            }
        }
        if (eat('e') || eat('E')) {
            integral = false;
            if (!eat('+')) {
                eat('-');
            }
            if (!digits()) {
                return false;
            }
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_pos;
        if (integral) {
            std::int64_t i = 0;
            // An integer outside 64 bits falls through to double: 9223372036854775808 is one above
            // the largest and is read as a floating-point number.
            if (std::from_chars(first, last, i).ec == std::errc{}) {
                out = i;
                return true;
            }
        }
        double d = 0;
        if (std::from_chars(first, last, d).ec == std::errc{}) {
            out = d;
        } else {
            // Valid JSON, but out of range for a double, as 1e999 is. The member still keeps its
            // text.
            out.reset();
        }
        return true;
    }

    // Expects m_pos on the opening quote and appends the decoded characters to `out`, so callers
    // pass an empty string.
    bool string(std::string& out) {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                return true;
            }
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
            // negative there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                // Steps back so that the problem points at the control character, not behind it.
                --m_pos;
                m_what = "a line break or tab inside quotes, where JSON wants \\n or \\t";
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) {
                return false;
            }
            switch (m_text[m_pos++]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!escapedCodePoint(out)) {
                    return false;
                }
                break;
            default:
                return false;
            }
        }
        return false;
    }

    // After "\u": one code point, or a surrogate pair written as two escapes. A lone surrogate
    // becomes U+FFFD.
    bool escapedCodePoint(std::string& out) {
        std::uint32_t cp = 0;
        if (!hex4(cp)) {
            return false;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && m_text.substr(m_pos, 2) == "\\u") {
            const std::size_t save = m_pos;
            m_pos += 2;
            std::uint32_t low = 0;
            if (!hex4(low)) {
                return false;
            }
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
                m_pos = save;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
        return true;
    }

    // Reads exactly four hex digits and moves past them only on success.
    bool hex4(std::uint32_t& cp) {
        if (m_pos + 4 > m_text.size()) {
            return false;
        }
        const char* first = m_text.data() + m_pos;
        const auto result = std::from_chars(first, first + 4, cp, 16);
        // from_chars() stops without an error at the first character that is no hex digit, so for
        // "12G4" only the end pointer shows that digits are missing.
        if (result.ec != std::errc{} || result.ptr != first + 4) {
            return false;
        }
        m_pos += 4;
        return true;
    }

    // Expects a code point up to 0x10FFFF that is not a surrogate, which escapedCodePoint()
    // ensures. U+20AC takes the three-byte branch and becomes E2 82 AC.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // False when there is not even one digit, which is how "1." and "1e" are refused.
    bool digits() {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            ++m_pos;
        }
        return m_pos > start;
    }
    bool peek(char c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }
    // Takes the character only if it comes next, with no space before it. number() relies on this,
    // since "- 1" is not a number; between tokens consume() is used instead.
    bool eat(char c) {
        if (!peek(c)) {
            return false;
        }
        ++m_pos;
        return true;
    }
    bool consume(char c) {
        skipSpace();
        return eat(c);
    }
    // Does not look at what follows the word: in "truex" the literal is taken and the caller then
    // fails on the x.
    bool literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) {
            return false;
        }
        m_pos += word.size();
        return true;
    }
    void skipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }

    // Not owned: the text must outlive the parser and the members it returns.
    std::string_view m_text;
    std::size_t m_pos = 0;
    // Set only where a rule gives a better reason than the character found; while it is empty,
    // problem() describes that character.
    std::string m_what;
};

// Writes a quoted JSON string that Parser::string() reads back to the same bytes.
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
        // JSON has no infinity or NaN. The null is read back as a member without a value.
        out += "null";
        return;
    }
    char buffer[32];
    // Gives the shortest text that reads back as the same double, at most 24 characters, so the
    // buffer is large enough. 3.0 comes out as "3" and gets its ".0" below, while 1e+30 is left
    // alone.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    const std::string_view text(buffer, result.ptr);
    out += text;
    // The fraction is what tells a double from an integer when the file is read again.
    if (text.find_first_of(".eE") == std::string_view::npos) {
        out += ".0";
    }
}

// Appends the value on one line, calling itself for the elements of arrays and maps.
void appendValue(std::string& out, const PreferenceValue& value) {
    struct Visitor {
        std::string& out;
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(std::int64_t i) const { out += std::to_string(i); }
        void operator()(double d) const { appendDouble(out, d); }
        void operator()(const std::string& s) const { appendString(out, s); }
        void operator()(kit::Date date) const {
            out += "{";
            appendString(out, dateKey);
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

} // namespace

std::optional<PreferencesDocument> PreferencesDocument::parse(std::string_view json, Problem* problem) {
    Parser parser(json);
    auto members = parser.document();
    if (!members) {
        // `problem` may be null when the caller needs no reason.
        if (problem) {
            *problem = parser.problem();
        }
        return std::nullopt;
    }
    PreferencesDocument document;
    // A repeated key keeps its last value, as JSON readers commonly do.
    for (Member& member : *members) {
        // The text is copied here because member.json only points into the caller's `json`.
        document.m_entries.insert_or_assign(std::move(member.key),
                                            Entry{std::string(member.json), std::move(member.value)});
    }
    return document;
}

// An empty result means either that the key is absent or that its value, such as null, cannot be
// represented.
std::optional<PreferenceValue> PreferencesDocument::value(std::string_view key) const {
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? std::nullopt : it->second.value;
}

// Replaces text and value together, so the entry's earlier formatting is lost.
void PreferencesDocument::setValue(std::string_view key, const PreferenceValue& value) {
    std::string json;
    appendValue(json, value);
    m_entries.insert_or_assign(std::string(key), Entry{std::move(json), value});
}

// The result tells the caller whether anything changed and the file needs writing.
bool PreferencesDocument::removeValue(std::string_view key) {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return false;
    }
    m_entries.erase(it);
    return true;
}

std::string PreferencesDocument::toJson() const {
    if (m_entries.empty()) {
        return "{}\n";
    }
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, entry] : m_entries) {
        // The separator goes before each member, so no comma follows the last one, which JSON
        // would not allow.
        out += first ? "    " : ",\n    ";
        first = false;
        appendString(out, key);
        out += ": ";
        // Goes out as stored, line breaks inside it included; only the layout between members is
        // made uniform.
        out += entry.json;
    }
    out += "\n}\n";
    return out;
}

} // namespace vumo::platform
