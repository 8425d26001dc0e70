/*
 * Lays out and draws the sign: a symbol beside one or two lines of text on a bordered dark plate.
 * The room left for text follows from the proposed width, lines() breaks the text to fit it,
 * frame() sizes the plate around those lines, and layer() paints them. Because layer() calls both
 * again with the same proposed width, the plate and its text agree.
 */
#include "VumoUI/buddy/BuddySign.h"

#include "VumoUI/buddy/BuddyPalette.h"
#include "VumoUI/symbols/SymbolCatalogue.h"
#include "VumoUI/tokens/Typography.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vumo::ui {

namespace {

constexpr double symbolSize = 11;
constexpr double spacing = 7;
constexpr double paddingX = 11;
constexpr double paddingY = 8;
constexpr double cornerRadius = 11;
constexpr int maxLines = 2;

QFont textFont() {
    return fontFor(FontToken{12, QFont::Medium});
}

double symbolWidth(const std::string& symbol) {
    return QFontMetricsF(SymbolCatalogue::font(symbolSize)).horizontalAdvance(SymbolCatalogue::glyph(symbol));
}

double textRoom(const BuddySign& sign, double proposedWidth) {
    // From a proposal of 210 or more, a symbol 14 wide leaves 210 - 22 - 14 - 7 = 167 for the
    // text. A proposal too narrow for symbol and padding gives 0, not a negative width.
    return std::max(0.0, std::min(proposedWidth, BuddySign::maxWidth) - 2 * paddingX -
                             symbolWidth(sign.symbol) - spacing);
}

} // namespace

QStringList BuddySign::lines(double proposedWidth) const {
    const double room = textRoom(*this, proposedWidth);
    const QFont font = textFont();
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList result;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // Setting the width is what breaks the line, so its text length can be read only after
        // this.
        line.setLineWidth(room);
        // True once the first line is stored. The second starts where the first broke off and
        // takes everything after it; simplified() turns any line breaks left in there into spaces.
        if (result.size() == maxLines - 1) {
            // The last line takes the rest of the text, cut short where it does not fit.
            result << QFontMetricsF(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight,
                                                     room);
            break;
        }
        // A wrapped line includes the space it broke at, which would otherwise widen the sign and
        // shift the centred row.
        result << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
}

QSizeF BuddySign::frame(double proposedWidth) const {
    const QFontMetricsF metrics(textFont());
    double textWidth = 0;
    const QStringList shown = lines(proposedWidth);
    for (const auto& line : shown) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    }
    const double contentWidth = symbolWidth(symbol) + spacing + std::ceil(textWidth);
    // At least one line is counted, so the height never collapses to the padding alone.
    const double textHeight = std::max<qsizetype>(1, shown.size()) * metrics.lineSpacing();
    const double contentHeight =
        std::max(textHeight, QFontMetricsF(SymbolCatalogue::font(symbolSize)).height());
    // A frame with only a maximum width: as wide as the proposal allows, never narrower than its content.
    const double width = std::max(contentWidth + 2 * paddingX, std::min(proposedWidth, maxWidth));
    // A short row of 80 with a proposal of 300 gives max(102, 210) = 210. With a proposal of 100,
    // a row of 120 gives max(142, 100) = 142, wider than proposed, and the outer limit still holds
    // it to 210.
    return {std::min(width, maxWidth), std::ceil(contentHeight + 2 * paddingY)};
}

Layer BuddySign::layer(double proposedWidth, double scale) const {
    const QSizeF size = frame(proposedWidth);
    const QRectF bounds(QPointF(0, 0), size);
    return Layer::render(bounds, 16, scale,
                         [&](QPainter& p) {
                             p.setPen(Qt::NoPen);
                             p.setBrush(Vumo::Ink::x1000.toQColor());
                             p.drawRoundedRect(bounds, cornerRadius, cornerRadius);
                             p.setPen(QPen(Buddy::rim.withOpacity(0.75 * 0.5).toQColor(), 1));
                             p.setBrush(Qt::NoBrush);
                             // Moving the border in by half its pen width keeps the whole stroke
                             // inside the plate, and the smaller radius keeps its corners parallel
                             // to the plate's.
                             p.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                                               cornerRadius - 0.5);

                             // The row is centred in the frame: symbol, then the text lines aligned to their
                             // left.
                             const QFontMetricsF metrics(textFont());
                             const QStringList shown = lines(proposedWidth);
                             double textWidth = 0;
                             for (const auto& line : shown) {
                                 textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
                             }
                             const double glyphWidth = symbolWidth(symbol);
                             const double rowWidth = glyphWidth + spacing + textWidth;
                             // Uses the unrounded text width, so the visible row is centred even
                             // though frame() rounded up.
                             const double left = (size.width() - rowWidth) / 2;
                             const QRectF glyph(left, 0, glyphWidth, size.height());
                             p.setFont(SymbolCatalogue::font(symbolSize));
                             p.setPen(Vumo::Accent::x500.toQColor());
                             p.drawText(glyph, Qt::AlignCenter, SymbolCatalogue::glyph(symbol));

                             p.setFont(textFont());
                             p.setPen(Vumo::Stone::x100.toQColor());
                             // Centres the block of lines: with a line spacing of 15, two lines
                             // make the sign 30 + 16 = 46 high and start at 8. The ascent is added
                             // below because drawText at a point expects the baseline.
                             const double textTop =
                                 (size.height() - shown.size() * metrics.lineSpacing()) / 2;
                             for (int i = 0; i < shown.size(); ++i) {
                                 p.drawText(QPointF(glyph.right() + spacing,
                                                    textTop + i * metrics.lineSpacing() + metrics.ascent()),
                                            shown[i]);
                             }
                         })
        .withShadow(QColor::fromRgbF(0, 0, 0, 0.45f), 8, QPointF(0, 3));
}

} // namespace vumo::ui
