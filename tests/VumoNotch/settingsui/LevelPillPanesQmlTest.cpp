/*
 * Shows the Sound and Display settings panes inside the real root view and checks what they draw
 * and what they store. Each show() builds a fresh context, facts and navigation, publishes them to
 * QML under fixed names, loads the root view and hands back the pane inside it. The tests then
 * find items by object name, click them with synthetic mouse events, and read the outcome from the
 * settings store or from the calls the context recorded. Store and bindings live as long as the
 * test, so a value written in one round is still there in the next unless it is set again.
 */
#include "SettingsViewsOnEngine.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/PaneFacts.h"
#include "VumoNotch/settings/SettingsBindings.h"
#include "VumoNotch/settings/SettingsNavigation.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"
#include "support/QmlScene.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using kit::BarStyle;
using kit::HUDSpeed;

// The Sound and Display panes in the settings window's root view, over a recording context.
class LevelPillPanes : public testing::Test {
protected:
    // Done once, because one scene and one engine serve every show() of a test.
    LevelPillPanes() { views.install(scene.engine()); }

    // The defaults describe the direct edition with everything granted, so a test names only the
    // facts that differ.
    struct Facts {
        bool sandboxed = false;
        bool accessibility = true;
        bool brightness = true;
    };

    // The root view on `pane` with the given facts; the pane itself.
    QQuickItem* show(SettingsPane pane, Facts given) {
        // Each scene keeps its own objects: the one before still reads its own while the next loads.
        const services::BuildProfile profile(given.sandboxed);
        // Owned through pointers, so that growing the list leaves the addresses held by QML
        // unchanged. The position in the list is also the number of the show() call, which a test
        // below uses to pick out one context's calls.
        contexts.push_back(std::make_unique<RecordingSettingsContext>(store, profile));
        context = contexts.back().get();
        // Set before PaneFacts is built on the context on the next lines, so that the facts start
        // from the given values.
        context->accessibility = given.accessibility;
        context->brightness = given.brightness;
        factsList.push_back(std::make_unique<PaneFacts>(*context));
        navigations.push_back(std::make_unique<SettingsNavigation>(profile, pane));
        QQmlContext* names = scene.engine().rootContext();
        // All three names have to exist before load(), because the QML below binds to them while
        // it is created.
        names->setContextProperty(QStringLiteral("nav"), navigations.back().get());
        names->setContextProperty(QStringLiteral("paneFacts"), factsList.back().get());
        names->setContextProperty(QStringLiteral("bindings"), &bindings);
        root = scene.load(R"(
import QtQuick
import VumoSettingsViews
SettingsRootView {
    navigation: nav
    facts: paneFacts
    settings: bindings
})",
                          {820, 1150});
        // Null is handed to the caller, since gtest's fatal assertions need a function that
        // returns void.
        if (root == nullptr) {
            return nullptr;
        }
        // The item named "pane" only holds the pane in its "item" property, as a QML Loader does.
        // Returning the inner item lets a test search within the pane and leave out the rest of
        // the window.
        QQuickItem* loader = test::findItem(root, QStringLiteral("pane"));
        return loader != nullptr ? loader->property("item").value<QQuickItem*>() : nullptr;
    }

    // A name that is not found gives null without failing the test, so this also serves to check
    // that something is absent.
    QQuickItem* item(const QString& name, QQuickItem* under = nullptr) const {
        return test::findItem(under != nullptr ? under : root, name);
    }
    QList<QQuickItem*> items(const QString& name, QQuickItem* under) const {
        return test::findItems(under, name, true);
    }
    // A null target fails the test but ends only this helper; the caller carries on with its next
    // line.
    void click(const QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        const QRectF rect = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        QTest::mouseClick(root->window(), Qt::LeftButton, {}, rect.center().toPoint());
    }
    // The titles of a picker's tiles, the marked one with a star.
    QStringList tiles(QQuickItem* picker) const {
        // With "accent" stored, for example, this gives {"White", "Accent*", "Glow"}. A stored
        // value that has no tile leaves every title without a star.
        QStringList result;
        for (QQuickItem* tile : items(QStringLiteral("pickerTile"), picker)) {
            result << items(QStringLiteral("pickerTitle"), tile).value(0)->property("text").toString() +
                          (tile->property("selected").toBool() ? "*" : "");
        }
        return result;
    }
    // An index past the last tile gives null, which click() then reports.
    QQuickItem* tile(QQuickItem* picker, int index) const {
        return items(QStringLiteral("pickerTile"), picker).value(index);
    }

    test::SettingsViewsOnEngine views;
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    SettingsBindings bindings{store};
    std::vector<std::unique_ptr<RecordingSettingsContext>> contexts;
    std::vector<std::unique_ptr<PaneFacts>> factsList;
    std::vector<std::unique_ptr<SettingsNavigation>> navigations;
    RecordingSettingsContext* context = nullptr;
    QQuickItem* root = nullptr;
    // Declared last so that it is destroyed first: its items still refer to the bindings, facts
    // and navigation above.
    test::QmlScene scene;
};

TEST_F(LevelPillPanes, EachPaneOffersItsOwnStylesAndWritesWhatIsPicked) {
    struct Row {
        const char* name;
        SettingsPane pane;
        // A stored style this pane does not offer, then the one its third tile stores.
        BarStyle foreign;
        BarStyle third;
        // Titles in tile order. The test clicks index 2, so the last title here must belong to the
        // style in `third`.
        QStringList bars;
    };
    const Row rows[] = {
        {"sound", SettingsPane::sound, BarStyle::glow, BarStyle::decibel, {"White", "Accent", "Decibel"}},
        {"display", SettingsPane::display, BarStyle::decibel, BarStyle::glow, {"White", "Accent", "Glow"}},
    };
    for (const bool sandboxed : {false, true}) {
        for (const Row& row : rows) {
            const bool sound = row.pane == SettingsPane::sound;
            SCOPED_TRACE(std::string(row.name) + (sandboxed ? " sandboxed" : " direct"));
            // The store outlives the round and the clicks below change it, so every value they
            // touch is put back first. Each starting value also differs from the one its click
            // should write, so a lost click cannot pass.
            store.setSoundBarStyle(row.foreign);
            store.setDisplayBarStyle(row.foreign);
            store.setSoundSpeed(HUDSpeed::fast);
            store.setDisplaySpeed(HUDSpeed::fast);
            store.setSoundEnabled(true);
            store.setDisplayEnabled(true);
            store.setSoundShowPercentage(false);
            store.setDisplayShowPercentage(false);
            store.setSoundHideLabel(false);
            QQuickItem* pane = show(row.pane, {.sandboxed = sandboxed});
            ASSERT_NE(pane, nullptr);
            scene.grab(QStringLiteral("pane-%1-%2").arg(row.name, sandboxed ? "sandboxed" : "direct"));

            QQuickItem* bars = item("barPicker", pane);
            QQuickItem* speeds = item("speedPicker", pane);
            // The stored style is none of the tiles.
            EXPECT_EQ(tiles(bars), row.bars);
            EXPECT_EQ(tiles(speeds), (QStringList{"Smooth", "Fast*", "Instant"}));
            EXPECT_EQ(item("hideLabelRow", pane) != nullptr, sound);
            // A card that was never created and one that is created but hidden both count as not
            // shown.
            EXPECT_FALSE(item("unavailableCard", pane) != nullptr &&
                         item("unavailableCard", pane)->isVisible());
            QQuickItem* footnote = item("footnote", pane);
            EXPECT_EQ(footnote != nullptr, !sound);
            if (footnote != nullptr) {
                EXPECT_LE(footnote->width(), 430);
                EXPECT_GT(footnote->height(), 20) << "the footnote wraps";
            }
            // Accessibility is granted here, so the edition alone decides which of the two is
            // visible: the switch when direct, the text when sandboxed.
            EXPECT_EQ(item("suppressionSwitch", pane)->isVisible(), !sandboxed);
            EXPECT_EQ(item("unavailableText", pane)->isVisible(), sandboxed);

            click(tile(bars, 2));
            click(tile(speeds, 0));
            click(item("percentageSwitch", pane));
            EXPECT_EQ(sound ? store.soundBarStyle() : store.displayBarStyle(), row.third);
            EXPECT_EQ(sound ? store.soundSpeed() : store.displaySpeed(), HUDSpeed::smooth);
            EXPECT_TRUE(sound ? store.soundShowPercentage() : store.displayShowPercentage());
            // For Sound this becomes {"White", "Accent", "Decibel*"}. The pane is not loaded
            // again, so the star shows that the stored value came back through the bindings.
            QStringList marked = row.bars;
            marked[2] += "*";
            EXPECT_EQ(tiles(bars), marked);
            if (sound) {
                click(item("hideLabelSwitch", pane));
                EXPECT_TRUE(store.soundHideLabel());
            }

            // Switching the pill off greys its duration only; the style card stays live.
            click(item("activitySwitch", pane));
            EXPECT_FALSE(sound ? store.soundEnabled() : store.displayEnabled());
            EXPECT_DOUBLE_EQ(item("durationSlider", pane)->opacity(), 0.45);
            click(tile(bars, 0));
            EXPECT_EQ(sound ? store.soundBarStyle() : store.displayBarStyle(), BarStyle::white);
        }
    }
}

TEST_F(LevelPillPanes, DisplayWithoutBrightnessGreysThePillsCardsAndKeepsTheRestLive) {
    for (const bool sandboxed : {false, true}) {
        SCOPED_TRACE(sandboxed ? "sandboxed" : "direct");
        // Nothing in this test writes the store beforehand, so the values expected after the
        // clicks are the ones it gives over an empty domain.
        QQuickItem* pane = show(SettingsPane::display, {.sandboxed = sandboxed, .brightness = false});
        ASSERT_NE(pane, nullptr);
        scene.grab(QStringLiteral("pane-display-unavailable-%1").arg(sandboxed ? "sandboxed" : "direct"));
        QQuickItem* notice = item("unavailableCard", pane);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(item("unavailableTitle", notice)->property("text").toString(),
                  "Brightness isn't readable on this computer");
        // First, above the pill's cards.
        EXPECT_LT(notice->y(), item("headerCard", pane)->y());
        for (const char* name : {"headerCard", "styleCard"}) {
            QQuickItem* card = item(QString::fromLatin1(name), pane);
            EXPECT_DOUBLE_EQ(card->opacity(), 0.45) << name;
            EXPECT_FALSE(card->isEnabled()) << name;
        }
        EXPECT_DOUBLE_EQ(item("footnote", pane)->opacity(), 1);

        // Nothing in the greyed cards answers.
        click(item("activitySwitch", pane));
        // White and Instant differ from the stored Glow and Fast, so a click that got through
        // would show in the checks below.
        click(tile(item("barPicker", pane), 0));
        click(tile(item("speedPicker", pane), 2));
        click(item("percentageSwitch", pane));
        EXPECT_TRUE(store.displayEnabled());
        EXPECT_EQ(store.displayBarStyle(), BarStyle::glow);
        EXPECT_EQ(store.displaySpeed(), HUDSpeed::fast);
        EXPECT_FALSE(store.displayShowPercentage());
    }

    // The suppression card still works: its switch, or its request for access.
    QQuickItem* pane = show(SettingsPane::display, {.brightness = false});
    click(item("suppressionSwitch", pane));
    pane = show(SettingsPane::display, {.accessibility = false, .brightness = false});
    click(item("continueButton", pane));
    // Two contexts come from the loop and two from the calls just above, which makes index 2 the
    // one with access and index 3 the one without.
    ASSERT_EQ(contexts.size(), 4u);
    EXPECT_EQ(contexts[2]->calls, std::vector<std::string>{"replace system HUDs"});
    EXPECT_EQ(contexts[3]->calls, std::vector<std::string>{"request accessibility"});

    // Readable again: nothing greyed.
    pane = show(SettingsPane::display, {});
    EXPECT_FALSE(item("unavailableCard", pane)->isVisible());
    EXPECT_DOUBLE_EQ(item("styleCard", pane)->opacity(), 1);
    EXPECT_TRUE(item("headerCard", pane)->isEnabled());
}

} // namespace
} // namespace vumo::app
