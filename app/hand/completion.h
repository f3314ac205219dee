// The end of a game played by hand: the test whether the grid solves the puzzle, the
// completion with its message, hall of fame and write-back, and the question asked before
// playing a puzzle completed before.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "app/common/clue_set.h"
#include "app/files/puzzle.h"
#include "app/hand/hall_of_fame.h"
#include "engine/board_types.h"
#include "platform/services.h"

namespace kvor::hand {

// Whether `grid` (column x, row y at x + y * width) is the puzzle's picture with every
// white cell marked: no cell undecided, every row and column holding as many black cells
// as its clues ask for, and its runs of black cells the clues up to the first empty slot.
bool isComplete(const ClueSet& clues, std::span<const engine::BlockState> grid);

// The title of the completion message when the puzzle has no completion comment of its own.
inline const std::string kDefaultSolvedComment = "ヌボラ 完成";

// The message's statistics: "黒マス率 ###.00 %" of the black cells among all cells and
// "###,###.00 ms/個" per cell (two decimals, thousands separated, no leading zero).
std::string blackShareText(long long blackTotal, int width, int height);
std::string perCellText(std::uint32_t elapsedMs, int width, int height);

// The completion message, titled with the puzzle's completion comment: the greeting, the
// time in minutes, seconds and milliseconds, and the two statistics, one a line.
platform::MessageBoxRequest completionBox(const files::Puzzle& puzzle, long long blackTotal,
                                          std::uint32_t elapsedMs,
                                          platform::WindowHandle owner = nullptr);

// What the window does in the middle of the completion; either may be empty.
struct CompletionHooks {
    // Before the message: the window shows the final time, lets pending events through and
    // plays the reveal.
    std::function<void()> reveal{};
    // After a name went into the hall of fame: the window opens the hall of fame dialog.
    std::function<void()> showHallOfFame{};
};

struct CompletionResult {
    int place = 0;         // the hall of fame place earned, 0 for none
    bool entered = false;  // a name went in at that place
    bool written = false;  // the play state reached the puzzle's file
};

// The completion, once the window has stopped its timer and disabled the hint and the
// history's moves: the default completion comment, the reveal, the message, and for a
// puzzle of the own file the hint reminder or the hall of fame with its name entry, then the
// write-back of the completed play state. Ends with `state.finished` set and both of the
// puzzle's flags cleared; the window then disables its file and history commands.
CompletionResult completePlay(files::Puzzle& puzzle, PlayState& state,
                              const std::string& currentPath, long long blackTotal,
                              std::uint32_t elapsedMs, const CompletionHooks& hooks = {},
                              platform::WindowHandle owner = nullptr);

// Before playing a puzzle completed before: asks whether to try it again, naming place 1
// when there is one. True when play may start (also for a puzzle never completed).
bool confirmRechallenge(const files::Puzzle& puzzle, platform::WindowHandle owner = nullptr);

}  // namespace kvor::hand
