// cNoMid: a stretch of undecided cells between white cells that is shorter than every
// clue that could be placed in it is white.
#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

// Smallest clue among lo..hi, 0 when the range is empty.
int shortestClue(const Line& line, int lo, int hi) {
    int best = 0;
    for (int s = lo; s <= hi; ++s)
        if (s == lo || line.clue(s) < best) best = line.clue(s);
    return best;
}

Next shortGaps(const Line& line, const Window& w) {
    const int R = w.R;
    if (contradiction()) return Next::Stop;
    bool gap = true;
    int p = w.L - 1;
    int u = 0;
    for (int i = w.L; i <= R; ++i) {
        if (line.undecided(i) && i != R) {
            ++u;
            continue;
        }
        if ((line.white(i) || i == R) && gap) {
            if (i == R) {
                ++u;
                i = R + 1;
            }
            if (w.last - w.kR < 0) {
                settleLine(line);
                return Next::Line;
            }
            Range r;
            const bool ranged = clueRange(line, w, i - 1, r);
            if (contradiction()) return Next::Stop;
            if (!ranged) return Next::Line;
            if (r.hi > w.last) {
                setContradiction();
                return Next::Stop;
            }
            if (r.lo > r.hi) {
                line.put(i - 1, White);
                return Next::Line;
            }
            const int S = shortestClue(line, r.lo, r.hi);
            if (S == 0) {
                settleLine(line);
                return Next::Line;
            }
            if (u < S) line.putUp(p + 1, i - 1, White);
        }
        p = i;
        gap = false;
        u = 0;
        if (i > R - 1) return Next::Line;
        if (line.white(i) && line.undecided(i + 1)) gap = true;
    }
    return Next::Line;
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

void cNoMid() { forEachOpenLine(kNoMid, shortGaps); }

}  // extern "C"
