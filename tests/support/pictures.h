// Pictures for tests, written as lines of '#' (black) and '.' (white): their runs, their
// clues in the engine's layout, and random ones.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/common/clue_set.h"
#include "app/common/grid_text.h"
#include "engine/board_types.h"

namespace kvor::testing {

using Picture = std::vector<std::string>;

// The lengths of the runs of cells `black` accepts among cells 0 to n - 1, in order.
template <class IsBlack>
std::vector<int> runsWhere(int n, IsBlack black) {
    std::vector<int> runs;
    int run = 0;
    for (int i = 0; i <= n; ++i) {
        if (i < n && black(i)) {
            ++run;
        } else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

// The runs of black cells of a line of a grid.
inline std::vector<int> runsOf(const std::vector<engine::BlockState>& line) {
    return runsWhere(static_cast<int>(line.size()),
                     [&](int i) { return line[i] == engine::Black; });
}

inline std::vector<int> rowRuns(const Picture& p, int r) {
    return runsWhere(static_cast<int>(p[r].size()), [&](int i) { return p[r][i] == '#'; });
}

inline std::vector<int> columnRuns(const Picture& p, int c) {
    return runsWhere(static_cast<int>(p.size()), [&](int i) { return p[i][c] == '#'; });
}

// A picture's clues: row r slot s at r + s * height, column c slot s at c + s * width,
// with as many slots as the longest list needs and at least one.
struct PictureClues {
    int width = 0, height = 0;
    int yokoSlots = 1, tateSlots = 1;
    std::vector<std::int16_t> yokoYouso, tateYouso;
};

inline PictureClues cluesFromPicture(const Picture& p) {
    PictureClues c;
    c.height = static_cast<int>(p.size());
    c.width = static_cast<int>(p[0].size());
    std::vector<std::vector<int>> rows, columns;
    for (int r = 0; r < c.height; ++r) {
        rows.push_back(rowRuns(p, r));
        c.yokoSlots = std::max<int>(c.yokoSlots, rows.back().size());
    }
    for (int x = 0; x < c.width; ++x) {
        columns.push_back(columnRuns(p, x));
        c.tateSlots = std::max<int>(c.tateSlots, columns.back().size());
    }
    c.yokoYouso.assign(c.height * c.yokoSlots, 0);
    c.tateYouso.assign(c.width * c.tateSlots, 0);
    for (int r = 0; r < c.height; ++r)
        for (std::size_t s = 0; s < rows[r].size(); ++s)
            c.yokoYouso[r + s * c.height] = static_cast<std::int16_t>(rows[r][s]);
    for (int x = 0; x < c.width; ++x)
        for (std::size_t s = 0; s < columns[x].size(); ++s)
            c.tateYouso[x + s * c.width] = static_cast<std::int16_t>(columns[x][s]);
    return c;
}

// The same clues as the clue set the solvers take.
inline ClueSet cluesOf(const Picture& p) {
    PictureClues c = cluesFromPicture(p);
    return ClueSet{c.width,
                   c.height,
                   c.yokoSlots,
                   c.tateSlots,
                   std::move(c.yokoYouso),
                   std::move(c.tateYouso)};
}

// A grid read back as a picture: '#' black, '.' white, '?' undecided.
inline Picture pictureOfGrid(const std::vector<engine::BlockState>& grid, int width, int height) {
    return gridText(grid, width, height);
}

// A picture as a grid, row by row: '#' black, '.' white, anything else undecided.
inline std::vector<engine::BlockState> gridOfPicture(const Picture& p) {
    std::vector<engine::BlockState> g;
    for (const std::string& row : p)
        for (char c : row)
            g.push_back(c == '#' ? engine::Black : c == '.' ? engine::White : engine::Undecided);
    return g;
}

// A random picture of w x h cells, row by row, each black with the given probability.
inline Picture randomPicture(std::mt19937& rng, int w, int h, double density) {
    std::bernoulli_distribution black(density);
    Picture p(h, std::string(w, '.'));
    for (auto& row : p)
        for (char& ch : row) ch = black(rng) ? '#' : '.';
    return p;
}

}  // namespace kvor::testing
