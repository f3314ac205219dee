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

namespace {

void clearTouched(EngineState& s) {
    for (const std::int16_t y : s.touchedRows) s.rowTouched[y] = 0;
    s.touchedRows.clear();
}

// Row y of the shadow becomes that of the grid; the row and every column where they
// differed are marked dirty.
void mendRow(EngineState& s, int y) {
    const int w = s.boardWidth;
    BlockState* sr = s.lineCacheShadow.data() + y * w;
    const BlockState* gr = s.blockGrid + y * w;
    if (std::memcmp(sr, gr, sizeof(BlockState) * w) == 0) return;
    markDirty(s.lineMemos[y]);
    for (int x = 0; x < w; ++x) {
        if (sr[x] == gr[x]) continue;
        sr[x] = gr[x];
        markDirty(s.lineMemos[s.boardHeight + x]);
    }
}

}  // namespace

bool syncLineCache(bool checkGrid) {
    EngineState& s = state();
    const int w = s.boardWidth, h = s.boardHeight;
    s.lineCacheActive = !s.plainSolver && w <= kMaxSide && h <= kMaxSide;
    if (!s.lineCacheActive) return false;
    if (s.lineCacheSynced != s.lineCacheGeneration) {
        s.lineCacheSynced = s.lineCacheGeneration;
        const std::size_t lines = static_cast<std::size_t>(h) + w;
        s.lineMemos.assign(lines, EngineState::LineMemo{});
        s.lineLastUse.assign(lines * kLineContents, 0);
        s.lineCells.resize(static_cast<std::size_t>(2) * kLineContents * w * h);
        s.lineCacheShadow.assign(s.blockGrid, s.blockGrid + static_cast<std::size_t>(w) * h);
        s.rowTouched.assign(h, 0);
        s.touchedRows.clear();
        s.touchedRows.reserve(h);
        s.touchedComplete = false;
        return true;
    }
    if (checkGrid) findUnseenWrites(s);
    return true;
}

void findUnseenWrites(EngineState& s) {
    // A cell that differs from the shadow was written by someone else since (the caller,
    // a copy put back): the engine's own commits keep the shadow as they go.
    const int w = s.boardWidth, h = s.boardHeight;
    const BlockState* shadow = s.lineCacheShadow.data();
    if (std::memcmp(shadow, s.blockGrid, sizeof(BlockState) * w * h) == 0) return;
    for (int y = 0; y < h; ++y) mendRow(s, y);
}

void noteSaved(EngineState& s) {
    if (!s.lineCacheActive || s.lineCacheSynced != s.lineCacheGeneration) return;
    clearTouched(s);
    s.touchedComplete = true;
}

void noteRestore(EngineState& s) {
    if (!s.lineCacheActive || s.lineCacheSynced != s.lineCacheGeneration) return;
    // Since the save, only the rows the engine wrote can differ from it; without a save
    // seen, any row can.
    if (s.touchedComplete) {
        for (const std::int16_t y : s.touchedRows) mendRow(s, y);
    } else {
        findUnseenWrites(s);
    }
    clearTouched(s);
    s.touchedComplete = true;
}

void resolveLine(EngineState::LineMemo& memo, const Line& line) {
    EngineState& s = state();
    const std::size_t slot = &memo - s.lineMemos.data();
    std::uint64_t* lastUse = s.lineLastUse.data() + slot * kLineContents;
    const int n = line.n;
    // Rows hold n = width cells an entry, columns n = height: their blocks follow each other.
    const std::size_t rowsBlock =
        static_cast<std::size_t>(s.boardHeight) * kLineContents * s.boardWidth;
    BlockState* entries = line.isRow ? s.lineCells.data() + slot * kLineContents * n
                                     : s.lineCells.data() + rowsBlock +
                                           static_cast<std::size_t>(line.index) * kLineContents * n;
    BlockState cells[kMaxSide];
    for (int p = 0; p < n; ++p) cells[p] = line.cells[p * line.stride];
    const std::size_t bytes = sizeof(BlockState) * n;
    int found = -1, oldest = 0;
    for (int e = 0; e < kLineContents; ++e) {
        if (lastUse[e] != 0 && std::memcmp(entries + e * n, cells, bytes) == 0) {
            found = e;
            break;
        }
        if (lastUse[e] < lastUse[oldest]) oldest = e;
    }
    if (found < 0) {
        found = oldest;
        std::memcpy(entries + found * n, cells, bytes);
        memo.cleanFor[found] = 0;
    }
    lastUse[found] = ++s.lineCacheClock;
    memo.current = static_cast<std::uint8_t>(found);
    memo.ready = memo.cleanFor[found];
    memo.dirty = false;
}

}  // namespace kvor::engine
