// cYousoSu: when the black groups inside the window are exactly as many as the open
// clues, each group is matched to its clue from the left and its run bounded.
#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

// Nearest Black cell at or before `from`, not below `floor`; floor - 1 when there is none.
int blackAtOrBefore(const Line& line, int from, int floor) {
    for (int p = from; p >= floor; --p)
        if (line.black(p)) return p;
    return floor - 1;
}

Next countClues(const Line& line, const Window& win) {
    const int n = line.n;
    const int last = win.last;
    const int m = win.m();
    const int open = m - win.kL + 1;
    if (contradiction()) return Next::Stop;

    int groups = 0;
    for (int i = win.L + 1; i <= win.R - 1;) {
        if (!line.black(i)) {
            ++i;
            continue;
        }
        ++groups;
        const int owner = win.kL + groups - 1;
        if (owner > last) {
            setContradiction();
            return Next::Stop;
        }
        const int stop = i + line.clue(owner);
        int k = i;
        while (k < stop && k < n && !line.white(k)) ++k;
        if (k >= n && k < stop) break;  // the skip ran into the line's end
        i = k < stop ? k + 1 : stop;
    }
    if (groups != open || win.kL > m) return Next::Line;

    int L = win.L;  // moves along as runs are matched; clueRange keeps the first window
    int t = win.kL;
    int w = win.L;
    for (;;) {
        int f = L + 1;
        while (f <= win.R - 1 && !line.black(f)) ++f;
        if (f > win.R - 1) {
            setContradiction();
            return Next::Stop;
        }
        Range range;
        if (!clueRange(line, win, f, range)) return contradiction() ? Next::Stop : Next::Line;
        if (range.lo != range.hi) return Next::Line;
        const int o = range.hi;
        const int len = line.clue(o);
        const bool expected = o == t;

        for (int k = f - 1; k >= L; --k) {
            if (line.white(k)) {
                L = k + 1;
                break;
            }
        }

        int z = f;
        for (int k = f; k < f + len && k < n && !line.white(k); ++k)
            if (line.black(k)) z = k;

        // z must end the owner's run: a black cell after it, or an owner of its own,
        // moves it back to an earlier black cell.
        bool limitSet = false;
        int y = 0;
        for (;;) {
            if (z + 1 >= n) {
                setContradiction();
                return Next::Stop;
            }
            if (line.black(z + 1)) {
                z = blackAtOrBefore(line, z - 2, f);
                if (z < f) {
                    setContradiction();
                    return Next::Stop;
                }
                continue;
            }
            Range zr;
            if (!clueRange(line, win, z, zr)) return contradiction() ? Next::Stop : Next::Line;
            if (zr.lo != zr.hi) return Next::Line;
            if (zr.hi == o) break;
            y = z - 1;
            limitSet = true;
            z = blackAtOrBefore(line, z - 2, f);
            if (z < f) {
                setContradiction();
                return Next::Stop;
            }
        }

        line.putUp(f + 1, z - 1, Black);

        if (!limitSet) {
            if (f + len - 1 >= n || o == m) {
                y = win.R + 1;
            } else {
                y = f;
                while (y <= f + len - 1 && !line.white(y)) ++y;
                if (y > f + len - 1) y = f + len;
                if (y == n) return Next::Stop;  // the rest waits for the next pass
                if (line.black(y))
                    while (y >= L && line.black(y)) --y;
            }
        }

        line.putUp(z + 1, L + len - 1, Black);
        line.putUp(y - len, f - 1, Black);
        if (expected) line.putUp(w, z - len, White);
        line.putUp(f + len, y - 1, White);

        if (o == m) return Next::Line;
        L = z;
        while (L < win.R && line.black(L)) ++L;
        w = f + len;
        t = o + 1;
        if (t > m) return Next::Line;
    }
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

void cYousoSu() { forEachOpenLine(kYousoSu, countClues); }

}  // extern "C"
