// Fitting a board window to the screen: the whole window's size at a cell size (frame,
// caption, menu, board with or without its clue areas, status bar), the search for the
// largest cell size that fits, and the snapping of cell sizes to the digit tile sizes.
// The limits every board window fits with and the boxes that tell about them are here too,
// so that each window only says what it does when nothing fits.
#pragma once

#include "app/common/clue_set.h"
#include "engine/board_geometry.h"
#include "platform/services.h"

namespace kvor::render {

// The cell pitch a board window shows at most; a window that does not fit at the pitch it
// has searches down from here when it shows the clue areas.
inline constexpr int kLargestPitch = 20;
// Where the search starts for a board without its clue areas (the computer run without
// "Number", the creation canvas): the pitch it had did not fit, 20 included.
inline constexpr int kLargestBarePitch = 19;
// With the comfort "Large" on, the hand window may go beyond kLargestPitch to these pitches,
// each the size of a digit sheet, where the screen has room.
inline constexpr int kLargePitches[] = {24, 32, 40};
// The smallest pitch at which the clue numbers are drawn at all.
inline constexpr int kSmallestCluePitch = 7;
// The smallest pitch any board is drawn with.
inline constexpr int kSmallestPitch = 3;
// Below this pitch the digits are cropped: the user is told ("見にくいよ！").
inline constexpr int kReadablePitch = 10;

// The title of the boxes about cropped digits, and their two texts: the one that tells and
// the one that asks whether to draw anyway.
inline constexpr char kHardToReadTitle[] = "見にくいよ！";
inline constexpr char kHardToReadText[] = "要素の表示が難しい状態です。\r強制描画します。";
inline constexpr char kHardToReadQuestion[] = "要素の表示が難しい状態です。\r強制描画しますか？";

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

// The large pitch `cell` grows to: the largest of kLargePitches at which the window fits,
// when `cell` is kLargestPitch (the largest a window may have otherwise); else `cell`.
int growToLargePitch(const FitInput& in, int cell);
// The step of the large pitches from `cell` up (20 to 24, 24 to 32, 32 to 40) or down
// (40 to 32, 32 to 24, 24 to 20); 0 where there is none.
int largerLargePitch(int cell);
int smallerLargePitch(int cell);

// Below kReadablePitch the user is told that the digits are cropped; the board is drawn
// anyway.
void warnIfHardToRead(int cell, platform::WindowHandle owner);

// The pitch a board with its clue areas shows with: `in.cell` when the window fits with it,
// else the largest from kLargestPitch down to `smallest` that fits, snapped down with
// "Optimize", warned about when hard to read. 0 when nothing fits: `noRoomText`, unless
// null, has then been shown under "ごめんね！".
int fitShowingClues(const FitInput& in, int smallest, const char* noRoomText,
                    platform::WindowHandle owner);

}  // namespace kvor::render
