/*
 * Lists the design tokens in constant tables, one for each kind of value, so other code can walk
 * them by group and name. Each row holds the token's address and not a copy, so a value is changed
 * where the token is defined and the tables follow. A token that gets no row still works in C++
 * but is absent from these lists. The functions at the end are the way in, as the tables are
 * private to this file.
 */
#include "VumoUI/tokens/Vumo.h"

#include <array>

namespace vumo::ui {

// Scales the channels from 0–255 to the 0–1 that Qt expects, so 51 becomes 0.2. The opacity is
// already a fraction and is passed on undivided.
QColor TokenColor::toQColor() const {
    return QColor::fromRgbF(static_cast<float>(red / 255.0), static_cast<float>(green / 255.0),
                            static_cast<float>(blue / 255.0), static_cast<float>(opacity));
}

namespace {

// Names the token once: its group and name as text and its value by address.
#define VUMO_TOKEN(group, name)                                                                              \
    { #group, #name, &Vumo::group::name }

// contrastOutline lies directly in Vumo and not in a group, so the macro, which builds
// Vumo::group::name, cannot name it and its row is written out.
constexpr auto colors = std::to_array<TokenEntry<TokenColor>>({
    VUMO_TOKEN(Ink, x1000),      VUMO_TOKEN(Ink, x950),
    VUMO_TOKEN(Ink, x900),       VUMO_TOKEN(Ink, x850),
    VUMO_TOKEN(Ink, x800),       VUMO_TOKEN(Ink, x700),
    VUMO_TOKEN(Ink, x600),       VUMO_TOKEN(Ink, x500),
    VUMO_TOKEN(Stone, x100),     VUMO_TOKEN(Stone, x200),
    VUMO_TOKEN(Stone, x300),     VUMO_TOKEN(Stone, x400),
    VUMO_TOKEN(Paper, x50),      VUMO_TOKEN(Paper, x100),
    VUMO_TOKEN(Paper, x200),     VUMO_TOKEN(Paper, x900),
    VUMO_TOKEN(Accent, x700),    VUMO_TOKEN(Accent, x600),
    VUMO_TOKEN(Accent, x500),    VUMO_TOKEN(Accent, x400),
    VUMO_TOKEN(Accent, x300),    VUMO_TOKEN(Accent, tint),
    VUMO_TOKEN(Accent, on),      VUMO_TOKEN(Semantic, sage),
    VUMO_TOKEN(Semantic, amber), VUMO_TOKEN(Semantic, oxblood),
    VUMO_TOKEN(Semantic, slate), {"", "contrastOutline", &Vumo::contrastOutline},
});

// The macro turns its argument into text as it stands, so the group reads "Type_" with the
// underscore, and code that matches groups has to compare with that.
constexpr auto fonts = std::to_array<TokenEntry<FontToken>>({
    VUMO_TOKEN(Type_, activityTitle),
    VUMO_TOKEN(Type_, activitySubtitle),
    VUMO_TOKEN(Type_, widgetHeader),
    VUMO_TOKEN(Type_, mediaTitle),
    VUMO_TOKEN(Type_, mediaArtist),
    VUMO_TOKEN(Type_, timerDigits),
    VUMO_TOKEN(Type_, numeric),
    VUMO_TOKEN(Type_, settingsSection),
    VUMO_TOKEN(Type_, settingsRow),
    VUMO_TOKEN(Type_, settingsFootnote),
});

// Radii and metrics are both plain doubles, so the compiler would accept a row in the wrong one of
// the two tables; only the group text would tell.
constexpr auto radii = std::to_array<TokenEntry<double>>({
    VUMO_TOKEN(Radius, notchTop),
    VUMO_TOKEN(Radius, notchBottomClosed),
    VUMO_TOKEN(Radius, notchBottomOpen),
    VUMO_TOKEN(Radius, notchBottomCard),
    VUMO_TOKEN(Radius, widgetCard),
    VUMO_TOKEN(Radius, button),
    VUMO_TOKEN(Radius, settingsCard),
    VUMO_TOKEN(Radius, trayThumbnail),
});

// to_array counts the rows itself, so a new metric needs just its line here. A misspelt name does
// not compile, because the macro also takes the token's address.
constexpr auto metrics = std::to_array<TokenEntry<double>>({
    VUMO_TOKEN(Metric, cellWidth),
    VUMO_TOKEN(Metric, cellGap),
    VUMO_TOKEN(Metric, activityHeight),
    VUMO_TOKEN(Metric, activityExpandedHeight),
    VUMO_TOKEN(Metric, peekHeight),
    VUMO_TOKEN(Metric, rudaHeight),
    VUMO_TOKEN(Metric, maxRudaWidth),
    VUMO_TOKEN(Metric, hoverInset),
    VUMO_TOKEN(Metric, rudaContentPadding),
    VUMO_TOKEN(Metric, canvasSideMargin),
    VUMO_TOKEN(Metric, canvasBottomMargin),
    VUMO_TOKEN(Metric, emptyCanvasHeight),
    VUMO_TOKEN(Metric, notchFlare),
    VUMO_TOKEN(Metric, contentInset),
    VUMO_TOKEN(Metric, peekExtraWidth),
    VUMO_TOKEN(Metric, ambientWingWidth),
    VUMO_TOKEN(Metric, ambientHeight),
    VUMO_TOKEN(Metric, ambientHoverExtraHeight),
    VUMO_TOKEN(Metric, ambientArtSide),
    VUMO_TOKEN(Metric, mediaCardExtraWidth),
    VUMO_TOKEN(Metric, mediaCardBodyHeight),
    VUMO_TOKEN(Metric, drawerMinExtraWidth),
    VUMO_TOKEN(Metric, drawerScreenMargin),
    VUMO_TOKEN(Metric, closedHoverExtraWidth),
    VUMO_TOKEN(Metric, closedHoverExtraHeight),
    VUMO_TOKEN(Metric, dropTargetExtraWidth),
    VUMO_TOKEN(Metric, dropTargetScreenMargin),
    VUMO_TOKEN(Metric, dropTargetHeight),
    VUMO_TOKEN(Metric, levelTrackWidth),
    VUMO_TOKEN(Metric, levelTrackHeight),
    VUMO_TOKEN(Metric, waveformBarWidth),
    VUMO_TOKEN(Metric, waveformBarSpacing),
    VUMO_TOKEN(Metric, waveformMaxHeight),
    VUMO_TOKEN(Metric, waveformMinHeight),
    VUMO_TOKEN(Metric, transportButtonWidth),
    VUMO_TOKEN(Metric, transportButtonHeight),
    VUMO_TOKEN(Metric, transportSpacing),
    VUMO_TOKEN(Metric, transportTrailingGap),
});

// Holds springs only; the element type rejects a motion of another type.
constexpr auto motions = std::to_array<TokenEntry<Spring>>({
    VUMO_TOKEN(Motion, open),
    VUMO_TOKEN(Motion, close),
    VUMO_TOKEN(Motion, activityIn),
    VUMO_TOKEN(Motion, activityOut),
    VUMO_TOKEN(Motion, morph),
    VUMO_TOKEN(Motion, hover),
});

#undef VUMO_TOKEN

} // namespace

// The spans returned here and below view static arrays, so they stay valid for the whole run and
// can be kept.
std::span<const TokenEntry<TokenColor>> colorTokens() {
    return colors;
}
std::span<const TokenEntry<FontToken>> fontTokens() {
    return fonts;
}
std::span<const TokenEntry<double>> radiusTokens() {
    return radii;
}
std::span<const TokenEntry<double>> metricTokens() {
    return metrics;
}
std::span<const TokenEntry<Spring>> motionTokens() {
    return motions;
}

} // namespace vumo::ui
