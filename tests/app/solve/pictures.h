// Clue sets from pictures written as lines of '#' and '.', and grids read back the same way.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/solve/solve_run.h"

namespace kvor::solve {

inline ClueSet cluesOf(const std::vector<std::string>& picture) {
    ClueSet c;
    c.height = static_cast<int>(picture.size());
    c.width = static_cast<int>(picture[0].size());
    auto runsOf = [](auto black, int n) {
        std::vector<int> out;
        int run = 0;
        for (int i = 0; i <= n; ++i) {
            if (i < n && black(i)) {
                ++run;
            } else if (run) {
                out.push_back(run);
                run = 0;
            }
        }
        return out;
    };
    std::vector<std::vector<int>> rows, cols;
    for (int r = 0; r < c.height; ++r) {
        rows.push_back(runsOf([&](int i) { return picture[r][i] == '#'; }, c.width));
        c.yokoSlots = std::max<int>(c.yokoSlots, rows.back().size());
    }
    for (int x = 0; x < c.width; ++x) {
        cols.push_back(runsOf([&](int i) { return picture[i][x] == '#'; }, c.height));
        c.tateSlots = std::max<int>(c.tateSlots, cols.back().size());
    }
    c.yokoYouso.assign(c.height * c.yokoSlots, 0);
    c.tateYouso.assign(c.width * c.tateSlots, 0);
    for (int r = 0; r < c.height; ++r)
        for (std::size_t s = 0; s < rows[r].size(); ++s) c.yokoYouso[r + s * c.height] = rows[r][s];
    for (int x = 0; x < c.width; ++x)
        for (std::size_t s = 0; s < cols[x].size(); ++s) c.tateYouso[x + s * c.width] = cols[x][s];
    return c;
}

inline std::vector<std::string> gridOf(const SolveArrays& a) {
    std::vector<std::string> out(a.height, std::string(a.width, '?'));
    for (int r = 0; r < a.height; ++r)
        for (int x = 0; x < a.width; ++x) {
            const std::int16_t v = a.blockGrid[x + r * a.width];
            out[r][x] = v == -1 ? '#' : v == 1 ? '.' : '?';
        }
    return out;
}

// A random picture of w x h cells, each black with the given probability.
inline std::vector<std::string> randomPicture(std::mt19937& rng, int w, int h, double density) {
    std::bernoulli_distribution black(density);
    std::vector<std::string> pic(h, std::string(w, '.'));
    for (auto& row : pic)
        for (char& ch : row) ch = black(rng) ? '#' : '.';
    return pic;
}

}  // namespace kvor::solve
