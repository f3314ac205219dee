/*
 * Checks the sum that turns a board, its clue slots and a cell size into a window size, and the
 * searches that use it to find a cell size the screen can hold. The expected sizes are worked out
 * by hand from the fixed frame numbers, so no window is made.
 */
#include "app/render/fitting.h"

#include <gtest/gtest.h>

namespace kvor::render {
namespace {

// Frame 3 each side, caption and menu 19 each, status bar 20: the height a board of n rows
// needs at cell c is n * c + 65.
FitInput input(int w, int h, int slots, bool clues, platform::Size screen) {
    FitInput in;
    in.boardWidth = w;
    in.boardHeight = h;
    in.yokoSlots = in.tateSlots = slots;
    in.withClues = clues;
    in.screen = screen;
    in.statusBarHeight = 20;
    return in;
}

TEST(Fitting, WindowSizeCountsFrameCaptionMenuAndStatusBar) {
    const FitInput in = input(25, 20, 7, true, {1024, 768});
    EXPECT_EQ(windowSize(in, 20), (platform::Size{32 * 20 + 7, 27 * 20 + 19 + 19 + 7 + 20}));
    FitInput bare = in;
    bare.withClues = false;
    EXPECT_EQ(windowSize(bare, 10), (platform::Size{25 * 10 + 7, 20 * 10 + 65}));
}

TEST(Fitting, LargestFittingSearchesDownToTheLimit) {
    // 40 + 10 rows: 14 * 50 + 65 = 765 fits in 768, 15 does not.
    const FitInput in = input(40, 40, 10, true, {1024, 768});
    EXPECT_TRUE(fits(in, 14));
    EXPECT_FALSE(fits(in, 15));
    EXPECT_EQ(largestFitting(in, 20, 7), 14);
    // The limit itself is still tried. 0 reports that no size down to the limit fits: 15 would
    // need 15 * 50 + 65 = 815.
    EXPECT_EQ(largestFitting(in, 14, 14), 14);
    EXPECT_EQ(largestFitting(in, 20, 15), 0);
    // Exactly the screen's size fits.
    FitInput exact = in;
    exact.screen = windowSize(in, 14);
    EXPECT_TRUE(fits(exact, 14));
}

TEST(Fitting, SnapsToTileSizes) {
    // Indexed by cell size, so entry 0 only fills its place and is not checked. 10, 12, 16 and 20
    // stay as they are, while 13 goes down to 12 or up to 16.
    const int down[21] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 12, 12, 16, 16, 16, 16, 20};
    const int up[21] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 12, 16, 16, 16, 16, 20, 20, 20, 20};
    for (int c = 1; c <= 20; ++c) {
        EXPECT_EQ(snapCell(c), down[c]) << c;
        EXPECT_EQ(snapCellUp(c), up[c]) << c;
    }
}

}  // namespace
}  // namespace kvor::render

namespace kvor::render {
namespace {

TEST(Fitting, LargeCellsGrowFromTheLargestPitchToTheLargestThatFitsAndStepThroughTheSheets) {
    // 5 + 3 rows: 8 * c + 65 high.
    const FitInput in = input(5, 5, 3, true, {1600, 8 * 32 + 65});
    EXPECT_EQ(growToLargePitch(in, 20), 32) << "40 does not fit, 32 does";
    EXPECT_EQ(growToLargePitch(in, 16), 16) << "a smaller pitch chosen stays";
    FitInput tall = in;
    tall.screen = {1600, 1200};
    EXPECT_EQ(growToLargePitch(tall, 20), 40);
    FitInput small = in;
    // 24 needs 8 * 24 + 65 = 257 and the screen has 249, so the pitch passed in comes back.
    small.screen = {1600, 8 * 23 + 65};
    EXPECT_EQ(growToLargePitch(small, 20), 20) << "no large pitch fits";
    // 0 means there is no step; 16 has none, as the larger sheets follow on from 20.
    const std::pair<int, int> steps[] = {{16, 0}, {20, 24}, {24, 32}, {32, 40}, {40, 0}};
    for (auto [from, to] : steps) EXPECT_EQ(largerLargePitch(from), to) << from;
    const std::pair<int, int> down[] = {{40, 32}, {32, 24}, {24, 20}, {20, 0}, {12, 0}};
    for (auto [from, to] : down) EXPECT_EQ(smallerLargePitch(from), to) << from;
}

}  // namespace
}  // namespace kvor::render
