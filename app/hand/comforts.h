// The comforts of play by hand that need no widgets: which lines' clues the marked runs
// already meet (the automatic ticks, kept apart from the player's own), and which marked
// cells disagree with the puzzle's solution (the check command).
#pragma once

#include <cstdint>
#include <vector>

#include "app/common/clue_set.h"
#include "engine/board_geometry.h"
#include "engine/board_types.h"
#include "engine/truth/truth.h"

namespace kvor::hand {

// A line meets its clues when its black runs, separated by any cells not black (white or
// still open), are the clues exactly: as many, each as long, in order. A line without clues
// meets them while it has no black cell.
bool lineMeetsClues(const engine::BlockState* cells, int count, int cellStride,
                    const std::int16_t* clues, int clueStride, int slots);

// One flag a row and one a column, 1 where the line meets its clues; the engine draws from
// them (SetAutoTicks), so their storage stays put while the board keeps its size.
class AutoTicks {
public:
    // Every line anew, sized for `clues`.
    void recompute(const ClueSet& clues, const std::vector<engine::BlockState>& grid);
    // The row and the column of one changed cell; which of the two changed their flag.
    struct Changed {
        bool row = false, column = false;
    };
    Changed update(const ClueSet& clues, const std::vector<engine::BlockState>& grid, int column,
                   int row);
    const std::vector<std::uint8_t>& rows() const { return rows_; }
    const std::vector<std::uint8_t>& columns() const { return columns_; }

private:
    std::vector<std::uint8_t> rows_, columns_;
};

// What the check judges the grid by: the complete solver's solutions of the clues, within
// `budget`. Empty `first` when none was found (no solution, or not within the budget).
engine::truth::Result solutionsOf(const ClueSet& clues, const engine::truth::Budget& budget);

// The marked cells (black or white) that disagree with the solution: with two solutions
// found, only a cell that disagrees with both, since either may be the one the player
// reaches. Board cells, row by row.
std::vector<engine::CellPos> wrongCells(const std::vector<engine::BlockState>& grid, int width,
                                        const engine::truth::Result& solutions);

}  // namespace kvor::hand
