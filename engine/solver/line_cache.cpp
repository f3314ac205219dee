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
    s.lineCacheActive = !s.plainSolver && w <= kMaxSide && h <= kMaxSide;
    if (!s.lineCacheActive) return false;
    BlockState* shadow = s.lineCacheShadow.data();
    const BlockState* grid = s.blockGrid;
    if (s.lineCacheSynced != s.lineCacheGeneration) {
        s.lineCacheSynced = s.lineCacheGeneration;
        // Only the lines of this board are ever looked at.
        auto forget = [&](int slot) {
            markDirty(s.lineMemos[slot]);
            s.lineContents[slot].lastUse.fill(0);
        };
        for (int y = 0; y < h; ++y) forget(y);
        for (int x = 0; x < w; ++x) forget(kMaxSide + x);
        std::memcpy(shadow, grid, sizeof(BlockState) * w * h);
        return true;
    }
    // A cell that differs from the shadow was written by someone else since (the search's
    // restore, the caller): commits keep the shadow as they go.
    if (std::memcmp(shadow, grid, sizeof(BlockState) * w * h) == 0) return true;
    for (int y = 0; y < h; ++y) {
        BlockState* sr = shadow + y * w;
        const BlockState* gr = grid + y * w;
        if (std::memcmp(sr, gr, sizeof(BlockState) * w) == 0) continue;
        markDirty(s.lineMemos[y]);
        for (int x = 0; x < w; ++x) {
            if (sr[x] == gr[x]) continue;
            sr[x] = gr[x];
            markDirty(s.lineMemos[kMaxSide + x]);
        }
    }
    return true;
}

void resolveLine(EngineState::LineMemo& memo, const Line& line) {
    EngineState& s = state();
    EngineState::LineContents& known = s.lineContents[&memo - s.lineMemos.data()];
    BlockState cells[kMaxSide];
    const int n = line.n;
    for (int p = 0; p < n; ++p) cells[p] = line.cells[p * line.stride];
    const std::size_t bytes = sizeof(BlockState) * n;
    int found = -1, oldest = 0;
    for (int e = 0; e < kLineContents; ++e) {
        if (known.lastUse[e] != 0 && std::memcmp(known.cells[e].data(), cells, bytes) == 0) {
            found = e;
            break;
        }
        if (known.lastUse[e] < known.lastUse[oldest]) oldest = e;
    }
    if (found < 0) {
        found = oldest;
        std::memcpy(known.cells[found].data(), cells, bytes);
        memo.cleanFor[found] = 0;
    }
    known.lastUse[found] = ++s.lineCacheClock;
    memo.current = static_cast<std::uint8_t>(found);
    memo.ready = memo.cleanFor[found];
    memo.dirty = false;
}

}  // namespace kvor::engine
