/*
 * Checks fitWindow, which picks the cell size at which a board and its clues fit the screen. Each
 * test builds a FitInput with input(), queues the boxes it expects on the scripted platform, calls
 * fitWindow and compares the returned cell and ok flag. A box has to be queued before the call,
 * because the function shows it while it runs. With clues shown, a board that is too large is
 * refused in the end; without them the user is asked and the board may be drawn larger than the
 * screen.
 */
#include "app/mainwin/fitting.h"

#include <gtest/gtest.h>

#include "tests/support/scripted.h"

namespace kvor::mainwin {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using render::FitInput;
using render::windowSize;

// The refusal shown when the board with its clues fits at no accepted cell size; it advises
// switching the clue display off.
const std::string kSorry4 =
    "画面内に収まりません。\r要素を表示することはできません。\r"
    "要素を表示しない場合は、表示できる場合がありますので\r"
    "「要素表示」チェックボックスをクリアしてみてください。";

// Frame 3 each side, caption and menu 19 each, status bar 20: the height a board of n rows
// needs at cell c is n * c + 65.
FitInput input(int w, int h, int slots, int cell, bool clues, platform::Size screen) {
    // Both clue directions get the same slot count, so with clues the board takes w + slots
    // columns and h + slots rows. Snapping is on here and a test switches it off where needed.
    FitInput in;
    in.boardWidth = w;
    in.boardHeight = h;
    in.yokoSlots = in.tateSlots = slots;
    in.cell = cell;
    in.withClues = clues;
    in.optimize = true;
    in.screen = screen;
    in.statusBarHeight = 20;
    return in;
}

// The stored cell is kept if it fits, otherwise reduced to the largest that does, and then snapped
// if optimize is set. For 50 + 10 rows on 768 lines, 11 needs 60 * 11 + 65 = 725 and fits, while
// 12 needs 785.
TEST(Fitting, WithCluesCellSizeFromStoredAndShrunk) {
    kvor::testing::Scripted pf;
    struct Case {
        int w, h, slots, cell;
        bool optimize;
        platform::Size screen;
        int expected;
    };
    const Case cases[] = {
        {25, 25, 7, 20, true, {1024, 768}, 20},   // fits as it is
        {25, 25, 7, 18, true, {1024, 768}, 16},   // fits, snapped
        {25, 25, 7, 18, false, {1024, 768}, 18},  // fits, not snapped
        {25, 25, 7, 9, true, {1024, 768}, 9},     // 9 has no tile to snap to (and is hard to read)
        {50, 50, 10, 20, true, {1024, 768}, 10},  // 60 rows: 11 fits, snapped to 10
        {50, 50, 10, 20, false, {1024, 768}, 11},
        {40, 30, 10, 20, true, {1024, 768}, 16},  // 40 rows: 17 fits, snapped to 16
    };
    for (const Case& c : cases) {
        FitInput in = input(c.w, c.h, c.slots, c.cell, true, c.screen);
        in.optimize = c.optimize;
        // Cells under 10 bring up a warning that the clues are hard to read, even when the stored
        // size fits unchanged, as 9 does here.
        if (c.expected < 10)
            pf.expectBox({.text = "要素の表示が難しい状態です。\r強制描画します。",
                          .title = "見にくいよ！",
                          .icon = Icon::Exclamation,
                          .buttons = Buttons::Ok,
                          .defaultButton = 0,
                          .answer = Answer::Ok});
        const FitResult r = fitWindow(in, nullptr);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.cell, c.expected) << c.w << "x" << c.h << " from " << c.cell;
        // The window must be sized for the cell that was chosen, not for the one that was asked
        // for.
        EXPECT_EQ(r.window, windowSize(in, r.cell));
        pf.verifyAllShown();
    }
}

// The board is 130 rows with its clues. On 768 lines a cell of 5 would fit, 130 * 5 + 65 = 715,
// yet the fit is refused: with clues the search stops above 5.
TEST(Fitting, WithCluesNothingFitsOnEitherScreen) {
    kvor::testing::Scripted pf;
    for (platform::Size screen : {platform::Size{640, 480}, platform::Size{1024, 768}}) {
        pf.expectBox({.text = kSorry4,
                      .title = "ごめんね！",
                      .icon = Icon::Exclamation,
                      .buttons = Buttons::Ok,
                      .defaultButton = 0,
                      .answer = Answer::Ok});
        EXPECT_FALSE(fitWindow(input(100, 100, 30, 20, true, screen), nullptr).ok);
        pf.verifyAllShown();
    }
}

TEST(Fitting, WithCluesSmallCellWarnsBeforeItIsUsed) {
    kvor::testing::Scripted pf;
    // 50 rows in 480: 8 is the largest that fits.
    pf.expectBox({.text = "要素の表示が難しい状態です。\r強制描画します。",
                  .title = "見にくいよ！",
                  .icon = Icon::Exclamation,
                  .buttons = Buttons::Ok,
                  .defaultButton = 0,
                  .answer = Answer::Ok});
    // 40 + 10 rows at 8 need 50 * 8 + 65 = 465 lines, at 9 they need 515. The result is still ok,
    // for the warning does not refuse the fit.
    const FitResult r = fitWindow(input(40, 40, 10, 20, true, {640, 480}), nullptr);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.cell, 8);
}

// Without clues the 30 slots take no room, so the board is 100 rows: 4 gives 465 lines and 5 gives
// 565, 7 gives 765 and 8 gives 865. The sizes found are not snapped although optimize is on.
TEST(Fitting, WithoutCluesAsksAndShrinksOnYes) {
    kvor::testing::Scripted pf;
    const std::string question = "サイズが大き過ぎます。\rサイズ変更しますか？";
    // 100 rows: 4 fits in 480, 7 in 768.
    for (auto [screen, expected] :
         {std::pair{platform::Size{640, 480}, 4}, std::pair{platform::Size{1024, 768}, 7}}) {
        pf.expectBox({.text = question,
                      .title = "警 告",
                      .icon = Icon::Information,
                      .buttons = Buttons::YesNo,
                      .defaultButton = 0,
                      .answer = Answer::Yes});
        const FitResult r = fitWindow(input(100, 100, 30, 20, false, screen), nullptr);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.cell, expected);
        pf.verifyAllShown();
    }
    // No keeps the size, larger than the screen.
    pf.expectBox({.text = question,
                  .title = "警 告",
                  .icon = Icon::Information,
                  .buttons = Buttons::YesNo,
                  .defaultButton = 0,
                  .answer = Answer::No});
    EXPECT_EQ(fitWindow(input(100, 100, 30, 20, false, {640, 480}), nullptr).cell, 20);
    pf.verifyAllShown();
    // Even 3 is too large: drawn at 3 all the same.
    pf.expectBox({.text = question,
                  .title = "警 告",
                  .icon = Icon::Information,
                  .buttons = Buttons::YesNo,
                  .defaultButton = 0,
                  .answer = Answer::Yes});
    // This box follows the Yes to the first one, so the two must be queued in this order.
    pf.expectBox({.text = "画面内に収まりません。\r強制に描画します。",
                  .title = "ごめんね！",
                  .icon = Icon::None,
                  .buttons = Buttons::Ok,
                  .defaultButton = 0,
                  .answer = Answer::Ok});
    // 180 rows at 3 still need 180 * 3 + 65 = 605 lines of the 480. Unlike the case with clues the
    // result is ok, and the caller goes on to draw.
    const FitResult r = fitWindow(input(180, 180, 1, 20, false, {640, 480}), nullptr);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.cell, 3);
    // A window that fits asks nothing and is not snapped.
    EXPECT_EQ(fitWindow(input(25, 25, 7, 18, false, {1024, 768}), nullptr).cell, 18);
}

}  // namespace
}  // namespace kvor::mainwin
