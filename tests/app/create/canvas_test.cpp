/*
 * Tests the picture canvas of the creation window and the plain functions around it, with no
 * window open. Pictures go in and come out as rows of '#' and '.', so a test can set a canvas from
 * text, run one edit on it and compare the text again, hidden cells included. The clue tests go on
 * from such a canvas to the derived puzzle, or to the lines reported as too long. The last two
 * tests work on sizes alone, with fixed frame metrics and a fixed screen.
 */
#include "app/create/canvas.h"

#include <gtest/gtest.h>

#include <functional>

namespace kvor::create {
namespace {

// A 7 x 5 grid seen with one hidden column and row: (7, 3) beside the grid and (2, 5) below
// it are black.
constexpr int kW = 7, kH = 5;
const std::string kPicture =
    "##....#.\n"
    ".#.#....\n"
    "..###...\n"
    "#.....##\n"
    "....##..\n"
    "..#.....\n";

// Builds a new canvas on each call, so what one test or case does to it cannot reach another.
Canvas picture() {
    Canvas c;
    EXPECT_TRUE(c.setText(kPicture));
    return c;
}

// Reads one column and one row more than the grid, so an edit that wrongly moves the cells beside
// or below it shows in the comparison.
std::string view(const Canvas& c) { return c.text(kW + 1, kH + 1); }

// A clip block of one value throughout.
ClipBlock solid(int width, int height, engine::BlockState value) {
    // The closing true is hasData, which a default-made block has as false; the paste tests rely
    // on this block counting as filled.
    return {width, height, std::vector<engine::BlockState>(width * height, value), true};
}

TEST(CanvasText, RoundTripsAndRefusesWhatIsNoPicture) {
    Canvas c = picture();
    EXPECT_EQ(view(c), kPicture);
    EXPECT_EQ(c.at(7, 3), engine::Black);
    EXPECT_EQ(c.at(6, 4), 0);  // white is 0, not engine::White
    // The canvas is 104 cells a side, so 105 characters in a row, or 105 rows, are one too many;
    // the x is neither of the two cell characters.
    for (const std::string& bad : {std::string("#x\n"), std::string(105, '#'), [] {
                                       std::string rows;
                                       for (int i = 0; i < 105; ++i) rows += ".\n";
                                       return rows;
                                   }()})
        EXPECT_FALSE(c.setText(bad));
    // A refused text must leave the old picture whole: the row of 105 would otherwise have
    // blackened row 0.
    EXPECT_EQ(view(c), kPicture);
}

TEST(CanvasEditing, EachCommandOnAPicture) {
    // The corners come bottom right first and spanning() puts them in order: columns 1 to 3 of
    // rows 1 and 2, that is "#.#" over ".##".
    const ClipBlock copied = [] {
        ClipBlock clip;
        copyBlock(picture(), CellRect::spanning(3, 2, 1, 1), clip);
        return clip;
    }();
    struct Case {
        const char* name;
        std::function<void(Canvas&)> edit;
        std::string expected;
    };
    // The two pastes differ in row 4 only. Its cells 4 to 6 are "##." and the block brings ".##":
    // plain replaces them with ".##", merge keeps what was black and gives "###". An inserted row
    // or column is a copy of the one at that index, not a white one, which is why row 2 then
    // appears twice.
    const Case cases[] = {
        {"cut to white",
         [](Canvas& c) {
             ClipBlock clip;
             cutBlock(c, CellRect::spanning(1, 1, 3, 2), true, clip);
         },
         "##....#.\n........\n....#...\n#.....##\n....##..\n..#.....\n"},
        {"cut to black",
         [](Canvas& c) {
             ClipBlock clip;
             cutBlock(c, CellRect::spanning(3, 2, 1, 1), false, clip);
         },
         "##....#.\n.###....\n.####...\n#.....##\n....##..\n..#.....\n"},
        {"plain paste", [&](Canvas& c) { pasteBlock(c, copied, 4, 3, PasteMode::Plain); },
         "##....#.\n.#.#....\n..###...\n#...#.##\n.....##.\n..#.....\n"},
        {"merge paste", [&](Canvas& c) { pasteBlock(c, copied, 4, 3, PasteMode::Merge); },
         "##....#.\n.#.#....\n..###...\n#...#.##\n....###.\n..#.....\n"},
        // The hidden column beside the grid stays where it is.
        {"insert row", [](Canvas& c) { insertRow(c, 2, kW); },
         "##....#.\n.#.#....\n..###...\n..###..#\n#.....#.\n....##..\n"},
        {"delete row", [](Canvas& c) { deleteRow(c, 2, kW); },
         "##....#.\n.#.#....\n#.....#.\n....##.#\n..#.....\n........\n"},
        // The hidden row below the grid stays where it is.
        {"insert column", [](Canvas& c) { insertColumn(c, 2, kH); },
         "##.....#\n.#..#...\n..####..\n#......#\n.....##.\n..#.....\n"},
        {"delete column", [](Canvas& c) { deleteColumn(c, 2, kH); },
         "##...#..\n.##.....\n..##....\n#....##.\n...##...\n..#.....\n"},
        {"insert row 0", [](Canvas& c) { insertRow(c, 0, kW); },
         "##....#.\n##....#.\n.#.#....\n..###..#\n#.....#.\n....##..\n"},
        {"delete row 0", [](Canvas& c) { deleteRow(c, 0, kW); },
         ".#.#....\n..###...\n#.....#.\n....##.#\n..#.....\n........\n"},
        {"invert", [](Canvas& c) { invert(c); },
         "..####.#\n#.#.####\n##...###\n.#####..\n####..##\n##.#####\n"},
    };
    for (const Case& k : cases) {
        // Each case starts from the untouched picture, so the cases do not build on one another
        // and may stand in any order.
        Canvas c = picture();
        k.edit(c);
        EXPECT_EQ(view(c), k.expected) << k.name;
    }
    EXPECT_EQ(copied.width, 3);
    EXPECT_EQ(copied.height, 2);
    EXPECT_TRUE(copied.hasData);
}

TEST(CanvasEditing, SingleCellCutToBlackLeavesAOneByOneBlock) {
    Canvas c = picture();
    ClipBlock clip;
    EXPECT_FALSE(clip.hasData);
    // The clip receives the cell as it was before the fill: white, although the canvas cell is
    // black afterwards.
    cutBlock(c, CellRect::spanning(0, 1, 0, 1), false, clip);
    EXPECT_TRUE(c.black(0, 1));
    EXPECT_EQ(clip.width, 1);
    EXPECT_EQ(clip.height, 1);
    EXPECT_EQ(clip.cells, std::vector<engine::BlockState>{0});
    EXPECT_TRUE(clip.hasData);
}

TEST(CanvasEditing, PastePastTheGridIsWrittenPastTheCanvasLost) {
    // A 5 x 5 block at column 98 of a 100-column grid: 98 to 102, 100 onwards hidden.
    Canvas c;
    pasteBlock(c, solid(5, 5, engine::Black), 98, 0, PasteMode::Plain);
    std::string expected;
    for (int y = 0; y < 6; ++y)
        expected += std::string(98, '.') + (y < 5 ? "#####." : "......") + "\n";
    EXPECT_EQ(c.text(kCanvasSide, 6), expected);

    // A block reaching past column 103 loses only those cells; nothing wraps into the next
    // row, and nothing is written past the last row.
    c.clear();
    // The block spans columns 100 to 109 and rows 102 to 104, but the canvas ends at 103 both
    // ways, so 4 x 2 of its 30 cells arrive.
    pasteBlock(c, solid(10, 3, engine::Black), 100, 102, PasteMode::Plain);
    expected.clear();
    for (int y = 0; y < kCanvasSide; ++y)
        expected += std::string(100, '.') + (y >= 102 ? "####" : "....") + "\n";
    EXPECT_EQ(c.text(kCanvasSide, kCanvasSide), expected);
}

TEST(CanvasEditing, AllWhiteBlockMergedChangesNothingPlainClears) {
    Canvas c = picture();
    // Merging only adds black, so a white block has nothing to add; a plain paste writes its white
    // cells too and wipes columns 1 to 3 of rows 1 to 3.
    pasteBlock(c, solid(3, 3, 0), 1, 1, PasteMode::Merge);
    EXPECT_EQ(view(c), kPicture);
    pasteBlock(c, solid(3, 3, 0), 1, 1, PasteMode::Plain);
    EXPECT_EQ(view(c), "##....#.\n........\n....#...\n#.....##\n....##..\n..#.....\n");
}

TEST(CanvasEditing, InvertingTwiceRestoresTheHiddenCellsToo) {
    Canvas c = picture();
    // The last cell of the canvas, far outside the 7 x 5 grid: invert has to reach the whole
    // square, not just what a window would show.
    c.at(103, 103) = engine::Black;
    const std::string before = c.text(kCanvasSide, kCanvasSide);
    invert(c);
    EXPECT_FALSE(c.black(103, 103));
    EXPECT_TRUE(c.black(50, 50));
    invert(c);
    EXPECT_EQ(c.text(kCanvasSide, kCanvasSide), before);
}

TEST(PuzzleInfo, SizesAndTheGridsShareOfBlack) {
    struct Case {
        int width, height, black;
        const char* share;
    };
    // The share is rounded to two places, not cut: 2 of 225 is 0.888 percent and prints as 0.89.
    for (const Case& k :
         {Case{20, 15, 135, " 45.00%"}, Case{15, 15, 1, " 0.44%"}, Case{15, 15, 2, " 0.89%"},
          Case{5, 5, 25, " 100.00%"}, Case{5, 5, 0, " 0.00%"}}) {
        Canvas c;
        // Fills row by row from the top left: with a width of 20, i = 25 lands at column 5 of row
        // 1.
        for (int i = 0; i < k.black; ++i) c.at(i % k.width, i / k.width) = engine::Black;
        c.at(k.width, 0) = engine::Black;  // beside the grid: not counted
        EXPECT_EQ(puzzleInfo(c, k.width, k.height), "横: " + std::to_string(k.width) +
                                                        " マス\r縦: " + std::to_string(k.height) +
                                                        " マス\r黒マス率:" + k.share);
    }
}

std::vector<std::vector<int>> rowClues(const files::Puzzle& p) {
    std::vector<std::vector<int>> rows(p.height);
    // Unused slots are kept as 0, so the expected lists also show where in its slots a row's clues
    // sit.
    for (int r = 0; r < p.height; ++r)
        for (int s = 0; s < p.yokoSlots; ++s) rows[r].push_back(p.rowClue(r, s));
    return rows;
}

TEST(DeriveClues, RunsOfTheGridOnly) {
    Canvas c;
    ASSERT_TRUE(c.setText("###.#.#\n.......\n#......\n"));
    Derived d = deriveClues(c, 5, 3);  // (6, 0) is beside the grid
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.puzzle.width, 5);
    EXPECT_EQ(d.puzzle.height, 3);
    // Cut at five columns, row 0 is "###.#", hence 3 and 1. The number of slots follows the line
    // with the most runs, and shorter lines are filled up with zeros after their clues.
    EXPECT_EQ(rowClues(d.puzzle), (std::vector<std::vector<int>>{{3, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(d.puzzle.tateSlots, 2);
    EXPECT_EQ(d.puzzle.columnClue(0, 0), 1);
    EXPECT_EQ(d.puzzle.columnClue(0, 1), 1);
    EXPECT_EQ(d.puzzle.columnClue(3, 0), 0);

    c.clear();
    d = deriveClues(c, 5, 5);
    ASSERT_TRUE(d.ok());
    // Without a single run one slot a line still remains, holding 0.
    EXPECT_EQ(d.puzzle.yokoSlots, 1);
    EXPECT_EQ(d.puzzle.tateSlots, 1);
    EXPECT_EQ(d.puzzle.rowSum() + d.puzzle.columnSum(), 0);
}

TEST(DeriveClues, LinesOfMoreThanThirtyRunsAreReportedNotDerived) {
    // Row 2 and column 4 have 31 runs each (every other cell of 61); 30 still fit.
    Canvas c;
    for (int i = 0; i < 61; i += 2) c.at(i, 2) = c.at(4, i) = engine::Black;
    Derived d = deriveClues(c, 65, 65);
    EXPECT_FALSE(d.ok());
    // The indices count from 0 and the message from 1: index 2 becomes its row 3, index 4 its
    // column 5.
    EXPECT_EQ(d.longRows, std::vector<int>{2});
    EXPECT_EQ(d.longColumns, std::vector<int>{4});
    EXPECT_EQ(longLinesText(d),
              "横 3 行目、縦 5 列目はブロックが 30 個を超えています。\r"
              "ブロックが 30 個以下になるまで、問題テストも問題としての使用もできません。");
    c.at(60, 2) = c.at(4, 60) = 0;
    EXPECT_TRUE(deriveClues(c, 65, 65).ok());

    d = Derived{};
    // Six lines are given, but the message names five and ends in an ellipsis. The text is cut at
    // the particle after the list, so only the list is compared.
    d.longRows = {0, 2, 4, 6, 8, 10};
    EXPECT_EQ(longLinesText(d).substr(0, longLinesText(d).find("は")), "横 1, 3, 5, 7, 9, … 行目");
    d = Derived{};
    d.longColumns = {99};
    EXPECT_EQ(longLinesText(d).substr(0, longLinesText(d).find("は")), "縦 100 列目");
}

TEST(Caption, MarkerAddedOnce) {
    struct Case {
        std::string caption;
        bool marked;
    };
    // What counts is that the caption ends in the marker. No space is needed before it, though
    // withMarker writes one.
    for (const Case& k : {Case{kCaption, false}, Case{"マウスによる作成(更新)", true},
                          Case{"切り取り始点を指定(更新)", true}, Case{"(更新)", true},
                          Case{"更新)", false}, Case{"(更新) x", false}, Case{"", false}}) {
        EXPECT_EQ(hasMarker(k.caption), k.marked) << k.caption;
        EXPECT_EQ(withMarker(k.caption), k.marked ? k.caption : k.caption + " (更新)");
        EXPECT_TRUE(hasMarker(withMarker(k.caption)));
        EXPECT_EQ(withMarker(withMarker(k.caption)), withMarker(k.caption));
    }
}

const platform::FrameMetrics kMetrics;  // frames of 4, caption and menu of 19
const platform::Size kScreen{1024, 768};

TEST(CanvasWindow, SizeAndOpeningPitch) {
    // At pitch 20 the 20 columns take 400 pixels, plus 1 for the closing line and 8 for two
    // frames: 409. The height adds caption and menu: 300 + 1 + 8 + 38 = 347.
    EXPECT_EQ(windowSize(kMetrics, 20, 15, 20), (platform::Size{409, 347}));
    EXPECT_EQ(openingPitch(kMetrics, kScreen, 20, 15, 20), 20);
    // 100 x 100 at 20 does not fit; 7 is the largest that does (709 x 747).
    EXPECT_EQ(openingPitch(kMetrics, kScreen, 100, 100, 20), 7);
    EXPECT_EQ(windowSize(kMetrics, 100, 100, 7), (platform::Size{709, 747}));
    // Pitch 2 would need a width of 209. Pitch 1 would fit with 109 x 147, yet no pitch is the
    // expected answer, so 1 is not offered.
    EXPECT_EQ(openingPitch(kMetrics, {200, 200}, 100, 100, 20), std::nullopt);
}

TEST(CanvasWindow, ResizingByFives) {
    struct Case {
        const char* name;
        GridSize grid;
        platform::Size window, screen;
        GridSize expected;
    };
    // At pitch 20 a step of five cells is 100 pixels, but the window need not move that far: 408
    // instead of 409 already drops a whole step, and 310 instead of 309 adds one.
    const Case cases[] = {
        {"one pixel narrower", {20, 15}, {408, 347}, kScreen, {15, 15}},
        {"one pixel wider, back", {15, 15}, {310, 347}, kScreen, {20, 15}},
        {"one pixel lower", {20, 15}, {409, 346}, kScreen, {20, 10}},
        {"the computed size", {20, 15}, {409, 347}, kScreen, {20, 15}},
        {"never below five", {20, 15}, {10, 10}, kScreen, {5, 5}},
        {"never above a hundred", {20, 15}, {4000, 4000}, {5000, 5000}, {100, 100}},
        // 50 columns take 1009 pixels, 55 would take 1109; 35 rows 747, 40 would take 847.
        {"a step past the screen taken back", {20, 15}, {2000, 2000}, kScreen, {50, 35}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(resizedGrid(kMetrics, k.screen, k.grid, 20, k.window), k.expected) << k.name;
}

}  // namespace
}  // namespace kvor::create
