/*
 * Checks how an HTML document's paper and margins are settled, in two steps that share
 * DocumentAttributes. The style sheet reader turns an @page rule into optional values in points
 * and leaves unset whatever it cannot read. The geometry step then fills the gaps from a fallback
 * paper and from fixed defaults, so an unset value and a zero must stay distinct between the two.
 * The steps are tested apart, as tables of rows whose name is printed on failure. Style results
 * are compared as short text, which keeps rounding to 0.01 point in one place.
 */
#include "VumoServices/pipelines/DocumentWorker.h"
#include "VumoServices/pipelines/PageStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace vumo;
using services::DocumentAttributes;

namespace {

// Paper sizes are in points, 72 to the inch: A4 is 210 x 297 mm, so 210 / 25.4 * 72 gives 595.28.
const QSizeF a4(595.28, 841.89);
const QSizeF letter(612, 792);

// Rounds to 0.01 before printing, so 100 mm, which is 283.4646 points, reads "283.46". The
// stream's default of six significant digits keeps both decimals only up to 9999.99.
std::string describe(const std::optional<double>& value) {
    if (!value) {
        return "-";
    }
    std::ostringstream text;
    text << std::round(*value * 100) / 100;
    return text.str();
}

// Attributes as text to 0.01 point: paper, then top, left, bottom and right margins.
std::string describe(const DocumentAttributes& attributes) {
    const auto& paper = attributes.paperSize;
    // A missing paper prints as one dash, not one per side, so the text has five fields either
    // way: "- 1 4 3 2" is no paper, then top 1, left 4, bottom 3 and right 2.
    return (paper ? describe(paper->width()) + "x" + describe(paper->height()) : std::string("-")) + " " +
           describe(attributes.topMargin) + " " + describe(attributes.leftMargin) + " " +
           describe(attributes.bottomMargin) + " " + describe(attributes.rightMargin);
}

// Leaves the four margins unset, so rows built with it also expect the default of 72 on every
// side.
DocumentAttributes paperOf(QSizeF paper) {
    DocumentAttributes attributes;
    attributes.paperSize = paper;
    return attributes;
}

// A paper counts only if both sides are over 100 points: 100.5 x 101 is kept, while 100 x 700
// gives way to the fallback. The fallback must pass the same test, so 900 x 100 ends at A4.
// Margins default to 72 one by one and are not clamped, which is why 5000 and -5 come back
// unchanged.
TEST(PageGeometry, PaperAndMarginsComeFromTheDocumentTheSettingsOrTheDefaults) {
    // Comparisons with NaN are false, so a size check written as "too small" instead of "large
    // enough" would let such a paper through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        DocumentAttributes attributes;
        std::optional<QSizeF> fallback;
        platform::PageGeometry page;
    } rows[] = {
        {"nothing given", {}, std::nullopt, {a4, 72, 72, 72, 72}},
        {"the settings' paper", {}, letter, {letter, 72, 72, 72, 72}},
        {"the document's paper first", paperOf(QSizeF(500, 700)), letter, {QSizeF(500, 700), 72, 72, 72, 72}},
        {"just over 100 points", paperOf(QSizeF(100.5, 101)), letter, {QSizeF(100.5, 101), 72, 72, 72, 72}},
        {"a side of 100 points is too small", paperOf(QSizeF(100, 700)), letter, {letter, 72, 72, 72, 72}},
        {"both too small", paperOf(QSizeF(700, 100)), QSizeF(900, 100), {a4, 72, 72, 72, 72}},
        {"an empty fallback", {}, QSizeF(0, 0), {a4, 72, 72, 72, 72}},
        {"a paper that is no number", paperOf(QSizeF(nan, 700)), QSizeF(nan, nan), {a4, 72, 72, 72, 72}},
        {"margins as given, without bounds",
         {std::nullopt, 10, 0, 5000, -5},
         letter,
         {letter, 10, 0, 5000, -5}},
        {"only some margins",
         {std::nullopt, std::nullopt, 36, std::nullopt, std::nullopt},
         std::nullopt,
         {a4, 72, 36, 72, 72}},
    };
    for (const auto& row : rows) {
        const auto page = services::pageGeometry(row.attributes, row.fallback);
        EXPECT_EQ(page, row.page) << row.name << ": " << page.paper.width() << "x" << page.paper.height()
                                  << " " << page.top << " " << page.left << " " << page.bottom << " "
                                  << page.right;
    }
}

// Lengths become points, and a size close to a standard one takes the standard's exact value:
// 8.27in is 595.44 points by plain conversion, yet A4's 595.28 is expected. Margins are converted
// as they stand, 0.39in to 28.08. The shorthand follows CSS order, top, right, bottom, left, so
// "1pt 2pt 3pt 4pt" prints as "1 4 3 2". An unreadable value leaves its field unset rather than
// zero.
TEST(PageStyle, TheFirstPageRuleGivesPaperAndMargins) {
    const struct {
        const char* name;
        const char* style;
        const char* attributes;
    } rows[] = {
        {"A4 in inches, each margin apart",
         "@page { size: 8.27in 11.69in; margin-left: 0.79in; margin-right: 0.69in; margin-top: 0.39in; "
         "margin-bottom: 1.18in }",
         "595.28x841.89 28.08 56.88 84.96 49.68"},
        {"Letter, one margin for all", "@page { size: 8.5in 11in; margin: 1in }", "612x792 72 72 72 72"},
        {"landscape A4 in centimetres, two margins", "@page { size: 29.7cm 21cm; margin: 2cm 1.5cm }",
         "841.89x595.28 56.69 42.52 56.69 42.52"},
        {"three margins", "@page { margin: 1pt 2pt 3pt }", "- 1 2 3 2"},
        {"four margins", "@page { margin: 1pt 2pt 3pt 4pt }", "- 1 4 3 2"},
        {"millimetres off any standard size", "@page { size: 100mm 150mm }", "283.46x425.2 - - - -"},
        {"points and a bare zero", "@page { size: 300pt 400pt; margin-top: 10pt; margin-left: 0 }",
         "300x400 10 0 - -"},
        {"one size for both sides", "@page { size: 5in }", "360x360 - - - -"},
        {"a later declaration wins", "@page { margin: 1in; margin-left: 2in }", "- 72 144 72 72"},
        {"any letter case", "@PAGE { SIZE: 8.5IN 11IN; Margin-Top: .5In }", "612x792 36 - - -"},
        {"comments are not read", "@page { /* size: 1in 1in; */ margin: 1cm }", "- 28.35 28.35 28.35 28.35"},
        {"rules for some pages only are passed over", "@page :first { margin: 0 } @page { margin: 1in }",
         "- 72 72 72 72"},
        {"values that are no lengths",
         "@page { size: A4 landscape; margin: 2em; margin-top: auto; margin-left: 1in 2in }", "- - - - -"},
        {"a number without a unit", "@page { size: 600 800; margin-top: 10 }", "- - - - -"},
        {"no page rule", "p { margin: 1in }", "- - - - -"},
        {"declarations that are not there", "@page { ; size ; : ; margin-top: }", "- - - - -"},
    };
    for (const auto& row : rows) {
        // The rule is set in a whole page, with a line break and a tab before it, so the reader
        // has to find the style element and skip white space first.
        const QString html = QStringLiteral("<html><head><style type=\"text/css\">\n\t%1\n</style></head>"
                                            "<body><p>Text</p></body></html>")
                                 .arg(QString::fromUtf8(row.style));
        EXPECT_EQ(describe(services::pageStyle(html)), row.attributes) << row.name;
    }
}

// The same rule counts or not depending on where it stands. A first style element without @page
// does not end the search, tag names match in any case and with attributes, and an element that is
// never closed yields nothing.
TEST(PageStyle, OnlyStyleSheetsAreRead) {
    const struct {
        const char* name;
        const char* html;
        const char* attributes;
    } rows[] = {
        {"in the text", "<p>@page { size: 8.5in 11in }</p>", "- - - - -"},
        {"in the second style element",
         "<style>p { color: red }</style><p>x</p><STYLE media=\"print\">@page{margin:1in}</STYLE>",
         "- 72 72 72 72"},
        {"an unclosed style element", "<style>@page { margin: 1in }", "- - - - -"},
        {"nothing", "", "- - - - -"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(describe(services::pageStyle(QString::fromUtf8(row.html))), row.attributes) << row.name;
    }
}

} // namespace
