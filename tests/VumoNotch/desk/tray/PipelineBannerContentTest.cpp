/*
 * Checks how a pipeline's run state becomes the content of the tray's banner. A table pairs each
 * state with the whole content expected, and one loop converts and compares them, so a field
 * filled in for the wrong state fails as well as a missing one.
 */
#include "VumoNotch/desk/tray/PipelineBannerContent.h"

#include "VumoServices/pipelines/PipelineRunner.h"

#include <gtest/gtest.h>

#include <limits>

namespace vumo::app {
namespace {

using services::PipelineResult;
using services::PipelineRunState;

// Sets the kind alone and leaves the other fields at their defaults, so each row below names just
// what its state adds.
PipelineBannerContent banner(QString kind) {
    PipelineBannerContent c;
    c.kind = std::move(kind);
    return c;
}

TEST(PipelineBannerContent, EachRunStateShowsItsOwnFields) {
    const auto running = [](double fraction, QString detail) {
        return PipelineRunState{PipelineRunState::Running{"Compressing", fraction, std::move(detail)}};
    };
    const auto finished = [](QList<QUrl> produced) {
        return PipelineRunState{
            PipelineRunState::Finished{PipelineResult{kit::PipelineID::zip, "Zip", std::move(produced), 2}}};
    };
    struct Row {
        const char* name;
        PipelineRunState state;
        PipelineBannerContent expected;
    };
    std::vector<Row> rows{
        {"idle", PipelineRunState{}, banner("idle")},
        {"running", running(0.4, "a.png"), banner("running")},
        {"running past the end", running(1.5, ""), banner("running")},
        {"running before the start", running(-0.2, ""), banner("running")},
        {"running with no number", running(std::numeric_limits<double>::quiet_NaN(), ""), banner("running")},
        {"finished with files", finished({QUrl::fromLocalFile("/tmp/out/pack.zip")}), banner("finished")},
        {"finished without files", finished({}), banner("finished")},
        {"failed", PipelineRunState{PipelineRunState::Failed{"The disk is full."}}, banner("failed")},
    };
    // Expected values are filled in by row index, so a row inserted in the table shifts the ones
    // after it.
    rows[1].expected.title = "Compressing";
    rows[1].expected.fraction = 0.4;
    rows[1].expected.detail = "a.png";
    rows[2].expected.title = "Compressing";
    // A fraction above the range is held at its end: 1.5 becomes 1. For -0.2 and for NaN, the next
    // two rows expect the field's default.
    rows[2].expected.fraction = 1;
    rows[3].expected.title = "Compressing";
    rows[4].expected.title = "Compressing";
    // The summary is the file's name without its folder, and undo is offered because there is a
    // file.
    rows[5].expected.summary = "pack.zip";
    rows[5].expected.hasUndo = true;
    // With nothing produced, the summary falls back to the pipeline's title and undo stays at its
    // default.
    rows[6].expected.summary = "Zip";
    rows[7].expected.message = "The disk is full.";
    for (const Row& row : rows) {
        const PipelineBannerContent c = PipelineBannerContent::from(row.state);
        EXPECT_EQ(c, row.expected) << row.name << ": kind " << c.kind.toStdString() << ", fraction "
                                   << c.fraction << ", undo " << c.hasUndo;
    }
}

} // namespace
} // namespace vumo::app
