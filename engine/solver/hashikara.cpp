// cHashiKara: the first black block seen from each end of the window belongs to the
// first (or last) open clue when nothing else can hold it.
#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

// The owner range of a block from the ranges of its two end cells.
bool blockRange(const Line& line, const Window& w, int a, int b, Range& out) {
    Range ra, rb;
    const bool ok = clueRange(line, w, a, ra) && clueRange(line, w, b, rb);
    if (!ok || contradiction()) return false;
    out.lo = ra.lo > rb.lo ? ra.lo : rb.lo;
    out.hi = ra.hi < rb.hi ? ra.hi : rb.hi;
    return true;
}

Next edgeBlocks(const Line& line, const Window& w) {
    const int n = line.n;
    const int last = w.last;
    const int m = w.m();
    if (contradiction()) return Next::Stop;

    // Left end.
    int u = 0;
    int b = w.L;
    for (; b <= n - 2; ++b) {
        if (line.black(b)) break;
        if (line.white(b)) return Next::Line;
        ++u;
    }
    if (b <= n - 2) {
        int e = b;
        while (line.black(e + 1)) ++e;
        Range r;
        if (!blockRange(line, w, b, e, r)) return contradiction() ? Next::Stop : Next::Line;
        bool laterHolds = false;
        for (int s = w.kL + 1; s <= r.hi; ++s)
            if (line.clue(s) >= e - b + 1) laterHolds = true;
        if (w.kL > last) {
            setContradiction();
            return Next::Stop;
        }
        const int c = line.clue(w.kL);
        if (u < c + 1 || !laterHolds) {
            line.putUp(w.L, e - c, White);
            const int p = b + c;
            int q = p;
            while (q < n && !line.white(q)) ++q;
            if (w.kL + 1 > last) return Next::Line;
            if (q <= line.clue(w.kL + 1) + e + 1) line.putUp(p, q - 1, White);
        }
    }

    // Right end, the mirror image.
    u = 0;
    b = w.R;
    for (; b >= 1; --b) {
        if (line.black(b)) break;
        if (line.white(b)) return Next::Line;
        ++u;
    }
    if (b < 1) return Next::Line;
    int e = b;
    while (line.black(e - 1)) --e;
    Range r;
    if (!blockRange(line, w, b, e, r)) return contradiction() ? Next::Stop : Next::Line;
    bool earlierHolds = false;
    for (int s = m - 1; s >= r.lo; --s)
        if (line.clue(s) >= b - e + 1) earlierHolds = true;
    if (m < 0) {
        setContradiction();
        return Next::Stop;
    }
    const int c = line.clue(m);
    if (u < c + 1 || !earlierHolds) {
        line.putDown(w.R, e + c, White);
        const int p = b - c;
        int q = p;
        while (q > -1 && !line.white(q)) --q;
        if (m - 1 < 0) return Next::Line;
        if (q >= e - line.clue(m - 1) - 1) line.putDown(p, q + 1, White);
    }
    return Next::Line;
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

void cHashiKara() { forEachOpenLine(kHashiKara, edgeBlocks); }

}  // extern "C"
