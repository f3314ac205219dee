// As a window includes it: after Qt, whose keyword `slots` is defined as nothing.
#define slots
#include "engine/board_geometry.h"
#undef slots

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace kvor::engine {
namespace {

// 7 x 10 cells at pitch 20 with three row-clue and two column-clue positions.
BoardGeometry sevenByTen(bool clueArea) {
    return {.width = 7,
            .height = 10,
            .yokoSlots = 3,
            .tateSlots = 2,
            .cellPitch = 20,
            .withClueArea = clueArea ? 1 : 0};
}

TEST(BoardGeometry, PlacesTheBoardAndItsLines) {
    struct Case {
        const char* name;
        BoardGeometry g;
        SurfaceSize size;
        CellPos first, last;  // surface cells of the board's first and last cell
        CellInterior firstInterior;
        std::vector<int> fifthX, fifthY;
    };
    const Case cases[] = {
        // A width of 7 has no line on its far edge, a height of 10 has.
        {"clue area",
         sevenByTen(true),
         {201, 241},
         {3, 2},
         {9, 11},
         {61, 41, 19},
         {60, 160},
         {40, 140, 240}},
        {"no clue area",
         sevenByTen(false),
         {141, 201},
         {0, 0},
         {6, 9},
         {1, 1, 19},
         {0, 100},
         {0, 100, 200}},
        // Five cells: both edges are fifth lines.
        {"five at pitch 7",
         {.width = 5,
          .height = 5,
          .yokoSlots = 1,
          .tateSlots = 4,
          .cellPitch = 7,
          .withClueArea = 1},
         {43, 64},
         {1, 4},
         {5, 8},
         {8, 29, 6},
         {7, 42},
         {28, 63}},
        {"no cells",
         {.width = 0, .height = 0, .yokoSlots = 2, .tateSlots = 2, .cellPitch = 10},
         {1, 1},
         {0, 0},
         {-1, -1},
         {1, 1, 9},
         {0},
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.g.surfaceSize(), c.size);
        EXPECT_EQ(c.g.surfaceCell(0, 0), c.first);
        EXPECT_EQ(c.g.surfaceCell(c.g.width - 1, c.g.height - 1), c.last);
        EXPECT_EQ(c.g.interior(c.first), c.firstInterior);
        EXPECT_EQ(c.g.fifthLinesX(), c.fifthX);
        EXPECT_EQ(c.g.fifthLinesY(), c.fifthY);
    }
}

TEST(BoardGeometry, ClueDisplayPositions) {
    const BoardGeometry g = sevenByTen(true);
    // Row 4's positions run along its row left of the board, column 5's down its column.
    EXPECT_EQ(g.rowClueCell(4, 0), (CellPos{0, 6}));
    EXPECT_EQ(g.rowClueCell(4, 2), (CellPos{2, 6}));
    EXPECT_EQ(g.columnClueCell(5, 1), (CellPos{8, 1}));
    // The list ends next to the board: a line with clues in slots 0 .. last.
    struct Case {
        int slots, last, slot, position;
    };
    for (const Case& c :
         {Case{3, 2, 0, 0}, Case{3, 1, 0, 1}, Case{3, 1, 1, 2}, Case{3, 0, 0, 2}, Case{1, 0, 0, 0}})
        EXPECT_EQ(clueDisplayPosition(c.slots, c.last, c.slot), c.position)
            << c.slots << " slots, last " << c.last << ", slot " << c.slot;
}

TEST(BoardGeometry, HitFindsTheCellUnderAPixel) {
    const BoardGeometry clues = sevenByTen(true), bare = sevenByTen(false);
    struct Case {
        const BoardGeometry& g;
        int px, py;
        SurfaceHit hit;
    };
    const Case cases[] = {
        {clues, 0, 0, {SurfaceArea::Corner, {0, 0}}},
        {clues, 59, 39, {SurfaceArea::Corner, {2, 1}}},
        // A grid line pixel belongs to the cell right of it and below it.
        {clues, 60, 40, {SurfaceArea::Board, {0, 0}}},
        {clues, 79, 59, {SurfaceArea::Board, {0, 0}}},
        {clues, 80, 40, {SurfaceArea::Board, {1, 0}}},
        {clues, 199, 239, {SurfaceArea::Board, {6, 9}}},
        {clues, 10, 45, {SurfaceArea::RowClues, {0, 0}}},     // position 0 of row 0
        {clues, 45, 230, {SurfaceArea::RowClues, {2, 9}}},    // position 2 of row 9
        {clues, 65, 30, {SurfaceArea::ColumnClues, {0, 1}}},  // column 0, position 1
        {clues, 200, 40, {}},                                 // the last grid line
        {clues, 60, 240, {}},
        {clues, -1, 50, {}},
        {clues, 70, -1, {}},
        {bare, 0, 0, {SurfaceArea::Board, {0, 0}}},
        {bare, 139, 199, {SurfaceArea::Board, {6, 9}}},
        {bare, 140, 0, {}},
        {bare, 0, 200, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.g.hit(c.px, c.py), c.hit) << c.px << ", " << c.py;
    BoardGeometry noPitch = clues;
    noPitch.cellPitch = 0;
    EXPECT_EQ(noPitch.hit(10, 10), SurfaceHit{});
}

std::vector<CellPos> cellsEntered(int x0, int y0, int x1, int y1, int pitch) {
    std::vector<CellPos> cells;
    forEachCellEntered(x0, y0, x1, y1, pitch, [&](CellPos c) { cells.push_back(c); });
    return cells;
}

TEST(BoardGeometry, APointerPathEntersEveryCellItCrosses) {
    std::vector<CellPos> row;
    for (int x = 1; x < 100; ++x) row.push_back({x, 0});
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        std::vector<CellPos> cells;
    };
    // Cells 10 pixels apart; a pixel is its centre, half a pixel right of and below the
    // pixel's corner.
    const Case cases[] = {
        {"along a row", 5, 5, 995, 5, row},
        {"within one cell", 1, 1, 9, 9, {}},
        {"up a column past pixel 0", 5, 5, 5, -25, {{0, -1}, {0, -2}, {0, -3}}},
        {"left past pixel 0", 5, 5, -15, 5, {{-1, 0}, {-2, 0}}},
        {"shallow: a side step where it crosses a row line",
         5,
         5,
         35,
         15,
         {{1, 0}, {1, 1}, {2, 1}, {3, 1}}},
        {"exactly through the corners", 5, 5, 35, 35, {{1, 1}, {2, 2}, {3, 3}}},
        {"back through them", 35, 35, 5, 5, {{2, 2}, {1, 1}, {0, 0}}},
        {"one pixel over a corner", 0, 0, -1, -1, {{-1, -1}}},
        {"beside the corners", 35, 5, 5, 35, {{3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}, {0, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellsEntered(c.x0, c.y0, c.x1, c.y1, 10), c.cells) << c.what;
    EXPECT_TRUE(cellsEntered(0, 0, 100, 0, 0).empty()) << "no pitch";
    // Positions beyond any screen are held a million pixels out: the walk stays exact and ends.
    const std::vector<CellPos> far = cellsEntered(0, 0, INT_MAX, INT_MIN, 1 << 18);
    ASSERT_FALSE(far.empty());
    EXPECT_EQ(far.back(), (CellPos{4, -4}));
}

TEST(BoardGeometry, EveryInteriorHitsBackToItsBoardCell) {
    for (const BoardGeometry& g : {sevenByTen(true), sevenByTen(false)})
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const CellInterior r = g.interior(g.surfaceCell(x, y));
                const CellPos cell{x, y};
                EXPECT_EQ(g.boardCellAt(r.x, r.y), cell);
                EXPECT_EQ(g.boardCellAt(r.x + r.side - 1, r.y + r.side - 1), cell);
            }
    EXPECT_EQ(sevenByTen(true).boardCellAt(10, 45), std::nullopt);  // a clue, not a cell
}

}  // namespace
}  // namespace kvor::engine
