/*
 * Runs small QML snippets against the UI module and checks the results against the C++ tokens,
 * curves and paths they should come from. The fixture installs the module on a scene's engine
 * together with a reduce-motion switch, which some tests flip while QML objects are alive. Value
 * checks read properties and call functions through Qt's meta-object system. Drawing checks grab
 * an image and compare its pixels with a path, a QPainter rendering or a second item in the same
 * view. Tests that loop over view sizes build a scene per case and install the module before
 * loading, because the import is resolved then.
 */
#include "ShapeProbe.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/motion/MotionCurve.h"
#include "VumoUI/qml/QmlModule.h"
#include "VumoUI/shape/NotchShape.h"
#include "VumoUI/symbols/SymbolCatalogue.h"
#include "VumoUI/text/FontTextMeasurer.h"
#include "VumoUI/tokens/Typography.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/QmlScene.h"

#include <QEasingCurve>
#include <QJSValue>
#include <QPainter>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vumo::ui {
namespace {

using kit::FixedReduceMotion;
using test::channelDistance;
using test::QmlScene;

// Members are built in declaration order and destroyed in reverse, so the reduce-motion switch
// exists before the engine is given it and outlives that engine. Swapping the two fields would
// break this.
class QmlModule : public testing::Test {
protected:
    QmlModule() { installQmlModule(scene.engine(), reduceMotion); }

    FixedReduceMotion reduceMotion;
    QmlScene scene;
};

// Maps a token table's group name to its QML property: one trailing underscore goes, then the
// first letter is lowered, so "Accent" gives "accent" and "Ink_" would give "ink". An empty group
// stays empty, which the probe's token() reads as a property directly on Vumo.
QString qmlGroup(std::string_view group) {
    QString name = QString::fromUtf8(group.data(), static_cast<qsizetype>(group.size()));
    if (name.endsWith('_')) {
        name.chop(1);
    }
    return name.isEmpty() ? name : name.left(1).toLower() + name.mid(1);
}

TEST_F(QmlModule, VumoSingletonCarriesEveryTokenOfTheTable) {
    QObject* probe = scene.create(R"(
        import QtQml
        import VumoUI
        QtObject {
            function token(group, name) { return group === "" ? Vumo[name] : Vumo[group][name] }
            function reduced(name) { return Vumo.respectingReduceMotion(Vumo.motion[name]) }
        }
    )");
    ASSERT_NE(probe, nullptr);
    // The QML functions have untyped parameters, which the meta-object system sees as QVariant.
    // Arguments and result must be passed as that type, or the call finds no matching method and
    // the result stays invalid.
    const auto token = [&](std::string_view group, std::string_view name) {
        QVariant result;
        QMetaObject::invokeMethod(probe, "token", Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, qmlGroup(group)),
                                  Q_ARG(QVariant, QString::fromUtf8(name.data(), name.size())));
        return result;
    };

    for (const auto& e : colorTokens()) {
        const QColor color = token(e.group, e.name).value<QColor>();
        SCOPED_TRACE(std::string(e.group) + "." + std::string(e.name));
        EXPECT_EQ(color.red(), e.value->red);
        EXPECT_EQ(color.green(), e.value->green);
        EXPECT_EQ(color.blue(), e.value->blue);
        // QColor keeps alpha in 16 bits, in steps of about 0.000015, so the tolerance absorbs that
        // rounding. An alpha cut to 8 bits could be off by up to 0.002 and may fail.
        EXPECT_NEAR(color.alphaF(), e.value->opacity, 1e-4);
    }
    // The two translucent tokens are their opaque siblings at low opacity.
    EXPECT_NEAR(token("Accent", "tint").value<QColor>().alphaF(), 0.12, 1e-4);
    EXPECT_EQ(token("Accent", "tint").value<QColor>().rgb(), token("Accent", "x500").value<QColor>().rgb());
    EXPECT_NEAR(token("", "contrastOutline").value<QColor>().alphaF(), 0.08, 1e-4);

    for (const auto& e : fontTokens()) {
        EXPECT_EQ(token(e.group, e.name).value<QFont>(), fontFor(*e.value)) << e.name;
    }
    for (const auto& table : {radiusTokens(), metricTokens()}) {
        for (const auto& e : table) {
            EXPECT_EQ(token(e.group, e.name).toDouble(), *e.value) << e.name;
        }
    }
    for (const auto& e : motionTokens()) {
        // Curve durations are in seconds while the QML map holds whole milliseconds, hence the
        // factor and the rounding: 0.4567 s is expected as 457.
        const MotionCurve expected = MotionCurve::spring(*e.value);
        const QVariantMap motion = token(e.group, e.name).toMap();
        EXPECT_EQ(motion.value("duration").toInt(), std::lround(expected.duration * 1000)) << e.name;
        EXPECT_EQ(motion.value("easing").value<QEasingCurve>(), expected.easing) << e.name;
        EXPECT_EQ(motion.value("response").toDouble(), e.value->response) << e.name;
    }

    // The reduce-motion rule is read at every call.
    const auto reducedDuration = [&](const char* name) {
        QVariant result;
        QMetaObject::invokeMethod(probe, "reduced", Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, QString(name)));
        return result.toMap().value("duration").toInt();
    };
    EXPECT_EQ(reducedDuration("open"), std::lround(MotionCurve::spring(Vumo::Motion::open).duration * 1000));
    reduceMotion.on = true;
    EXPECT_EQ(reducedDuration("open"), 200);
    EXPECT_EQ(reducedDuration("morph"), 200);
}

// Sizes of the closed notch, a narrow rectangle, the open drawer, and pills sized by the pill
// metrics with the real fonts.
TEST_F(QmlModule, NotchShapeFillsItsOutline) {
    struct Case {
        int width, height;
        double top, bottom;
        QString name;
    };
    std::vector<Case> cases{
        {200, 32, 6, 14, "notch-200x32"},
        {10, 32, 6, 14, "notch-10x32"},
        {640, 176, 6, 34, "notch-open-640x176"},
    };
    const FontTextMeasurer measurer;
    const ActivityMetrics metrics(measurer);
    const auto pill = [](kit::ActivityKind kind, kit::ActivityGlyph leading, std::optional<std::string> title,
                         std::optional<std::string> subtitle, kit::ActivityTrailing trailing) {
        return kit::ActivityPayload(kit::Uuid::random(), kind, kit::ActivityPriority::queued, std::nullopt,
                                    std::move(leading), std::move(title), std::move(subtitle),
                                    std::move(trailing), 2, std::nullopt, kit::Date());
    };
    const struct {
        const char* name;
        kit::ActivityPayload payload;
        bool expanded;
    } pills[] = {
        {"volume",
         pill(kit::ActivityKind::sound, kit::glyph::Symbol{"speaker.wave.2.fill"}, "Volume", std::nullopt,
              kit::trailing::Bar{0.5}),
         false},
        {"battery",
         pill(kit::ActivityKind::battery, kit::glyph::Symbol{"bolt.fill"}, "Charging", std::nullopt,
              kit::trailing::Percent{0.29}),
         false},
        {"now-playing",
         pill(kit::ActivityKind::nowPlaying, kit::glyph::Artwork{}, "A Long Song Title", "Artist",
              kit::trailing::Waveform{true}),
         true},
    };
    for (const auto& p : pills) {
        const int width = static_cast<int>(std::ceil(metrics.width(p.payload, p.expanded, 185, 0)));
        const double height =
            p.expanded ? Vumo::Metric::activityExpandedHeight : Vumo::Metric::activityHeight;
        cases.push_back({width, static_cast<int>(height), Vumo::Radius::notchTop,
                         p.expanded ? Vumo::Radius::notchBottomCard : Vumo::Radius::notchBottomClosed,
                         QStringLiteral("pill-%1-%2x%3").arg(p.name).arg(width).arg(height)});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QmlScene shot;
        installQmlModule(shot.engine(), reduceMotion);
        QQuickItem* item = shot.load(QStringLiteral(R"(
            import QtQuick
            import VumoUI
            NotchShape { topRadius: %1; bottomRadius: %2; fillColor: Vumo.ink.x1000 }
        )")
                                         .arg(c.top)
                                         .arg(c.bottom)
                                         .toUtf8(),
                                     QSize(c.width, c.height));
        ASSERT_NE(item, nullptr);
        const QImage image = shot.grab(c.name);
        const int inside =
            expectShapeMatches(image, NotchShape{c.top, c.bottom}.path(QRectF(0, 0, c.width, c.height)));
        // The flares take c.top on each side. At 10 wide with a radius of 6 they need 12, so no
        // pixel has a full pixel of solid shape around it and the count must be 0. At 200 wide a
        // body of 188 remains and the count must be above 0. One equality checks both directions.
        EXPECT_EQ(inside > 0, c.width > 2 * c.top) << "only flares fit in a narrow rectangle";
        // Clicks only land inside the outline.
        const QPainterPath path = NotchShape{c.top, c.bottom}.path(QRectF(0, 0, c.width, c.height));
        // The path itself is the reference for a bottom corner, the centre and a point by the top
        // left flare, so the narrow case needs no expectations of its own.
        for (const QPointF p :
             {QPointF(1, c.height - 1), QPointF(c.width / 2.0, c.height / 2.0), QPointF(7, 1)}) {
            EXPECT_EQ(item->contains(p), path.contains(p)) << p.x() << ", " << p.y();
        }
        // Stated outright too: if path and item both covered the whole rectangle, the comparison
        // above would still agree.
        EXPECT_FALSE(item->contains(QPointF(1, c.height - 1)));
    }
}

// Drawn from its pieces, the outline shows what painting it whole shows, stroked or not, within
// rounding; between pixels it still fills its outline without a seam.
TEST_F(QmlModule, NotchShapeDrawsWhatPaintingItWholeDraws) {
    const struct {
        double x, width, height, top, bottom, stroke;
        const char* name;
    } cases[] = {
        {0, 640, 176, 6, 34, 0, "notch-pieces-open"},
        {0, 640, 176, 6, 34, 1, "notch-pieces-open-outlined"},
        {0, 200, 32, 6, 14, 1, "notch-pieces-closed-outlined"},
        {0.5, 300.5, 31.5, 6, 14, 0, "notch-pieces-between-pixels"},
    };
    const QColor outline(255, 128, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlScene shot;
        installQmlModule(shot.engine(), reduceMotion);
        // Two spare columns and rows let paint that leaks past the item show up in the grab. An x
        // of 0.5 and a width of 300.5 end at 301, which makes 303 columns; a height of 31.5 makes
        // 34 rows.
        const QSize size(static_cast<int>(std::ceil(c.x + c.width)) + 2,
                         static_cast<int>(std::ceil(c.height)) + 2);
        // The shape is a child of the root so that it can keep a fractional position and size
        // inside a view of whole pixels.
        QQuickItem* item = shot.load(QStringLiteral(R"(
            import QtQuick
            import VumoUI
            Item {
                NotchShape {
                    x: %1; width: %2; height: %3; topRadius: %4; bottomRadius: %5
                    fillColor: "black"; strokeColor: "%6"; strokeWidth: %7
                }
            }
        )")
                                         .arg(c.x)
                                         .arg(c.width)
                                         .arg(c.height)
                                         .arg(c.top)
                                         .arg(c.bottom)
                                         .arg(outline.name())
                                         .arg(c.stroke)
                                         .toUtf8(),
                                     size);
        ASSERT_NE(item, nullptr);
        const QImage image = shot.grab(c.name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRectF rect(0, 0, c.width, c.height);
        const QPainterPath path = NotchShape{c.top, c.bottom}.path(rect);
        // At x = 0.5 the edges fall between pixels, where two renderers may antialias differently,
        // so the pixel by pixel comparison gives way to the looser probe. It leaves edge pixels
        // open but still wants every pixel well inside to be opaque, which a seam would break. The
        // path starts at the origin and is shifted to the item's place.
        if (c.x != std::floor(c.x)) {
            expectShapeMatches(image, path.translated(c.x, 0));
            continue;
        }
        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // Painting ends with this block, so the painter has let go of the image before its
            // pixels are read.
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(c.x, 0);
            // A stroke straddles its path, so half of a 1 pixel line along the rectangle's border
            // lies outside. The clip cuts that half off, which means the item too must draw
            // nothing beyond its bounds.
            painter.setClipRect(rect);
            painter.fillPath(path, Qt::black);
            if (c.stroke > 0) {
                painter.strokePath(path, QPen(outline, c.stroke));
            }
        }
        int different = 0;
        std::string first;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                const int most =
                    std::max(channelDistance(a, QColor::fromRgba(b)), std::abs(qAlpha(a) - qAlpha(b)));
                // A curve stroked at another offset rounds its antialiasing a little differently.
                if (most > 6 && ++different <= 3) {
                    // Only the first three positions are listed, but the condition has already
                    // counted the pixel, so the total stays complete.
                    first += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
        EXPECT_EQ(different, 0) << "pixels unlike the painted outline, first:" << first;
    }
}

// The fade shows what a Rectangle with the same gradient showed, faded in with the view or not.
TEST_F(QmlModule, EdgeFadeDrawsWhatItsGradientDrew) {
    // The two fades are given as fractions of the height: 0.3 of 90 rows is 27 at each end, with
    // 36 clear rows between. A 0 means no fade at that end.
    const struct {
        int height;
        double top, bottom, opacity;
        const char* name;
    } cases[] = {
        {48, 0, 1, 1, "edge-fade-bottom"},
        {90, 0.3, 0.3, 1, "edge-fade-both"},
        {90, 0.3, 0.3, 0.45, "edge-fade-both-fading-in"},
        {31, 1, 0, 0.8, "edge-fade-top"},
    };
    constexpr int width = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlScene shot;
        installQmlModule(shot.engine(), reduceMotion);
        // The Rectangle fills the left half and the fade the right, under one opacity. A fade of 0
        // puts two stops at the same end, so the outer one has to be clear as well or a tinted
        // edge would remain. The clear colour is the tint with alpha 0, not transparent black, so
        // the blend does not darken. Each arg call fills the lowest numbered marker left, so the
        // calls must follow the numbers: opacity is %4, before the bottom fade, %5.
        QQuickItem* item = shot.load(QStringLiteral(R"(
            import QtQuick
            import VumoUI
            Item {
                opacity: %4
                readonly property color tint: "#3366cc"
                readonly property color clear: Qt.rgba(tint.r, tint.g, tint.b, 0)
                Rectangle {
                    width: %1; height: %2
                    gradient: Gradient {
                        GradientStop { position: 0; color: %3 > 0 ? tint : clear }
                        GradientStop { position: %3; color: clear }
                        GradientStop { position: 1 - %5; color: clear }
                        GradientStop { position: 1; color: %5 > 0 ? tint : clear }
                    }
                }
                EdgeFade { x: %1; width: %1; height: %2; color: tint; topFade: %3; bottomFade: %5 }
            }
        )")
                                         .arg(width)
                                         .arg(c.height)
                                         .arg(c.top)
                                         .arg(c.opacity)
                                         .arg(c.bottom)
                                         .toUtf8(),
                                     QSize(2 * width, c.height));
        ASSERT_NE(item, nullptr);
        const QImage image = shot.grab(c.name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int different = 0;
        int tinted = 0;
        std::string first;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb gradient = image.pixel(x, y);
                const QRgb fade = image.pixel(width + x, y);
                tinted += qAlpha(fade) > 128 ? 1 : 0;
                const int most = std::max(
                    {std::abs(qRed(fade) - qRed(gradient)), std::abs(qGreen(fade) - qGreen(gradient)),
                     std::abs(qBlue(fade) - qBlue(gradient)), std::abs(qAlpha(fade) - qAlpha(gradient))});
                if (most > 3 && ++different <= 3) {
                    first += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
        EXPECT_EQ(different, 0) << "pixels unlike the gradient's, first:" << first;
        EXPECT_GT(tinted, 0) << "the fade shows its colour at its edge";
    }
}

TEST_F(QmlModule, SymbolDrawsTheGlyphOrTheFallback) {
    QQuickItem* row = scene.load(R"(
        import QtQuick
        import VumoUI
        Row {
            property alias known: known
            property alias unknown: unknown
            Symbol { id: known; name: "bolt.fill"; size: 24; width: 32; height: 32 }
            Symbol { id: unknown; name: "no.such.symbol"; size: 24; width: 32; height: 32 }
        }
    )",
                                 QSize(64, 32));
    ASSERT_NE(row, nullptr);
    auto* known = row->property("known").value<QQuickItem*>();
    auto* unknown = row->property("unknown").value<QQuickItem*>();
    EXPECT_EQ(known->property("text").toString(), SymbolCatalogue::glyph("bolt.fill"));
    // The catalogue also answers for a name it does not know, and the item must show that same
    // fallback, whichever glyph it is.
    EXPECT_EQ(unknown->property("text").toString(), SymbolCatalogue::glyph("no.such.symbol"));
    EXPECT_EQ(known->property("font").value<QFont>().family(), SymbolCatalogue::fontFamily);

    const QImage image = scene.grab("symbols");
    // Counts the pixels more than half opaque in the 32 by 32 cell starting at column left. The
    // row puts the second symbol right after the first, so the cells start at 0 and 32. Each has
    // 1024 pixels, of which more than 40 must be inked.
    const auto inkIn = [&](int left) {
        int count = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = left; x < left + 32; ++x) {
                count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            }
        }
        return count;
    };
    // Both glyphs are drawn, and they differ (a missing font would draw two empty boxes alike).
    EXPECT_GT(inkIn(0), 40);
    EXPECT_GT(inkIn(32), 40);
    EXPECT_NE(image.copy(0, 0, 32, 32), image.copy(32, 0, 32, 32));
}

TEST_F(QmlModule, MotionAnimationTakesTheShortEaseWhenMotionIsReduced) {
    QObject* animation = scene.create(R"(
        import QtQuick
        import VumoUI
        MotionAnimation { motion: Vumo.motion.open; property real value: 0; property: "value"; target: this }
    )");
    ASSERT_NE(animation, nullptr);
    animation->setProperty("target", QVariant::fromValue(animation));
    // Duration is read straight after the call, without waiting for the animation to play, so run
    // has to set it before it returns.
    QMetaObject::invokeMethod(animation, "run", Q_ARG(QVariant, 1.0));
    EXPECT_EQ(animation->property("duration").toInt(),
              std::lround(MotionCurve::spring(Vumo::Motion::open).duration * 1000));
    // Flipped between two runs of one object: a timing chosen once at creation would still give
    // the spring's duration below.
    reduceMotion.on = true;
    QMetaObject::invokeMethod(animation, "run", Q_ARG(QVariant, 0.0));
    EXPECT_EQ(animation->property("duration").toInt(), 200);
    // Curves are made from seconds, so 0.2 here matches the 200 ms above.
    EXPECT_EQ(animation->property("easing").value<QEasingCurve>(), MotionCurve::easeInOut(0.2).easing);
}

} // namespace
} // namespace vumo::ui
