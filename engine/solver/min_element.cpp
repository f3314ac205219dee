// cMinElement: a block with only undecided cells up to a white cell on one side must
// reach at least as far as the shortest clue that can own it.
#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

// Smallest clue among lo..hi that is at least k, or 0 when there is none.
int shortestAtLeast(const Line& line, int lo, int hi, int k) {
    int best = 0;
    for (int s = lo; s <= hi; ++s) {
        const int c = line.clue(s);
        if (c >= k && (best == 0 || c < best)) best = c;
    }
    return best;
}

Next shortestClue(const Line& line, const Window& w) {
    const int L = w.L, R = w.R;
    if (contradiction()) return Next::Stop;

    // Blocks open to the right, anchored on a white cell (or the window's start) on the left.
    for (int i = L + 1; i <= R - 1;) {
        if (!line.black(i)) {
            ++i;
            continue;
        }
        int k = 0;
        int p = i;
        while (p <= R && line.black(p)) {
            ++k;
            ++p;
        }
        if (line.white(p) && p <= R) {
            i = p + 1;
            continue;
        }
        int wpos = L - 1;
        bool blocked = false;
        for (int q = i - 1; q >= L; --q) {
            if (line.black(q)) {
                blocked = true;
                break;
            }
            if (line.white(q)) {
                wpos = q;
                break;
            }
        }
        if (blocked) {
            i = i + k + 1;
            continue;
        }
        Range r;
        if (!clueRange(line, w, i, r)) return contradiction() ? Next::Stop : Next::Line;
        if (k > 1) {
            Range end;
            if (!clueRange(line, w, i + k - 1, end))
                return contradiction() ? Next::Stop : Next::Line;
            if (end.lo > r.lo) r.lo = end.lo;
        }
        if (contradiction()) return Next::Stop;
        const int S = shortestAtLeast(line, r.lo, r.hi, k);
        if (S == 0) {
            setContradiction();
            return Next::Stop;
        }
        if (i < wpos + S) {
            line.putUp(i + 1, wpos + S, Black);
            if (contradiction()) return Next::Stop;
            i = wpos + S + 2;
        } else {
            i = i + k + 1;
        }
    }

    if (!line.undecided(R)) return Next::Again;

    // The mirror image: blocks open to the left, anchored on the right.
    for (int i = R; i >= L;) {
        if (!line.black(i)) {
            --i;
            continue;
        }
        int k = 0;
        int p = i;
        while (p >= L && line.black(p)) {
            ++k;
            --p;
        }
        if (line.white(p) && p >= L) {
            i = p - 1;
            continue;
        }
        int wpos = R + 1;
        bool blocked = false;
        for (int q = i + 1; q <= R; ++q) {
            if (line.black(q)) {
                blocked = true;
                break;
            }
            if (line.white(q)) {
                wpos = q;
                break;
            }
        }
        if (blocked) {
            i = i - k - 1;
            continue;
        }
        Range r;
        if (!clueRange(line, w, i, r)) return contradiction() ? Next::Stop : Next::Line;
        if (k > 1) {
            Range start;
            if (!clueRange(line, w, i - k + 1, start))
                return contradiction() ? Next::Stop : Next::Line;
            if (start.hi < r.hi) r.hi = start.hi;
        }
        if (contradiction()) return Next::Stop;
        const int S = shortestAtLeast(line, r.lo, r.hi, k);
        if (S == 0) {
            setContradiction();
            return Next::Stop;
        }
        if (wpos - S < i) {
            line.putDown(i - 1, wpos - S, Black);
            if (contradiction()) return Next::Stop;
            i = wpos - S - 2;
        } else {
            i = i - k - 1;
        }
    }
    return Next::Line;
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

void cMinElement() { forEachOpenLine(kMinElement, shortestClue); }

}  // extern "C"
