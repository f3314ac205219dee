// cTwoYou: the first two open clues at the left end of the window and the last two at its
// right end.
#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

Next twoClues(const Line& line, const Window& w) {
    const int n = line.n;
    const int L = w.L, R = w.R;
    const int last = w.last;
    const int m = w.m();
    if (w.kL + w.kR > last + 1) {
        setContradiction();
        return Next::Stop;
    }
    if (w.kL + w.kR == last + 1) {
        settleLine(line);
        return Next::Line;
    }
    if (w.kL + w.kR == last) return Next::Line;
    if (contradiction()) return Next::Stop;

    // A single-cell first clue next to a black cell forces the gap between them.
    if (line.clue(w.kL) == 1 && line.black(L + 2)) {
        line.put(L + 1, White);
        const int v = L + line.clue(w.kL + 1);
        if (v + 3 < R && line.white(v + 3)) line.put(v + 2, White);
    }
    if (line.clue(m) == 1 && line.black(R - 2)) {
        line.put(R - 1, White);
        const int v = R - line.clue(m - 1);
        if (v - 3 > L && line.white(v - 3)) line.put(v - 2, White);
    }

    // A black cell too far from one in the first clue's reach belongs to the second clue.
    const int c0 = line.clue(w.kL), c1 = line.clue(w.kL + 1);
    for (int i = L + 1; i <= L + c0; ++i) {
        if (!line.black(i)) continue;
        for (int j = L + c0 + 1; j <= L + c0 + c1; ++j) {
            if (j >= n) {
                setContradiction();
                return Next::Stop;
            }
            if (!line.black(j)) continue;
            int e = j + 1;
            while (line.black(e)) ++e;
            if (e - i > c0) {
                for (int p = j + 1; p <= L + c0 + c1; ++p) {
                    if (p >= n) return Next::Stop;
                    line.put(p, Black);
                }
            }
        }
    }

    if (m < 0) {
        setContradiction();
        return Next::Stop;
    }
    const int cm = line.clue(m), cm1 = line.clue(m - 1);
    for (int i = R; i >= R - cm; --i) {
        if (!line.black(i)) continue;
        for (int j = R - cm - 1; j >= R - cm - cm1; --j) {
            if (j < 0) {
                setContradiction();
                return Next::Stop;
            }
            if (!line.black(j)) continue;
            int e = j - 1;
            while (line.black(e)) --e;
            if (i - e > cm) {
                for (int p = j - 1; p >= R - cm - cm1; --p) {
                    if (p < 0) return Next::Stop;
                    line.put(p, Black);
                }
            }
        }
    }
    return Next::Line;
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

void cTwoYou() { forEachOpenLine(kTwoYou, twoClues); }

}  // extern "C"
