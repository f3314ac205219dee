#include "app/print/puzzle_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/testing/recording_printer.h"
#include "tests/support/pictures.h"

namespace kvor::print {
namespace {

using testing::Picture;

// The puzzle of a picture with the picture itself as its grid ('#' black, else white).
PrintPuzzle puzzleOf(const Picture& picture) {
    const testing::PictureClues c = testing::cluesFromPicture(picture);
    PrintPuzzle p{.clues = {.width = c.width,
                            .height = c.height,
                            .yokoSlots = c.yokoSlots,
                            .tateSlots = c.tateSlots,
                            .yokoYouso = c.yokoYouso,
                            .tateYouso = c.tateYouso},
                  .grid = {}};
    for (const std::string& row : picture)
        for (char ch : row) p.grid.push_back(ch == '#' ? engine::Black : engine::White);
    return p;
}

// 5 x 5: two clues in row 0, an empty row 1, slots 3 across and 2 down.
const Picture kSmall = {"##.##", ".....", "#####", "#.#.#", "....#"};

// 50 x 50: row 0 holds a clue of 12 and one of 3, row 1 is empty, row r a cell at r.
Picture large() {
    Picture p(50, std::string(50, '.'));
    p[0].replace(0, 16, "############.###");
    for (int r = 2; r < 50; ++r) p[r][r] = '#';
    return p;
}

long count(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::count_if(calls.begin(), calls.end(),
                         [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// On the recording printer every byte is 10 wide, so "８" is 30 and a cell 35.
TEST(PuzzlePage, LaysOutCluesLinesAndPictureInCellsOfTheEight) {
    struct Case {
        const char* name;
        Picture picture;
        bool problem;
        WhiteMark mark;
        std::vector<std::string> calls;  // among what was printed
        long boxes, marks;
    };
    const Case cases[] = {
        {"5x5 problem",
         kSmall,
         true,
         WhiteMark::Cross,  // no mark in the problem form
         {"font ＭＳ ゴシック 8 0 0",
          "text 38 74 ２",
          "text 73 74 ２",   // row 0: "2 2" up to the grid
          "text 73 109 ０",  // row 1 has no clue
          "text 73 214 １",  // row 4
          "text 248 4 １",
          "text 248 39 ３",  // column 4: "1 3" down to the grid
          "line-style 1 2",
          "line 105 0 280 0",
          "line 105 35 280 35",  // clue separators
          "line 0 70 0 245",
          "line 70 70 70 245",  //
          "line-style 2 0",
          "line 0 70 280 70",
          "line 0 245 280 245",  // cell lines
          "line 105 0 105 246",
          "line 280 0 280 246",  //
          "line-style 5 0",
          "line 105 0 105 245",
          "line 280 0 280 245"},  // every fifth
         0,
         0},
        {"5x5 answer",
         kSmall,
         false,
         WhiteMark::Cross,
         {"box 105 70 140 105 303030", "box 245 210 280 245 303030",  // cells (0, 0), (4, 4)
          "text 178 74 ×", "text 108 109 ×"},                         // cells (2, 0), (0, 1)
         13,
         12},
        {"50x50 problem",
         large(),
         true,
         WhiteMark::Blank,
         {"text 3 74 1", "text 11 74 2",  // 12: the units 2 pixels into the tens' advance
          "text 38 74 ３", "text 38 109 ０", "line 0 1820 1820 1820",
          "line 1820 0 1820 1821",                            // the last cell lines
          "line 0 1820 1820 1820", "line 1820 0 1820 1820"},  // the last fifth lines
         0,
         0},
        {"50x50 answer",
         large(),
         false,
         WhiteMark::Dot,
         {"box 70 70 105 105 303030", "box 1785 1785 1820 1820 303030", "text 493 74 ・"},
         15 + 48,
         2500 - 15 - 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RecordingPrinter printer;
        PrintOptions o;
        o.qStyle = c.problem;
        o.whiteMark = c.mark;
        ASSERT_TRUE(printPuzzle(printer, puzzleOf(c.picture), o));
        const std::vector<std::string>& calls = printer.calls();
        for (const std::string& expected : c.calls)
            EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
        EXPECT_EQ(count(calls, "box "), c.boxes);
        const std::string mark = whiteMarkText(c.mark);
        const std::vector<std::string> texts = printer.texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), mark), mark.empty() ? 0 : c.marks);
        // Eleven fifth lines each way on 50 cells, two on 5.
        const long fifth = c.picture.size() == 50 ? 22 : 4;
        const auto style = std::find(calls.begin(), calls.end(), "line-style 5 0");
        ASSERT_NE(style, calls.end());
        EXPECT_EQ(calls.end() - style - 2, fifth);  // then "end"
    }
}

TEST(PuzzlePage, ClueTextsAreFullWidthBelowTenAndDigitsAbove) {
    EXPECT_EQ(clueText(0), "０");
    EXPECT_EQ(clueText(7), "７");
    EXPECT_EQ(clueText(12), "12");
    EXPECT_EQ(clueText(180), "180");
}

// 100 x 100 black cells at a cell of 65 are 6565 pixels a side: more than the sheet's 4760
// across. The page is shrunk whole to fit, its clues of 100 in three close digits.
TEST(PuzzlePage, ALargePageIsShrunkToThePrintableArea) {
    const Picture all(100, std::string(100, '#'));
    platform::RecordingPrinter printer;
    printer.setTextMetrics(20, 40);
    PrintOptions o;
    o.qStyle = false;
    const PageLayout l = pageLayout(printer, puzzleOf(all), o);
    EXPECT_EQ(l.cell, 65);
    ASSERT_TRUE(l.shrunk());
    EXPECT_DOUBLE_EQ(l.scale, 4760.0 / (65 * 101 + 4));

    printer.clear();
    ASSERT_TRUE(printPuzzle(printer, puzzleOf(all), o));
    int farthest = 0;
    for (const std::string& c : printer.calls()) {
        int x1, y1, x2, y2;
        if (std::sscanf(c.c_str(), "line %d %d %d %d", &x1, &y1, &x2, &y2) == 4)
            farthest = std::max({farthest, x1, y1, x2, y2});
    }
    EXPECT_LE(farthest, 4760);
    EXPECT_EQ(farthest, 4758);  // the cell lines' 6566 down, scaled
    const std::vector<std::string>& calls = printer.calls();
    for (const char* expected : {"text 2 50 1", "text 15 50 0", "text 28 50 0",  // row 0: 100
                                 "box 47 47 94 94 303030", "line-style 4 0"}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
    }
    EXPECT_EQ(count(calls, "box "), 100 * 100);
}

}  // namespace
}  // namespace kvor::print
