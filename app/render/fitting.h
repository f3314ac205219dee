// Fitting a board window to the screen: the whole window's size at a cell size (frame,
// caption, menu, board with or without its clue areas, status bar), the search for the
// largest cell size that fits, and the snapping of cell sizes to the digit tile sizes.
// Each window puts its own boxes and limits around these.
#pragma once

#include "app/common/clue_set.h"
#include "engine/board_geometry.h"
#include "platform/services.h"

namespace kvor::render {

struct FitInput {
    int boardWidth = 0, boardHeight = 0;
    int yokoSlots = 0, tateSlots = 0;
    int cell = 20;          // the cell size to start from
    bool withClues = true;  // "Number": the clue numbers are drawn around the board
    bool optimize = true;   // "Optimize": snap to a digit tile size
    platform::Size screen;
    platform::FrameMetrics metrics;
    int statusBarHeight = 0;
};

// What a board window showing its clue areas fits with on the installed screen: the
// clues' sizes, the cell size to start from, "Optimize" and the status bar below.
FitInput boardWithClues(const ClueSet& clues, int cell, bool optimize, int statusBarHeight = 0);

// The board's geometry at `cell`.
engine::BoardGeometry boardGeometry(const FitInput& in, int cell);

// The whole window's size at `cell`.
platform::Size windowSize(const FitInput& in, int cell);

// The whole window fits the screen at `cell`.
bool fits(const FitInput& in, int cell);

// The largest cell size from `from` down to `to` at which the window fits; 0 if none.
int largestFitting(const FitInput& in, int from, int to);

// The digit tile size a cell snaps to when it shrinks or stays: 17 to 19 become 16, 13 to
// 15 become 12, 11 becomes 10; others stay.
int snapCell(int cell);

// The digit tile size a cell snaps to when it grows: 17 to 19 become 20, 13 to 15 become
// 16, 11 becomes 12; others stay.
int snapCellUp(int cell);

}  // namespace kvor::render
