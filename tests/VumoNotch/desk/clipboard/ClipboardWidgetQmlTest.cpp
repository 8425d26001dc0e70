/*
 * Shows the clipboard widget's QML and drives it with mouse events, then checks item properties,
 * pixels and recognised text. Clips recorded in the hub's history become the presenter's rows, and
 * a click on a row goes back through the presenter to the pasteboard. The confirmation ends only
 * when a test advances the scheduler, so no test waits for it. A test calls load first, since the
 * helpers for rows and the pointer work on the scene's root.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/clipboard/ClipboardWidgetPresenter.h"
#include "VumoNotch/views/HelpTipWindow.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoServices/clipboard/ClipboardService.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using test::findItem;
using Kind = services::Clip::Kind;

const QByteArray clipboardScene = rudaWidgetScene("ClipboardWidget", "clipboardPresenter");

// How many pixels of the area lie near the colour.
int pixelsNear(const QImage& shot, const QRect& area, const QColor& colour, int tolerance) {
    // QRect's right() and bottom() are the last pixels inside the area, so the loops include them.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += test::channelDistance(shot.pixel(x, y), colour) <= tolerance ? 1 : 0;
        }
    }
    return count;
}

class ClipboardWidgetQml : public RudaWidgetQml {
public:
    ClipboardWidgetQml() = default;

    QQuickItem* load(QSize size = {260, 150}) {
        root = show(scene, "clipboardPresenter", &presenter, clipboardScene, size);
        if (root != nullptr) {
            // The pointer rests in the bottom corner, below every row, whatever earlier tests left.
            hover({1, size.height() - 1});
        }
        return root;
    }
    void copied(const QString& text, Kind kind = Kind::text) {
        services::Clip clip;
        clip.id = kit::Uuid::random();
        clip.kind = kind;
        clip.text = text;
        history.record(clip);
    }
    // Visible rows, top to bottom.
    QList<QQuickItem*> rows() const {
        // Polishing is normally put off until the next frame. Running it now lays out rows after a
        // change to the history, so a test need not grab a frame before it asks for them.
        findItem(root, "clipList")->ensurePolished();
        QList<QQuickItem*> found = test::findItems(root, "clipRow", true);
        // The order of items in the tree need not be their order on screen, so they are sorted by
        // their height in the scene.
        std::sort(found.begin(), found.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return found;
    }
    QQuickItem* in(QQuickItem* row, const char* name) const { return findItem(row, QString::fromUtf8(name)); }
    void hover(QPoint at) {
        // The window's first move may only enter it; the hover starts with the next.
        QTest::mouseMove(root->window(), at - QPoint(1, 0));
        QTest::mouseMove(root->window(), at);
    }
    // Presses at the item's centre. For a row that is away from the remove button, which is
    // clicked by passing the button itself.
    void click(QQuickItem* item) {
        QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(item).center());
    }
    std::string textOf(const QImage& shot, QQuickItem* row) {
        return test::readFolded(shot, test::sceneRect(in(row, "clipText")));
    }
    // The text held by the item, readable at once; textOf instead needs a grab and proves that the
    // text was drawn.
    QString shownText(QQuickItem* row) const { return in(row, "clipText")->property("text").toString(); }
    QColor fillOf(QQuickItem* row) const {
        return in(row, "rowBackground")->property("color").value<QColor>();
    }

    services::ClipboardService& history = hub().clipboardService();
    ClipboardWidgetPresenter presenter{*model, actions, scheduler};
    // Help tips run on a scheduler of their own over the shared clock, apart from the one that
    // times the confirmations.
    platform::ManualScheduler tipTimers{clock};
    HelpTipWindow tips{tipTimers};
    test::QmlScene scene;
};

TEST_F(ClipboardWidgetQml, WithNothingCopiedShowsTheEmptyStateAndNoClear) {
    ASSERT_NE(load(), nullptr);
    EXPECT_FALSE(findItem(root, "clipList")->isVisible());
    // With no clips the button is missing from the scene altogether, so the lookup gives null, not
    // a hidden item.
    EXPECT_EQ(findItem(root, "clearButton"), nullptr);
    const QImage shot = scene.grab("clipboard-empty");
    // Below its symbol.
    const QRect message = test::sceneRect(findItem(root, "emptyState")).adjusted(0, 28, 0, 0);
    EXPECT_EQ(test::readFolded(shot, message), "nothing copied yet copy something and it lands here.");
}

TEST_F(ClipboardWidgetQml, RowsShowEachKindOnOneLineUnderClear) {
    copied(QStringLiteral("https://example.org/docs"), Kind::url);
    copied(QStringLiteral("Image"), Kind::image);
    copied(QStringLiteral("notes.txt"), Kind::file);
    // Holds a CR LF pair, a Unicode line separator, markup and enough text to overflow the row.
    // The pair counts as one break and becomes a single space.
    copied(QStringLiteral("Line one\r\nline two\u2028three <b>bold</b> and a great deal more text"));
    ASSERT_NE(load(), nullptr);

    const QImage shot = scene.grab("clipboard-listed");
    const QList<QQuickItem*> shown = rows();
    // Newest first: the last clip copied is row 0 and the link copied first is row 3.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(textOf(shot, shown[1]), "notes.txt");
    EXPECT_EQ(textOf(shot, shown[2]), "image");
    EXPECT_EQ(textOf(shot, shown[3]), "https://example.org/docs");
    // Markup stays text, and the line breaks never make a second line: every row is as tall as a
    // plain one, cut at its tail.
    EXPECT_TRUE(textOf(shot, shown[0]).starts_with("line one line two three <b>bold"));
    EXPECT_EQ(in(shown[0], "clipText")->property("lineCount").toInt(), 1);
    EXPECT_TRUE(in(shown[0], "clipText")->property("truncated").toBool());
    EXPECT_EQ(shown[0]->height(), shown[1]->height());
    const QStringList symbols{"text.alignleft", "doc", "photo", "link"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(in(shown[i], "kindSymbol")->property("name").toString(), symbols[i]);
        EXPECT_FALSE(in(shown[i], "removeButton")->isVisible());
        EXPECT_EQ(fillOf(shown[i]).alpha(), 0) << "a clear background at rest";
    }
    // The symbols in the dim stone, the texts in the bright one.
    EXPECT_LE(test::channelDistance(test::brightestPixel(shot, test::sceneRect(in(shown[1], "kindSymbol"))),
                                    tokens::Stone::x400.toQColor()),
              16);
    // Smoothing blends most glyph edges with the background, so only a handful of pixels need to
    // come close to the full text colour.
    EXPECT_GT(pixelsNear(shot, test::sceneRect(in(shown[1], "clipText")), tokens::Stone::x100.toQColor(), 12),
              4);

    QQuickItem* clear = findItem(root, "clearButton");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_LT(test::sceneRect(clear).right(), shot.width());
    EXPECT_LE(test::sceneRect(clear).top(), 2) << "in the top-trailing corner";
    EXPECT_LE(test::sceneRect(clear).bottom(), test::sceneRect(shown[0]).top()) << "above the newest row";
}

TEST_F(ClipboardWidgetQml, AClickConfirmsWithoutTheRemoveButtonWhichComesBackAfterwards) {
    copied(QStringLiteral("older"));
    copied(QStringLiteral("newer"));
    ASSERT_NE(load(), nullptr);
    // Row 1 is "older". The same item is used through the whole confirmation, which works because
    // restoring a clip does not move its row.
    QQuickItem* row = rows().at(1);
    hover(test::sceneRect(row).center());
    // Stops the test here if the hover did not register, as the checks after it would then mean
    // nothing.
    ASSERT_EQ(fillOf(row), tokens::Ink::x850.toQColor());
    EXPECT_TRUE(in(row, "removeButton")->isVisible());
    EXPECT_FALSE(in(rows().at(0), "removeButton")->isVisible());
    QImage shot = scene.grab("clipboard-hovered");
    const QRect area = test::sceneRect(row);
    EXPECT_LE(
        test::channelDistance(shot.pixel(area.left() + 3, area.center().y()), tokens::Ink::x850.toQColor()),
        3)
        << "the hover background";
    // At least one pixel must be over 40 grey levels brighter than the fill, which shows that the
    // cross is drawn and not merely marked visible.
    EXPECT_GT(qGray(test::brightestPixel(shot, test::sceneRect(in(row, "removeButton")))),
              qGray(tokens::Ink::x850.toQColor().rgb()) + 40)
        << "the remove button's cross";

    click(row);
    EXPECT_EQ(pasteboard.content().text, QStringLiteral("older"));
    EXPECT_EQ(shownText(row), "Copied");
    EXPECT_EQ(in(row, "kindSymbol")->property("name").toString(), "checkmark");
    EXPECT_FALSE(in(row, "removeButton")->isVisible()) << "no remove button while confirming";
    EXPECT_EQ(fillOf(row), tokens::Ink::x850.toQColor()) << "still highlighted";
    shot = scene.grab("clipboard-copied-hovered");
    EXPECT_EQ(textOf(shot, row), "copied");
    const QColor check = QColor(test::brightestPixel(shot, test::sceneRect(in(row, "kindSymbol"))));
    const QColor sage = tokens::Semantic::sage.toQColor();
    // The mark's thin strokes blend with the fill, which shifts their brightness, so the hue is
    // compared within 20 degrees and not the exact colour. The saturation check rules out a
    // near-grey mark, whose hue would say little.
    EXPECT_LT(std::abs(check.hue() - sage.hue()), 20) << "a sage check mark: " << check.name().toStdString();
    EXPECT_GT(check.saturation(), 40);
    EXPECT_GT(pixelsNear(shot, test::sceneRect(in(row, "clipText")), tokens::Stone::x200.toQColor(), 12), 4);

    // The scheduler has not moved since the click, so this one step reaches the end of the
    // confirmation exactly.
    scheduler.advance(ClipRowListModel::confirmationSeconds);
    EXPECT_EQ(shownText(row), "older");
    EXPECT_TRUE(in(row, "removeButton")->isVisible()) << "the pointer never left";

    // Confirming away from the pointer: no fill, no button.
    click(rows().at(0));
    // The click left the pointer on the row, so it is moved to just above the bottom edge, below
    // both rows. The clear fill checked next confirms that it has left.
    hover(QPoint(area.center().x(), root->height() - 2));
    ASSERT_EQ(fillOf(rows().at(0)).alpha(), 0);
    shot = scene.grab("clipboard-copied");
    EXPECT_EQ(textOf(shot, rows().at(0)), "copied");
    EXPECT_FALSE(in(rows().at(0), "removeButton")->isVisible());
    EXPECT_EQ(rows().size(), 2) << "restoring neither adds nor moves a row";
    EXPECT_EQ(shownText(rows().at(1)), "older");
}

TEST_F(ClipboardWidgetQml, RemoveTakesOnlyItsRowAndClearLeavesTheEmptyState) {
    copied(QStringLiteral("first"));
    copied(QStringLiteral("second"));
    copied(QStringLiteral("third"));
    ASSERT_NE(load(), nullptr);
    // Puts "third" on the pasteboard and starts its confirmation, so the removal below can be seen
    // to disturb neither.
    click(rows().at(0));
    QQuickItem* row = rows().at(1);
    hover(test::sceneRect(row).center());
    // The button lies inside the row; if its click reached the row as well, the pasteboard would
    // change to "second".
    click(in(row, "removeButton"));
    EXPECT_EQ(pasteboard.content().text, QStringLiteral("third")) << "the removed clip is not restored";
    // Deferred deletions wait for the event loop, which does not run here. Delivering them now
    // gets rid of the removed row's item before the rows are counted, so the row pointer taken
    // above must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QQuickItem*> shown = rows();
    ASSERT_EQ(shown.size(), 2);
    // No time has passed on the scheduler, so the confirmation of "third" is still showing.
    EXPECT_EQ(shownText(shown[0]), "Copied") << "the other rows keep their state";
    EXPECT_EQ(shownText(shown[1]), "first");

    click(findItem(root, "clearButton"));
    EXPECT_TRUE(history.clips().empty());
    EXPECT_TRUE(findItem(root, "emptyState")->isVisible());
    // The clear button leaves the scene together with the last row, as in the state before
    // anything was copied.
    EXPECT_EQ(findItem(root, "clearButton"), nullptr);
    scene.grab("clipboard-cleared");
}

} // namespace
} // namespace vumo::app
