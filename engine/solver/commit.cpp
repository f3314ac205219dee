// Cell commit, line views, the settle check, ZeroInit and the grid copies of the hint.
#include "engine/kvordll.h"
#include "engine/solver/line.h"
#include "engine/state.h"
#include "platform/services.h"

namespace kvor::engine {

bool solverReady() {
    const EngineState& s = state();
    return s.blockGrid && s.yokoYouso && s.tateYouso && s.yokoDone && s.tateDone &&
           s.boardWidth > 0 && s.boardHeight > 0;
}

void Line::put(int p, BlockState v) const {
    if (isRow)
        PutBlock(p, index, v);
    else
        PutBlock(index, p, v);
}

void Line::putUp(int a, int b, BlockState v) const {
    for (int p = a; p <= b; ++p) put(p, v);
}

void Line::putDown(int a, int b, BlockState v) const {
    for (int p = a; p >= b; --p) put(p, v);
}

int lastClue(const Line& line) {
    int s = line.slots - 1;
    while (s >= 0 && line.clue(s) == 0) --s;
    return s;
}

int maxClue(const Line& line, int lo, int hi) {
    int best = 0;
    for (int s = lo; s <= hi; ++s)
        if (line.clue(s) > best) best = line.clue(s);
    return best;
}

namespace {

// Compares the runs of a filled line with its clues. A cell left Undecided (a commit
// refused after a contradiction while drawing) fails the check without a new flag, so a
// line is only ever marked settled when it is complete.
bool verifyRuns(const Line& line) {
    const int n = line.n;
    for (int p = 0; p < n; ++p)
        if (line.undecided(p)) return false;
    int slot = 0;
    int run = line.black(0) ? 1 : 0;
    for (int p = 1; p < n; ++p) {
        if (line.black(p)) {
            ++run;
        } else if (line.black(p - 1)) {
            // Slots beyond the last read as 0, which no run equals.
            if (slot >= line.slots || run != line.clue(slot)) {
                setContradiction();
                return false;
            }
            ++slot;
            run = 0;
        }
    }
    if (line.black(n - 1)) {
        if (slot >= line.slots || run != line.clue(slot)) {
            setContradiction();
            return false;
        }
        if (slot != line.slots - 1 && line.clue(slot + 1) != 0) {
            setContradiction();
            return false;
        }
    }
    return true;
}

}  // namespace

void settleLine(const Line& line) {
    int sum = 0;
    for (int s = 0; s < line.slots; ++s) sum += line.clue(s);
    int blacks = 0, whites = 0;
    for (int p = 0; p < line.n; ++p) {
        if (line.black(p)) ++blacks;
        if (line.white(p)) ++whites;
    }
    const int n = line.n;
    if (sum < blacks || n - sum < whites) {
        setContradiction();
        return;
    }
    BlockState fill;
    if (sum == blacks)
        fill = White;
    else if (n - sum == whites)
        fill = Black;
    else
        return;
    for (int p = 0; p < n; ++p)
        if (line.undecided(p)) line.put(p, fill);
    if (verifyRuns(line)) *line.done = -1;
}

void settleYoko(int r) {
    if (!solverReady() || r < 0 || r >= state().boardHeight) {
        setContradiction();
        return;
    }
    settleLine(rowLine(r));
}

void settleTate(int c) {
    if (!solverReady() || c < 0 || c >= state().boardWidth) {
        setContradiction();
        return;
    }
    settleLine(columnLine(c));
}

namespace {

// The cell's interior only, as the board drawing paints a single cell: the grid lines
// around it stay as they are.
void drawCell(const EngineState& s, int x, int y, BlockState v) {
    const CellPos c = boardGeometry(s, s.withClueArea != 0).surfaceCell(x, y);
    PutBlock2(c.x, c.y, v);
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor;
using namespace kvor::engine;

extern "C" {

void PutBlock(std::int32_t x, std::int32_t y, std::int32_t v) {
    EngineState& s = state();
    if (!s.blockGrid || x < 0 || x >= s.boardWidth || y < 0 || y >= s.boardHeight) {
        setContradiction();
        return;
    }
    BlockState& c = cell(s, x, y);
    if (c == v) return;
    if (c != Undecided) {
        setContradiction();
        return;
    }
    *s.changedFlag = -1;
    if (*s.quietFlag == 0) {
        if (contradiction()) {
            platform::messageBox("矛盾", "ERROR", platform::Icon::None, platform::Buttons::Ok);
            return;
        }
        drawCell(s, x, y, static_cast<BlockState>(v));
    }
    c = static_cast<BlockState>(v);
    noteCommit(s, x, y, c);
}

void ZeroInit() {
    if (!solverReady()) return;
    EngineState& s = state();
    invalidateLineCache(s);  // a new solve: the clues may have been edited in place
    for (int r = 0; r < s.boardHeight; ++r) {
        const Line line = rowLine(r);
        if (line.clue(0) != 0) continue;
        line.putUp(0, line.n - 1, White);
        *line.done = -1;
    }
    for (int c = 0; c < s.boardWidth; ++c) {
        const Line line = columnLine(c);
        if (line.clue(0) != 0) continue;
        line.putUp(0, line.n - 1, White);
        *line.done = -1;
    }
}

void StokChe(std::int16_t* buffer) {
    const EngineState& s = state();
    if (!buffer || !s.blockGrid) return;
    const int cells = s.boardWidth * s.boardHeight;
    for (int i = 0; i < cells; ++i) buffer[i] = s.blockGrid[i];
}

void CheMoto(std::int16_t* buffer) {
    EngineState& s = state();
    if (!buffer || !s.blockGrid) return;
    const int cells = s.boardWidth * s.boardHeight;
    for (int i = 0; i < cells; ++i) s.blockGrid[i] = buffer[i];
    ++s.rangeEpoch;
    if (s.lineCacheActive && s.lineCacheSynced == s.lineCacheGeneration) findUnseenWrites(s);
}

}  // extern "C"
