/*
 * Compares a hand-played grid with the clues and with the solver's solutions. `AutoTicks` holds a
 * flag for each line: `recompute` sizes and fills them and has to come first, after which `update`
 * refreshes the two lines through a changed cell. Separately, `solutionsOf` runs the complete
 * solver and tidies its result, which `wrongCells` then holds against the grid.
 */
#include "app/hand/comforts.h"

namespace kvor::hand {

// The strides let one walk serve rows and columns. Cells 1101 meet the clues 2, 1; a third run, or
// a run of another length, fails at once.
bool lineMeetsClues(const engine::BlockState* cells, int count, int cellStride,
                    const std::int16_t* clues, int clueStride, int slots) {
    int slot = 0;
    for (int i = 0; i < count;) {
        if (cells[i * cellStride] != engine::Black) {
            ++i;
            continue;
        }
        int run = 0;
        while (i < count && cells[i * cellStride] == engine::Black) ++run, ++i;
        if (slot >= slots || clues[slot * clueStride] != run) return false;
        ++slot;
    }
    // Any clue left over means a run is still absent: cells 1100 against 2, 1 fail here. A value
    // of 0 or less marks an unused slot.
    return slot >= slots || clues[slot * clueStride] <= 0;
}

namespace {

// Slot s of row r lies at r + s * height, so with 5 rows the clues of row 2 are at 2, 7, 12.
bool rowMet(const ClueSet& c, const std::vector<engine::BlockState>& grid, int r) {
    return lineMeetsClues(grid.data() + r * c.width, c.width, 1, c.yokoYouso.data() + r, c.height,
                          c.yokoSlots);
}

bool columnMet(const ClueSet& c, const std::vector<engine::BlockState>& grid, int col) {
    return lineMeetsClues(grid.data() + col, c.height, c.width, c.tateYouso.data() + col, c.width,
                          c.tateSlots);
}

}  // namespace

void AutoTicks::recompute(const ClueSet& clues, const std::vector<engine::BlockState>& grid) {
    rows_.assign(clues.height, 0);
    columns_.assign(clues.width, 0);
    // A grid that doesn't fit the clues leaves every flag at 0 instead of being read out of
    // bounds.
    if (grid.size() != static_cast<std::size_t>(clues.width) * clues.height) return;
    for (int r = 0; r < clues.height; ++r) rows_[r] = rowMet(clues, grid, r);
    for (int c = 0; c < clues.width; ++c) columns_[c] = columnMet(clues, grid, c);
}

// An index outside the sized flags is skipped and reported as unchanged. The grid must have the
// size the clues give, as it isn't tested here.
AutoTicks::Changed AutoTicks::update(const ClueSet& clues,
                                     const std::vector<engine::BlockState>& grid, int column,
                                     int row) {
    Changed changed;
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        const std::uint8_t met = rowMet(clues, grid, row);
        changed.row = met != rows_[row];
        rows_[row] = met;
    }
    if (column >= 0 && column < static_cast<int>(columns_.size())) {
        const std::uint8_t met = columnMet(clues, grid, column);
        changed.column = met != columns_[column];
        columns_[column] = met;
    }
    return changed;
}

engine::truth::Result solutionsOf(const ClueSet& clues, const engine::truth::Budget& budget) {
    const engine::truth::Clues c{.width = clues.width,
                                 .height = clues.height,
                                 .yokoSlots = clues.yokoSlots,
                                 .tateSlots = clues.tateSlots,
                                 .yokoYouso = clues.yokoYouso.data(),
                                 .tateYouso = clues.tateYouso.data()};
    engine::truth::Result r = engine::truth::findSolutions(c, budget);
    // Emptying the unused solutions matters to `wrongCells`, which takes a vector as long as the
    // grid for a real solution.
    if (r.verdict == engine::truth::Verdict::None) r.first.clear();
    if (r.verdict != engine::truth::Verdict::Multiple) r.second.clear();
    return r;
}

std::vector<engine::CellPos> wrongCells(const std::vector<engine::BlockState>& grid, int width,
                                        const engine::truth::Result& solutions) {
    std::vector<engine::CellPos> wrong;
    // An empty `first` fails the size test, so without a solution no cell is called wrong. The
    // width test also guards the divisions below.
    if (width <= 0 || solutions.first.size() != grid.size()) return wrong;
    const bool two = solutions.second.size() == grid.size();
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const engine::BlockState v = grid[i];
        if (v != engine::Black && v != engine::White) continue;
        // Each cell is judged alone: with solutions 10 and 01, a grid of 11 has no wrong cell,
        // though it matches neither as a whole.
        if (v == solutions.first[i] || (two && v == solutions.second[i])) continue;
        wrong.push_back({static_cast<int>(i % width), static_cast<int>(i / width)});
    }
    return wrong;
}

}  // namespace kvor::hand
