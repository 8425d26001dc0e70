/*
 * Renders NotchBuddyView from QML and compares the picture with the frames HangingBuddy computes
 * for the same state, so drawing and geometry cannot drift apart. For each still picture the
 * expected frames are moved to the tie point and turned into two paths, one that must be solid and
 * one that bounds where anything may be drawn. The remaining tests read properties of the view and
 * its canvas while the host changes them, and one replaces the animation clock to follow the swing
 * in exact steps.
 */
#include "ShapeProbe.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoUI/buddy/HangingBuddy.h"
#include "VumoUI/qml/QmlModule.h"
#include "support/QmlScene.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QPolygonF>
#include <QQuickItem>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

namespace vumo::ui {
namespace {

using kit::FixedReduceMotion;
using test::QmlScene;

// The buddy and mood strings serve three times: in the QML text, as raw values parsed into the
// enums, and in the picture's name.
struct Shot {
    const char* buddy;
    const char* mood;
    bool alert;
    bool sign;
};

// What must be solid: the plain round and square parts of each drawn character, in its own frame
// (the full outlines are checked point by point in the shapes' own tests).
QPainterPath solidParts(kit::NotchBuddy buddy) {
    QPainterPath path;
    // The parts overlap, as the spider's two ellipses do between y 10 and 15; the default odd-even
    // rule would turn such an overlap into a hole.
    path.setFillRule(Qt::WindingFill);
    switch (buddy) {
    case kit::NotchBuddy::spider:
        path.addEllipse(QRectF(20, 10, 26, 26));
        path.addEllipse(QRectF(33 - 8.5, 0, 17, 15));
        break;
    case kit::NotchBuddy::cat:
        path.addEllipse(QRectF(31 - 18, 17, 36, 31));
        path.addEllipse(QRectF(31 - 13, 42, 26, 30));
        path.addRoundedRect(QRectF(31 - 26.5, 0, 13, 11), 5.5, 5.5);
        break;
    case kit::NotchBuddy::astronaut:
        path.addEllipse(QRectF(25 - 15, 0, 30, 30));
        path.addRoundedRect(QRectF(25 - 11, 27, 22, 26), 8, 8);
        break;
    case kit::NotchBuddy::custom:
        break; // the emoji's shape is the font's
    }
    return path;
}

// Animation time that moves only when the test says, frame by frame.
class ManualAnimationDriver : public QAnimationDriver {
public:
    void run(int milliseconds) {
        // Animations that started join the timer only once the event loop has turned.
        QCoreApplication::processEvents();
        // Time moves in frames of 10 ms, so a length that is no multiple of 10 is rounded up: 25
        // runs 30 ms.
        for (int t = 0; t < milliseconds; t += 10) {
            // The counter moves first because advance() makes the animations read elapsed().
            m_elapsed += 10;
            advance();
        }
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

QString shotName(const Shot& s) {
    // Gives each combination its own name, for example "buddy-cat-asleep-alert" or
    // "buddy-spider-idle-sign".
    return QStringLiteral("buddy-%1-%2%3%4")
        .arg(s.buddy, s.mood, s.alert ? "-alert" : "", s.sign ? "-sign" : "");
}

TEST(NotchBuddyView, CharactersHangWhereTheirGeometryIs) {
    const Shot shots[] = {
        {"spider", "idle", false, false},      {"spider", "idle", false, true},
        {"spider", "asleep", false, false},    {"spider", "idle", true, false},
        {"cat", "idle", false, false},         {"cat", "idle", false, true},
        {"cat", "asleep", true, false},        {"cat", "tired", false, false},
        {"astronaut", "idle", false, false},   {"astronaut", "idle", false, true},
        {"astronaut", "asleep", false, false}, {"astronaut", "charged", true, false},
        {"custom", "idle", false, false},      {"custom", "listening", false, true},
    };
    const FixedReduceMotion reduceMotion(false);
    for (const Shot& s : shots) {
        SCOPED_TRACE(shotName(s).toStdString());
        QmlScene scene;
        installQmlModule(scene.engine(), reduceMotion);
        // The sign hangs below the character and is up to 210 wide, so it needs the larger scene.
        const QSize size = s.sign ? QSize(236, 208) : QSize(132, 132);
        QQuickItem* view =
            scene.load(QStringLiteral(R"(
            import QtQuick
            import VumoUI
            NotchBuddyView {
                buddy: "%1"; mood: "%2"; alert: %3; reduceMotion: true
                nudge: %4 ? ({ symbol: "drop.fill", text: "Drink some water", duration: 6 }) : null
            }
        )")
                           .arg(s.buddy, s.mood, s.alert ? "true" : "false", s.sign ? "true" : "false")
                           .toUtf8(),
                       size);
        ASSERT_NE(view, nullptr);
        const QImage image = scene.grab(shotName(s));

        HangingBuddy hanging;
        // The table must hold valid raw values, since both results are dereferenced directly.
        hanging.buddy = *kit::fromRawValue<kit::NotchBuddy>(s.buddy);
        hanging.mood = *kit::fromRawValue<kit::BuddyMood>(s.mood);
        if (s.sign) {
            hanging.nudge = kit::BuddyNudge{"drop.fill", "Drink some water", 6};
        }
        // Tied in the middle, hopping 7 up while alerted; the character rests 3 down (the bob).
        const QPointF tie(size.width() / 2.0, s.alert ? -7 : 0);
        // The thread is moved by the tie alone, the character by the bob as well. An idle spider
        // in the 132 wide scene has its tie at (66, 0), so its frame starts at (33, 49).
        const QRectF character = hanging.characterFrame().translated(tie + QPointF(0, 3));
        // A tired buddy leans 9° about the top centre of its character.
        const double tilt = hanging.mood == kit::BuddyMood::tired ? 9 : 0;
        // QTransform applies the last call first: the pivot moves to the origin, the rotation
        // happens there, and the pivot moves back.
        const QTransform lean = QTransform()
                                    .translate(tie.x(), character.top())
                                    .rotate(tilt)
                                    .translate(-tie.x(), -character.top());

        QPainterPath covered;
        covered.setFillRule(Qt::WindingFill);
        // The margin is added before the transform, so it leans along with the rectangle. The
        // rectangles may overlap, which the winding fill keeps covered.
        const auto cover = [&](const QRectF& r, double margin, const QTransform& transform = {}) {
            covered.addPolygon(transform.map(QPolygonF(r.adjusted(-margin, -margin, margin, margin))));
            covered.closeSubpath();
        };
        if (const auto thread = hanging.threadFrame()) {
            cover(thread->translated(tie), 3);
        }
        cover(character, 6, lean);
        if (const auto prop = hanging.propFrame()) {
            // The prop bobs and leans with the character, about the same pivot.
            cover(prop->translated(tie + QPointF(0, 3)), 6, lean);
        }
        if (const auto sign = hanging.signFrame(size.width())) {
            // The sign does not lean. Its area is stretched 3 further down and then widened by 16
            // on all sides.
            cover(sign->translated(tie).adjusted(0, 0, 0, 3), 16);
        }
        // The parts are in the character's own frame, so they are first moved to its corner and
        // then leaned about the pivot, which is in scene coordinates.
        const QPainterPath solid = lean.map(solidParts(hanging.buddy).translated(character.topLeft()));
        const int inside = expectPixels(image, solid, covered);
        // Guards against a comparison that looked at no solid pixel. The custom buddy is the
        // exception, as its solid path is empty.
        EXPECT_EQ(inside > 0, hanging.buddy != kit::NotchBuddy::custom);

        // The thread runs down the middle; the cat hangs on without one.
        const int threadAlpha = qAlpha(image.pixel(size.width() / 2, s.alert ? 1 : 8));
        // The sampled row is 8, or 1 when the hop has lifted everything by 7, so it is the same
        // point of the buddy both times. For the cat this column passes between the paws.
        if (hanging.buddy == kit::NotchBuddy::cat) {
            EXPECT_LT(threadAlpha, 5);
        } else {
            EXPECT_GT(threadAlpha, 200);
        }
        // Something is drawn inside every character's frame, the emoji included.
        int drawn = 0;
        // For the custom buddy this count is the proof that something was drawn. The frame has to
        // lie inside the image: the alerted cat's top is at 5 - 7 + 3 = 1.
        for (int y = static_cast<int>(character.top()); y < static_cast<int>(character.bottom()); ++y) {
            for (int x = static_cast<int>(character.left()); x < static_cast<int>(character.right()); ++x) {
                drawn += qAlpha(image.pixel(x, y)) > 200 ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 100);
    }
}

TEST(NotchBuddyView, ThreadIsTiedAtTheAnchor) {
    const FixedReduceMotion reduceMotion(false);
    for (const char* anchor : {"30", "undefined"}) {
        SCOPED_TRACE(anchor);
        QmlScene scene;
        installQmlModule(scene.engine(), reduceMotion);
        ASSERT_NE(scene.load(QStringLiteral(R"(
            import QtQuick
            import VumoUI
            NotchBuddyView { buddy: "astronaut"; reduceMotion: true; anchorX: %1 }
        )")
                                 .arg(anchor)
                                 .toUtf8(),
                             QSize(132, 132)),
                  nullptr);
        const QImage image = scene.grab(QStringLiteral("buddy-anchor-%1").arg(anchor));
        // An undefined anchor falls back to the middle of the 132 wide scene, x 66.
        const int tie = QByteArray(anchor) == "30" ? 30 : 66;
        const int other = tie == 30 ? 66 : 30;
        // Row 10 lies above the astronaut, whose frame starts at 34 + 3, so the thread alone can
        // colour it. The other column must be clear, or a thread at both places would pass.
        EXPECT_GT(qAlpha(image.pixel(tie, 10)), 200);
        EXPECT_LT(qAlpha(image.pixel(other, 10)), 5);
    }
}

// Every change the host makes starts its animation without a QML warning, with and without the
// desktop's reduce-motion setting.
TEST(NotchBuddyView, ChangesAnimate) {
    for (const bool desktopReducesMotion : {false, true}) {
        SCOPED_TRACE(desktopReducesMotion);
        const FixedReduceMotion reduceMotion(desktopReducesMotion);
        QmlScene scene;
        installQmlModule(scene.engine(), reduceMotion);
        QQuickItem* view = scene.load(R"(
            import QtQuick
            import VumoUI
            NotchBuddyView { buddy: "cat" }
        )",
                                      QSize(236, 208));
        ASSERT_NE(view, nullptr);
        // The view's first child item holds the swing, signShown and propMood; value(0) gives null
        // when there are no children, which the assertion catches.
        auto* canvas = view->childItems().value(0);
        ASSERT_NE(canvas, nullptr);
        // The cat swings 2.5° to each side, one sweep per 3.4 s.
        EXPECT_EQ(view->property("amplitude").toDouble(), 2.5);
        EXPECT_EQ(view->property("period").toDouble(), 3.4);
        EXPECT_LE(std::abs(canvas->property("swing").toDouble()), 2.5);
        view->setProperty("alert", true);
        view->setProperty("mood", "listening");
        // The nudge is handed over as a map with the same keys as the QML object, and an invalid
        // QVariant takes it away again below.
        view->setProperty(
            "nudge", QVariantMap{{"symbol", "cup.and.saucer.fill"}, {"text", "Break time"}, {"duration", 9}});
        EXPECT_TRUE(canvas->property("signShown").toBool());
        EXPECT_EQ(canvas->property("propMood").toString(), "listening");
        view->setProperty("mood", "idle");
        view->setProperty("nudge", QVariant());
        view->setProperty("alert", false);
        // The prop and the sign stay while they fade out.
        EXPECT_EQ(canvas->property("propMood").toString(), "listening");
        EXPECT_TRUE(canvas->property("signShown").toBool());
        // Rendering with the changes still under way lets the scene draw the half-faded prop and
        // sign too.
        scene.grab(QStringLiteral("buddy-changing-%1").arg(desktopReducesMotion ? "reduced" : "full"));
    }
}

// A new character swings at once with its own amplitude and period, whichever one came before.
TEST(NotchBuddyView, CharacterChangeRestartsTheSwingWithItsOwnPendulum) {
    ManualAnimationDriver time;
    // Installed before the scene loads, so the view's animations run on this clock from the start.
    // Being declared first, the driver also outlives the scene.
    time.install();
    const FixedReduceMotion reduceMotion(false);
    QmlScene scene;
    installQmlModule(scene.engine(), reduceMotion);
    QQuickItem* view = scene.load(R"(
        import QtQuick
        import VumoUI
        NotchBuddyView { buddy: "spider" }
    )",
                                  QSize(236, 208));
    ASSERT_NE(view, nullptr);
    // Lets the spider get part of the way through its swing, so the first change interrupts a
    // running animation.
    time.run(1000);
    struct Step {
        const char* buddy;
        double degrees;
        double period;
    };
    // The list ends with the spider, so returning to the first character is covered as well, and
    // each step differs from the buddy before it.
    for (const Step& step : {Step{"cat", 2.5, 3.4}, Step{"astronaut", 5, 3.9}, Step{"spider", 7, 2.6}}) {
        SCOPED_TRACE(step.buddy);
        view->setProperty("buddy", step.buddy);
        EXPECT_EQ(view->property("amplitude").toDouble(), step.degrees);
        EXPECT_EQ(view->property("period").toDouble(), step.period);
        // From one side to the other in one period, never beyond either side.
        double widest = 0;
        const int sweep = static_cast<int>(step.period * 1000);
        // The cat's sweep of 3400 ms is 34 rounds of 100 ms, and the angle is sampled after each
        // round.
        for (int t = 0; t < sweep; t += 100) {
            time.run(100);
            widest = std::max(widest, std::abs(view->property("swingAngle").toDouble()));
        }
        EXPECT_LE(widest, step.degrees + 1e-9);
        // One full sweep after the change the angle is at its positive limit, which holds only if
        // the swing began anew at the change. A swing carried over from the earlier buddy would be
        // somewhere else by now.
        EXPECT_NEAR(view->property("swingAngle").toDouble(), step.degrees, 0.05);
    }
    scene.grab("buddy-character-changed");
}

} // namespace
} // namespace vumo::ui
