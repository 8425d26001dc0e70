/*
 * Runs ClipLook::of over a table of clips and compares the symbol, the row text and the help it
 * returns. Row text has its whitespace and control characters collapsed to single spaces and is
 * cut when too long; a text clip's help equals its row text, while links and files keep their
 * original text as help.
 */
#include "VumoNotch/desk/clipboard/ClipLook.h"

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using Kind = services::Clip::Kind;

TEST(ClipLookTest, EachKindHasItsSymbolOneLineTextAndHelp) {
    // Ten characters over the limit: of 130, the first 120 stay and an ellipsis (U+2026) follows,
    // 121 in all.
    const QString longText = QString(130, QLatin1Char('a'));
    const QString cut = QString(120, QLatin1Char('a')) + QChar(0x2026);
    const struct {
        const char* what;
        Kind kind;
        QString text;
        ClipLook look;
    } cases[] = {
        {"text: its preview twice",
         Kind::text,
         QStringLiteral("  one\n\ttwo  "),
         {"text.alignleft", "one two", "one two"}},
        {"text: cut, and helped with the same cut", Kind::text, longText, {"text.alignleft", cut, cut}},
        {"link: the whole link as help",
         Kind::url,
         QStringLiteral("https://example.org/a\nb"),
         {"link", "https://example.org/a b", "https://example.org/a\nb"}},
        {"link: cut in the row only", Kind::url, longText, {"link", cut, longText}},
        {"image", Kind::image, QStringLiteral("Image"), {"photo", "Image", "Image"}},
        {"file: its name",
         Kind::file,
         QStringLiteral("Report final.pdf"),
         {"doc", "Report final.pdf", "Report final.pdf"}},
        {"carriage returns, form feeds, other controls and separators are spaces",
         Kind::text,
         QStringLiteral("a\rb\r\nc\vd\fe") + QChar(0x85) + QStringLiteral("f") + QChar(0x2028) +
             QStringLiteral("g") + QChar(0x2029) + QStringLiteral("h") + QChar(0x1B) + QStringLiteral("i"),
         {"text.alignleft", "a b c d e f g h i", "a b c d e f g h i"}},
        {"a file name with a line break stays on one line",
         Kind::file,
         QStringLiteral("odd\rname"),
         {"doc", "odd name", "odd\rname"}},
    };
    // Only the kind and the text are set, so the expected look depends on nothing else in the
    // clip.
    for (const auto& c : cases) {
        services::Clip clip;
        clip.kind = c.kind;
        clip.text = c.text;
        // The row text and the help are printed on failure because the two often differ only in a
        // cut or a line break.
        EXPECT_EQ(ClipLook::of(clip), c.look) << c.what << ": " << ClipLook::of(clip).text.toStdString()
                                              << " | " << ClipLook::of(clip).help.toStdString();
    }
}

} // namespace
} // namespace vumo::app
