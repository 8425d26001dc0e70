/*
 * Checks the rules for the stored list of file tray lanes, where an empty list stands for all
 * lanes being on. The first test feeds a stored list and one switch to setOn and compares both the
 * rewritten order and the flag that turns the whole feature off. The second checks when the
 * document targets show, which takes the feature being enabled and the conversion lane being on.
 */
#include "VumoNotch/settings/FileTrayLanes.h"

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using filetraylanes::LaneSwitch;
using kit::PipelineID;
using P = PipelineID;

TEST(FileTrayLanesTest, SwitchingALaneRewritesTheOrderAndTheLastLaneOffTurnsTheFeatureOff) {
    // Equality on vectors is order-sensitive, so this list also pins the order in which an empty
    // list is written out.
    const std::vector<P> allButZip{P::compressImage, P::convertFormat,   P::unzip,  P::stripEXIF,
                                   P::imagesToPDF,   P::documentConvert, P::rename, P::copyPaths};
    const struct {
        const char* name;
        std::vector<P> stored;
        P lane;
        bool on;
        // The flag is true just for the row that switches off the sole remaining lane. Its list
        // stays {rename} because storing an empty one would read as all nine lanes on.
        LaneSwitch expected;
    } rows[] = {
        {"off from the empty list keeps the other eight in declaration order",
         {},
         P::zip,
         false,
         {allButZip, false}},
        {"on from the empty list keeps all nine", {}, P::zip, true, {kit::allCases<P>(), false}},
        {"on joins the end",
         {P::zip, P::rename},
         P::compressImage,
         true,
         {{P::zip, P::rename, P::compressImage}, false}},
        {"on when already on changes nothing",
         {P::zip, P::rename},
         P::zip,
         true,
         {{P::zip, P::rename}, false}},
        {"off removes every copy", {P::zip, P::rename, P::zip}, P::zip, false, {{P::rename}, false}},
        {"off when already off changes nothing",
         {P::zip, P::rename},
         P::unzip,
         false,
         {{P::zip, P::rename}, false}},
        {"the last lane off stays remembered and turns the lanes off",
         {P::rename},
         P::rename,
         false,
         {{P::rename}, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(filetraylanes::setOn(row.stored, row.lane, row.on), row.expected);
    }
}

TEST(FileTrayLanesTest, TheDocumentTargetsShowOnlyWhileTheConversionLaneCan) {
    const struct {
        bool enabled;
        std::vector<P> order;
        bool shows;
    } rows[] = {
        {true, {}, true},   {true, {P::zip, P::documentConvert}, true}, {true, {P::zip}, false},
        {false, {}, false}, {false, {P::documentConvert}, false},
    };
    // With the feature enabled, {} shows the targets because it includes documentConvert, while
    // {zip} does not. With it disabled, even a list naming documentConvert shows nothing.
    for (const auto& row : rows) {
        EXPECT_EQ(filetraylanes::showsDocumentTargets(row.enabled, row.order), row.shows)
            << row.enabled << " " << row.order.size();
    }
    EXPECT_TRUE(filetraylanes::isOn({}, P::copyPaths)) << "the empty list means every lane";
    EXPECT_FALSE(filetraylanes::isOn({P::rename}, P::copyPaths));
}

} // namespace
} // namespace vumo::app
