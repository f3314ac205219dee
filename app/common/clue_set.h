// A puzzle's clues in the engine's layout, as the files hold them and the computer run,
// the clue listing and the windows take them: one struct from the file to the run, copied
// only into the board a run registers with the engine.
#pragma once

#include <cstdint>
#include <numeric>
#include <vector>

namespace kvor {

struct ClueSet {
    int width = 0, height = 0;            // cells across and down
    int yokoSlots = 0, tateSlots = 0;     // clue slots per row, per column
    std::vector<std::int16_t> yokoYouso;  // row r, slot s at r + s * height
    std::vector<std::int16_t> tateYouso;  // column c, slot s at c + s * width

    std::int16_t& rowClue(int row, int slot) { return yokoYouso[row + slot * height]; }
    std::int16_t rowClue(int row, int slot) const { return yokoYouso[row + slot * height]; }
    std::int16_t& columnClue(int column, int slot) { return tateYouso[column + slot * width]; }
    std::int16_t columnClue(int column, int slot) const { return tateYouso[column + slot * width]; }

    // The black cells the rows ask for, and the columns; a solvable set has them equal.
    long long rowSum() const { return std::accumulate(yokoYouso.begin(), yokoYouso.end(), 0LL); }
    long long columnSum() const { return std::accumulate(tateYouso.begin(), tateYouso.end(), 0LL); }

    friend bool operator==(const ClueSet&, const ClueSet&) = default;
};

}  // namespace kvor
