// The line solver cache and the switch to the plain form.
#include <cstring>

#include "engine/solver/line.h"
#include "engine/solver/plain.h"

namespace kvor::engine {

void setPlainSolver(bool plain) {
    EngineState& s = state();
    s.plainSolver = plain;
    invalidateLineCache(s);
}

bool plainSolver() { return state().plainSolver; }

bool syncLineCache() {
    EngineState& s = state();
    const int w = s.boardWidth, h = s.boardHeight;
    s.lineCacheActive = !s.plainSolver && w <= kMaxLineCells && h <= kMaxLineCells;
    if (!s.lineCacheActive) return false;
    BlockState* shadow = s.lineCacheShadow.data();
    const BlockState* grid = s.blockGrid;
    if (s.lineCacheSynced != s.lineCacheGeneration) {
        s.lineCacheSynced = s.lineCacheGeneration;
        for (EngineState::LineMemo& m : s.lineMemos) m = EngineState::LineMemo{};
        std::memcpy(shadow, grid, sizeof(BlockState) * w * h);
        return true;
    }
    // A cell that differs from the shadow was written since: by a commit, whose lines are
    // dirty already, or by someone else (the search's restore, the caller).
    for (int y = 0; y < h; ++y) {
        BlockState* sr = shadow + y * w;
        const BlockState* gr = grid + y * w;
        if (std::memcmp(sr, gr, sizeof(BlockState) * w) == 0) continue;
        s.lineMemos[y].dirty = true;
        for (int x = 0; x < w; ++x) {
            if (sr[x] == gr[x]) continue;
            sr[x] = gr[x];
            s.lineMemos[kMaxLineCells + x].dirty = true;
        }
    }
    return true;
}

EngineState::LineMemo& lineMemo(const Line& line) {
    EngineState& s = state();
    EngineState::LineMemo& memo = s.lineMemos[line.isRow ? line.index : kMaxLineCells + line.index];
    if (!memo.dirty) return memo;

    // The line's cells, into the shadow as well: the cells that change there belong to
    // lines a commit has marked dirty.
    BlockState cells[kMaxLineCells];
    const int n = line.n;
    const int w = s.boardWidth;
    BlockState* shadow = s.lineCacheShadow.data() +
                         (line.isRow ? line.index * w : line.index);
    for (int p = 0; p < n; ++p) {
        cells[p] = line.cells[p * line.stride];
        shadow[p * line.stride] = cells[p];
    }
    const std::size_t bytes = sizeof(BlockState) * n;
    int found = -1, oldest = 0;
    for (int e = 0; e < kLineContents; ++e) {
        const EngineState::LineContent& c = memo.contents[e];
        if (c.lastUse != 0 && std::memcmp(c.cells.data(), cells, bytes) == 0) {
            found = e;
            break;
        }
        if (c.lastUse < memo.contents[oldest].lastUse) oldest = e;
    }
    if (found < 0) {
        found = oldest;
        EngineState::LineContent& c = memo.contents[found];
        std::memcpy(c.cells.data(), cells, bytes);
        c.cleanFor = 0;
    }
    memo.contents[found].lastUse = ++s.lineCacheClock;
    memo.current = found;
    memo.dirty = false;
    return memo;
}

}  // namespace kvor::engine
