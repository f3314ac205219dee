// clueRange: which clues can own a cell of a line.
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

// hi: walking from L, the highest clue whose earliest start is at or before P.
// Returns false on a contradiction.
bool upperFromLeft(const Line& line, const Window& w, int P, int& hi) {
    const int n = line.n;
    const int m = w.m();
    hi = w.kL;
    int e = w.L + line.clue(w.kL);
    for (int p = w.L; p <= P; ++p) {
        if (!(e < p && hi < m)) continue;
        const int len = line.clue(hi + 1);
        bool fits = true;
        for (int k = p; k < p + len; ++k) {
            if (k >= n) {
                setContradiction();
                return false;
            }
            if (line.white(k)) {
                e = k;
                fits = false;
                break;
            }
        }
        if (fits) {
            ++hi;
            e = e + line.clue(hi) + 1;
        }
    }
    return true;
}

// lo: walking from R, the lowest clue whose latest end is at or after P.
bool lowerFromRight(const Line& line, const Window& w, int P, int& lo) {
    const int m = w.m();
    lo = m;
    int a = w.R - line.clue(m);
    for (int p = w.R; p >= P; --p) {
        if (!(a > p && lo > w.kL)) continue;
        const int len = line.clue(lo - 1);
        bool fits = true;
        for (int k = p; k > p - len; --k) {
            if (k < 0) {
                setContradiction();
                return false;
            }
            if (line.white(k)) {
                a = k;
                fits = false;
                break;
            }
        }
        if (fits) {
            --lo;
            a = a - line.clue(lo) - 1;
        }
    }
    return true;
}

// Black blocks right of P that P's run cannot reach each take a clue from the right;
// returns j, the number of clues so taken counted from the last (starting at kR).
bool blocksToTheRight(const Line& line, const Window& w, int P, int maxLen, int& j) {
    const int reach = w.R < P + maxLen - 1 ? w.R : P + maxLen - 1;
    int f = P;
    while (f <= reach && !line.white(f)) ++f;
    j = w.kR;
    for (int q = w.R - 1; q >= f + 1; --q) {
        if (!line.black(q)) continue;
        int len = 0;
        for (int k = q; k >= f + 1 && line.black(k); --k) ++len;
        int s = w.last - j;
        while (s >= w.kL && line.clue(s) < len) --s;
        if (s < w.kL) {
            setContradiction();
            return false;
        }
        j = w.last - s + 1;
        const int moved = q - line.clue(s);
        int next = moved;
        for (int k = q - 1; k >= moved + 1; --k) {
            if (line.white(k)) {
                next = k - 1;
                break;
            }
        }
        q = next;
    }
    return true;
}

// The mirror image: black blocks left of P take clues from the left; returns the index
// after the last clue so taken (starting at kL).
bool blocksToTheLeft(const Line& line, const Window& w, int P, int maxLen, int& s) {
    const int reachL = w.L > P - maxLen + 1 ? w.L : P - maxLen + 1;
    int g = P;
    while (g >= reachL && !line.white(g)) --g;
    s = w.kL;
    const int m = w.m();
    for (int q = w.L + 1; q <= g - 1; ++q) {
        if (!line.black(q)) continue;
        int len = 0;
        for (int k = q; k <= g - 1 && line.black(k); ++k) ++len;
        int t = s;
        while (t <= m && line.clue(t) < len) ++t;
        if (t > m) {
            setContradiction();
            return false;
        }
        s = t + 1;
        const int moved = q + line.clue(t);
        int next = moved;
        for (int k = q + 1; k <= moved - 1; ++k) {
            if (line.white(k)) {
                next = k + 1;
                break;
            }
        }
        q = next;
    }
    return true;
}

}  // namespace

bool clueRange(const Line& line, const Window& w, int P, Range& out) {
    if (contradiction()) return false;
    const BlockState c = line.at(P);
    if (c != Black && c != Undecided) return false;
    const int n = line.n;
    const int last = w.last;
    const int m = w.m();

    int b = 0;
    if (c == Black) {
        int first = P, end = P;
        while (line.black(first - 1)) --first;
        while (line.black(end + 1)) ++end;
        if (first == 0 || end == n - 1) {
            setContradiction();
            return false;
        }
        b = end - first + 1;
    }
    if (last < w.kL) {
        settleLine(line);
        out = {last, 0};
        return true;
    }

    int hi = 0;
    if (!upperFromLeft(line, w, P, hi)) return false;
    if (m < 0) {
        settleLine(line);
        out = {last, 0};
        return true;
    }
    int lo = 0;
    if (!lowerFromRight(line, w, P, lo)) return false;

    const int maxLen = hi < lo ? 0 : maxClue(line, lo, hi);
    if (maxLen == 0) {
        line.put(P, White);
        out = {last, 0};
        return true;
    }

    int j = 0;
    if (!blocksToTheRight(line, w, P, maxLen, j)) return false;
    if (last - j < hi) hi = last - j;
    int lower = 0;
    if (!blocksToTheLeft(line, w, P, maxLen, lower)) return false;
    if (lo > lower) lower = lo;

    // Runs that end before P (or start after it) cannot own it.
    int t = w.kL;
    for (int p = w.L; p <= P; ++p) {
        if (line.black(p) && p + line.clue(t) - 1 < P) {
            p += line.clue(t);
            ++t;
            if (t > last) {
                line.put(P, White);
                out = {last, last};
                return true;
            }
        }
    }
    int u = w.kR;
    for (int p = w.R; p >= P; --p) {
        const int len = line.clue(last - u);
        if (line.black(p) && p - len + 1 > P) {
            p -= len;
            ++u;
            if (last - u < 0) {
                line.put(P, White);
                out = {0, 0};
                return true;
            }
        }
    }
    if (t > lower) lower = t;
    if (last - u < hi) hi = last - u;
    if (lower > hi) {
        line.put(P, White);
        out = {last, 0};
        return true;
    }

    // Owners must be at least as long as P's black block.
    while (hi >= 0 && line.clue(hi) < b) --hi;
    int loFinal = lower;
    while (loFinal < line.slots && line.clue(loFinal) < b) ++loFinal;
    if (hi < 0 || loFinal >= line.slots) {
        setContradiction();
        return false;
    }
    out = {hi, loFinal};
    return true;
}

}  // namespace kvor::engine
