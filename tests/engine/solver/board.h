// The registered board the solver's tests work on, with lines written as strings ("U B W",
// or "UBW").
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kvordll.h"
#include "engine/registered_board.h"
#include "tests/support/pictures.h"

namespace kvor::testing {

using engine::BlockState;

// Characters other than U, B and W are skipped, which makes "U B W" and "UBW" equal; a mistyped
// letter shortens the line without an error.
inline std::vector<BlockState> parseCells(const std::string& text) {
    std::vector<BlockState> cells;
    for (char ch : text) {
        if (ch == 'U') cells.push_back(engine::Undecided);
        if (ch == 'B') cells.push_back(engine::Black);
        if (ch == 'W') cells.push_back(engine::White);
    }
    return cells;
}

inline char cellChar(BlockState v) {
    return v == engine::Black ? 'B' : v == engine::White ? 'W' : v == 0 ? 'U' : '?';
}

// The test board: a registered board of pitch 10 without clue areas, quiet until a test
// says otherwise.
struct Board : engine::RegisteredBoard {
    Board(int w, int h, int rowSlots, int columnSlots)
        : RegisteredBoard({.width = w,
                           .height = h,
                           .yokoSlots = rowSlots,
                           .tateSlots = columnSlots,
                           .cellPitch = 10,
                           .withClueArea = 0}) {
        // While this is -1, PutBlock writes cells without drawing and shows no box on a
        // contradiction.
        quietFlag = -1;
    }
    // A board with a picture's clues, nothing decided.
    explicit Board(const PictureClues& c) : Board(c.width, c.height, c.yokoSlots, c.tateSlots) {
        setClues(c.yokoYouso, c.tateYouso);
    }
    // The board is built directly in the caller's variable and is not registered yet; the caller
    // registers it once it has its final address.
    static Board fromPicture(const Picture& picture) { return Board(cluesFromPicture(picture)); }

    // Clues lie slot by slot, not row by row: with height 4, the second clue of row 1 is at 1 + 1
    // * 4 = 5. Slots past the list become 0, and clues past the last slot are dropped.
    void setRowClues(int r, const std::vector<int>& clues) {
        for (int s = 0; s < yokoSlots(); ++s)
            yokoYouso[r + s * height()] = s < int(clues.size()) ? clues[s] : 0;
    }
    void setColumnClues(int c, const std::vector<int>& clues) {
        for (int s = 0; s < tateSlots(); ++s)
            tateYouso[c + s * width()] = s < int(clues.size()) ? clues[s] : 0;
    }

    void registerAll() { registerWithEngine(); }

    std::vector<BlockState> row(int r) const {
        return {blockGrid.begin() + r * width(), blockGrid.begin() + (r + 1) * width()};
    }
    // The grid is stored by rows, so the cells of a column are width() apart.
    std::vector<BlockState> column(int c) const {
        std::vector<BlockState> v;
        for (int r = 0; r < height(); ++r) v.push_back(blockGrid[c + r * width()]);
        return v;
    }
    // A slot holding 0 is unused and left out, so an empty result means a row without clues.
    std::vector<int> rowClues(int r) const {
        std::vector<int> v;
        for (int s = 0; s < yokoSlots(); ++s)
            if (yokoYouso[r + s * height()]) v.push_back(yokoYouso[r + s * height()]);
        return v;
    }
    std::vector<int> columnClues(int c) const {
        std::vector<int> v;
        for (int s = 0; s < tateSlots(); ++s)
            if (tateYouso[c + s * width()]) v.push_back(tateYouso[c + s * width()]);
        return v;
    }
    bool solved() const { return complete(); }
};

inline std::string lineText(const std::vector<BlockState>& cells) {
    std::string s;
    for (BlockState v : cells) {
        if (!s.empty()) s += ' ';
        s += cellChar(v);
    }
    return s;
}

// Passes until one decides nothing (at most `limit`); returns the number of passes.
inline int solveByPasses(Board& b, int limit = 1000) {
    // The closing pass that decides nothing is counted too: a board finished in its first pass
    // gives 2, and one with nothing to decide gives 1. A result equal to `limit` may mean the
    // passes were cut short.
    int passes = 0;
    do {
        b.changedFlag = 0;
        engine::techniquePass();
        ++passes;
    } while (b.changedFlag && passes < limit);
    return passes;
}

}  // namespace kvor::testing
