// The line window, the edge run extension, the overlap fill and MoreHalf.
#include "engine/kvordll.h"
#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

// No undecided cell left anywhere in the line.
bool complete(const Line& line) {
    for (int p = 0; p < line.n; ++p)
        if (line.undecided(p)) return false;
    return true;
}

}  // namespace

bool openWindow(const Line& line, Window& w) {
    const int n = line.n;
    bool missing = true;
    w.kL = 0;
    for (int p = 0; p <= n - 2; ++p) {
        if (line.undecided(p)) {
            w.L = p;
            missing = false;
            break;
        }
        if (line.black(p) && line.white(p + 1)) ++w.kL;
    }
    bool missingRight = true;
    w.kR = 0;
    for (int p = n - 1; p >= 1; --p) {
        if (line.undecided(p)) {
            w.R = p;
            missingRight = false;
            break;
        }
        if (line.black(p) && line.white(p - 1)) ++w.kR;
    }
    w.last = lastClue(line);
    if (missing || missingRight || w.L == w.R) {
        settleLine(line);
        return false;
    }
    if (w.L > 0 && line.black(w.L - 1)) extendEdgeRuns(line, w);
    if (!line.settled() && w.R < n - 1 && line.black(w.R + 1)) extendEdgeRuns(line, w);
    return !line.settled();
}

void extendEdgeRuns(const Line& line, Window& w) {
    const int n = line.n;
    // An open run reaching the window from the left belongs to clue kL.
    while (w.L > 0 && line.black(w.L - 1)) {
        if (w.kL >= line.slots) {
            setContradiction();
            return;
        }
        int start = w.L - 1;
        while (start > 0 && !line.white(start - 1)) --start;
        const int len = line.clue(w.kL);
        line.putUp(start, start + len - 1, Black);
        if (start + len != n) line.put(start + len, White);
        if (w.kL + w.kR == w.last) {
            settleLine(line);
            return;
        }
        int p = w.L - 1;
        while (p <= n - 2 && !line.undecided(p)) {
            if (line.black(p) && line.white(p + 1)) ++w.kL;
            ++p;
        }
        w.L = p;
        if (w.L >= w.R) {
            settleLine(line);
            return;
        }
        if (contradiction()) return;
    }
    // And one reaching it from the right belongs to clue last - kR.
    while (w.R < n - 1 && line.black(w.R + 1)) {
        if (w.kR >= line.slots) {
            setContradiction();
            return;
        }
        int end = w.R + 1;
        while (end < n - 1 && !line.white(end + 1)) ++end;
        const int owner = w.last - w.kR;
        if (owner < 0) {
            setContradiction();
            return;
        }
        const int len = line.clue(owner);
        line.putDown(end, end - len + 1, Black);
        if (end - len != -1) line.put(end - len, White);
        if (w.kL + w.kR == w.last) {
            settleLine(line);
            return;
        }
        int p = w.R + 1;
        while (p >= 1 && !line.undecided(p)) {
            if (line.black(p) && line.white(p - 1)) ++w.kR;
            --p;
        }
        w.R = p;
        if (w.L >= w.R) {
            settleLine(line);
            return;
        }
        if (contradiction()) return;
    }
    if (w.kL + w.kR == w.last + 1 || complete(line)) settleLine(line);
}

bool fillOverlap(const Line& line, const Window& w) {
    const int n = line.n;
    const int m = w.m();
    if (m < w.kL) return true;
    for (int t = w.kL; t <= m; ++t) {
        // Leftmost placement of clues kL..t; leftEnd is where t ends.
        int p = w.L;
        int leftEnd = 0;
        for (int s = w.kL; s <= t; ++s) {
            const int len = line.clue(s);
            int start = p;
            for (int k = start; k < start + len;) {
                if (k > n - 1) return false;
                if (line.white(k)) {
                    start = k + 1;
                    k = start;
                } else {
                    ++k;
                }
            }
            if (start + len - 1 > n - 1) return false;
            int e = start + len;
            if (e != n && line.black(e)) {
                // The run is taken to end with the black block it touches.
                while (line.black(e)) ++e;
                if (e == n) return false;
            }
            p = e + 1;
            leftEnd = e - 1;
        }
        // Rightmost placement of clues m..t; rightStart is where t starts.
        int q = w.R;
        int rightStart = 0;
        for (int s = m; s >= t; --s) {
            const int len = line.clue(s);
            int end = q;
            for (int k = end; k > end - len;) {
                if (k < 0) return false;
                if (line.white(k)) {
                    end = k - 1;
                    k = end;
                } else {
                    --k;
                }
            }
            if (end - len + 1 < 0) return false;
            int b = end - len;
            if (b != -1 && line.black(b)) {
                while (line.black(b)) --b;
                if (b == -1) return false;
            }
            q = b - 1;
            rightStart = b + 1;
        }
        for (int c = rightStart; c <= leftEnd; ++c)
            if (!line.black(c)) line.put(c, Black);
        if (contradiction()) return false;
    }
    return true;
}

}  // namespace kvor::engine

using namespace kvor::engine;

extern "C" {

void MoreHalf() {
    forEachOpenLine(kMoreHalf, [](const Line& line, Window& w) {
        if (fillOverlap(line, w)) return Next::Line;
        setContradiction();
        return Next::Stop;
    });
}

}  // extern "C"
