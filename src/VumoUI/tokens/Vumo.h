#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <span>
#include <string_view>

namespace vumo::ui {

// A colour of the design: sRGB bytes as written in hex, each channel byte / 255, with an opacity.
struct TokenColor {
    constexpr TokenColor(std::uint32_t rgb, double alpha = 1.0)
        : red(static_cast<std::uint8_t>(rgb >> 16)), green(static_cast<std::uint8_t>(rgb >> 8)),
          blue(static_cast<std::uint8_t>(rgb)), opacity(alpha) {}
    constexpr TokenColor withOpacity(double alpha) const {
        return TokenColor((std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue, alpha);
    }
    QColor toQColor() const;

    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    double opacity;
};

enum class FontDesign { standard, rounded, monospaced };

// Sizes are in the view's logical pixels (one point of the design is one logical pixel).
struct FontToken {
    double size;
    QFont::Weight weight;
    FontDesign design = FontDesign::standard;
    bool monospacedDigits = false;
};

// A spring given as the period of its undamped oscillation and its damping fraction.
struct Spring {
    double response;
    double dampingFraction;
    double blendDuration = 0;
};

// The design tokens every view draws with.
namespace Vumo {

namespace Ink {
inline constexpr TokenColor x1000{0x000000};
inline constexpr TokenColor x950{0x0B0A09};
inline constexpr TokenColor x900{0x131110};
inline constexpr TokenColor x850{0x1A1817};
inline constexpr TokenColor x800{0x221F1D};
inline constexpr TokenColor x700{0x2E2A27};
inline constexpr TokenColor x600{0x3D3835};
inline constexpr TokenColor x500{0x55504B};
} // namespace Ink

namespace Stone {
inline constexpr TokenColor x100{0xEFEAE3};
inline constexpr TokenColor x200{0xCFC8BF};
inline constexpr TokenColor x300{0xA8A099};
inline constexpr TokenColor x400{0x7B736C};
} // namespace Stone

namespace Paper {
inline constexpr TokenColor x50{0xFAF7F2};
inline constexpr TokenColor x100{0xF2EDE5};
inline constexpr TokenColor x200{0xE4DDD2};
inline constexpr TokenColor x900{0x211E1B};
} // namespace Paper

namespace Accent {
inline constexpr TokenColor x700{0x9A948A};
inline constexpr TokenColor x600{0xD6CFC2};
inline constexpr TokenColor x500{0xEDE6DA};
inline constexpr TokenColor x400{0xFFFAF2};
inline constexpr TokenColor x300{0xFFFDF8};
inline constexpr TokenColor tint = x500.withOpacity(0.12);
// Content drawn on the accent.
inline constexpr TokenColor on = Ink::x1000;
} // namespace Accent

namespace Semantic {
inline constexpr TokenColor sage{0x6F8A62};
inline constexpr TokenColor amber{0xB08641};
inline constexpr TokenColor oxblood{0x8E3A37};
inline constexpr TokenColor slate{0x64707E};
} // namespace Semantic

inline constexpr TokenColor contrastOutline = Stone::x100.withOpacity(0.08);

namespace Type_ {
inline constexpr FontToken activityTitle{13, QFont::DemiBold};
inline constexpr FontToken activitySubtitle{11, QFont::Normal};
inline constexpr FontToken widgetHeader{11, QFont::DemiBold};
inline constexpr FontToken mediaTitle{14, QFont::DemiBold};
inline constexpr FontToken mediaArtist{12, QFont::Normal};
inline constexpr FontToken timerDigits{34, QFont::Medium, FontDesign::rounded, true};
inline constexpr FontToken numeric{11, QFont::Medium, FontDesign::monospaced};
inline constexpr FontToken settingsSection{11, QFont::DemiBold};
inline constexpr FontToken settingsRow{13, QFont::Normal};
inline constexpr FontToken settingsFootnote{11, QFont::Normal};
} // namespace Type_

namespace Radius {
inline constexpr double notchTop = 6;
inline constexpr double notchBottomClosed = 14;
inline constexpr double notchBottomOpen = 34;
inline constexpr double notchBottomCard = 26;
inline constexpr double widgetCard = 12;
inline constexpr double button = 8;
inline constexpr double settingsCard = 16;
inline constexpr double trayThumbnail = 8;
} // namespace Radius

namespace Metric {
inline constexpr double cellWidth = 54;
inline constexpr double cellGap = 22;
inline constexpr double activityHeight = 32;
inline constexpr double activityExpandedHeight = 48;
inline constexpr double peekHeight = 20;
inline constexpr double rudaHeight = 176;
inline constexpr double maxRudaWidth = 1100;
inline constexpr double hoverInset = 6;
inline constexpr double rudaContentPadding = 18;
// The window canvas leaves this much room around the drawn notch, left and right and below; with
// nothing drawn it keeps a sliver of the notch's width this high.
inline constexpr double canvasSideMargin = 12;
inline constexpr double canvasBottomMargin = 6;
inline constexpr double emptyCanvasHeight = 4;
// Each top corner of the outline flares this far outward.
inline constexpr double notchFlare = 6;
// Between the outline's edge and its content, added to the user's content padding.
inline constexpr double contentInset = 6;
// The states' content sizes, grown from the screen's notch.
inline constexpr double peekExtraWidth = 200;
inline constexpr double ambientWingWidth = 46;
inline constexpr double ambientHeight = 30;
inline constexpr double ambientHoverExtraHeight = 50;
inline constexpr double ambientArtSide = 26;
inline constexpr double mediaCardExtraWidth = 192;
inline constexpr double mediaCardBodyHeight = 140;
inline constexpr double drawerMinExtraWidth = 372;
inline constexpr double drawerScreenMargin = 80;
inline constexpr double closedHoverExtraWidth = 14;
inline constexpr double closedHoverExtraHeight = 6;
inline constexpr double dropTargetExtraWidth = 520;
inline constexpr double dropTargetScreenMargin = 40;
inline constexpr double dropTargetHeight = 150;
// A pill's accessories.
inline constexpr double levelTrackWidth = 92;
inline constexpr double levelTrackHeight = 4;
inline constexpr double waveformBarWidth = 2.5;
inline constexpr double waveformBarSpacing = 2.5;
inline constexpr double waveformMaxHeight = 14;
inline constexpr double waveformMinHeight = 3;
inline constexpr double transportButtonWidth = 24;
inline constexpr double transportButtonHeight = 22;
inline constexpr double transportSpacing = 4;
inline constexpr double transportTrailingGap = 12;
} // namespace Metric

namespace Motion {
inline constexpr Spring open{0.42, 0.78};
inline constexpr Spring close{0.34, 0.86};
inline constexpr Spring activityIn{0.36, 0.72};
inline constexpr Spring activityOut{0.28, 0.90};
inline constexpr Spring morph{0.32, 0.85};
inline constexpr Spring hover{0.25, 0.85};
} // namespace Motion

} // namespace Vumo

// Every token by group and name, for the QML side, which is built from these entries alone.
// An empty group means the token sits directly in Vumo.
template <typename T>
struct TokenEntry {
    std::string_view group;
    std::string_view name;
    const T* value;
};

std::span<const TokenEntry<TokenColor>> colorTokens();
std::span<const TokenEntry<FontToken>> fontTokens();
std::span<const TokenEntry<double>> radiusTokens();
std::span<const TokenEntry<double>> metricTokens();
std::span<const TokenEntry<Spring>> motionTokens();

} // namespace vumo::ui
