// cShoukyoCheckReturn: runs already closed on both sides at a line's ends must equal the
// clues that own them; the techniques can leave such a mismatch behind.
#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

// True when a closed run near an end of the line differs from its clue.
bool edgeRunsDiffer(const Line& line) {
    const int n = line.n;
    int run = 0;
    int slot = 0;
    for (int i = 0; i <= n - 2 && !line.undecided(i); ++i) {
        if (line.white(i)) {
            run = 0;
        } else if (line.black(i)) {
            ++run;
            if (line.white(i + 1)) {
                if (run != line.clue(slot)) return true;  // slots beyond the table read 0
                ++slot;
            }
        }
    }
    slot = lastClue(line);
    run = 0;
    for (int i = n - 1; i >= 1 && !line.undecided(i); --i) {
        if (line.white(i)) {
            run = 0;
        } else if (line.black(i)) {
            ++run;
            if (line.white(i - 1)) {
                if (run != line.clue(slot)) return true;
                --slot;
            }
        }
    }
    return false;
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

void cShoukyoCheckReturn() {
    if (!solverReady()) return;
    const EngineState& s = state();
    for (int r = 0; r < s.boardHeight; ++r) {
        const Line line = rowLine(r);
        if (!line.settled() && edgeRunsDiffer(line)) {
            setContradiction();
            return;
        }
    }
    for (int c = 0; c < s.boardWidth; ++c) {
        const Line line = columnLine(c);
        if (!line.settled() && edgeRunsDiffer(line)) {
            setContradiction();
            return;
        }
    }
}

}  // extern "C"
