/*
 * Finds the cell size at which a board window fits the screen. A FitInput carries the board,
 * screen and frame sizes; boardGeometry and windowSize turn it and a trial cell into a whole
 * window, and fits compares that with the screen. The searches try cells from large to small
 * through fits, while the snapping and stepping functions work on the number alone.
 */
#include "fitting.h"

#include <iterator>

namespace kvor::render {

FitInput boardWithClues(const ClueSet& clues, int cell, bool optimize, int statusBarHeight) {
    FitInput in;
    in.boardWidth = clues.width;
    in.boardHeight = clues.height;
    in.yokoSlots = clues.yokoSlots;
    in.tateSlots = clues.tateSlots;
    in.cell = cell;
    in.withClues = true;
    in.optimize = optimize;
    in.screen = platform::services().screen->size();
    in.metrics = platform::services().screen->metrics();
    in.statusBarHeight = statusBarHeight;
    return in;
}

engine::BoardGeometry boardGeometry(const FitInput& in, int cell) {
    return {.width = in.boardWidth,
            .height = in.boardHeight,
            .yokoSlots = in.yokoSlots,
            .tateSlots = in.tateSlots,
            .cellPitch = cell,
            .withClueArea = in.withClues ? 1 : 0};
}

platform::Size windowSize(const FitInput& in, int cell) {
    const platform::FrameMetrics& m = in.metrics;
    const engine::SurfaceSize board = boardGeometry(in, cell).surfaceSize();
    return {board.width + 2 * m.dialogFrameWidth, board.height + m.captionHeight + m.menuHeight +
                                                      2 * m.dialogFrameHeight + in.statusBarHeight};
}

bool fits(const FitInput& in, int cell) {
    const platform::Size s = windowSize(in, cell);
    return s.width <= in.screen.width && s.height <= in.screen.height;
}

// Both ends are tried; 0 also comes back when `from` is below `to`.
int largestFitting(const FitInput& in, int from, int to) {
    for (int c = from; c >= to; --c)
        if (fits(in, c)) return c;
    return 0;
}

int snapCell(int cell) {
    if (cell >= 17 && cell <= 19) return 16;
    if (cell >= 13 && cell <= 15) return 12;
    if (cell == 11) return 10;
    return cell;
}

// The result can be larger than a cell that was found to fit, and nothing here tests it again.
int snapCellUp(int cell) {
    if (cell >= 17 && cell <= 19) return 20;
    if (cell >= 13 && cell <= 15) return 16;
    if (cell == 11) return 12;
    return cell;
}

int growToLargePitch(const FitInput& in, int cell) {
    if (cell != kLargestPitch) return cell;
    // Tried as 40, 32, 24, so the first that fits is the largest; if none does, 20 stays.
    for (auto it = std::rbegin(kLargePitches); it != std::rend(kLargePitches); ++it)
        if (fits(in, *it)) return *it;
    return cell;
}

int largerLargePitch(int cell) {
    if (cell == kLargestPitch) return kLargePitches[0];
    // Stops one short of the end, so 40 has no successor and gives 0.
    for (std::size_t i = 0; i + 1 < std::size(kLargePitches); ++i)
        if (kLargePitches[i] == cell) return kLargePitches[i + 1];
    return 0;
}

int smallerLargePitch(int cell) {
    // 20 is not in the table: 24 steps down to it, and 20 itself gives 0.
    for (std::size_t i = 0; i < std::size(kLargePitches); ++i)
        if (kLargePitches[i] == cell) return i == 0 ? kLargestPitch : kLargePitches[i - 1];
    return 0;
}

void warnIfHardToRead(int cell, platform::WindowHandle owner) {
    if (cell < kReadablePitch)
        platform::messageBox(kHardToReadText, kHardToReadTitle, platform::Icon::Exclamation,
                             platform::Buttons::Ok, 0, owner);
}

int fitShowingClues(const FitInput& in, int smallest, const char* noRoomText,
                    platform::WindowHandle owner) {
    FitInput clues = in;
    clues.withClues = true;
    int cell = clues.cell;
    if (!fits(clues, cell)) {
        // The search starts at 20 whatever pitch failed, so a failed 24 comes down to 20 at most.
        cell = largestFitting(clues, kLargestPitch, smallest);
        if (cell == 0) {
            if (noRoomText)
                platform::messageBox(noRoomText, "ごめんね！", platform::Icon::Exclamation,
                                     platform::Buttons::Ok, 0, owner);
            return 0;
        }
    }
    // Snapped after the search, since it only shrinks the cell: if 18 is the largest that fits, 16
    // is shown without a warning, while 9 stays 9 and is warned about.
    if (clues.optimize) cell = snapCell(cell);
    warnIfHardToRead(cell, owner);
    return cell;
}

}  // namespace kvor::render
