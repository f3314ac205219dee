// Fitting the main window to the screen for a computer run: the cell size that lets the
// whole window (frame, caption, menu, board and status bar) fit, with the boxes that tell
// the user when it cannot.
#pragma once

#include "platform/services.h"

namespace kvor::mainwin {

struct FitInput {
    int boardWidth = 0, boardHeight = 0;
    int yokoSlots = 0, tateSlots = 0;
    int cell = 20;           // the cell size to start from
    bool withClues = true;   // "Number": the clue numbers are drawn around the board
    bool optimize = true;    // "Optimize": snap to a digit tile size
    platform::Size screen;
    platform::FrameMetrics metrics;
    int statusBarHeight = 0;
};

struct FitResult {
    bool ok = false;  // false: the run cannot be shown (the box has been shown)
    int cell = 0;
    platform::Size window;  // the whole window at that cell size
};

// The whole window's size at `cell`.
platform::Size windowSize(const FitInput& in, int cell);

// The digit tile size a cell snaps to: 17 to 19 become 16, 13 to 15 become 12, 11 becomes
// 10; others stay.
int snapCell(int cell);

// Chooses the cell size, asking and telling through message boxes owned by `owner`. With
// clues shown a window that cannot fit even at cell size 7 is not ok; without clues the
// user may keep a window larger than the screen, and the smallest cell is 3.
FitResult fitWindow(const FitInput& in, platform::WindowHandle owner);

}  // namespace kvor::mainwin
