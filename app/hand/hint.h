// "ヒント(&H)": the computer's line techniques run quietly on the player's own board, and
// the cells the first technique that decides anything would decide are named one message
// at a time, each with the line and the technique that decided it. The board is never
// changed by a hint: every path gives the player's grid back as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/board_types.h"
#include "engine/registered_board.h"
#include "platform/services.h"

namespace kvor::hand {

// Who decided the cells of a hint: one of the eight techniques of a pass, by its place in
// engine::kPassTechniques, or the lines without clues, which are white from the start.
inline constexpr int kLinesWithoutClues = -1;

enum class HintOutcome {
    Contradiction,  // the grid already disagrees with the clues
    NothingFound,   // no line technique decides another cell
    Found,          // the cells below
};

struct HintCell {
    int column = 0, row = 0;                       // from 0
    engine::BlockState value = engine::Undecided;  // what the technique made it
    bool byRow = true;  // decided while its row was examined; else its column
};

struct HintFinding {
    HintOutcome outcome = HintOutcome::NothingFound;
    int technique = kLinesWithoutClues;
    std::vector<HintCell> cells;  // row by row from the top, each row from the left
};

// Runs the techniques on `board`, registering it first with `registerBoard` (the board's
// own registerWithEngine when empty); the board stays the registrant. Afterwards its grid,
// settled flags and run flags are as they were.
HintFinding findHint(engine::RegisteredBoard& board,
                     const std::function<void()>& registerBoard = {});

// Short plain names of the techniques, for the player.
std::string techniqueName(int technique);
// The line (1-based, as the messages count) and the technique: "横 12: 重なり", "縦 3: ...".
std::string hintExplanation(int technique, const HintCell& cell);

struct HintHooks {
    std::function<void()> registerBoard{};  // as for findHint
    // Told the explanation of each cell as its message opens, and "" when the hint ends.
    std::function<void(const std::string&)> explain{};
};

// The whole command: the contradiction, the advice when nothing is found, or the cells one
// message each until the player answers Yes, then their count. `hintUsed` is set as soon
// as a cell is named.
HintOutcome hintCommand(engine::RegisteredBoard& board, bool& hintUsed, const HintHooks& hooks = {},
                        platform::WindowHandle owner = nullptr);

}  // namespace kvor::hand
