// The puzzle the main program holds: its clue set (sizes and tables), comments,
// the hall of fame and the play state a puzzle file carries for play by hand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/common/clue_set.h"
#include "engine/board_types.h"

namespace kvor::files {

constexpr int kMaxSide = engine::kMaxSide;    // cells a side of any puzzle the program takes
constexpr int kMaxSlots = engine::kMaxSlots;  // clue slots per line the engine can hold

inline const std::string kEmptyFameName = "未登録";
constexpr std::int32_t kEmptyFameTime = 599999999;  // shows as 9999 minutes 59 seconds

// The status codes of the play state, one signed 16-bit number in the file. Values that
// do not look like small counters, so that a number typed into the file by hand rarely
// claims a completion. Any other value means neither flag.
constexpr std::int16_t kStatusCompleted = 5963;  // completed before, no hint
constexpr std::int16_t kStatusHint = 7148;       // hint used, not completed before
constexpr std::int16_t kStatusBoth = 8402;       // completed before and hint used

std::int16_t statusCode(bool solvedBefore, bool hintUsed);
bool statusSolvedBefore(std::int32_t code);
bool statusHintUsed(std::int32_t code);

// The clue set itself is the puzzle's base: the run and the clue listing take the puzzle
// as it is.
struct Puzzle : ClueSet {
    std::string titleComment;   // shown in captions in place of the file name
    std::string solvedComment;  // title of the completion report

    // Place 1 first, fastest first; an empty place is kEmptyFameName with kEmptyFameTime.
    std::array<std::string, 3> fameNames{kEmptyFameName, kEmptyFameName, kEmptyFameName};
    std::array<std::int32_t, 3> fameTimes{kEmptyFameTime, kEmptyFameTime, kEmptyFameTime};

    // Play state, kept for the start of play by hand.
    bool solvedBefore = false;
    bool hintUsed = false;
    std::int32_t elapsedMs = 0;                // time already spent on an unfinished game
    bool boardLoaded = false;                  // the file carried a player's board
    std::vector<engine::BlockState> handGrid;  // column x, row y at x + y * width
    std::vector<std::int16_t> yokoCheck;       // row r, display position p at p + r * yokoSlots
    std::vector<std::int16_t> tateCheck;       // column c, display position p at c + p * width

    // A puzzle of the given sizes with every table sized and zero and an empty hall of
    // fame. The sizes must already be checked (sizesValid).
    static Puzzle blank(int width, int height, int yokoSlots, int tateSlots);

    // Sizes in range and every table of the size they call for.
    bool consistent() const;

    void clearFame();

    friend bool operator==(const Puzzle&, const Puzzle&) = default;
};

// An open puzzle group: a numbered series of own puzzle files in one folder, named by a
// stem and a number of at least three digits (BOOK007.KVR), and the group file that records
// which of them the player is on.
struct PuzzleGroup {
    std::string path;  // the group file, as opened (case kept)
    std::string stem;  // the members' name stem, as the group file holds it
    std::int32_t currentNumber = 1;
    std::int32_t highestNumber = 1;

    // The group file's folder, up to and including its last "/"; empty when there is none.
    std::string folder() const;

    friend bool operator==(const PuzzleGroup&, const PuzzleGroup&) = default;
};

// A side of 1 to kMaxSide and 1 to kMaxSlots slots each way.
bool sizesValid(std::int64_t width, std::int64_t height, std::int64_t yokoSlots,
                std::int64_t tateSlots);

}  // namespace kvor::files
