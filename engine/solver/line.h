// The line solver's building blocks, shared by the eight techniques, the edge run check
// and the contradiction search.
//
// Every technique works on one row or column at a time through a Line: a view with a
// stride into the registered grid and clue table, so the row and column forms are one
// piece of code. Positions along a line are 0-based; n is the line length.
//
// Reads beyond the line or the clue table are guarded: a position outside 0..n-1 reads as
// kOffLine (none of the three cell states, so it is neither Black, White nor Undecided)
// and a slot outside 0..slots-1 reads as clue 0. Commits go through PutBlock with the
// board coordinates of the position, so a commit outside the line sets contradictionFlag
// and writes nothing.
//
// Nothing here allocates while solving; no state outlives a call, except the line solver
// cache and the ranges of the line being examined, which only ever skip work whose
// outcome they already know.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/state.h"

namespace kvor::engine {

constexpr BlockState kOffLine = 2;

struct Line {
    BlockState* cells = nullptr;          // position 0 of the line in blockGrid
    int stride = 1;                       // grid step from one position to the next
    int n = 0;                            // line length
    const std::int16_t* clues = nullptr;  // slot 0 of the line in the clue table
    int clueStride = 1;
    int slots = 0;
    std::int16_t* done = nullptr;  // the line's settled flag
    bool isRow = true;
    int index = 0;  // row or column number

    BlockState at(int p) const { return p >= 0 && p < n ? cells[p * stride] : kOffLine; }
    bool black(int p) const { return at(p) == Black; }
    bool white(int p) const { return at(p) == White; }
    bool undecided(int p) const { return at(p) == Undecided; }
    int clue(int s) const { return s >= 0 && s < slots ? clues[s * clueStride] : 0; }
    bool settled() const { return *done != 0; }
    // Commits v at position p through PutBlock.
    void put(int p, BlockState v) const;
    // Commits v at every position from a up to b (nothing when b < a), or down from a to b.
    void putUp(int a, int b, BlockState v) const;
    void putDown(int a, int b, BlockState v) const;
};

// Views of row r and column c of the registered state; no bounds check.
inline Line rowLine(EngineState& s, int r) {
    Line l;
    l.cells = s.blockGrid + r * s.boardWidth;
    l.stride = 1;
    l.n = s.boardWidth;
    l.clues = s.yokoYouso + r;
    l.clueStride = s.boardHeight;
    l.slots = s.yokoSlots;
    l.done = s.yokoDone + r;
    l.isRow = true;
    l.index = r;
    return l;
}

inline Line columnLine(EngineState& s, int c) {
    Line l;
    l.cells = s.blockGrid + c;
    l.stride = s.boardWidth;
    l.n = s.boardHeight;
    l.clues = s.tateYouso + c;
    l.clueStride = s.boardWidth;
    l.slots = s.tateSlots;
    l.done = s.tateDone + c;
    l.isRow = false;
    l.index = c;
    return l;
}

inline Line rowLine(int r) { return rowLine(state(), r); }
inline Line columnLine(int c) { return columnLine(state(), c); }

// True when the registered state is complete enough for the solver to run at all.
bool solverReady();

// Index of the last nonzero clue slot, or -1 for a line without clues.
int lastClue(const Line& line);

// The settle check: fills the line when its counts allow it, verifies the runs and marks
// the line settled (settleYoko / settleTate are the row and column forms).
void settleLine(const Line& line);
void settleYoko(int r);
void settleTate(int c);

// The undecided stretch of an open line and the clues it still has to hold.
//   L, R   first Undecided cell from the left (scan 0..n-2) and from the right (n-1..1)
//   kL, kR runs closed before L and after R
//   last   index of the last nonzero clue slot
// Clues kL .. last-kR are still open.
struct Window {
    int L = 0, R = 0, kL = 0, kR = 0, last = -1;
    int m() const { return last - kR; }
};

// The line window steps every technique starts with: computes the window, settles a line
// with no window or a single undecided cell, completes runs touching the window from a
// decided side. Returns true when the line is still open and the technique's own rule is
// to be applied to `w`.
bool openWindow(const Line& line, Window& w);

// Completes the runs that touch the window from a decided side and updates the window in
// place; may run the settle check.
void extendEdgeRuns(const Line& line, Window& w);

// The overlap rule on the window: each open clue's leftmost and rightmost placements;
// the cells both cover become Black. Returns false on failure (a clue that cannot be
// placed, a black block running into the line's end, a contradiction while committing).
bool fillOverlap(const Line& line, const Window& w);

// Which clue indexes can own position P (a Black or Undecided cell): hi is the highest
// possible owner, lo the lowest; lo == hi names the only owner. Returns false without a
// range when contradictionFlag is (or becomes) set or P is not a candidate cell; callers
// read contradictionFlag right after. May commit White at P, or run the settle check.
struct Range {
    int hi = 0, lo = 0;
};
bool clueRange(const Line& line, const Window& w, int P, Range& out);

// Largest and smallest clue among indexes lo..hi (0 when the range is empty).
int maxClue(const Line& line, int lo, int hi);

inline bool contradiction() { return *state().contradictionFlag != 0; }
inline void setContradiction() { *state().contradictionFlag = -1; }

// The techniques of a pass, in pass order, and the edge run check: their bits in the line
// solver cache.
enum Technique {
    kMoreHalf,
    kYousoSu,
    kHashiKara,
    kTwoYou,
    kMaxElement,
    kMinElement,
    kNoMid,
    kMoreMoreHalf,
    kEdgeCheck,
};

// Brings the line solver cache up to date with the grid at the start of a technique: a
// new generation starts afresh; with `checkGrid` (the first technique of a pass, or one
// not called right after the one before it in pass order), every line whose cells differ
// from the shadow is marked dirty. Returns false when the cache is not used (plain
// solver, a board larger than it holds).
bool syncLineCache(bool checkGrid);

// Marks dirty every line whose cells differ from the shadow, and mends the shadow.
void findUnseenWrites(EngineState& s);

// The search saved the grid into stokGrid, and put it back from there: the lines the
// restore changes are marked dirty.
void noteSaved(EngineState& s);
void noteRestore(EngineState& s);

// Finds (or makes) the entry of the line's present cells and makes it current. The cells
// are those of the shadow, which every write the engine makes or finds keeps equal to the
// grid.
void resolveLine(EngineState::LineMemo& memo);

constexpr std::uint32_t kEveryTechnique = (1u << (kEdgeCheck + 1)) - 1;

// The line's bit in lineUnready follows its memo's ready.
inline void noteReady(EngineState& s, const EngineState::LineMemo& memo) {
    const auto l = static_cast<std::size_t>(&memo - s.lineMemos.data());
    const std::uint64_t unready = memo.ready != kEveryTechnique ? 1 : 0;
    std::uint64_t& word = s.lineUnready[l >> 6];
    word = (word & ~(std::uint64_t{1} << (l & 63))) | unready << (l & 63);
}

inline void markDirty(EngineState::LineMemo& memo) {
    memo.dirty = true;
    memo.ready = 0;
    EngineState& s = state();
    const auto l = static_cast<std::size_t>(&memo - s.lineMemos.data());
    s.lineUnready[l >> 6] |= std::uint64_t{1} << (l & 63);
}

// Technique t examined the line's present cells and left them as they were.
inline void markClean(EngineState::LineMemo& memo, Technique t) {
    memo.ready |= 1u << t;
    EngineState& s = state();
    EngineState::LineEntry& entry = s.lineEntries[memo.entry];
    if (entry.serial == memo.serial) entry.cleanFor |= 1u << t;
    if (memo.ready == kEveryTechnique) noteReady(s, memo);
}

// The first line from memo index `from` on, before `to`, whose bit in lineUnready is set
// (`to` if none): the lines between are ready for every technique.
inline int nextUnready(const EngineState& s, int from, int to) {
    while (from < to) {
        const std::uint64_t word = s.lineUnready[from >> 6] >> (from & 63);
        if (word) return std::min(to, from + std::countr_zero(word));
        from = (from | 63) + 1;
    }
    return to;
}

// The shadow's cell (x, y) becomes v, and the packed keys of its row and column with it.
inline void setShadow(EngineState& s, int x, int y, BlockState v) {
    BlockState& shadow = s.lineCacheShadow[x + y * s.boardWidth];
    const auto flip = static_cast<std::uint64_t>((shadow ^ v) & 3);
    shadow = v;
    const std::size_t count = s.lineWordCount;
    s.lineKeys[y * count + (x >> 5)] ^= flip << (2 * (x & 31));
    s.lineKeys[(s.boardHeight + x) * count + (y >> 5)] ^= flip << (2 * (y & 31));
}

// Row y of the shadow changed since the search's last save.
inline void noteTouched(EngineState& s, int y) {
    if (s.rowTouched[y]) return;
    s.rowTouched[y] = 1;
    s.touchedRows.push_back(static_cast<std::int16_t>(y));
}

// The engine wrote v into cell (x, y): ranges worked out before are stale, the shadow
// follows, and the cell's row and column are no longer what their entries hold.
inline void noteCommit(EngineState& s, int x, int y, BlockState v) {
    ++s.rangeEpoch;
    if (!s.lineCacheActive) return;
    setShadow(s, x, y, v);
    markDirty(s.lineMemos[y]);
    markDirty(s.lineMemos[s.boardHeight + x]);
    noteTouched(s, y);
}

// The cache of an open line, or nullptr when the cache is not in use; `known` is then
// whether technique t already left the line's present cells as they were.
inline EngineState::LineMemo* memoOf(EngineState& s, bool cached, const Line& line, Technique t,
                                     bool& known) {
    known = false;
    if (!cached) return nullptr;
    EngineState::LineMemo& memo = s.lineMemos[line.isRow ? line.index : s.boardHeight + line.index];
    if (memo.dirty) resolveLine(memo);
    known = (memo.ready >> t) & 1u;
    return &memo;
}

// Ranges are kept only while a technique's line loop runs (and never in the plain form).
class RangeScope {
public:
    explicit RangeScope(EngineState& s) : s_(s) { s_.rangesCached = !s_.plainSolver; }
    ~RangeScope() { s_.rangesCached = false; }
    RangeScope(const RangeScope&) = delete;
    RangeScope& operator=(const RangeScope&) = delete;

private:
    EngineState& s_;
};

// What a technique's rule tells the line loop.
enum class Next {
    Line,   // go on with the next line
    Again,  // examine the same line again from its window steps
    Stop,   // end the whole technique
};

// Runs `rule(line, window)` on every open row, then every open column, after the line
// window steps. `rule` returns Next.
//
// A line that technique t already examined with the same cells, without a contradiction,
// and that it left as it was (no cell, no settled flag, no early end) would be left so
// again: it is skipped. With a contradiction raised, every line is examined as it comes.
template <class Rule>
void forEachOpenLine(Technique t, Rule&& rule) {
    if (!solverReady()) return;
    EngineState& s = state();
    // Within a pass, in pass order, the grid is the engine's alone: only the first
    // technique, or one called out of that order, looks for writes it did not see.
    const bool cached = syncLineCache(t == kMoreHalf || s.lastTechnique != t - 1);
    s.lastTechnique = t;
    const RangeScope ranges(s);
    const std::uint32_t bit = 1u << t;
    const std::int32_t* const flag = s.contradictionFlag;
    for (int pass = 0; pass < 2; ++pass) {
        const int count = pass == 0 ? s.boardHeight : s.boardWidth;
        const std::int16_t* const done = pass == 0 ? s.yokoDone : s.tateDone;
        const EngineState::LineMemo* const memos =
            cached ? s.lineMemos.data() + (pass == 0 ? 0 : s.boardHeight) : nullptr;
        const int first = pass == 0 ? 0 : s.boardHeight;
        for (int i = 0; i < count; ++i) {
            if (cached && *flag == 0 &&
                !((s.lineUnready[(first + i) >> 6] >> ((first + i) & 63)) & 1)) {
                i = nextUnready(s, first + i, first + count) - first;
                if (i == count) break;
            }
            if (done[i] != 0) continue;
            // The common case first: a line left as it was, not changed since.
            if (cached && (memos[i].ready & bit) && *flag == 0) continue;
            const Line line = pass == 0 ? rowLine(s, i) : columnLine(s, i);
            bool known = false;
            EngineState::LineMemo* memo = memoOf(s, cached && *flag == 0, line, t, known);
            if (known) continue;
            while (!line.settled()) {
                Window w;
                if (!openWindow(line, w)) break;
                ++s.rangeEpoch;  // a new examination
                const Next next = rule(line, w);
                if (next == Next::Stop) return;
                if (next == Next::Line) break;
            }
            if (memo && !memo->dirty && *flag == 0 && !line.settled()) markClean(*memo, t);
        }
    }
}

}  // namespace kvor::engine
