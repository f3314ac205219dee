// As a window includes it: after Qt, whose keyword `slots` is defined as nothing.
#define slots
#include "engine/board_geometry.h"
#undef slots

#include <gtest/gtest.h>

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
