/*
 * Checks the arithmetic that picks a cell size for the play window: the single steps up and down,
 * and the search for the largest size that fits a given screen. The screen heights are built from
 * the cell size meant to fit, so each expectation sits right at its limit.
 */
#include "app/hand/hand_fit.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/scripted.h"

namespace kvor::hand {
namespace {

using platform::Icon;

TEST(HandFit, SizeStepsSnapToTileSizesTheWayTheyGo) {
    std::vector<int> down{20}, up{7};
    while (down.back() > render::kSmallestCluePitch) down.push_back(smallerCell(down.back(), true));
    while (up.back() < render::kLargestPitch) up.push_back(largerCell(up.back(), true));
    EXPECT_EQ(down, (std::vector<int>{20, 16, 12, 10, 9, 8, 7}));
    EXPECT_EQ(up, (std::vector<int>{7, 8, 9, 10, 12, 16, 20}));
    // Without snapping a step is a single pixel; with it, 12 is followed by 16 and 16 by 20.
    EXPECT_EQ(smallerCell(18, false), 17);
    EXPECT_EQ(largerCell(16, false), 17);
}

// A 50 x 50 puzzle with 10 clue positions each way: 60 cells a side.
render::FitInput fiftySquare(platform::Size screen, int cell) {
    render::FitInput in;
    in.boardWidth = in.boardHeight = 50;
    in.yokoSlots = in.tateSlots = 10;
    in.cell = cell;
    in.withClues = false;  // the hand window shows its clues whatever the option says
    in.screen = screen;
    in.statusBarHeight = 20;
    return in;
}

TEST(HandFit, StartsAtTheLargestSizeFromTwentyDownThatFitsAndSnapsIt) {
    kvor::testing::Scripted pf;
    // Height: 60 cells + 1 + caption 19 + menu 19 + frames 6 + status bar 20.
    const int fixed = 1 + 19 + 19 + 6 + 20;
    // 60 * 20 + 65 = 1,265 pixels is exactly enough for a size of 20.
    EXPECT_EQ(fitHandWindow(fiftySquare({2000, 60 * 20 + fixed}, 20), nullptr), 20);
    EXPECT_EQ(fitHandWindow(fiftySquare({2000, 60 * 20 + fixed}, 12), nullptr), 12)
        << "a size that fits is kept";
    // 1,205 pixels allow 19, which has no tiles of its own and snaps down to 16.
    EXPECT_EQ(fitHandWindow(fiftySquare({2000, 60 * 19 + fixed}, 20), nullptr), 16);
    auto noOptimize = fiftySquare({2000, 60 * 19 + fixed}, 20);
    noOptimize.optimize = false;
    EXPECT_EQ(fitHandWindow(noOptimize, nullptr), 19);
    pf.expectBox({.text = "要素の表示が難しい状態です。\r強制描画します。",
                  .title = "見にくいよ！",
                  .icon = Icon::Exclamation});
    EXPECT_EQ(fitHandWindow(fiftySquare({2000, 60 * 9 + fixed}, 20), nullptr), 9);
    pf.expectBox({.text = "画面内に収まりません。\r自分で解く場合には\r"
                          "もっと広い解像度でお願いします。\r"
                          "コンピュータに解かさせる場合は可能性が残っています。",
                  .title = "ごめんね！",
                  .icon = Icon::Exclamation});
    // One pixel short of the smallest size, 7; the 0 means that nothing fits.
    EXPECT_EQ(fitHandWindow(fiftySquare({2000, 60 * 7 + fixed - 1}, 20), nullptr), 0);
}

}  // namespace
}  // namespace kvor::hand
