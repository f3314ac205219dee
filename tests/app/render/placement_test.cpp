/*
 * Checks where placeBeside puts a window of a given size next to an anchor rectangle. A table
 * pairs anchors and wanted sides with the expected top-left corner: the wanted side first, the
 * opposite one if the window does not fit there, and a clamp to the area if neither has room. A
 * last case covers a window larger than the area.
 */
#include "app/render/placement.h"

#include <gtest/gtest.h>

namespace kvor::render {
namespace {

TEST(Placement, BesideTheAnchorElseOppositeAndAlwaysOnTheArea) {
    // A 1024 x 768 area from (0, 20); windows of 100 x 50.
    const FrameRect area{0, 20, 1024, 748};
    const platform::Size size{100, 50};
    struct Case {
        const char* what;
        FrameRect anchor;
        Beside side;
        platform::Point at;
    };
    // With this size and area the corner may reach x = 1024 - 100 = 924 and y = 20 + 748 - 50 =
    // 718, which is where the clamped cases end.
    const Case cases[] = {
        {"right", {200, 100, 300, 200}, Beside::Right, {500, 100}},
        {"no room right: left", {700, 100, 300, 200}, Beside::Right, {600, 100}},
        {"room on neither side: right, kept on", {50, 100, 924, 200}, Beside::Right, {924, 100}},
        {"left", {200, 100, 300, 200}, Beside::Left, {100, 100}},
        {"no room left: right", {60, 100, 300, 200}, Beside::Left, {360, 100}},
        {"room on neither side: left, kept on", {50, 100, 924, 200}, Beside::Left, {0, 100}},
        {"below", {200, 100, 300, 200}, Beside::Below, {200, 300}},
        {"no room below: above", {200, 500, 300, 250}, Beside::Below, {200, 450}},
        {"room neither below nor above: kept on", {200, 40, 300, 700}, Beside::Below, {200, 718}},
        {"anchor reaching past the right edge", {980, 100, 300, 200}, Beside::Below, {924, 300}},
        {"anchor above the area", {200, 0, 300, 200}, Beside::Right, {500, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeBeside(c.anchor, size, c.side, area), c.at) << c.what;
    // Larger than the area: its top-left corner on the area's.
    EXPECT_EQ(placeBeside({200, 100, 300, 200}, {2000, 1000}, Beside::Right, area),
              (platform::Point{0, 20}));
}

}  // namespace
}  // namespace kvor::render
