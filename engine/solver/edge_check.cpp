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
    EngineState& s = state();
    // The check reads only the line, so cells it has passed pass again.
    // It follows the last technique of a pass, as the search calls it.
    const bool cached = syncLineCache(s.lastTechnique != kMoreMoreHalf);
    s.lastTechnique = kEdgeCheck;
    constexpr std::uint32_t bit = 1u << kEdgeCheck;
    for (int pass = 0; pass < 2; ++pass) {
        const int count = pass == 0 ? s.boardHeight : s.boardWidth;
        const std::int16_t* const done = pass == 0 ? s.yokoDone : s.tateDone;
        const EngineState::LineMemo* const memos =
            cached ? s.lineMemos.data() + (pass == 0 ? 0 : s.boardHeight) : nullptr;
        const int first = pass == 0 ? 0 : s.boardHeight;
        for (int i = 0; i < count; ++i) {
            if (cached) {
                i = nextUnready(s, first + i, first + count) - first;
                if (i == count) break;
            }
            if (done[i] != 0 || (cached && (memos[i].ready & bit))) continue;
            const Line line = pass == 0 ? rowLine(s, i) : columnLine(s, i);
            bool known = false;
            EngineState::LineMemo* memo = memoOf(s, cached, line, kEdgeCheck, known);
            if (known) continue;
            if (edgeRunsDiffer(line)) {
                setContradiction();
                return;
            }
            if (memo) markClean(*memo, kEdgeCheck);
        }
    }
}

}  // extern "C"
