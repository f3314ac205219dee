// clueRange: which clues can own a cell of a line.
#include <memory>

#include "engine/solver/line.h"

namespace kvor::engine {

namespace {

// hi: walking from L, the highest clue whose earliest start is at or before P. The walk
// does not depend on P: hi(P) is its state once it has walked position P.
struct UpperWalk {
    int p, hi, e;  // the next position, the highest clue so far, where it ends
    static UpperWalk start(const Line& line, const Window& w) {
        return {w.L, w.kL, w.L + line.clue(w.kL)};
    }
    // Walks position p; false on a contradiction (p then stays where it was).
    bool step(const Line& line, const Window& w) {
        if (e < p && hi < w.m()) {
            const int len = line.clue(hi + 1);
            bool fits = true;
            for (int k = p; k < p + len; ++k) {
                if (k >= line.n) return false;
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
        ++p;
        return true;
    }
};

// lo: walking from R, the lowest clue whose latest end is at or after P.
struct LowerWalk {
    int p, lo, a;  // the next position, the lowest clue so far, where it starts
    static LowerWalk start(const Line& line, const Window& w) {
        return {w.R, w.m(), w.R - line.clue(w.m())};
    }
    bool step(const Line& line, const Window& w) {
        if (a > p && lo > w.kL) {
            const int len = line.clue(lo - 1);
            bool fits = true;
            for (int k = p; k > p - len; --k) {
                if (k < 0) return false;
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
        --p;
        return true;
    }
};

// Where P's run stops on the right: the first white cell from P within its reach, or the
// cell after the reach.
int rightStop(const Line& line, const Window& w, int P, int maxLen) {
    const int reach = w.R < P + maxLen - 1 ? w.R : P + maxLen - 1;
    int f = P;
    while (f <= reach && !line.white(f)) ++f;
    return f;
}

int leftStop(const Line& line, const Window& w, int P, int maxLen) {
    const int reachL = w.L > P - maxLen + 1 ? w.L : P - maxLen + 1;
    int g = P;
    while (g >= reachL && !line.white(g)) --g;
    return g;
}

// Black blocks right of the stop f each take a clue from the right; j is the number of
// clues so taken counted from the last (starting at kR). False on a contradiction.
bool takenRight(const Line& line, const Window& w, int f, int& j) {
    j = w.kR;
    for (int q = w.R - 1; q >= f + 1; --q) {
        if (!line.black(q)) continue;
        int len = 0;
        for (int k = q; k >= f + 1 && line.black(k); --k) ++len;
        int s = w.last - j;
        while (s >= w.kL && line.clue(s) < len) --s;
        if (s < w.kL) return false;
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

// The mirror image: black blocks left of the stop g take clues from the left; s is the
// index after the last clue so taken (starting at kL).
bool takenLeft(const Line& line, const Window& w, int g, int& s) {
    s = w.kL;
    const int m = w.m();
    for (int q = w.L + 1; q <= g - 1; ++q) {
        if (!line.black(q)) continue;
        int len = 0;
        for (int k = q; k <= g - 1 && line.black(k); ++k) ++len;
        int t = s;
        while (t <= m && line.clue(t) < len) ++t;
        if (t > m) return false;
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

// The four pieces of a range, worked out afresh (the plain form, and any call from
// outside a technique's line loop) or taken from the walks kept for the examination.
class Pieces {
public:
    Pieces(const Line& line, const Window& w) : line_(line), w_(w), r_(kept(line, w)) {}

    bool upper(int P, int& hi) {
        if (!r_) {
            UpperWalk walk = UpperWalk::start(line_, w_);
            while (walk.p <= P)
                if (!walk.step(line_, w_)) return failed();
            hi = walk.hi;
            return true;
        }
        EngineState::RangeWalks& r = *r_;
        if (!r.upFailed && P >= r.upNext) {
            UpperWalk walk{r.upNext, r.upHi, r.upEnd};
            while (walk.p <= P) {
                const int at = walk.p;
                if (!walk.step(line_, w_)) {
                    r.upFailed = true;
                    break;
                }
                r.hiAt[at] = static_cast<std::int16_t>(walk.hi);
            }
            r.upNext = walk.p;
            r.upHi = walk.hi;
            r.upEnd = walk.e;
        }
        if (r.upFailed && P >= r.upNext) return failed();
        hi = P < w_.L ? w_.kL : r.hiAt[P];
        return true;
    }

    bool lower(int P, int& lo) {
        if (!r_) {
            LowerWalk walk = LowerWalk::start(line_, w_);
            while (walk.p >= P)
                if (!walk.step(line_, w_)) return failed();
            lo = walk.lo;
            return true;
        }
        EngineState::RangeWalks& r = *r_;
        if (!r.downFailed && P <= r.downNext) {
            LowerWalk walk{r.downNext, r.downLo, r.downStart};
            while (walk.p >= P) {
                const int at = walk.p;
                if (!walk.step(line_, w_)) {
                    r.downFailed = true;
                    break;
                }
                r.loAt[at] = static_cast<std::int16_t>(walk.lo);
            }
            r.downNext = walk.p;
            r.downLo = walk.lo;
            r.downStart = walk.a;
        }
        if (r.downFailed && P <= r.downNext) return failed();
        lo = P > w_.R ? w_.m() : r.loAt[P];
        return true;
    }

    bool right(int f, int& j) {
        if (!r_) return takenRight(line_, w_, f, j) || failed();
        EngineState::RangeWalks& r = *r_;
        if (r.rightStamp[f] != r.started) {
            r.rightStamp[f] = r.started;
            r.rightTaken[f] = takenRight(line_, w_, f, j) ? static_cast<std::int16_t>(j) : -1;
        }
        j = r.rightTaken[f];
        return j >= 0 || failed();
    }

    bool left(int g, int& s) {
        if (!r_) return takenLeft(line_, w_, g, s) || failed();
        EngineState::RangeWalks& r = *r_;
        if (r.leftStamp[g + 1] != r.started) {
            r.leftStamp[g + 1] = r.started;
            r.leftTaken[g + 1] = takenLeft(line_, w_, g, s) ? static_cast<std::int16_t>(s) : -1;
        }
        s = r.leftTaken[g + 1];
        return s >= 0 || failed();
    }

    // The clues taken by runs that end before P, walking from L: kL and one more for each
    // black cell whose run (of the next clue) ends before P; above last when the last
    // clue was taken. Once a run does not end before P no later one does, so the cells
    // where the walk takes a clue do not depend on P, and their runs' ends rise.
    int before(int P) {
        const int last = w_.last;
        if (!r_) {
            int t = w_.kL;
            for (int p = w_.L; p <= P; ++p) {
                if (line_.black(p) && p + line_.clue(t) - 1 < P) {
                    p += line_.clue(t);
                    ++t;
                    if (t > last) break;
                }
            }
            return t;
        }
        EngineState::RangeWalks& r = *r_;
        while (r.beforeCount == 0 || r.beforeEnd[r.beforeCount - 1] < P) {
            const int t = w_.kL + r.beforeCount;
            if (t > last) break;
            int p = r.beforeScan;
            while (p <= P && !line_.black(p)) ++p;
            if (p > P) {
                r.beforeScan = p;
                break;
            }
            r.beforeEnd[r.beforeCount++] = static_cast<std::int16_t>(p + line_.clue(t) - 1);
            r.beforeScan = p + line_.clue(t) + 1;
        }
        int k = 0;
        while (k < r.beforeCount && r.beforeEnd[k] < P) ++k;
        return w_.kL + k;
    }

    // The mirror image: the clues taken from the right by runs that start after P.
    int after(int P) {
        const int last = w_.last;
        if (!r_) {
            int u = w_.kR;
            for (int p = w_.R; p >= P; --p) {
                const int len = line_.clue(last - u);
                if (line_.black(p) && p - len + 1 > P) {
                    p -= len;
                    ++u;
                    if (last - u < 0) break;
                }
            }
            return u;
        }
        EngineState::RangeWalks& r = *r_;
        while (r.afterCount == 0 || r.afterStart[r.afterCount - 1] > P) {
            const int u = w_.kR + r.afterCount;
            if (last - u < 0) break;
            int p = r.afterScan;
            while (p >= P && !line_.black(p)) --p;
            if (p < P) {
                r.afterScan = p;
                break;
            }
            const int len = line_.clue(last - u);
            r.afterStart[r.afterCount++] = static_cast<std::int16_t>(p - len + 1);
            r.afterScan = p - len - 1;
        }
        int k = 0;
        while (k < r.afterCount && r.afterStart[k] > P) ++k;
        return w_.kR + k;
    }

    // The owners of P found before on these walks, if any.
    bool answered(int P, Range& out) const {
        if (!r_ || r_->answerStamp[P] != r_->started) return false;
        out = {r_->answerHi[P], r_->answerLo[P]};
        return true;
    }
    void answer(int P, const Range& out) {
        if (!r_) return;
        r_->answerStamp[P] = r_->started;
        r_->answerHi[P] = static_cast<std::int16_t>(out.hi);
        r_->answerLo[P] = static_cast<std::int16_t>(out.lo);
    }

private:
    static bool failed() {
        setContradiction();
        return false;
    }

    // The walks of the line, checked once an examination against its cells, clues and
    // window, and started afresh when any differs; nullptr outside a technique's line loop.
    static EngineState::RangeWalks* kept(const Line& line, const Window& w) {
        EngineState& s = state();
        if (!s.rangesCached || line.n > kMaxSide || line.slots > kMaxSlots) return nullptr;
        const std::size_t lines = static_cast<std::size_t>(s.boardHeight) + s.boardWidth;
        if (s.rangeWalks.size() != lines) {
            s.rangeWalks.clear();
            s.rangeWalks.resize(lines);
        }
        std::unique_ptr<EngineState::RangeWalks>& slot =
            s.rangeWalks[line.isRow ? line.index : s.boardHeight + line.index];
        if (!slot) slot = std::make_unique<EngineState::RangeWalks>();
        EngineState::RangeWalks& r = *slot;
        if (r.checked == s.rangeEpoch) return &r;
        r.checked = s.rangeEpoch;
        if (holds(r, line, w)) return &r;

        r.started = ++s.rangeStarts;
        r.line = line.cells;
        r.length = line.n;
        r.clueSlots = line.slots;
        for (int p = 0; p < line.n; ++p) r.cells[p] = line.cells[p * line.stride];
        for (int k = 0; k < line.slots; ++k) r.clues[k] = line.clues[k * line.clueStride];
        r.L = w.L, r.R = w.R, r.kL = w.kL, r.kR = w.kR, r.last = w.last;
        const UpperWalk up = UpperWalk::start(line, w);
        r.upNext = up.p, r.upHi = up.hi, r.upEnd = up.e, r.upFailed = false;
        const LowerWalk down = LowerWalk::start(line, w);
        r.downNext = down.p, r.downLo = down.lo, r.downStart = down.a, r.downFailed = false;
        r.beforeScan = w.L, r.beforeCount = 0;
        r.afterScan = w.R, r.afterCount = 0;
        return &r;
    }

    // The walks were taken on this line as it is now.
    static bool holds(const EngineState::RangeWalks& r, const Line& line, const Window& w) {
        if (r.started == 0 || r.line != line.cells || r.length != line.n ||
            r.clueSlots != line.slots || r.L != w.L || r.R != w.R || r.kL != w.kL || r.kR != w.kR ||
            r.last != w.last)
            return false;
        for (int p = 0; p < line.n; ++p)
            if (r.cells[p] != line.cells[p * line.stride]) return false;
        for (int k = 0; k < line.slots; ++k)
            if (r.clues[k] != line.clues[k * line.clueStride]) return false;
        return true;
    }

    const Line& line_;
    const Window& w_;
    EngineState::RangeWalks* r_;
};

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

    Pieces pieces(line, w);
    if (pieces.answered(P, out)) return true;
    int hi = 0;
    if (!pieces.upper(P, hi)) return false;
    if (m < 0) {
        settleLine(line);
        out = {last, 0};
        return true;
    }
    int lo = 0;
    if (!pieces.lower(P, lo)) return false;

    const int maxLen = hi < lo ? 0 : maxClue(line, lo, hi);
    if (maxLen == 0) {
        line.put(P, White);
        out = {last, 0};
        return true;
    }

    int j = 0;
    if (!pieces.right(rightStop(line, w, P, maxLen), j)) return false;
    if (last - j < hi) hi = last - j;
    int lower = 0;
    if (!pieces.left(leftStop(line, w, P, maxLen), lower)) return false;
    if (lo > lower) lower = lo;

    // Runs that end before P (or start after it) cannot own it.
    const int t = pieces.before(P);
    if (t > last) {
        line.put(P, White);
        out = {last, last};
        return true;
    }
    const int u = pieces.after(P);
    if (last - u < 0) {
        line.put(P, White);
        out = {0, 0};
        return true;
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
    pieces.answer(P, out);
    return true;
}

}  // namespace kvor::engine
