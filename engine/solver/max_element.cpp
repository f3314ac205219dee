// cMaxElement: a block as long as the longest clue that can own it is complete; a gap
// whose filling would make a block longer than that stays white.
#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

// Scans the window once, left to right, and weighs each finished black run, and each single
// undecided cell between two black ones, against the largest clue that clueRange still allows
// there. The rule itself writes only White, and returns Stop only on a contradiction.
Next longestClue(const Line& line, const Window& w) {
    if (w.kR == w.last + 1) return Next::Line;
    if (contradiction()) return Next::Stop;
    int k = 0;
    for (int i = w.L + 1; i <= w.R - 1; ++i) {
        if (line.black(i)) {
            ++k;
            if (!line.black(i + 1)) {
                Range r;
                if (!clueRange(line, w, i, r)) return contradiction() ? Next::Stop : Next::Line;
                if (k > 1) {
                    Range first;
                    if (!clueRange(line, w, i - k + 1, first))
                        return contradiction() ? Next::Stop : Next::Line;
                    // One clue owns the whole run, so it must lie in both end cells' ranges: 0..2
                    // and 1..3 leave 1..2.
                    if (first.lo > r.lo) r.lo = first.lo;
                    if (first.hi < r.hi) r.hi = first.hi;
                }
                if (contradiction()) return Next::Stop;
                if (r.lo > r.hi) {
                    setContradiction();
                    return Next::Stop;
                }
                const int M = maxClue(line, r.lo, r.hi);
                if (M == k) {
                    line.put(i + 1, White);
                    // As M equals k, this is the cell before the run: a run at 4..6 whitens 7 and
                    // 3.
                    line.put(i - M, White);
                    if (contradiction()) return Next::Stop;
                    k = 0;
                }
            }
        } else {
            k = 0;
        }
        if (line.black(i - 1) && line.black(i + 1) && line.undecided(i)) {
            Range r;
            if (!clueRange(line, w, i, r)) continue;
            if (r.lo > r.hi) {
                line.put(i, White);
                continue;
            }
            const int M = maxClue(line, r.lo, r.hi);
            int a = i - 1;
            while (a > w.L - 1 && line.black(a)) --a;
            int b = i + 1;
            while (b < w.R + 1 && line.black(b)) ++b;
            // Length of the joined block: blacks at 3, 4 and 6 around gap 5 give a = 2, b = 7, so
            // 4 cells.
            if (b - a - 1 > M) line.put(i, White);
        }
    }
    return Next::Line;
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

// longestClue never returns Again, so a line is scanned at most once per call.
void cMaxElement() { forEachOpenLine(kMaxElement, longestClue); }

}  // extern "C"
