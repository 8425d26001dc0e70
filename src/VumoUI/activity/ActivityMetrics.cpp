/*
 * Works out how wide the activity pill has to be around the cutout. The content on the leading and
 * trailing sides is measured separately, and the wider one sets the width of both wings, so the
 * cutout stays in the middle. Text is measured through the measurer; bars, waveforms, symbols and
 * glyphs have fixed widths.
 */
#include "VumoUI/activity/ActivityMetrics.h"

#include "VumoKit/support/Overloaded.h"
#include "VumoUI/text/PercentText.h"

#include <algorithm>
#include <cmath>

namespace vumo::ui {

namespace {

constexpr double glyphColumn = 27;
constexpr double barWidth = 88;
constexpr double waveformWidth = 42;
constexpr double textPadding = 8;
constexpr double transportRoom = 100;
constexpr double sidePadding = 14;
constexpr double smallestSide = 70;
constexpr double largestSide = 320;
// Twice `smallestSide`, so the width does not jump where `width` switches from the fixed wings to
// measured ones.
constexpr double smallestWings = 140;

constexpr double titleSize = 13;
constexpr QFont::Weight titleWeight = QFont::DemiBold;
constexpr double subtitleSize = 11;
constexpr QFont::Weight subtitleWeight = QFont::Normal;
constexpr double accessorySize = 11;
constexpr QFont::Weight accessoryWeight = QFont::Medium;

} // namespace

// Rounded up, so a text 41.2 wide gets 42 and is not cut short by a fraction.
double ActivityMetrics::measure(std::string_view text, double size, QFont::Weight weight) const {
    return text.empty() ? 0 : std::ceil(m_measurer.width(text, size, weight));
}

double ActivityMetrics::measureOptional(const std::optional<std::string>& text, double size,
                                        QFont::Weight weight) const {
    return text ? measure(*text, size, weight) : 0;
}

double ActivityMetrics::leadingWidth(const kit::ActivityPayload& payload, bool expanded) const {
    const auto& title = payload.title();
    if (const auto* mirrored = std::get_if<kit::glyph::Mirrored>(&payload.leading())) {
        // The strip's width follows from its height: an aspect of 2 gives 60 expanded and 44
        // collapsed. The title counts in both states here, and the wider of strip and title
        // decides, not their sum.
        const double strip = mirrored->aspect * mirroredStripHeight(expanded);
        const double measured = measureOptional(title, titleSize, titleWeight);
        const double titleWidth = measured > 0 ? measured + glyphColumn : 0;
        return std::max(strip, titleWidth);
    }
    const double glyph = std::holds_alternative<kit::glyph::None>(payload.leading()) ? 0 : glyphColumn;
    double text = 0;
    if (expanded) {
        // The wider of the two texts counts: a title of 80 and a subtitle of 95 need 95, or 122
        // with a glyph.
        text = std::max(measureOptional(title, titleSize, titleWeight),
                        measureOptional(payload.subtitle(), subtitleSize, subtitleWeight));
    } else if (!payload.subtitle()) {
        // A collapsed pill with a subtitle shows no text column at all.
        text = measureOptional(title, titleSize, titleWeight);
    }
    return glyph + text;
}

// Every alternative needs a handler that returns a double, or the visit does not compile.
double ActivityMetrics::trailingWidth(const kit::ActivityTrailing& trailing) const {
    return std::visit(kit::Overloaded{
                          [](const kit::trailing::Bar&) { return barWidth; },
                          [this](const kit::trailing::Percent& p) {
                              return measure(percentText(p.fraction), accessorySize, accessoryWeight) +
                                     textPadding;
                          },
                          [](const kit::trailing::Waveform&) { return waveformWidth; },
                          [this](const kit::trailing::Text& t) {
                              return measure(t.text, accessorySize, accessoryWeight) + textPadding;
                          },
                          [](const kit::trailing::None&) { return 0.0; },
                          // Takes the waveform's room, so the pill keeps its width when one gives way.
                          [](const kit::trailing::Symbol&) { return waveformWidth; },
                      },
                      trailing);
}

double ActivityMetrics::width(const kit::ActivityPayload& payload, bool expanded, double cutoutWidth,
                              double chromePadding) const {
    const double leading = leadingWidth(payload, expanded);
    double trailing = trailingWidth(payload.trailing());
    if (showsTransport(payload, expanded)) {
        trailing += transportRoom;
    }
    // Leading 122 against a bar of 88 plus 100 for the transport gives a side of 188 + 14 = 202
    // and wings of 404. A side under 70 gets the fixed 140, and one over 320 is capped, so the
    // wings never exceed 640.
    const double side = (leading > trailing ? leading : trailing) + sidePadding;
    const double wings = side >= smallestSide ? 2 * std::min(side, largestSide) : smallestWings;
    return wings + cutoutWidth + chromePadding;
}

bool ActivityMetrics::showsTransport(const kit::ActivityPayload& payload, bool expanded) {
    return expanded && payload.kind() == kit::ActivityKind::nowPlaying;
}

// `leadingWidth` multiplies this by the aspect, so a change here also changes the pill's width.
double ActivityMetrics::mirroredStripHeight(bool expanded) {
    return expanded ? 30 : 22;
}

double ActivityMetrics::artworkSide(bool expanded) {
    return expanded ? 34 : 22;
}

} // namespace vumo::ui
