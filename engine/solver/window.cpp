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
    const EngineState& s = state();
    w.last = s.lineCacheActive && s.lineCacheSynced == s.lineCacheGeneration
                 ? s.lineLastClue[line.isRow ? line.index : s.boardHeight + line.index]
                 : lastClue(line);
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

namespace {

// The leftmost run of length len starting at or after p with no White cell in it; e is the
// position after it, moved over a black block it touches. False when it does not fit.
bool placeLeft(const Line& line, int p, int len, int& e) {
    const int n = line.n;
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
    e = start + len;
    if (e != n && line.black(e)) {
        // The run is taken to end with the black block it touches.
        while (line.black(e)) ++e;
        if (e == n) return false;
    }
    return true;
}

// The mirror image: the rightmost run ending at or before q; b is the position before it.
bool placeRight(const Line& line, int q, int len, int& b) {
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
    b = end - len;
    if (b != -1 && line.black(b)) {
        while (line.black(b)) --b;
        if (b == -1) return false;
    }
    return true;
}

// Commits Black from a to b; true when a cell was committed (the line may have changed).
bool fillBlack(const Line& line, int a, int b) {
    bool committed = false;
    for (int c = a; c <= b; ++c) {
        if (line.black(c)) continue;
        line.put(c, Black);
        committed = true;
    }
    return committed;
}

// Each target clue's placements worked out from scratch.
bool fillOverlapPlain(const Line& line, const Window& w) {
    const int m = w.m();
    for (int t = w.kL; t <= m; ++t) {
        // Leftmost placement of clues kL..t; leftEnd is where t ends.
        int p = w.L;
        int leftEnd = 0;
        for (int s = w.kL; s <= t; ++s) {
            int e = 0;
            if (!placeLeft(line, p, line.clue(s), e)) return false;
            p = e + 1;
            leftEnd = e - 1;
        }
        // Rightmost placement of clues m..t; rightStart is where t starts.
        int q = w.R;
        int rightStart = 0;
        for (int s = m; s >= t; --s) {
            int b = 0;
            if (!placeRight(line, q, line.clue(s), b)) return false;
            q = b - 1;
            rightStart = b + 1;
        }
        fillBlack(line, rightStart, leftEnd);
        if (contradiction()) return false;
    }
    return true;
}

// The same placements, kept from one target to the next while the line stays as it was:
// the leftmost placement of clues kL..t is that of kL..t-1 and one clue more, and the
// rightmost placement of clues m..t is part of that of m..kL. After a commit both are
// worked out again, exactly as the plain form does.
bool fillOverlapFast(const Line& line, const Window& w) {
    const int m = w.m();
    int next = w.kL;  // the next clue of the left placement
    int p = w.L;      // where it may start
    int leftEnd = 0;
    int rightFrom = m + 1;  // the right placement is known for clues rightFrom..m
    int before[kMaxSlots];  // the position before each clue's rightmost run
    for (int t = w.kL; t <= m; ++t) {
        for (; next <= t; ++next) {
            int e = 0;
            if (!placeLeft(line, p, line.clue(next), e)) return false;
            p = e + 1;
            leftEnd = e - 1;
        }
        if (rightFrom > t) {
            int q = w.R;
            for (int s = m; s >= t; --s) {
                if (!placeRight(line, q, line.clue(s), before[s])) return false;
                q = before[s] - 1;
            }
            rightFrom = t;
        }
        const bool committed = fillBlack(line, before[t] + 1, leftEnd);
        if (contradiction()) return false;
        if (committed) {
            next = w.kL;
            p = w.L;
            rightFrom = m + 1;
        }
    }
    return true;
}

}  // namespace

bool fillOverlap(const Line& line, const Window& w) {
    if (w.m() < w.kL) return true;
    if (state().plainSolver || w.m() >= kMaxSlots) return fillOverlapPlain(line, w);
    return fillOverlapFast(line, w);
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
