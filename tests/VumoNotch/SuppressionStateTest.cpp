#include "VumoNotch/settings/SuppressionState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vumo;
using app::SuppressionState;

TEST(SuppressionStateTest, TheEditionDecidesBeforeTheTrust) {
    struct Row {
        bool offered;
        bool canSuppress;
        SuppressionState state;
    };
    const std::vector<Row> rows{
        {false, false, SuppressionState::unavailable},
        {false, true, SuppressionState::unavailable},
        {true, true, SuppressionState::available},
        {true, false, SuppressionState::needsAccess},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(app::suppressionState(row.offered, row.canSuppress), row.state)
            << "offered " << row.offered << ", can suppress " << row.canSuppress << " → "
            << std::string(kit::rawValue(row.state));
    }
}

TEST(SuppressionStateTest, ThePassThroughRowNeedsTheChoiceOnAndTheTrust) {
    struct Row {
        bool suppressOn;
        bool canSuppress;
        bool shows;
    };
    const std::vector<Row> rows{
        {true, true, true},
        {true, false, false},
        {false, true, false},
        {false, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(app::showsPassThroughRow(row.suppressOn, row.canSuppress), row.shows)
            << "on " << row.suppressOn << ", can suppress " << row.canSuppress;
    }
}
