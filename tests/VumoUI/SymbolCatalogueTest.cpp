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

// Every symbol name written in the application's sources: through the C++ marker or as the name of
// a Symbol item in QML.
std::set<std::string> namesInSources(int& filesRead) {
    static const QRegularExpression cppMarker(QString::fromUtf8(R"re(symbolName\(\s*"([^"]*)"\s*\))re"));
    static const QRegularExpression qmlSymbol(
        QString::fromUtf8(R"re(\bSymbol\s*\{[^{}]*?\bname\s*:\s*"([^"]*)")re"));
    std::set<std::string> names;
    QDirIterator files(sourceDir() + "/src", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!QStringList{"cpp", "h", "qml"}.contains(QFileInfo(file).suffix())) {
            continue;
        }
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        ++filesRead;
        for (const auto* pattern : {&cppMarker, &qmlSymbol}) {
            auto matches = pattern->globalMatch(text);
            while (matches.hasNext()) {
                names.insert(matches.next().captured(1).toStdString());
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
