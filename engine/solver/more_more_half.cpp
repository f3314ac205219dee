// cMoreMoreHalf: an isolated black block with a single possible owner bounds the cells the
// owner and its neighbours can reach, and splits the window into two smaller windows that
// get the edge run extension and the overlap fill again.
#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

enum class Part { Done, NextLine, Stop };

// First and last Black cell among positions from..to, or -1.
int firstBlack(const Line& line, int from, int to) {
    for (int p = from; p <= to; ++p)
        if (line.black(p)) return p;
    return -1;
}

int lastBlack(const Line& line, int from, int to) {
    for (int p = to; p >= from; --p)
        if (line.black(p)) return p;
    return -1;
}

// One side of the split: `sub` is the part's own window, `extend` whether the owner's
// block touches it from a decided side, `outerEnd`/`innerEnd` its cells from the line's
// end inwards (innerEnd is where a whitening from the outer end stops at the latest).
Part splitPart(const Line& line, Window sub, bool extend, int outerEnd, int innerEnd) {
    if (extend) {
        extendEdgeRuns(line, sub);
        if (contradiction()) return Part::Stop;
        bool complete = true;
        for (int p = 0; p < line.n; ++p)
            if (line.undecided(p)) complete = false;
        if (sub.kL + sub.kR == sub.last + 1 || complete) {
            const int step = outerEnd <= innerEnd ? 1 : -1;
            for (int p = outerEnd; p != innerEnd + step && !line.black(p); p += step)
                line.put(p, White);
            return Part::Done;
        }
        if (sub.L > sub.R) return Part::NextLine;
        // The extension stops early (settle check) once the part is down to one cell; a
        // run still touching the part is not complete, and the fill would place the
        // part's first (or last) clue beside it: leave the part to the next pass.
        if ((sub.L > 0 && line.black(sub.L - 1)) || (sub.R < line.n - 1 && line.black(sub.R + 1)))
            return Part::Done;
    }
    if (!fillOverlap(line, sub)) {
        setContradiction();
        return Part::Stop;
    }
    return Part::Done;
}

Next ownedBlocks(const Line& line, const Window& w) {
    const int L = w.L, R = w.R;
    const int last = w.last;
    const int m = w.m();
    if (contradiction()) return Next::Stop;
    // Cells at the window's ends decided by a rule move the window: start again.
    auto windowMoved = [&] { return !line.undecided(L) || !line.undecided(R); };

    for (int i = L + 1; i <= R - 1;) {
        if (!line.black(i)) {
            ++i;
            continue;
        }
        int j = i;
        while (j < R && line.black(j + 1)) ++j;
        const int k = j - i + 1;
        if (j >= R) return Next::Line;

        int a = i - 1;
        while (a >= L && line.undecided(a)) --a;
        int b = j + 1;
        while (b <= R && line.undecided(b)) ++b;
        if ((a >= L && line.black(a)) || (b <= R && line.black(b))) {
            i = j + 1;
            continue;
        }
        if (a < L) a = L - 1;
        if (b > R) b = R + 1;

        int owner = -1;
        Range ri, rj;
        if (b - a - 1 == k) {
            if (!clueRange(line, w, i, ri) || !clueRange(line, w, j, rj) || contradiction())
                return contradiction() ? Next::Stop : Next::Line;
            const int lo = ri.lo > rj.lo ? ri.lo : rj.lo;
            const int hi = ri.hi < rj.hi ? ri.hi : rj.hi;
            int count = 0;
            for (int s = lo; s <= hi; ++s) {
                if (line.clue(s) == k) {
                    ++count;
                    owner = s;
                }
            }
            if (count == 0) {
                setContradiction();
                return Next::Stop;
            }
            if (count > 1) owner = -1;
        } else {
            if (!clueRange(line, w, i, ri)) return contradiction() ? Next::Stop : Next::Line;
            int lo = ri.lo;
            if (k > 1) {
                if (!clueRange(line, w, j, rj)) return contradiction() ? Next::Stop : Next::Line;
                if (rj.lo > lo) lo = rj.lo;
                if (rj.hi < ri.hi) {
                    setContradiction();
                    return Next::Stop;
                }
            }
            if (contradiction()) return Next::Stop;
            if (lo == ri.hi) owner = lo;
        }
        if (owner < 0) {
            i = b + 1;
            continue;
        }
        const int o = owner;

        int x = -1;
        if (o == w.kL) {
            line.putUp(L, j - line.clue(o), White);
        } else if (o == m) {
            line.putUp(i + line.clue(o), R, White);
        } else if (o == w.kL + 1 && (x = firstBlack(line, L, i - 1)) >= 0) {
            line.putUp(x + line.clue(w.kL), j - line.clue(w.kL + 1), White);
            int y = a;
            while (y > x && !line.black(y)) --y;
            line.putUp(L, y - line.clue(w.kL), White);
        } else if (o == m - 1 && (x = lastBlack(line, j + 1, R)) >= 0) {
            line.putUp(i + line.clue(m - 1), x - line.clue(m), White);
            int y = b;
            while (y < x && !line.black(y)) ++y;
            line.putUp(y + line.clue(m), R, White);
        } else {
            // Left part: the clues before the owner, and the owner itself when the block
            // is closed on its right so that its run can be completed leftwards.
            const bool closedRight = !line.undecided(j + 1);
            const Window left = closedRight ? Window{L, i - 1, w.kL, last - o, last}
                                            : Window{L, i - 2, w.kL, last - o + 1, last};
            Part part = splitPart(line, left, closedRight, L, left.R);
            if (part == Part::Stop) return Next::Stop;
            if (part == Part::NextLine) return Next::Line;
            if (windowMoved()) return Next::Again;

            const bool closedLeft = !line.undecided(i - 1);
            const Window right =
                closedLeft ? Window{j + 1, R, o, w.kR, last} : Window{j + 2, R, o + 1, w.kR, last};
            part = splitPart(line, right, closedLeft, R, right.L);
            if (part == Part::Stop) return Next::Stop;
            if (part == Part::NextLine) return Next::Line;
        }
        if (windowMoved()) return Next::Again;
        i = b + 1;
    }
    return Next::Line;
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

void cMoreMoreHalf() { forEachOpenLine(kMoreMoreHalf, ownedBlocks); }

}  // extern "C"
