/*
 * Checks that items32 reads a window property's bytes as whole 32-bit numbers in the machine's own
 * byte order, and gives none when the property's format is 8.
 */
#include "VumoPlatform/support/Xcb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vumo::platform::xcb {
namespace {

// Window managers set properties of any length, empty ones among them.
TEST(XcbProperty, ThirtyTwoBitItemsAreReadWholeAndNoneFromAnEmptyOrOtherValue) {
    const std::uint32_t words[] = {7, 0xFFFFFFFF};
    const QByteArray two(reinterpret_cast<const char*>(words), sizeof(words));
    const struct {
        const char* name;
        Property property;
        std::vector<std::uint32_t> items;
    } rows[] = {
        {"two items", {XCB_ATOM_CARDINAL, 32, two}, {7, 0xFFFFFFFF}},
        {"a trailing part of an item is left out", {XCB_ATOM_CARDINAL, 32, two + "x"}, {7, 0xFFFFFFFF}},
        {"empty", {XCB_ATOM_CARDINAL, 32, {}}, {}},
        {"8-bit items", {XCB_ATOM_STRING, 8, two}, {}},
    };
    // Eight bytes make two items, and a ninth is dropped. The 8-bit row holds the same eight
    // bytes, so it is not their number that empties the result.
    for (const auto& row : rows) {
        EXPECT_EQ(row.property.items32(), row.items) << row.name;
    }
}

} // namespace
} // namespace vumo::platform::xcb
