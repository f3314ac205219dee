// Support of the contradiction search: saving and restoring the grid around a trial, and
// completing the run a black trial cell starts at a decided edge.
#include <cstdint>
#include <cstring>

#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

bool anyUndecided(const Line& line, int from, int to) {
    for (int p = from; p <= to; ++p)
        if (line.undecided(p)) return true;
    return false;
}

// Writes the grid directly: a trial's completion is neither drawn nor counted as a change.
void write(const Line& line, int p, BlockState v) {
    if (p < 0 || p >= line.n) return;
    line.cells[p * line.stride] = v;
    if (line.isRow)
        noteCommit(state(), p, line.index, v);
    else
        noteCommit(state(), line.index, p, v);
}

// The completion of both edges of one line through trial position x. Returns true when
// the line was settled (its other direction is then left alone).
//
// A completion whose run would not fit the line, or whose run would be beyond the last
// clue, is skipped: the techniques that follow catch such an impossible trial.
bool completeAtEdges(const Line& line, int x) {
    const int n = line.n;
    const int last = lastClue(line);
    if (!anyUndecided(line, 0, x)) {
        int k = 0;
        int s = -1;
        for (int p = 0; p <= x - 1; ++p) {
            if (line.black(p) && line.white(p + 1)) ++k;
            if (line.white(p) && line.black(p + 1)) s = p + 1;
        }
        if (s < 0) s = 0;  // no white cell before x: the run starts at the edge
        const int len = line.clue(k);
        if (k <= last && s + len <= n) {
            for (int p = s; p < s + len; ++p) write(line, p, Black);
            if (s + len < n) write(line, s + len, White);
            if (!anyUndecided(line, s + len, n - 1)) {
                *line.done = -1;
                return true;
            }
        }
    }
    if (anyUndecided(line, x, n - 1)) return false;
    int j = last;
    int e = -1;
    for (int p = n - 1; p >= x + 1; --p) {
        if (line.black(p) && line.white(p - 1)) --j;
        if (line.white(p) && line.black(p - 1)) e = p - 1;
    }
    if (e < 0) e = n - 1;  // no white cell after x: the run ends at the edge
    const int len = line.clue(j);
    if (j >= 0 && e - len + 1 >= 0) {
        for (int p = e; p > e - len; --p) write(line, p, Black);
        if (e - len >= 0) write(line, e - len, White);
    }
    return false;
}

bool apart(const void* a, const void* b, std::size_t bytes) {
    const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
    return x + bytes <= y || y + bytes <= x;
}

// harmless[i] = harmless[i] != 0 || grid[i] == Black ? 1 : 0, eight cells at a time (the
// restore after each trial is a large share of a long search).
void markHarmless(std::int16_t* harmless, const BlockState* grid, int cells) {
    using Lanes = std::int16_t __attribute__((vector_size(16)));
    constexpr int kLanes = sizeof(Lanes) / sizeof(std::int16_t);
    int i = 0;
    for (; i + kLanes <= cells; i += kLanes) {
        Lanes h, g;
        std::memcpy(&h, harmless + i, sizeof h);
        std::memcpy(&g, grid + i, sizeof g);
        h = ((h != 0) | (g == Black)) & 1;
        std::memcpy(harmless + i, &h, sizeof h);
    }
    for (; i < cells; ++i) harmless[i] = harmless[i] != 0 || grid[i] == Black ? 1 : 0;
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

void StokStok(std::int16_t* yokoDone, std::int16_t* yokoDoneSaved, std::int16_t* tateDone,
              std::int16_t* tateDoneSaved) {
    EngineState& s = state();
    if (!s.blockGrid || !s.stokGrid) return;
    const int cells = s.boardWidth * s.boardHeight;
    for (int i = 0; i < cells; ++i) s.stokGrid[i] = s.blockGrid[i];
    noteSaved(s);
    if (yokoDone && yokoDoneSaved)
        for (int r = 0; r < s.boardHeight; ++r) yokoDoneSaved[r] = yokoDone[r];
    if (tateDone && tateDoneSaved)
        for (int c = 0; c < s.boardWidth; ++c) tateDoneSaved[c] = tateDone[c];
}

void MotoMoto(std::int16_t* harmlessBlack, std::int16_t* yokoDone, std::int16_t* yokoDoneSaved,
              std::int16_t* tateDone, std::int16_t* tateDoneSaved) {
    EngineState& s = state();
    if (!s.blockGrid || !s.stokGrid) return;
    const int cells = s.boardWidth * s.boardHeight;
    const std::size_t bytes = sizeof(BlockState) * cells;
    const bool fast = !s.plainSolver && apart(s.blockGrid, s.stokGrid, bytes) &&
                      (!harmlessBlack || (apart(harmlessBlack, s.blockGrid, bytes) &&
                                          apart(harmlessBlack, s.stokGrid, bytes)));
    if (fast) {
        if (!contradiction() && harmlessBlack) markHarmless(harmlessBlack, s.blockGrid, cells);
        std::memcpy(s.blockGrid, s.stokGrid, bytes);
    } else if (contradiction() || !harmlessBlack) {
        for (int i = 0; i < cells; ++i) s.blockGrid[i] = s.stokGrid[i];
    } else {
        for (int i = 0; i < cells; ++i) {
            harmlessBlack[i] = harmlessBlack[i] != 0 || s.blockGrid[i] == Black ? 1 : 0;
            s.blockGrid[i] = s.stokGrid[i];
        }
    }
    ++s.rangeEpoch;
    noteRestore(s);
    if (yokoDone && yokoDoneSaved)
        for (int r = 0; r < s.boardHeight; ++r) yokoDone[r] = yokoDoneSaved[r];
    if (tateDone && tateDoneSaved)
        for (int c = 0; c < s.boardWidth; ++c) tateDone[c] = tateDoneSaved[c];
}

void S_Hashi(std::int32_t x, std::int32_t y) {
    if (!solverReady()) return;
    const EngineState& s = state();
    if (x < 0 || x >= s.boardWidth || y < 0 || y >= s.boardHeight) return;
    completeAtEdges(rowLine(y), x);
    completeAtEdges(columnLine(x), y);
}

}  // extern "C"
