/*
 * Renders the onboarding page over a real model and checks both what is drawn, by OCR and pixel
 * colour, and what clicks and keys do. The fixture's load() builds a model and a page for one
 * step, hands the page to QML as a context property and returns the root item. Tests then find
 * items by object name, grab an image and read the text inside an item's rectangle; the grab comes
 * first because it settles the layout. Permission requests stay queued until a test answers them.
 * The last test opens the real window instead and checks its size, place and close reporting.
 */
#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/shell/onboarding/OnboardingModel.h"
#include "VumoNotch/shell/onboarding/OnboardingPage.h"
#include "VumoNotch/shell/onboarding/QuickOnboardingWindow.h"
#include "VumoNotch/views/DemoEnvironment.h"
#include "VumoNotch/views/NotchViews.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace vumo::app {
namespace {

using Step = OnboardingModel::Step;
using State = PermissionState;
using test::waitUntil;
namespace tokens = ui::Vumo;

// Permissions whose states the test sets; requests wait until the test answers them.
struct ScriptedPermissions {
    // Four are offered although the page gives rows to only two of them, so the row tests also
    // prove that the others are left out.
    std::vector<Permission> offered{Permission::inputMonitoring, Permission::accessibility,
                                    Permission::bluetooth, Permission::calendar};
    // A permission missing from the map counts as notDetermined, so a test sets just the ones it
    // cares about.
    std::map<Permission, State> states;
    // Completions in order of arrival. Calling one does not remove it, so the size counts every
    // request made so far.
    std::vector<std::function<void(bool)>> pending;

    // The callbacks hold `this`, so this object must outlive every model built from it. The state
    // is looked up at each call, so a later change to `states` is seen the next time the model
    // asks.
    OnboardingModel::Permissions access() {
        return {offered,
                [this](Permission p) {
                    const auto found = states.find(p);
                    return found == states.end() ? State::notDetermined : found->second;
                },
                [this](Permission, std::function<void(bool)> completion) {
                    pending.push_back(std::move(completion));
                }};
    }
};

using test::findItem;

// Every visible item of that name, in the order they were made.
std::vector<QQuickItem*> visibleItems(QQuickItem* item, const QString& name) {
    std::vector<QQuickItem*> found;
    // isVisible() is also false when an ancestor is hidden, so an item inside a hidden row is not
    // counted.
    if (item->objectName() == name && item->isVisible()) {
        found.push_back(item);
    }
    for (QQuickItem* child : item->childItems()) {
        const auto more = visibleItems(child, name);
        // Parents come before children and siblings keep their order. The permission tests rely on
        // this: front() is Input Monitoring's item and back() is Bluetooth's.
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

// The item's area in scene coordinates, used directly as image pixels. It is rounded outwards and
// then widened by the margin: an item of 100 x 20 at (10.5, 4) gives x 7, y 1, width 107, height
// 26. A negative margin shrinks it instead.
QRect sceneRect(const QQuickItem* item, int margin = 3) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
        .toAlignedRect()
        .adjusted(-margin, -margin, margin, margin);
}

// Letters and digits only, so that a dash read as a hyphen or dropped does not matter; the case is
// kept.
QString letters(const QString& text) {
    // "Step 2 - Gestures" becomes "Step2Gestures", which still differs from "STEP2GESTURES", so a
    // wrong case fails the comparison.
    QString kept = text;
    kept.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    return kept;
}

// Each channel must be within the tolerance by itself; the differences are not added up. With 24,
// a red of 124 matches 100 and 125 does not. Alpha is ignored.
bool near(QRgb pixel, QColor color, int tolerance = 24) {
    return std::abs(qRed(pixel) - color.red()) <= tolerance &&
           std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

// The middle in scene coordinates, rounded to a whole pixel, so that it serves both as a click
// position and as a pixel to sample.
QPoint centre(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The page over a real model, on a manual demo scheduler, with motion reduced so that the dots
// settle quickly.
class OnboardingPageView : public testing::Test {
protected:
    // The body runs once all members exist, the scene included, and before any load(), so every
    // page finds its engine already set up.
    OnboardingPageView() : reduceMotion(true) {
        installNotchViews(scene.engine(), clock, reduceMotion, artworkCache);
        DemoEnvironment::install(scene.engine(), scheduler);
    }
    // Demos a change of step let go are deleted later; they must go while their scheduler is there.
    ~OnboardingPageView() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Each call makes a new model and page, so a table test can load row after row in one scene.
    // Scripted permissions must be set before the call, because the model is refreshed here.
    // `finished` and `opened` are not reset and go on counting across loads.
    QQuickItem* load(Step step) {
        // Earlier pages stay alive as long as the scene: their items outlive their window.
        models.push_back(std::make_unique<OnboardingModel>(permissions.access()));
        model = models.back().get();
        model->refreshPermissions();
        model->setStep(step);
        pages.push_back(std::make_unique<OnboardingPage>(
            *model, OnboardingPage::Actions{[this] { ++finished; }, [](Permission) { return true; },
                                            [this](Permission p) { opened.push_back(p); }}));
        // This must come before the scene loads, because the QML resolves `pageObject` while it is
        // being created. A later load points the name at the newest page.
        scene.engine().rootContext()->setContextProperty(QStringLiteral("pageObject"), pages.back().get());
        return scene.load("import VumoNotch\nOnboardingView { page: pageObject }",
                          QuickOnboardingWindow::size);
    }

    // The label of a library button or of one of the design kit's own; anything else is its own label.
    static QQuickItem* labelOf(QQuickItem* item) {
        // property() gives an invalid value when the item has no such property, which is how a
        // library button is told from the rest.
        if (item->property("contentItem").isValid()) {
            return item->property("contentItem").value<QQuickItem*>();
        }
        QQuickItem* label = findItem(item, QStringLiteral("buttonLabel"));
        return label != nullptr ? label : item;
    }

    // Reads the text drawn at the named item through OCR, so it fails on text that is set but not
    // legible on screen.
    QString read(QQuickItem* root, const QString& name, const QString& shot) {
        QQuickItem* item = findItem(root, name);
        // A button is read by its label, inside its background.
        if (item != nullptr) {
            item = labelOf(item);
        }
        if (item == nullptr) {
            // ASSERT macros cannot be used in a function that returns a value, so a missing item
            // is recorded as a failure and an empty string goes back to the caller.
            ADD_FAILURE() << "no item " << name.toStdString();
            return {};
        }
        const QImage image = scene.grab(shot); // lays the page out first
        // The rectangle is taken only after the grab; before it, the item might not yet have its
        // final place.
        return test::ocrText(image, sceneRect(item));
    }

    // The click goes to the window at the item's centre, so it reaches whatever lies on top there,
    // as a real one would. The item must not be null.
    void click(QQuickItem* item) { QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre(item)); }

    // Members are destroyed in reverse order, so the order here matters: the clock outlives its
    // scheduler, the permissions outlive the models that call them, and the models outlive the
    // pages that refer to them.
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    ScriptedPermissions permissions;
    std::vector<std::unique_ptr<OnboardingModel>> models;
    std::vector<std::unique_ptr<OnboardingPage>> pages;
    // The model of the latest load(), owned by `models`.
    OnboardingModel* model = nullptr;
    int finished = 0;
    std::vector<Permission> opened;
    // Declared last: its window goes before the page it reads.
    test::QmlScene scene;
};

TEST_F(OnboardingPageView, EachStepShowsItsCopyInCapitalEyebrowItsButtonsAndItsWideDot) {
    struct Row {
        Step step;
        const char* eyebrow; // letters only, as drawn
        const char* title;
        const char* primary;
        bool back;
        bool demo;
    };
    const Row rows[] = {
        {Step::welcome, "WELCOME", "The notch, put to work", "Continue", false, true},
        {Step::gestures, "STEP2GESTURES", "Four gestures, that's all", "Continue", true, true},
        {Step::media, "STEP3MEDIA", "What's playing, from any app", "Continue", true, true},
        {Step::permissions, "STEP4PERMISSIONS", "Two things to allow", "Continue", true, false},
        {Step::ruda, "STEP5THEDESK", "A drawer behind the notch", "Start using VumoNotch", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.eyebrow);
        QQuickItem* root = load(row.step);
        ASSERT_NE(root, nullptr);
        const QString shot = QStringLiteral("onboarding-step-%1").arg(static_cast<int>(row.step));

        EXPECT_EQ(letters(read(root, "eyebrow", shot)), row.eyebrow);
        EXPECT_EQ(test::foldedText(read(root, "title", shot)), test::foldedText(row.title));
        EXPECT_EQ(test::foldedText(read(root, "primaryButton", shot)), test::foldedText(row.primary));
        // The button is in the tree on every step and merely hidden on the first, so its
        // visibility is checked, not its existence.
        QQuickItem* back = findItem(root, "backButton");
        EXPECT_EQ(back->isVisible(), row.back);
        if (row.back) {
            EXPECT_EQ(test::foldedText(read(root, "backButton", shot)), "back");
        }
        EXPECT_EQ(visibleItems(root, "demo").size(), row.demo ? 1u : 0u);

        // The current step's dot is the wide accent capsule; the others are small and dark.
        const int current = static_cast<int>(row.step);
        QQuickItem* wide = findItem(root, QStringLiteral("dot%1").arg(current));
        // The width may still be changing after the load, so the colours are sampled from an image
        // taken once it has reached 14.
        ASSERT_TRUE(waitUntil([&] { return wide->width() == 14; }));
        const QImage image = scene.grab(shot);
        const QPoint left = wide->mapToScene(QPointF(2, 2.5)).toPoint();
        // A small dot is 5 wide, so a point 11 from the left edge has the accent colour only if
        // the capsule is really drawn wide.
        const QPoint right = wide->mapToScene(QPointF(11, 2.5)).toPoint();
        EXPECT_TRUE(near(image.pixel(left), tokens::Accent::x500.toQColor()));
        EXPECT_TRUE(near(image.pixel(right), tokens::Accent::x500.toQColor()));
        // Dots are named by the step's numeric value, 0 to 4, so reordering the steps changes
        // which dot is expected to be wide.
        for (int other = 0; other < 5; ++other) {
            if (other != current) {
                QQuickItem* dot = findItem(root, QStringLiteral("dot%1").arg(other));
                EXPECT_EQ(dot->width(), 5) << other;
                EXPECT_TRUE(near(image.pixel(centre(dot)), tokens::Ink::x700.toQColor(), 12)) << other;
            }
        }
    }
}

TEST_F(OnboardingPageView, TheFooterMovesBetweenStepsAndTheLastStepFinishesByButtonOrReturn) {
    QQuickItem* root = load(Step::welcome);
    ASSERT_NE(root, nullptr);
    click(findItem(root, "primaryButton"));
    EXPECT_EQ(model->currentStep(), Step::gestures);
    click(findItem(root, "backButton"));
    EXPECT_EQ(model->currentStep(), Step::welcome);

    model->setStep(Step::ruda);
    // Key handling depends on focus, so the window asks to be active before Return is sent.
    root->window()->requestActivate();
    QTest::keyClick(root->window(), Qt::Key_Return);
    EXPECT_EQ(finished, 1);
    // Finishing is only reported to the owner; the model stays on the last step. That is why the
    // button can finish a second time below and bring the count to 2.
    EXPECT_EQ(model->currentStep(), Step::ruda);
    click(findItem(root, "primaryButton"));
    EXPECT_EQ(finished, 2);
}

TEST_F(OnboardingPageView, ThePermissionRowsShowEachStateWithItsExplanationAndAction) {
    struct Row {
        State state;
        const char* explanation; // of the Bluetooth row
        const char* action;      // the visible trailing control
        const char* actionText;
        bool tinted;
    };
    // Only granted changes the explanation. The unknown state must look just like notDetermined,
    // while denied keeps the text but swaps the button.
    const Row rows[] = {
        {State::notDetermined, "No connect or battery pills. Everything else is unaffected.",
         "continueButton", "Continue", false},
        {State::unknown, "No connect or battery pills. Everything else is unaffected.", "continueButton",
         "Continue", false},
        {State::denied, "No connect or battery pills. Everything else is unaffected.", "openSettingsButton",
         "Open Settings", false},
        {State::granted, "Show when your AirPods and other devices connect, and their battery.", "onBadge",
         "On", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.state));
        // The whole map is replaced, so Input Monitoring stays notDetermined in every row of the
        // table.
        permissions.states = {{Permission::bluetooth, row.state}};
        QQuickItem* root = load(Step::permissions);
        ASSERT_NE(root, nullptr);
        const QString shot = QStringLiteral("onboarding-row-%1").arg(static_cast<int>(row.state));
        const QImage image = scene.grab(shot); // lays the page out first

        // Input Monitoring above Bluetooth; nothing else that is offered gets a row.
        const auto explanations = visibleItems(root, "explanation");
        ASSERT_EQ(explanations.size(), 2u);
        EXPECT_LT(explanations[0]->mapToScene({}).y(), explanations[1]->mapToScene({}).y());
        EXPECT_EQ(test::foldedText(test::ocrText(image, sceneRect(explanations[1], 8))).toStdString(),
                  test::foldedText(row.explanation).toStdString());

        // Input Monitoring, not yet asked, offers Continue too.
        const auto controls = visibleItems(root, row.action);
        // string_view compares the characters, where two plain char pointers would compare
        // addresses. Continue is expected twice, once in each row; the other controls appear in
        // Bluetooth's row alone.
        ASSERT_EQ(controls.size(), row.action == std::string_view("continueButton") ? 2u : 1u);
        QQuickItem* control = controls.back();
        // The badge is not a button and has no button label, so its text item is looked up by
        // name.
        QQuickItem* label =
            control->objectName() == "onBadge" ? findItem(control, "onText") : labelOf(control);
        EXPECT_EQ(test::foldedText(test::ocrText(image, sceneRect(label))).toStdString(),
                  test::foldedText(row.actionText).toStdString());
        const auto tiles = visibleItems(root, "iconTile");
        ASSERT_EQ(tiles.size(), 2u);
        // The tile's corner, clear of the symbol: the accent tint over the row, or the dark tile.
        const QRgb corner = image.pixel(tiles[1]->mapToScene(QPointF(4, 16)).toPoint());
        // The tolerance is only 3 because the tint may differ little from the dark tile; a looser
        // match could take one for the other.
        EXPECT_EQ(near(corner, tokens::Ink::x800.toQColor(), 3), !row.tinted);

        if (row.state == State::denied) {
            click(control);
            // The whole list is compared, so a second opening or one for another permission would
            // fail too.
            EXPECT_EQ(opened, std::vector{Permission::bluetooth});
        }
    }
}

TEST_F(OnboardingPageView, WithoutInputMonitoringOnlyTheBluetoothRowShows) {
    // Set before load(), since the model takes its permissions there. Calendar stays offered to
    // show that it still gets no row.
    permissions.offered = {Permission::bluetooth, Permission::calendar};
    QQuickItem* root = load(Step::permissions);
    ASSERT_NE(root, nullptr);
    const QImage image = scene.grab("onboarding-bluetooth-only");
    const auto explanations = visibleItems(root, "explanation");
    ASSERT_EQ(explanations.size(), 1u);
    EXPECT_EQ(test::foldedText(test::ocrText(image, sceneRect(explanations[0], 8))),
              test::foldedText("No connect or battery pills. Everything else is unaffected."));
}

TEST_F(OnboardingPageView, ARequestThatChangesNothingBringsTheHelpBoxUntilItIsDismissed) {
    QQuickItem* root = load(Step::permissions);
    ASSERT_NE(root, nullptr);
    // The help box exists from the start and is only hidden, so the same pointer serves until the
    // end of the test.
    QQuickItem* help = findItem(root, "stuckHelp");
    EXPECT_FALSE(help->isVisible());

    click(visibleItems(root, "continueButton").front());
    ASSERT_EQ(permissions.pending.size(), 1u);
    // Refuses the request. The box must show as soon as this returns, for the next check does not
    // wait.
    permissions.pending.front()(false);
    ASSERT_TRUE(help->isVisible());

    const QImage image = scene.grab("onboarding-stuck-help");
    // The margin of -2 keeps the edge of the box out of the OCR area.
    const QString text = test::foldedText(test::ocrText(image, sceneRect(help, -2)));
    // Each line is searched for in the text of the whole box, so their order and whatever else is
    // read there do not matter.
    for (const char* line :
         {"That didn't take", "Input Monitoring works in an X11 session, not under Wayland.",
          "Log out, and on the login screen choose an X11 session, such as GNOME on Xorg.",
          "Come back to this step and click Continue again.", "Open Input Monitoring"}) {
        EXPECT_TRUE(text.contains(test::foldedText(line))) << line << "\nread: " << text.toStdString();
    }

    click(findItem(help, "openPageButton"));
    EXPECT_EQ(opened, std::vector{Permission::inputMonitoring});
    click(findItem(help, "dismissButton"));
    EXPECT_FALSE(help->isVisible());
    // Dismissing must clear the model's state as well as hide the box.
    EXPECT_EQ(model->stuckPermission(), std::nullopt);
}

TEST_F(OnboardingPageView, TheMediaStepCarriesItsNote) {
    QQuickItem* root = load(Step::media);
    ASSERT_NE(root, nullptr);
    const QImage image = scene.grab("onboarding-note");
    QQuickItem* note = findItem(root, "noteText");
    ASSERT_TRUE(note->isVisible());
    const QString text = test::foldedText(test::ocrText(image, sceneRect(note)));
    EXPECT_TRUE(text.startsWith("players announce what they play")) << text.toStdString();
    EXPECT_TRUE(text.contains("mpris")) << text.toStdString();
    // The rule at its left is as tall as the text.
    const QPointF top = note->mapToScene(QPointF(-11, 2));
    // Both points lie 11 to the left of the text and 2 inside its ends, so a rule shorter than the
    // text misses at least one of them.
    const QPointF bottom = note->mapToScene(QPointF(-11, note->height() - 2));
    EXPECT_TRUE(near(image.pixel(top.toPoint()), tokens::Ink::x600.toQColor(), 6));
    EXPECT_TRUE(near(image.pixel(bottom.toPoint()), tokens::Ink::x600.toQColor(), 6));
}

} // namespace
} // namespace vumo::app

namespace vumo::app {
namespace {

// The real window, offscreen: its page loads without a warning, it keeps its size, it sits in the
// middle of the screen, and only the user's closing is reported as such.
TEST(QuickOnboardingWindowTest, OpensFixedAndCentredAndReportsOnlyTheUsersClosing) {
    test::QmlScene warnings; // fails the test on any QML or Qt warning while it lives
    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion(true);
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    ScriptedPermissions permissions;
    OnboardingModel model(permissions.access());
    int finished = 0;
    auto window = QuickOnboardingWindow::factory(
        {clock, reduceMotion, artworkCache}, [](Permission) { return false; },
        [](Permission) {})(model, [&finished] { ++finished; });
    // The factory's result is held by a more general type; the cast gives access to the view and
    // the page.
    auto& quick = static_cast<QuickOnboardingWindow&>(*window);
    int closedByUser = 0;
    window->onClosedByUser = [&closedByUser] { ++closedByUser; };

    window->bringForward();
    QQuickView& view = quick.view();
    ASSERT_EQ(view.status(), QQuickView::Ready);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.size(), QSize(700, 620));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(view.minimumSize(), QSize(700, 620));
    EXPECT_EQ(view.maximumSize(), QSize(700, 620));
    EXPECT_TRUE(view.title().isEmpty());
    EXPECT_EQ(QRect(view.position(), view.size()).center(), view.screen()->availableGeometry().center());
    EXPECT_EQ(view.rootObject()->size(), QSizeF(700, 620));

    window->close();
    EXPECT_FALSE(view.isVisible());
    // Closing from code hides the window without a report; the close event sent to the view below
    // stands for the user's own closing and is reported once.
    EXPECT_EQ(closedByUser, 0);

    window->bringForward();
    QCloseEvent close;
    QCoreApplication::sendEvent(&view, &close);
    EXPECT_EQ(closedByUser, 1);
    EXPECT_FALSE(view.isVisible());

    // Showing it again brings back the same page.
    model.setStep(OnboardingModel::Step::ruda);
    window->bringForward();
    EXPECT_TRUE(view.isVisible());
    quick.page().finish();
    EXPECT_EQ(finished, 1);
    window.reset();
    // Runs pending deferred deletions now, while the clock, the model and the warning check still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace vumo::app
