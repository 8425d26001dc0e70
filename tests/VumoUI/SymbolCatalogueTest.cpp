#include "VumoUI/symbols/SymbolCatalogue.h"
#include "VumoKit/activity/ActivityKind.h"
#include "VumoKit/buddy/BuddyMood.h"
#include "VumoKit/lanes/DropLane.h"
#include "VumoKit/lanes/PipelineID.h"
#include "VumoKit/reminders/ReminderKind.h"
#include "VumoKit/ruda/WidgetID.h"
#include "VumoKit/shortcuts/ShortcutSymbolTable.h"
#include "VumoPlatform/weather/WeatherCodes.h"
#include "VumoServices/clipboard/Clip.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRawFont>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vumo::ui {
namespace {

// Compiled in, so the scan cannot silently look at nothing.
QString sourceDir() {
    return QStringLiteral(VUMO_UI_TEST_SOURCE_DIR);
}

// The text of a source file without its comments and character literals (a '"' would open a string
// for the scans below), string literals kept, so a name mentioned in a comment is not taken for one in
// use.
QString withoutComments(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == '"') {
            const qsizetype start = i;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') {
                    ++i;
                }
            }
            out += text.mid(start, i - start + 1);
        } else if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
            out += '\n';
        } else if (c == '/' && next == '*') {
            const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? text.size() : close + 1;
        } else if (c == '\'' && (i == 0 || !text[i - 1].isLetterOrNumber())) {
            for (++i; i < text.size() && text[i] != '\'' && text[i] != '\n'; ++i) {
                if (text[i] == '\\') {
                    ++i;
                }
            }
            out += QStringLiteral("' '");
        } else {
            out += c;
        }
    }
    return out;
}

// The string literals of a piece of code that are not compared with something.
QStringList literalsIn(const QString& code) {
    static const QRegularExpression literal(QString::fromUtf8(R"re("((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression compared(
        QString::fromUtf8(R"re([=!]==?\s*"(?:[^"\\]|\\.)*"|"(?:[^"\\]|\\.)*"\s*[=!]==?)re"));
    QString kept = code;
    kept.remove(compared);
    QStringList found;
    auto matches = literal.globalMatch(kept);
    while (matches.hasNext()) {
        found << matches.next().captured(1);
    }
    return found;
}

// The argument list that opens at `open` (a '(' or '{'), nested lists included.
QString argumentsAt(const QString& text, qsizetype open) {
    const QChar opening = text[open];
    const QChar closing = opening == '(' ? QChar(')') : QChar('}');
    int depth = 0;
    qsizetype end = open;
    for (; end < text.size(); ++end) {
        if (text[end] == '"') {
            for (++end; end < text.size() && text[end] != '"'; ++end) {
                if (text[end] == '\\') {
                    ++end;
                }
            }
        } else if (text[end] == opening) {
            ++depth;
        } else if (text[end] == closing && --depth == 0) {
            break;
        }
    }
    return text.mid(open, end - open);
}

// Every symbol name written in the application's sources, C++ and QML, however it is written: in a
// table, returned by a rule, handed to a pill (`pill::symbol("…")`, `pill::tinted("…", …)`, a glyph)
// or bound to a Symbol item's `name`, ternaries included. A dotted lower-case literal
// ("speaker.wave.2.fill") is a symbol name unless it names a file, a host or an identifier of the
// system (the forms below); a one-word name counts where it is handed to a symbol, unless it is what
// the code compares a value with.
std::set<std::string> namesInSources(int& filesRead) {
    static const QRegularExpression literal(QString::fromUtf8(R"re("((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression dottedName(QStringLiteral("^[a-z][a-z0-9]*(\\.[a-z0-9]+)+$"));
    static const QRegularExpression oneWordName(QStringLiteral("^[a-z][a-z0-9]*$"));
    static const QRegularExpression notASymbol(QStringLiteral(
        "^(app|org|com|vumo|lib[a-z0-9]*)\\.|\\.(json|bad|txt|png|store|xcu|tar|gz|so|path|com|us|si)$"));
    static const QRegularExpression symbolCall(
        QStringLiteral("\\b(symbol|tinted|glyph|codepoint|Symbol|SymbolTinted)\\s*[({]"));
    static const QRegularExpression qmlNameBinding(QStringLiteral("^\\s*name\\s*:(.*)$"),
                                                   QRegularExpression::MultilineOption);
    std::set<std::string> names;
    QDirIterator files(sourceDir() + "/src", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!QStringList{"cpp", "h", "qml"}.contains(QFileInfo(file).suffix()) ||
            QFileInfo(file).fileName() == QLatin1String("SymbolCatalogue.cpp")) {
            continue;
        }
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = withoutComments(QString::fromUtf8(file.readAll()));
        ++filesRead;
        auto literals = literal.globalMatch(text);
        while (literals.hasNext()) {
            const QString value = literals.next().captured(1);
            if (dottedName.match(value).hasMatch() && !notASymbol.match(value).hasMatch()) {
                names.insert(value.toStdString());
            }
        }
        QStringList handedToASymbol;
        if (QFileInfo(file).suffix() == QLatin1String("qml")) {
            auto bindings = qmlNameBinding.globalMatch(text);
            while (bindings.hasNext()) {
                handedToASymbol << literalsIn(bindings.next().captured(1));
            }
        } else {
            auto calls = symbolCall.globalMatch(text);
            while (calls.hasNext()) {
                handedToASymbol << literalsIn(argumentsAt(text, calls.next().capturedEnd() - 1));
            }
        }
        for (const QString& value : handedToASymbol) {
            if (oneWordName.match(value).hasMatch()) {
                names.insert(value.toStdString());
            }
        }
    }
    return names;
}

TEST(SymbolCatalogue, EveryEntryIsAGlyphOfTheSymbolFont) {
    const QRawFont font(SymbolCatalogue::fontFilePath(), 24);
    ASSERT_TRUE(font.isValid()) << SymbolCatalogue::fontFilePath().toStdString();
    EXPECT_EQ(font.familyName(), SymbolCatalogue::fontFamily);
    EXPECT_TRUE(font.supportsCharacter(SymbolCatalogue::fallbackCodepoint));

    // The font package's own list of glyph names and code points, to catch a mistyped code point.
    QFile list("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString codepoints = QString::fromUtf8(list.readAll());

    std::string previous;
    for (const auto& entry : SymbolCatalogue::entries()) {
        const std::string name(entry.name);
        SCOPED_TRACE(name);
        EXPECT_LT(previous, name) << "entries are kept sorted by name";
        previous = name;
        EXPECT_TRUE(font.supportsCharacter(entry.codepoint));
        const QString line =
            QStringLiteral("\"%1\": %2,")
                .arg(QString::fromUtf8(entry.fontGlyphName.data(), entry.fontGlyphName.size()))
                .arg(static_cast<uint>(entry.codepoint), 0, 16);
        EXPECT_TRUE(codepoints.contains(line)) << line.toStdString();
    }
}

// Every symbol name the identifier tables give.
std::set<std::string> namesInTables() {
    std::set<std::string> names;
    const auto add = [&](std::string_view name) { names.insert(std::string(name)); };
    for (const auto kind : kit::allCases<kit::ActivityKind>()) {
        add(kit::symbol(kind));
    }
    for (const auto id : kit::allCases<kit::WidgetID>()) {
        add(kit::symbol(id));
    }
    for (const auto id : kit::allCases<kit::PipelineID>()) {
        add(kit::symbol(id));
        add(kit::DropLane::pipeline(id).symbol());
    }
    for (const auto kind : kit::allCases<kit::ReminderKind>()) {
        add(kit::symbol(kind));
    }
    for (const auto mood : kit::allCases<kit::BuddyMood>()) {
        if (const auto symbol = kit::symbol(mood)) {
            add(*symbol);
        }
    }
    for (const auto& row : kit::shortcutSymbolTable) {
        add(row.symbol);
    }
    add(kit::shortcutFallbackSymbol);
    for (const auto& row : platform::weatherCodeTable()) {
        add(row.daySymbol);
        add(row.nightSymbol);
    }
    add(platform::weatherCodeRow(-1).daySymbol);
    add(platform::weatherCodeRow(-1).nightSymbol);
    for (const auto kind : kit::allCases<services::Clip::Kind>()) {
        services::Clip clip;
        clip.kind = kind;
        add(clip.symbol().toStdString());
    }
    add(kit::DropLane::shelf().symbol());
    add(kit::DropLane::airDrop().symbol());
    return names;
}

TEST(SymbolCatalogue, EveryNameInTheSourcesAndTablesHasAGlyph) {
    int filesRead = 0;
    auto names = namesInSources(filesRead);
    EXPECT_GT(filesRead, 50);
    names.merge(namesInTables());
    EXPECT_GT(names.size(), 30u);
    for (const auto& name : names) {
        EXPECT_TRUE(SymbolCatalogue::codepoint(name).has_value()) << "no glyph for \"" << name << "\"";
    }
}

TEST(SymbolCatalogue, UnknownNamesShowTheFallbackGlyph) {
    const QString fallback = QString::fromUcs4(&SymbolCatalogue::fallbackCodepoint, 1);
    for (const char* name : {"", "no.such.symbol", "Bolt.Fill", "bolt.fill "}) {
        EXPECT_FALSE(SymbolCatalogue::codepoint(name).has_value()) << name;
        EXPECT_EQ(SymbolCatalogue::glyph(name), fallback) << name;
    }
    EXPECT_EQ(SymbolCatalogue::glyph("bolt.fill"), QString(QChar(0xEA0B)));
}

} // namespace
} // namespace vumo::ui
