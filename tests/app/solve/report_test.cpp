/*
 * Checks the text shown when a puzzle is finished: the number and time forms, the lines of the
 * report and the difficulty level. The tests fill a ReportInput and compare the lines that
 * makeReport builds, or call the formatting functions and level directly. The order of the lines
 * matters, since they are checked by index and an accepted result moves most of them down.
 * Expected values are worked out by hand from the elapsed time, the black cells, the board's size
 * and hairiCount.
 */
#include "app/solve/report.h"

#include <gtest/gtest.h>

namespace kvor::solve {
namespace {

TEST(Report, NumberFormsOfMessages) {
    EXPECT_EQ(num(5), " 5");
    EXPECT_EQ(num(0), " 0");
    EXPECT_EQ(num(-3), "-3");
    EXPECT_EQ(timeLabel(0), " 0' 0");
    EXPECT_EQ(timeLabel(65), " 1' 5");
    // Minutes are not carried over into hours.
    EXPECT_EQ(timeLabel(3600), " 60' 0");
}

TEST(Report, FixedPointPatterns) {
    // A value below 1 has no zero before the point, and the decimals are filled up with zeros. The
    // tie 0.125 is exact as a double and rounds up to .13.
    struct Case {
        double v;
        int decimals;
        bool thousands;
        const char* want;
    } cases[] = {
        {52.4, 2, false, "52.40"},     {0.4, 2, false, ".40"},
        {0, 2, false, ".00"},          {100, 2, false, "100.00"},
        {1234.5, 2, true, "1,234.50"}, {1234567.891, 2, true, "1,234,567.89"},
        {0.125, 2, true, ".13"},       {2.03, 1, false, "2.0"},
        {2.26, 1, false, "2.3"},       {0.8, 1, false, ".8"},
        {10, 1, false, "10.0"},        {0.04, 1, false, ".0"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFixed(c.v, c.decimals, c.thousands), c.want) << c.v;
}

TEST(Report, FirstVariantLines) {
    ReportInput in;
    in.elapsedMs = 65045;
    in.hairiCount = 3;
    in.blackTotal = 131;
    in.boardWidth = 25;
    in.boardHeight = 10;
    const Report r = makeReport(in);
    EXPECT_EQ(r.title, "ヌボラ 完成");
    ASSERT_EQ(r.lines.size(), 6u);
    EXPECT_EQ(r.lines[0], "大変長らくお待たせ致しました。");
    EXPECT_EQ(r.lines[1], "所要時間は [ 1分 5秒 045 ] です。");
    EXPECT_EQ(r.lines[2], "背理法による決定数: 3");
    EXPECT_EQ(r.lines[3], "黒マス率 52.40 %");
    // The time is shared among all cells of the board, not the black ones: 65045 / 250 = 260.18.
    EXPECT_EQ(r.lines[4], "260.18 ms/個");
    // a = 125, b = 120, c = 476: (125 + 240 + 476) / 400 = 2.1025
    EXPECT_EQ(r.lines[5], "Level 2.1");
    EXPECT_EQ(r.timeLabel, " 1' 5");
    // The first carriage return in the joined text comes right after the first line.
    EXPECT_EQ(r.text().find('\r'), r.lines[0].size());
}

TEST(Report, SecondVariantWarnsOfSeveralSolutions) {
    ReportInput in;
    in.elapsedMs = 1500;
    in.blackTotal = 2;
    in.boardWidth = 4;
    in.boardHeight = 5;
    // Puts three more lines after the first, so the time moves from index 1 to 4 and the total
    // from 6 to 9. It also changes the form of the time label.
    in.accepted = true;
    in.completionComment = "できた";
    const Report r = makeReport(in);
    EXPECT_EQ(r.title, "できた");
    ASSERT_EQ(r.lines.size(), 9u);
    EXPECT_EQ(r.lines[0], "お待たせ致しました。");
    EXPECT_EQ(r.lines[1], "とりあえず完成です。");
    EXPECT_EQ(r.lines[2], "重解が気になる方はオプション設定し、");
    EXPECT_EQ(r.lines[3], "もう一度解かせてください。");
    EXPECT_EQ(r.lines[4], "所要時間は [ 0分 1秒 500 ] です。");
    EXPECT_EQ(r.lines[6], "黒マス率 10.00 %");
    EXPECT_EQ(r.lines[7], "75.00 ms/個");
    EXPECT_EQ(r.timeLabel, " 0分 1");
}

TEST(Report, LongWaitPrefixStartsAbove40Seconds) {
    ReportInput in;
    // The limit is compared in milliseconds and 40 seconds still counts as short, so one
    // millisecond more changes the line.
    in.elapsedMs = 40000;
    EXPECT_EQ(makeReport(in).lines[0], "お待たせ致しました。");
    in.elapsedMs = 40001;
    EXPECT_EQ(makeReport(in).lines[0], "大変長らくお待たせ致しました。");
}

TEST(Report, LevelFormulaAndItsCaps) {
    ReportInput in;
    in.boardWidth = in.boardHeight = 25;
    in.blackTotal = 312;  // about half: (312 + 0 + 500.8) / 400
    EXPECT_EQ(makeReport(in).levelText, "2.0");
    in.blackTotal = 0;
    EXPECT_EQ(makeReport(in).lines[3], "黒マス率 .00 %");
    // b caps at 1100 from 28 proved cells on (40 x 28 = 1120).
    in.hairiCount = 27;
    const double at27 = level(in);
    in.hairiCount = 28;
    const double at28 = level(in);
    in.hairiCount = 100;
    EXPECT_DOUBLE_EQ(level(in), at28);
    // The board is the same, so the other two terms cancel out. What is left is b, counted twice:
    // 2 x (1100 - 1080) / 400 = 0.1.
    EXPECT_NEAR(at28 - at27, 2.0 * (1100 - 1080) / 400, 1e-9);
    // a caps at 2000 on 100 x 100 (5000 before the cap); the level at 10.
    ReportInput big;
    big.boardWidth = big.boardHeight = 100;
    big.blackTotal = 10000;
    // The third term is 1000 less ten times the black percentage, so it is 0 on a board that is
    // all black and the first term stands alone.
    EXPECT_DOUBLE_EQ(level(big), 2000.0 / 400);
    big.hairiCount = 100;
    // Without the last cap this would be (2000 + 2 x 1100 + 0) / 400 = 10.5.
    EXPECT_DOUBLE_EQ(level(big), 10.0);
    EXPECT_EQ(makeReport(big).levelText, "10.0");
}

// The ratio and the level round on their exact fractions: a tie whose double lies just below
// it (54.875, 1.25, 0.95) still rounds up, and everything else prints as before.
TEST(Report, RatioAndLevelRoundTiesOnTheExactValue) {
    // Gives the counts and not a ratio, so that the rounding can work on whole numbers. For 439 of
    // 800 cells, a rounding of the double could print 54.87.
    struct Case {
        int width, height;
        long long black;
        int hairi;
        const char* ratio;
        const char* level;
    } cases[] = {
        {40, 20, 439, 0, "54.88", "2.1"},          // 439 / 800 = 54.875 %
        {10, 10, 55, 0, "55.00", "1.3"},           // (50 + 450) / 400 = 1.25
        {10, 10, 67, 0, "67.00", "1.0"},           // (50 + 330) / 400 = 0.95
        {2, 10, 23, 0, "115.00", "-.4"},           // more black than cells: -0.35, away from zero
        {8, 5, 1, 0, "2.50", "2.5"},               // 2.4875
        {25, 10, 131, 3, "52.40", "2.1"},          // no ties
        {7, 3, 10, 0, "47.62", "1.3"},             // 47.619..., 1.333...
        {100, 100, 10000, 100, "100.00", "10.0"},  // the level's cap
        {1, 1, 0, 0, ".00", "2.5"},
    };
    for (const Case& c : cases) {
        ReportInput in;
        in.boardWidth = c.width;
        in.boardHeight = c.height;
        in.blackTotal = c.black;
        in.hairiCount = c.hairi;
        const Report r = makeReport(in);
        EXPECT_EQ(r.lines[3], std::string("黒マス率 ") + c.ratio + " %")
            << c.width << "x" << c.height;
        EXPECT_EQ(r.levelText, c.level) << c.width << "x" << c.height << " " << c.black;
        EXPECT_EQ(r.lines[5], std::string("Level ") + c.level);
    }
    EXPECT_EQ(formatFraction(1234567, 1000, 2, true), "1,234.57");
    // A negative tie rounds away from zero, -0.125 to -.13. A value that rounds to zero loses its
    // sign, as the next line shows.
    EXPECT_EQ(formatFraction(-1, 8, 2, false), "-.13");
    EXPECT_EQ(formatFraction(-1, 1000, 2, false), ".00");
}

}  // namespace
}  // namespace kvor::solve
