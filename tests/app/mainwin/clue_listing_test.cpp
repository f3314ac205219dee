/*
 * Prints a small puzzle's clues through a scripted printer and compares the recorded calls, so
 * that layout and page breaks are checked without a real device. One test follows a listing that
 * succeeds, the other a missing printer and a document that fails at its end. Both use the same
 * puzzle of two rows and three columns.
 */
#include "app/mainwin/clue_listing.h"

#include <gtest/gtest.h>

#include "tests/support/scripted.h"

namespace kvor::mainwin {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

solve::ClueSet twoByThree() {
    solve::ClueSet c;
    c.width = 3;
    c.height = 2;
    c.yokoSlots = 2;
    c.tateSlots = 1;
    // Values are stored slot by slot, not row by row: slot 0 holds 1 and 3 for the two rows, slot
    // 1 holds 1 and 0. The 0 is an unused slot and prints as blanks.
    c.yokoYouso = {1, 3, 1, 0};  // row 0: 1 1, row 1: 3
    c.tateYouso = {2, 1, 9};
    return c;
}

TEST(ClueListing, PrintedInGothic12OneLineUnderTheOther) {
    kvor::testing::Scripted pf;
    pf.printer().setTextMetrics(10, 50);
    // Room for three lines a page.
    pf.printer().setMetrics({1000, 200, 1000, 150, 600, 600});
    printClueListing(twoByThree(), nullptr);
    EXPECT_EQ(
        pf.printer().calls(),
        (std::vector<std::string>{"begin", "font ＭＳ ゴシック 12 0 0", "text 0 0 *** 横データ ***",
                                  "text 0 50   1  1", "text 0 100      3", "page", "text 0 0 ",
                                  "text 0 50 *** 縦データ ***", "text 0 100   2", "page",
                                  "text 0 0   1", "text 0 50   9", "end"}));
    EXPECT_EQ(pf.printer().documents(), 1);
    EXPECT_EQ(pf.busyDepth(), 0);
    EXPECT_GT(pf.busyChanges(), 0);
}

TEST(ClueListing, NoPrinterOrAFailedDocumentIsAPrinterError) {
    kvor::testing::Scripted pf;
    for (bool available : {false, true}) {
        pf.printer().setAvailable(available);
        pf.printer().setEndFails(true);
        pf.expectBox({.text = "プリンタのエラーです",
                      .title = "プリンタエラー",
                      .icon = Icon::Exclamation,
                      .buttons = Buttons::Ok,
                      .defaultButton = 0,
                      .answer = Answer::Ok});
        printClueListing(twoByThree(), nullptr);
        pf.verifyAllShown();
    }
    EXPECT_EQ(pf.printer().documents(), 0);
}

}  // namespace
}  // namespace kvor::mainwin
