// A registered test board: its own grid, clue tables, settled flags and run flags, with
// lines written as strings ("U B W", or "UBW").
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kvordll.h"
#include "engine/state.h"

namespace kvor::testing {

using engine::BlockState;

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

// The runs of black cells of a line, in order.
inline std::vector<int> runsOf(const std::vector<BlockState>& line) {
    std::vector<int> runs;
    int run = 0;
    for (BlockState v : line) {
        if (v == engine::Black) {
            ++run;
        } else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run) runs.push_back(run);
    return runs;
}

struct Board {
    int width = 0, height = 0, yokoSlots = 1, tateSlots = 1;
    std::vector<std::int16_t> grid, stok, yokoYouso, tateYouso, yokoDone, tateDone;
    std::int32_t quiet = -1, changed = 0, contradiction = 0, cross = 0;

    Board(int w, int h, int rowSlots, int columnSlots)
        : width(w), height(h), yokoSlots(rowSlots), tateSlots(columnSlots),
          grid(w * h, 0), stok(w * h, 0), yokoYouso(h * rowSlots, 0),
          tateYouso(w * columnSlots, 0), yokoDone(h, 0), tateDone(w, 0) {}

    // A board whose clues are those of a picture (true = black), nothing decided.
    static Board fromPicture(const std::vector<std::vector<bool>>& picture) {
        const int h = static_cast<int>(picture.size());
        const int w = static_cast<int>(picture[0].size());
        std::vector<std::vector<int>> rows(h), columns(w);
        for (int r = 0; r < h; ++r) rows[r] = runsOf(lineOf(picture, r, true));
        for (int c = 0; c < w; ++c) columns[c] = runsOf(lineOf(picture, c, false));
        std::size_t rs = 1, cs = 1;
        for (auto& r : rows) rs = std::max(rs, r.size());
        for (auto& c : columns) cs = std::max(cs, c.size());
        Board b(w, h, static_cast<int>(rs), static_cast<int>(cs));
        for (int r = 0; r < h; ++r) b.setRowClues(r, rows[r]);
        for (int c = 0; c < w; ++c) b.setColumnClues(c, columns[c]);
        return b;
    }

    void setRowClues(int r, const std::vector<int>& clues) {
        for (int s = 0; s < yokoSlots; ++s)
            yokoYouso[r + s * height] = s < int(clues.size()) ? clues[s] : 0;
    }
    void setColumnClues(int c, const std::vector<int>& clues) {
        for (int s = 0; s < tateSlots; ++s)
            tateYouso[c + s * width] = s < int(clues.size()) ? clues[s] : 0;
    }

    BlockState& at(int x, int y) { return grid[x + y * width]; }

    void registerAll() {
        InitTable(width, height, yokoSlots, tateSlots, 10, grid.data(), 0, stok.data());
        Set_YT_Pointer(yokoYouso.data(), tateYouso.data(), yokoDone.data(), tateDone.data());
        SetPointer(&quiet, &changed, &contradiction, &cross);
    }

    std::vector<BlockState> row(int r) const {
        return {grid.begin() + r * width, grid.begin() + (r + 1) * width};
    }
    std::vector<BlockState> column(int c) const {
        std::vector<BlockState> v;
        for (int r = 0; r < height; ++r) v.push_back(grid[c + r * width]);
        return v;
    }
    std::vector<int> rowClues(int r) const {
        std::vector<int> v;
        for (int s = 0; s < yokoSlots; ++s)
            if (yokoYouso[r + s * height]) v.push_back(yokoYouso[r + s * height]);
        return v;
    }
    std::vector<int> columnClues(int c) const {
        std::vector<int> v;
        for (int s = 0; s < tateSlots; ++s)
            if (tateYouso[c + s * width]) v.push_back(tateYouso[c + s * width]);
        return v;
    }
    bool solved() const {
        for (auto d : yokoDone)
            if (!d) return false;
        for (auto d : tateDone)
            if (!d) return false;
        return true;
    }

    static std::vector<BlockState> lineOf(const std::vector<std::vector<bool>>& picture, int i,
                                          bool row) {
        std::vector<BlockState> v;
        if (row) {
            for (bool b : picture[i]) v.push_back(b ? engine::Black : engine::White);
        } else {
            for (auto& r : picture) v.push_back(r[i] ? engine::Black : engine::White);
        }
        return v;
    }
};

inline std::string lineText(const std::vector<BlockState>& cells) {
    std::string s;
    for (BlockState v : cells) {
        if (!s.empty()) s += ' ';
        s += cellChar(v);
    }
    return s;
}

// One pass of the eight techniques in pass order.
inline void techniquePass() {
    for (engine::PassRoutine t : engine::kPassTechniques) t();
}

// Passes until one decides nothing (at most `limit`); returns the number of passes.
inline int solveByPasses(Board& b, int limit = 1000) {
    int passes = 0;
    do {
        b.changed = 0;
        techniquePass();
        ++passes;
    } while (b.changed && passes < limit);
    return passes;
}

}  // namespace kvor::testing
