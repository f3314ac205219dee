// A puzzle's hall of fame (three places, fastest first, kept in its own file): where a time
// goes, the name entry after a fast completion, the texts the dialog shows, and the writing
// of the play state back into the puzzle's file, which is how the hall of fame is kept.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/files/puzzle_file.h"
#include "engine/board_types.h"
#include "platform/services.h"

namespace kvor::hand {

// What the hand window keeps of the play state beside the puzzle's own flags
// (Puzzle::solvedBefore and Puzzle::hintUsed).
struct PlayState {
    bool finished = false;     // completed: no more marking; the file gets a fresh play state
    bool solvedClean = false;  // completed without a hint, until a write has recorded it
};

// The puzzle came from the program's own file (the path ends in "KVR" in any case): only
// such a puzzle has a hall of fame and takes its play state back.
bool fromOwnFile(const std::string& currentPath);

// The place (1 to 3) a completion in `elapsedMs` earns: the first whose time is greater; an
// equal time does not displace it. 0 for none.
int famePlace(const files::Puzzle& puzzle, std::uint32_t elapsedMs);

// Puts the name and time into `place` (1 to 3): the places below move down one and the
// third is dropped.
void insertFame(files::Puzzle& puzzle, int place, const std::string& name, std::int32_t timeMs);

// Empties all three places.
void clearFame(files::Puzzle& puzzle);

// The dialog's texts: "１位　" + the name; num(minutes) + "分" + " " + two-digit seconds +
// "秒" (an empty place shows " 9999分 59秒").
std::string fameNameText(int place, const std::string& name);
std::string fameTimeText(std::int32_t timeMs);

// The name entry for `place`: asks with the input box until a name is confirmed (it goes in
// at the place and true is returned) or the player, asked after an empty name, gives up
// the entry (false).
bool enterFameName(files::Puzzle& puzzle, int place, std::uint32_t elapsedMs,
                   platform::WindowHandle owner = nullptr);

// The hand window's board as the file takes it; empty spans once the game is finished.
struct HandBoard {
    std::span<const engine::BlockState> grid;  // column x, row y at x + y * width
    std::span<const std::int16_t> yokoCheck;   // row r, display position p at p + r * yokoSlots
    std::span<const std::int16_t> tateCheck;   // column c, display position p at c + p * width
};

// The puzzle as its file gets it from play by hand: the status code from the flags (a clean
// completion before all), the time spent, the board and ticks while playing; a finished
// game gets no time, an all-undecided board and no ticks.
files::Puzzle playStateFile(const files::Puzzle& puzzle, const PlayState& state,
                            std::uint32_t elapsedMs, const HandBoard& board);

// The box of a failed write of the play state: "Error!" under the program's own title,
// with which file and why below.
platform::MessageBoxRequest playStateErrorBox(const std::string& path, int error,
                                              platform::WindowHandle owner = nullptr);

// Writes the play state into the file at `path` through the safe save, so that a failure
// leaves the file as it was. An empty path (an untitled puzzle) and a failure show their
// boxes and give false; a success clears state.solvedClean, which it has recorded.
bool writePlayState(const std::string& path, const files::Puzzle& puzzle, PlayState& state,
                    std::uint32_t elapsedMs, const HandBoard& board,
                    platform::WindowHandle owner = nullptr);

}  // namespace kvor::hand
