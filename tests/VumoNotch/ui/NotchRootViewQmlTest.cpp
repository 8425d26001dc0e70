#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

namespace vumo::app {
namespace {

using kit::NotchEvent;
using kit::NotchState;

// The notch's root view in a window as wide as the notch's canvas, over a real view model; motion is
// reduced so that every change settles within 0.2 s.
class NotchRootView : public NotchSurfaceFixture {
protected:
    NotchRootView() : NotchRootView(notchedScreen()) {}
    explicit NotchRootView(const services::NotchGeometry& geometry) : reduceMotion(true) {
        installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
        model = makeModel(geometry);
        presenter = std::make_unique<NotchRootPresenter>(*model);
        scene.engine().rootContext()->setContextProperty("testPresenter", presenter.get());
        root = scene.load("import VumoNotch\nNotchRootView { presenter: testPresenter }", QSize(900, 260));
    }

    // Runs the event loop until the drawn outline has reached the presenter's size.
    void settle() {
        QQuickItem* surface = root->childItems().value(0);
        ASSERT_NE(surface, nullptr);
        test::waitUntil([&] {
            return surface->width() == presenter->surfaceWidth() &&
                   surface->height() == presenter->surfaceHeight();
        });
        EXPECT_EQ(surface->width(), presenter->surfaceWidth());
        EXPECT_EQ(surface->height(), presenter->surfaceHeight());
    }

    // The black outline's horizontal extent on the row `y`.
    std::pair<int, int> blackSpan(const QImage& shot, int y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qAlpha(p) > 250 && qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) < 30) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        return {left, right};
    }

    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<NotchRootPresenter> presenter;
    // Goes first, while the view's presenter still lives.
    test::QmlScene scene;
    QQuickItem* root = nullptr;
};

TEST_F(NotchRootView, OutlineTakesTheModelsSizeForEachState) {
    ASSERT_NE(root, nullptr);
    const auto sound =
        kit::ActivityPayload(kit::Uuid(), kit::ActivityKind::sound, kit::ActivityPriority::interrupt,
                             std::nullopt, kit::glyph::Symbol{"speaker.wave.2.fill"}, std::nullopt,
                             std::nullopt, kit::trailing::Bar{0.5}, 1.5, std::nullopt, kit::Date());
    struct Step {
        const char* name;
        NotchEvent event;
    };
    const Step steps[] = {
        {"closed", NotchEvent::forceClose()},
        {"sound", NotchEvent::activityArrived(sound)},
        {"open", NotchEvent::click()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        model->send(step.event);
        settle();
        const kit::Size size = model->contentSize(model->state());
        const QImage shot = scene.grab(QString("root-") + step.name);
        // Between the flares the body is exactly the content width, centred in the window.
        const auto [left, right] = blackSpan(shot, static_cast<int>(size.height / 2));
        EXPECT_NEAR(right - left + 1, size.width, 1.5);
        EXPECT_NEAR((left + right + 1) / 2.0, 450, 1.5);
        EXPECT_EQ(blackSpan(shot, static_cast<int>(size.height) + 1).first, -1);
    }
}

TEST_F(NotchRootView, PointerCountsOnlyInsideTheDrawnOutline) {
    ASSERT_NE(root, nullptr);
    const kit::Size size = model->contentSize(model->state());
    QQuickWindow* window = root->window();
    const double left = 450 - size.width / 2;
    // Below the flare, beside the body: inside the surface's frame but outside the outline.
    QTest::mouseMove(window, QPoint(static_cast<int>(left - 4), static_cast<int>(size.height) - 4));
    EXPECT_FALSE(model->isHovering());
    QTest::mouseMove(window, QPoint(450, static_cast<int>(size.height / 2)));
    EXPECT_TRUE(model->isHovering());
    QTest::mouseMove(window, QPoint(450, 200));
    EXPECT_FALSE(model->isHovering());

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(450, 4));
    EXPECT_TRUE(model->state().isOpen());
}

TEST_F(NotchRootView, HiddenDrawsNothing) {
    ASSERT_NE(root, nullptr);
    model->send(NotchEvent::toggleHidden());
    ASSERT_EQ(model->state(), NotchState::hidden());
    settle();
    const QImage shot = scene.grab("root-hidden");
    EXPECT_EQ(blackSpan(shot, 4).first, -1);
}

// A screen without a notch: the synthetic notch is a sliver 8 pt high.
class NotchRootViewWithoutNotch : public NotchRootView {
protected:
    NotchRootViewWithoutNotch() : NotchRootView(sliverScreen()) {}

    static services::NotchGeometry sliverScreen() {
        services::NotchGeometry g = notchedScreen();
        g.hasHardwareNotch = false;
        g.notchSize = {184, 8};
        return g;
    }
};

TEST_F(NotchRootViewWithoutNotch, HoveredMediaRowFitsInsideItsOutline) {
    ASSERT_NE(root, nullptr);
    settings.setQuickPeekEnabled(false);
    settings.setInteractiveActivities(false);
    const auto media = kit::ActivityPayload(
        kit::Uuid(), kit::ActivityKind::nowPlaying, kit::ActivityPriority::ambient, std::nullopt,
        kit::glyph::Artwork{}, "Song", "Band", kit::trailing::Waveform{true}, 2, std::nullopt, kit::Date());
    model->send(NotchEvent::activityArrived(media));
    model->send(NotchEvent::hoverBegan());
    ASSERT_TRUE(model->isHovering());
    settle();
    // The lowest lit row: art, track lines and buttons are light on the black outline.
    const auto lowestLit = [](const QImage& shot) {
        int lowest = -1;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                if (qAlpha(p) > 100 && (qRed(p) > 60 || qGreen(p) > 60 || qBlue(p) > 60)) {
                    lowest = y;
                }
            }
        }
        return lowest;
    };
    // The lines and the buttons fade in below the art.
    QImage shot = scene.grab("root-ambient-hovered-no-notch");
    QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired() && lowestLit(shot) < 60) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        shot = scene.grab("root-ambient-hovered-no-notch");
    }
    const double height = presenter->surfaceHeight();
    EXPECT_GE(lowestLit(shot), 60);
    EXPECT_LT(lowestLit(shot), height);
}

} // namespace
} // namespace vumo::app
