// A grid as text, one string a row: '#' black, '.' white, '?' undecided. kvorsolve prints
// a run's grid so, and tests write their pictures and read grids back in it.
#pragma once

#include <string>
#include <vector>

#include "engine/board_types.h"

namespace kvor {

inline char cellText(engine::BlockState v) {
    return v == engine::Black ? '#' : v == engine::White ? '.' : '?';
}

// Column x, row y at x + y * width, as the engine's grids hold them.
inline std::vector<std::string> gridText(const std::vector<engine::BlockState>& grid, int width,
                                         int height) {
    std::vector<std::string> rows(height, std::string(width, '?'));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[y][x] = cellText(grid[x + y * width]);
    return rows;
}

}  // namespace kvor
