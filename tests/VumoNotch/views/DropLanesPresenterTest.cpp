#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/views/DropLanesPresenter.h"
#include "VumoNotch/views/NotchRootPresenter.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace vumo::app {
namespace {

using kit::NotchEvent;

struct DropLanesPresenterTest : NotchSurfaceFixture {
    DropLanesPresenterTest() {
        model = makeModel();
        // Without a pipeline runner, sharing is what gives a drag its second lane.
        host.sharingAvailable = true;
        model->setHost(&host);
        presenter = std::make_unique<DropLanesPresenter>(*model);
    }

    std::vector<bool> lit() const {
        std::vector<bool> lit;
        for (const DropLaneCell& cell : presenter->content().cells) {
            lit.push_back(cell.lit);
        }
        return lit;
    }

    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<DropLanesPresenter> presenter;
};

TEST_F(DropLanesPresenterTest, FollowsTheDragAndKeepsItsLastLanesWhenItEnds) {
    QSignalSpy lanes(presenter.get(), &DropLanesPresenter::lanesChanged);
    QSignalSpy caption(presenter.get(), &DropLanesPresenter::captionChanged);
    model->beginDrag({QUrl::fromLocalFile("/tmp/a.png"), QUrl::fromLocalFile("/tmp/b.png")});
    EXPECT_EQ(presenter->lanes().size(), 2);
    EXPECT_TRUE(presenter->roomy());
    EXPECT_EQ(presenter->caption(), "2 files");
    EXPECT_EQ(lit(), std::vector<bool>({false, false}));

    lanes.clear();
    model->setHoveredLane(1);
    EXPECT_EQ(lit(), std::vector<bool>({false, true}));
    model->setHoveredLane(0);
    EXPECT_EQ(lit(), std::vector<bool>({true, false}));
    EXPECT_EQ(lanes.count(), 2);

    // The lanes fade out as they were: files, hover and caption stay.
    lanes.clear();
    caption.clear();
    model->clearDrag();
    EXPECT_EQ(lanes.count(), 0);
    EXPECT_EQ(caption.count(), 0);
    EXPECT_EQ(presenter->caption(), "2 files");
    EXPECT_EQ(lit(), std::vector<bool>({true, false}));

    model->beginDrag({QUrl::fromLocalFile("/tmp/c.png")});
    EXPECT_EQ(presenter->caption(), "1 file");
    EXPECT_EQ(lit(), std::vector<bool>({false, false}));

    // A folder is told by what it is on disk.
    QTemporaryDir folder;
    model->clearDrag();
    model->beginDrag({QUrl::fromLocalFile(folder.path())});
    EXPECT_EQ(presenter->caption(), "1 folder");
}

// The root view switches from the hint to the lanes once the drag has two lanes to choose from.
TEST_F(DropLanesPresenterTest, RootShowsTheLanesOnceThereAreTwo) {
    NotchRootPresenter root(*model);
    model->send(NotchEvent::dragEntered());
    ASSERT_EQ(model->state().tag(), kit::NotchState::Tag::dropTarget);
    EXPECT_EQ(root.view(), "dropHint");
    model->beginDrag({QUrl::fromLocalFile("/tmp/a.png")});
    EXPECT_EQ(root.view(), "dropLanes");
    host.sharingAvailable = false;
    model->beginDrag({QUrl::fromLocalFile("/tmp/a.png")});
    EXPECT_EQ(root.view(), "dropHint");
}

} // namespace
} // namespace vumo::app
