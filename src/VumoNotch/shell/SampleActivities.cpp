/*
 * Supplies invented activity payloads and a drawn picture, so that pills can be shown without a
 * real event behind them. make() takes the content for a kind from a table of samples, with a
 * generic one for the kinds that have none, and stamps it with an identifier and a time. The
 * picture is drawn separately by syntheticStrip(); the mirrored sample is tied to it by the shared
 * source identifier and by the strip's width and height.
 */
#include "VumoNotch/shell/SampleActivities.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>
#include <string>

namespace vumo::app::SampleActivities {

namespace {

using kit::ActivityKind;
using kit::ActivityPayloadFields;
using kit::ActivityPriority;
using kit::TintName;

// A sample built from the kind alone: its own symbol and title, queued, for four seconds.
ActivityPayloadFields plain(ActivityKind kind) {
    // The fields not named here, the dedupe key and the subtitle among them, keep their defaults.
    return {.kind = kind,
            .priority = ActivityPriority::queued,
            .leading = kit::glyph::Symbol{std::string(kit::symbol(kind))},
            .title = std::string(kit::displayName(kind)),
            .duration = 4};
}

ActivityPayloadFields fields(ActivityKind kind) {
    // There is no default label, so a compiler that checks switches over enums can point out a
    // kind added later. Until it gets a sample of its own, such a kind still ends in plain()
    // below.
    switch (kind) {
    case ActivityKind::sound:
        // Bar and percent values in these samples are written as fractions of one: 0.62 here, 0.87
        // for the earphones. The dedupe key is fixed, so two samples of this kind share it
        // although make() gives each its own identifier.
        return {.kind = kind,
                .priority = ActivityPriority::interrupt,
                .dedupeKey = "sound",
                .leading = kit::glyph::Symbol{"speaker.wave.2.fill"},
                .title = "MacBook Air Speakers",
                .trailing = kit::trailing::Bar{0.62},
                .duration = 1.5};
    case ActivityKind::display:
        return {.kind = kind,
                .priority = ActivityPriority::interrupt,
                .dedupeKey = "display",
                .leading = kit::glyph::Symbol{"sun.max.fill"},
                .title = "Built-in Display",
                .trailing = kit::trailing::Bar{0.8},
                .duration = 1.5};
    case ActivityKind::nowPlaying:
        return {.kind = kind,
                .priority = ActivityPriority::ambient,
                .dedupeKey = "np",
                .leading = kit::glyph::Symbol{"music.note"},
                .title = "Harbour Lights",
                .subtitle = "Mara Lind & The Quiet Hours",
                .trailing = kit::trailing::Waveform{true},
                .duration = 3};
    case ActivityKind::battery:
        return {.kind = kind,
                .priority = ActivityPriority::queued,
                .dedupeKey = "battery-charging",
                .leading = kit::glyph::SymbolTinted{"bolt.fill", TintName::sage},
                .title = "Charging",
                .subtitle = "1 hr 12 min to full",
                .trailing = kit::trailing::Percent{0.64},
                .duration = 5};
    case ActivityKind::connectivity:
        return {.kind = kind,
                .priority = ActivityPriority::queued,
                .dedupeKey = "bt-airpods",
                .leading = kit::glyph::Symbol{"airpods.gen3"},
                .title = "AirPods Pro",
                .subtitle = "Connected",
                .trailing = kit::trailing::Percent{0.87},
                .duration = 5};
    case ActivityKind::focus:
        return {.kind = kind,
                .priority = ActivityPriority::queued,
                .dedupeKey = "focus",
                .leading = kit::glyph::SymbolTinted{"moon.fill", TintName::slate},
                .title = "Focus",
                .subtitle = "Do Not Disturb on",
                .duration = 5};
    case ActivityKind::fileTray:
        return {.kind = kind,
                .priority = ActivityPriority::queued,
                .dedupeKey = "tray",
                .leading = kit::glyph::Symbol{"tray.fill"},
                .title = "3 files added",
                .trailing = kit::trailing::Text{"3"},
                .duration = 4};
    case ActivityKind::timerEnded:
        return {.kind = kind,
                .priority = ActivityPriority::interrupt,
                .dedupeKey = "timer",
                .leading = kit::glyph::SymbolTinted{"timer", TintName::amber},
                .title = "Timer finished",
                .subtitle = "Tea",
                .duration = 6};
    // The cast keeps the aspect from being an integer division: 128 / 24 is 5.33, not 5. The
    // glyph, the dedupe key and the press all use the same source identifier, so they have to
    // change together.
    case ActivityKind::mirroredActivity:
        // The strip's own aspect, so that the pill shows the whole synthetic picture.
        return {.kind = kind,
                .priority = ActivityPriority::queued,
                .dedupeKey = std::string("mirrored-") + demoSourceID,
                .leading = kit::glyph::Mirrored{demoSourceID, double(stripWidth) / stripHeight},
                .title = "Live Activity",
                .duration = 6,
                .interaction = kit::interaction::PressMenuExtra{demoSourceID}};
    // These kinds are listed by name to show that they are meant to use the generic sample.
    case ActivityKind::keyboardBacklight:
    case ActivityKind::calendar:
    case ActivityKind::update:
    case ActivityKind::download:
    case ActivityKind::screenshot:
    case ActivityKind::weather:
    case ActivityKind::idleLock:
        break;
    }
    return plain(kind);
}

// The picture is laid out with its origin at the bottom left, as the menu bar's strips are; this is
// the one place where it turns into the painter's top-left rows.
QRectF fromBottomLeft(double x, double y, double width, double height, double imageHeight) {
    // The y given is the distance from the picture's bottom to the shape's lower edge. For the bar
    // at scale 1, y 8 and height 8 in a picture 24 high give 24 - 8 - 8 = 8 as its top row.
    return {x, imageHeight - y - height, width, height};
}

} // namespace

kit::ActivityPayload make(kit::ActivityKind kind, kit::Date now) {
    return {kit::Uuid::random(), fields(kind), now};
}

std::optional<QImage> syntheticStrip(double scale) {
    // NaN compares false with everything, so `scale <= 0` alone would let it through.
    if (!std::isfinite(scale) || scale <= 0) {
        return std::nullopt;
    }
    // Sizes are rounded down to whole pixels: scale 2 gives 256 × 48, and scale 1.3 gives 166 × 31
    // from 166.4 × 31.2.
    const double widthPixels = std::floor(stripWidth * scale);
    const double heightPixels = std::floor(stripHeight * scale);
    constexpr double largest = std::numeric_limits<int>::max();
    // The check is made on doubles, because converting a double outside the range of int is
    // undefined. It also refuses pictures with no pixels: at scale 0.04 the width is 5 but the
    // height, 0.96, becomes 0.
    if (widthPixels < 1 || heightPixels < 1 || widthPixels > largest || heightPixels > largest) {
        return std::nullopt;
    }
    // A size whose bytes do not fit gives a null image rather than an allocation.
    QImage image(int(widthPixels), int(heightPixels), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) {
        return std::nullopt;
    }
    // A new QImage holds uninitialised bytes, which would show in the corners outside the capsule
    // and through its smoothed edge.
    image.fill(Qt::transparent);

    const double s = scale;
    // The real height after rounding, not 24 × scale, so that flipped positions are measured from
    // the picture's actual bottom row.
    const double h = image.height();
    const QColor green = QColor::fromRgbF(0.13f, 0.62f, 0.35f);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    painter.setBrush(QColor::fromRgbF(0.93f, 0.93f, 0.93f));
    // A radius of half the height makes both ends full half circles.
    painter.drawRoundedRect(QRectF(0, 0, image.width(), h), h * 0.5, h * 0.5);

    painter.setBrush(QColor::fromRgbF(0.15f, 0.15f, 0.15f));
    painter.drawRoundedRect(fromBottomLeft(14 * s, 8 * s, 44 * s, 8 * s, h), 2 * s, 2 * s);

    // At scale 1 this lies at x 82 to 116 and y 4 to 20, so its centre, which the text is placed
    // around, is at (99, 12).
    const QRectF outline = fromBottomLeft(82 * s, 4 * s, 34 * s, 16 * s, h);
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on the rectangle's edge, so half of its width, 0.75 points, falls
    // outside the outline.
    painter.setPen(QPen(green, 1.5 * s));
    painter.drawRoundedRect(outline, 8 * s, 8 * s);

    // The line is centred on its typographic box: ascent over descent, not its ink.
    QFont font = QGuiApplication::font();
    // QFont refuses a pixel size of zero or less. A tiny scale such as 0.042 still gives a picture
    // one pixel high, while 11 × 0.042 rounds to 0.
    font.setPixelSize(std::max(1, qRound(11 * s)));
    const QString text = QStringLiteral("16m");
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.ascent() + metrics.descent();
    const double x = outline.center().x() - metrics.horizontalAdvance(text) * 0.5;
    // drawText() takes the baseline, not the top. With a centre of 12, an ascent of 10 and a
    // descent of 3, the baseline is 12 + 6.5 - 3 = 15.5 and the box runs from 5.5 to 18.5.
    const double baseline = outline.center().y() + lineHeight * 0.5 - metrics.descent();
    painter.setFont(font);
    painter.setPen(green);
    painter.drawText(QPointF(x, baseline), text);
    // Painting ends before the return, which moves the image into the optional while the painter
    // is still in scope and would otherwise be active on it.
    painter.end();
    return image;
}

} // namespace vumo::app::SampleActivities
