// The complete solver: line solving to a fixed point, probing, and a depth-first search
// that restarts with a growing budget.
//
// Every change of a cell goes on one undo trail, so a trial or a branch is taken back by
// unwinding the trail to a mark instead of copying the grid; a cell is on the trail at most
// once, so the trail and the choice stack never outgrow the board. Probing tries both
// values of an open cell next to a known one (or on the border): a value that contradicts
// fixes the other, and cells both values force alike are fixed too. Every rule used only
// fixes what all solutions share, so when the search runs out of branches it has seen
// every solution; it stops at the second.
#include "engine/truth/truth.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>

#include "engine/truth/line_solver.h"

namespace kvor::engine::truth {
namespace {

using Clock = std::chrono::steady_clock;

class Search {
public:
    Search(const Clues& c, const Budget& budget)
        : w_(c.width),
          h_(c.height),
          budget_(budget),
          start_(Clock::now()),
          lineSolver_(std::max(w_, h_), std::max(maxRuns(c), 1)),
          cache_(std::max(w_, h_),
                 std::clamp<std::size_t>(static_cast<std::size_t>(w_ + h_) * 128, 1024, 32768),
                 cacheEntries(w_, h_)) {
        runs_.resize(h_ + w_);
        for (int r = 0; r < h_; ++r)
            for (int s = 0; s < c.yokoSlots; ++s)
                if (const int v = c.yokoYouso[r + s * h_]; v > 0) runs_[r].push_back(v);
        for (int x = 0; x < w_; ++x)
            for (int s = 0; s < c.tateSlots; ++s)
                if (const int v = c.tateYouso[x + s * w_]; v > 0) runs_[h_ + x].push_back(v);
        const std::size_t cells = static_cast<std::size_t>(w_) * h_;
        grid_.assign(cells, kOpen);
        open_ = static_cast<int>(cells);
        trail_.reserve(cells);
        stack_.reserve(cells);
        seen_.assign(cells, 0);
        seenValue_.assign(cells, kOpen);
        probedAt_.assign(cells, 0);
        score_.assign(cells, 0);
        queued_.assign(h_ + w_, 0);
        queue_.resize(h_ + w_);
        changedAt_.assign(h_ + w_, 1);
        in_.resize(std::max(w_, h_));
        lineKey_.assign(static_cast<std::size_t>(h_ + w_) * cache_.words(), 0);
        packed_.resize(cache_.words());
        share_.resize(in_.size());
    }

    Result run() {
        Result r;
        if (!plausible()) {
            r.verdict = Verdict::None;
            return r;
        }
        for (int l = 0; l < h_ + w_; ++l) enqueue(l);
        const bool exhausted = search();
        r.nodes = nodes_;
        r.verdict = found_ == 2   ? Verdict::Multiple
                    : !exhausted  ? Verdict::Undecided
                    : found_ == 1 ? Verdict::Unique
                                  : Verdict::None;
        if (found_ >= 1) r.first = blockStates(first_);
        if (found_ == 2) r.second = blockStates(second_);
        return r;
    }

private:
    struct Choice {
        int cell;
        std::size_t mark;  // the trail before the choice
        std::uint8_t other;
        bool second;  // the other value is being tried
    };
    enum class Probed { Open, Contradiction, Stopped };
    enum class Ended { Exhausted, Stopped, FoundFirst };

    static int maxRuns(const Clues& c) { return std::max(c.yokoSlots, c.tateSlots); }
    // The most the cache may grow to. A long search revisits many more states of a line
    // than a small table holds: on a 50 x 50, 2048 entries a line miss a third as often as
    // 128 and let it make twice the trials in the same time. Capped so that a board of any
    // size stays within 32 MB.
    static std::size_t cacheEntries(int w, int h) {
        constexpr std::size_t kBytes = std::size_t{32} << 20;
        const std::size_t entryBytes = LineCache::entryBytes(std::max(w, h));
        const std::size_t wanted = static_cast<std::size_t>(w + h) * 2048;
        std::size_t entries = 1024;
        while (entries < wanted && 2 * entries * entryBytes <= kBytes) entries <<= 1;
        return entries;
    }

    std::vector<BlockState> blockStates(const std::vector<std::uint8_t>& g) const {
        std::vector<BlockState> out(g.size());
        for (std::size_t i = 0; i < g.size(); ++i) out[i] = g[i] == kBlack ? Black : White;
        return out;
    }

    // Equal sums and runs that fit their lines: cheap to see, and the line solver would
    // otherwise only find unequal sums deep in a search.
    bool plausible() const {
        long long rows = 0, columns = 0;
        for (int l = 0; l < h_ + w_; ++l) {
            long long need = -1;
            for (int v : runs_[l]) need += v + 1;
            if (need > (l < h_ ? w_ : h_)) return false;
            for (int v : runs_[l]) (l < h_ ? rows : columns) += v;
        }
        return rows == columns;
    }

    bool overBudget() {
        if (budget_.nodes && nodes_ >= budget_.nodes) return true;
        if (budget_.stop && budget_.stop->load(std::memory_order_relaxed)) return true;
        return budget_.ms && Clock::now() - start_ >= std::chrono::milliseconds(budget_.ms);
    }

    void enqueue(int line) {
        if (queued_[line]) return;
        queued_[line] = 1;
        queue_[tail_] = line;
        tail_ = tail_ + 1 == queue_.size() ? 0 : tail_ + 1;
        ++queuedCount_;
    }

    int rowOf(std::size_t cell) const { return static_cast<int>(cell / w_); }
    int columnOf(std::size_t cell) const { return h_ + static_cast<int>(cell % w_); }

    // Outside a trial, a change dates the cell's lines, so probing knows which cells to
    // try again.
    void touched(std::size_t cell) {
        if (inTrial_) return;
        ++tick_;
        changedAt_[rowOf(cell)] = tick_;
        changedAt_[columnOf(cell)] = tick_;
    }

    // Sets or clears (v = kOpen) the cell's two bits in its row's and its column's keys.
    void markKeys(std::size_t cell, std::uint8_t v) {
        const std::size_t words = cache_.words();
        const int x = static_cast<int>(cell % w_), y = static_cast<int>(cell / w_);
        std::uint64_t* row = lineKey_.data() + static_cast<std::size_t>(y) * words;
        std::uint64_t* column = lineKey_.data() + static_cast<std::size_t>(h_ + x) * words;
        row[x >> 5] = (row[x >> 5] & ~(std::uint64_t{3} << (x & 31) * 2)) | std::uint64_t{v}
                                                                                << (x & 31) * 2;
        column[y >> 5] = (column[y >> 5] & ~(std::uint64_t{3} << (y & 31) * 2)) |
                         std::uint64_t{v} << (y & 31) * 2;
    }

    void set(std::size_t cell, std::uint8_t v, int solvedLine = -1) {
        grid_[cell] = v;
        markKeys(cell, v);
        trail_.push_back(static_cast<int>(cell));
        --open_;
        if (found_ && v != first_[cell]) ++unlikeFirst_;
        touched(cell);
        const int row = rowOf(cell), column = columnOf(cell);
        if (row != solvedLine) enqueue(row);
        if (column != solvedLine) enqueue(column);
    }

    void undo(std::size_t mark) {
        while (trail_.size() > mark) {
            const int cell = trail_.back();
            if (found_ && grid_[cell] != first_[cell]) --unlikeFirst_;
            grid_[cell] = kOpen;
            markKeys(cell, kOpen);
            touched(cell);
            trail_.pop_back();
            ++open_;
        }
    }

    std::size_t lineBase(int l) const { return l < h_ ? static_cast<std::size_t>(l) * w_ : l - h_; }
    std::size_t lineStep(int l) const { return l < h_ ? 1 : w_; }
    int lineLength(int l) const { return l < h_ ? w_ : h_; }

    bool solveLine(int l) {
        ++lineSolves_;
        const int n = lineLength(l);
        const std::size_t base = lineBase(l), step = lineStep(l);
        const int words = cache_.words();
        const std::uint64_t* key = lineKey_.data() + static_cast<std::size_t>(l) * words;
        const std::uint64_t* result = nullptr;
        int known = cache_.findPacked(l, key, result);
        if (known < 0) {
            const std::vector<int>& runs = runs_[l];
            std::fill(packed_.begin(), packed_.end(), 0);
            known = lineSolver_.solvePacked(key, n, runs.data(), static_cast<int>(runs.size()),
                                            packed_.data());
            if (!known) std::fill(packed_.begin(), packed_.end(), 0);
            cache_.storePacked(known == 1, packed_.data());
            result = packed_.data();
        }
        if (!known) return false;
        // The result holds the known cells as they are: what differs was settled now.
        for (int k = 0; k < words; ++k)
            for (std::uint64_t d = result[k] ^ key[k]; d;) {
                const int bit = std::countr_zero(d) & ~1;
                const int i = k * 32 + bit / 2;
                set(base + i * step, static_cast<std::uint8_t>(result[k] >> bit & 3), l);
                d &= ~(std::uint64_t{3} << bit);
            }
        return true;
    }

    // Solves queued lines until none is left; false at a contradiction (the queue is then
    // emptied).
    bool propagate() {
        while (queuedCount_) {
            const int l = queue_[head_];
            head_ = head_ + 1 == queue_.size() ? 0 : head_ + 1;
            --queuedCount_;
            queued_[l] = 0;
            if (!solveLine(l)) {
                clearQueue();
                return false;
            }
        }
        return true;
    }

    void clearQueue() {
        while (queuedCount_) {
            queued_[queue_[head_]] = 0;
            head_ = head_ + 1 == queue_.size() ? 0 : head_ + 1;
            --queuedCount_;
        }
    }

    // A complete grid after a successful propagation satisfies every clue.
    void record() {
        if (found_ == 0) {
            first_ = grid_;
            found_ = 1;
            unlikeFirst_ = 0;
            if (switchedSolution(first_, second_)) found_ = 2;
        } else if (found_ == 1 && grid_ != first_) {
            second_ = grid_;
            found_ = 2;
        }
    }

    // Whether making cell `off` of line l white and cell `on` black in the complete grid s
    // moves one of the line's runs: by one cell along the line, or a single cell to another
    // place within the white gap around it. Either keeps the line's runs.
    bool movesARun(const std::vector<std::uint8_t>& s, int l, int off, int on) const {
        const int n = lineLength(l);
        const std::size_t base = lineBase(l), step = lineStep(l);
        const auto black = [&](int i) { return i >= 0 && i < n && s[base + i * step] == kBlack; };
        if (on < 0 || on >= n || !black(off) || black(on)) return false;
        int a = off, b = off;
        while (black(a - 1)) --a;
        while (black(b + 1)) ++b;
        if (off == a && on == b + 1) return !black(b + 2);
        if (off == b && on == a - 1) return !black(a - 2);
        if (a != b) return false;
        for (int i = std::min(off, on) + 1; i < std::max(off, on); ++i)
            if (black(i)) return false;
        return !black(on < off ? on - 1 : on + 1);
    }

    // A second solution next to a known one: four cells at the corners of a rectangle
    // flipped, where each of its two rows and two columns moves a run (movesARun). Boards
    // whose lines have many equal placements (every clue a 1, say) nearly always have one,
    // and the search would take seconds to meet it. Each row offers its moves as (cell
    // made white, cell made black) — exactly those movesARun accepts, found in one walk
    // over the row's runs; two rows offering opposite moves on the same two columns make a
    // rectangle, kept when both columns move a run too. The work is linear in the board
    // and the moves, and bounded: what this misses, the search still finds.
    bool switchedSolution(const std::vector<std::uint8_t>& s, std::vector<std::uint8_t>& out) {
        const std::size_t pairs = static_cast<std::size_t>(w_) * w_;
        std::vector<int> head(pairs, -1);  // per (off, on): the latest row move
        std::vector<int> next, moveRow;    // per row move: the one before it, its row
        const auto add = [&](int y, int off, int on) {
            const std::size_t key = static_cast<std::size_t>(off) * w_ + on;
            next.push_back(head[key]);
            moveRow.push_back(y);
            head[key] = static_cast<int>(moveRow.size()) - 1;
        };
        for (int y = 0; y < h_; ++y) {
            const std::uint8_t* row = s.data() + static_cast<std::size_t>(y) * w_;
            const auto white = [&](int x) { return x < 0 || x >= w_ || row[x] != kBlack; };
            int prevEnd = -2;
            for (int a = 0; a < w_;) {
                if (row[a] != kBlack) {
                    ++a;
                    continue;
                }
                int b = a;
                while (b + 1 < w_ && row[b + 1] == kBlack) ++b;
                if (b + 1 < w_ && white(b + 2)) add(y, a, b + 1);
                if (a > 0 && white(a - 2)) add(y, b, a - 1);
                int nextRun = b + 1;
                while (nextRun < w_ && row[nextRun] != kBlack) ++nextRun;
                if (a == b) {
                    const int last = nextRun < w_ ? nextRun - 2 : w_ - 1;
                    for (int on = prevEnd + 2; on <= last; ++on)
                        if (on < a - 1 || on > a + 1) add(y, a, on);
                }
                prevEnd = b;
                a = nextRun;
            }
        }
        constexpr int kChecks = 1 << 16;
        int checks = 0;
        for (int x1 = 0; x1 < w_; ++x1)
            for (int x2 = 0; x2 < w_; ++x2)
                for (int m = head[static_cast<std::size_t>(x1) * w_ + x2]; m >= 0; m = next[m])
                    for (int o = head[static_cast<std::size_t>(x2) * w_ + x1]; o >= 0;
                         o = next[o]) {
                        if (++checks > kChecks) return false;
                        const int y1 = moveRow[m], y2 = moveRow[o];
                        if (!movesARun(s, h_ + x1, y1, y2) || !movesARun(s, h_ + x2, y2, y1))
                            continue;
                        out = s;
                        for (const std::size_t c : {static_cast<std::size_t>(y1) * w_ + x1,
                                                    static_cast<std::size_t>(y1) * w_ + x2,
                                                    static_cast<std::size_t>(y2) * w_ + x1,
                                                    static_cast<std::size_t>(y2) * w_ + x2})
                            out[c] = out[c] == kBlack ? kWhite : kBlack;
                        return true;
                    }
        return false;
    }

    bool worthProbing(std::size_t cell) const {
        const int x = static_cast<int>(cell % w_), y = static_cast<int>(cell / w_);
        return x == 0 || y == 0 || x == w_ - 1 || y == h_ - 1 || grid_[cell - 1] != kOpen ||
               grid_[cell + 1] != kOpen || grid_[cell - w_] != kOpen || grid_[cell + w_] != kOpen;
    }

    // A cell needs probing again only when its row or column changed since its last probe:
    // re-probing every cell after each branch costs far more than the little it finds.
    bool changedSinceProbed(std::size_t cell) const {
        return std::max(changedAt_[rowOf(cell)], changedAt_[columnOf(cell)]) > probedAt_[cell];
    }

    // One trial of `v` at `cell`; the cells it forced are in trail_[mark, end) until the
    // caller takes them back. Counts as a node.
    bool trial(std::size_t cell, std::uint8_t v) {
        ++nodes_;
        inTrial_ = true;
        set(cell, v);
        const bool ok = propagate();
        if (ok && open_ == 0) record();
        return ok;
    }

    void endTrial(std::size_t mark) {
        undo(mark);
        inTrial_ = false;
    }

    // Probes until a round fixes nothing. Each cell probed keeps the product of what its
    // two values forced as its score for branching.
    Probed probe() {
        std::vector<std::pair<int, std::uint8_t>>& common = common_;
        for (;;) {
            bool progress = false;
            for (std::size_t cell = 0; cell < grid_.size() && open_ > 0; ++cell) {
                if (grid_[cell] != kOpen || !worthProbing(cell) || !changedSinceProbed(cell))
                    continue;
                if (overBudget() || found_ == 2) return Probed::Stopped;
                const std::size_t mark = trail_.size();
                ++stamp_;
                const bool black = trial(cell, kBlack);
                const std::size_t forcedBlack = trail_.size() - mark;
                if (black)
                    for (std::size_t t = mark; t < trail_.size(); ++t) {
                        seen_[trail_[t]] = stamp_;
                        seenValue_[trail_[t]] = grid_[trail_[t]];
                    }
                endTrial(mark);
                if (found_ == 2) return Probed::Stopped;
                const bool white = trial(cell, kWhite);
                const std::size_t forcedWhite = trail_.size() - mark;
                common.clear();
                if (black && white)
                    for (std::size_t t = mark + 1; t < trail_.size(); ++t) {
                        const int c = trail_[t];
                        if (seen_[c] == stamp_ && seenValue_[c] == grid_[c])
                            common.emplace_back(c, grid_[c]);
                    }
                endTrial(mark);
                probedAt_[cell] = tick_;
                if (found_ == 2) return Probed::Stopped;
                if (!black && !white) return Probed::Contradiction;
                if (!black || !white || !common.empty()) {
                    if (!black || !white) set(cell, black ? kBlack : kWhite);
                    for (const auto& [c, v] : common) set(c, v);
                    if (!propagate()) return Probed::Contradiction;
                    progress = true;
                    continue;
                }
                score_[cell] = static_cast<double>(forcedBlack + 1) * (forcedWhite + 1);
            }
            if (open_ == 0 || !progress) break;
        }
        return Probed::Open;
    }

    // The share of a line's placements that put its cell i black.
    double blackShare(int l, int i) {
        const int n = lineLength(l);
        const std::size_t base = lineBase(l), step = lineStep(l);
        for (int j = 0; j < n; ++j) in_[j] = grid_[base + j * step];
        const std::vector<int>& runs = runs_[l];
        lineSolver_.count(in_.data(), n, runs.data(), static_cast<int>(runs.size()), share_.data());
        return share_[i];
    }

    // The cell to branch on: the best probe score. The value tried first is the likelier
    // by the placements of its row and its column, taken as independent, which finds a
    // first solution sooner than the value that forced less. Once a solution is known the
    // search looks for another: it leaves the first at the first branch that still agrees
    // with it, then stays as close to it as the clues allow.
    std::pair<int, std::uint8_t> choose() {
        int best = -1;
        double bestScore = -1;
        for (std::size_t cell = 0; cell < grid_.size(); ++cell)
            if (grid_[cell] == kOpen && score_[cell] > bestScore) {
                bestScore = score_[cell];
                best = static_cast<int>(cell);
            }
        if (found_ == 1) {
            const std::uint8_t known = first_[best];
            return {best, unlikeFirst_ != 0 ? known
                          : known == kBlack ? std::uint8_t{kWhite}
                                            : std::uint8_t{kBlack}};
        }
        const int y = rowOf(best), x = columnOf(best) - h_;
        const double r = blackShare(y, x), c = blackShare(h_ + x, y);
        return {best, r * c >= (1 - r) * (1 - c) ? std::uint8_t{kBlack} : std::uint8_t{kWhite}};
    }

    // Everything the trail holds below the first choice whose first value is still being
    // searched follows from the clues and the solutions recorded, so starting over keeps it.
    void keepFacts() {
        std::size_t keep = trail_.size();
        for (const Choice& c : stack_)
            if (!c.second) {
                keep = c.mark;
                break;
            }
        stack_.clear();
        undo(keep);
        for (int l = 0; l < h_ + w_; ++l) enqueue(l);
    }

    // True when every branch was seen (or two solutions were found). The first solution
    // found sends the search back to the top, to look for another from there.
    // A quick look for two solutions before the first branch: depth first without
    // probing, the first open cell in reading order, its likelier value first, within
    // `budget` line solves (as many as it took to get here, so it at most doubles the
    // work before the search proper). On boards whose lines have many equal placements it
    // reaches a solution at once where probing every cell at every branch takes seconds,
    // and a switched copy of it is the second. Whatever it finds or not, it leaves the
    // grid as it found it, dates no line for probing (as a trial does not), and its
    // choices count as trials.
    bool quickPair(std::uint64_t budget) {
        const std::size_t root = trail_.size();
        const std::uint64_t limit = lineSolves_ + budget;
        inTrial_ = true;
        std::vector<Choice>& stack = quickStack_;
        stack.clear();
        bool ok = true, paired = false;
        int backtracks = 0;
        while (lineSolves_ < limit && !overBudget()) {
            if (ok && open_ == 0) {
                if (switchedSolution(grid_, second_)) {
                    first_ = grid_;
                    found_ = 2;
                    paired = true;
                }
                break;
            }
            if (ok) {
                std::size_t cell = stack.empty() ? 0 : stack.back().cell;
                while (grid_[cell] != kOpen) ++cell;
                const int y = rowOf(cell), x = columnOf(cell) - h_;
                const double r = blackShare(y, x), c = blackShare(h_ + x, y);
                lineSolves_ += 2;
                const std::uint8_t v = r * c >= (1 - r) * (1 - c) ? kWhite : kBlack;
                stack.push_back(
                    {static_cast<int>(cell), trail_.size(), v == kBlack ? kWhite : kBlack, false});
                ++nodes_;
                set(cell, v);
                ok = propagate();
                continue;
            }
            // A board whose lines leave much room rarely contradicts a choice; one that
            // keeps doing so is for the search proper.
            if (++backtracks > (w_ + h_) / 2 + 16) break;
            if (!unwind(stack)) break;
            ok = branchAgain(stack);
        }
        if (!paired) {
            undo(root);
            clearQueue();
        }
        inTrial_ = false;
        return paired;
    }

    bool search() {
        if (!propagate()) return true;
        for (;;) {
            const Ended e = dfs();
            if (e != Ended::FoundFirst) return e == Ended::Exhausted || found_ == 2;
            keepFacts();
            if (!propagate()) return true;
        }
    }

    Ended dfs() {
        const int foundBefore = found_;
        bool ok = true;
        for (;;) {
            if (found_ == 2) return Ended::Stopped;
            if (ok && open_ == 0) {
                record();
                ok = false;
                continue;
            }
            if (found_ != foundBefore) return Ended::FoundFirst;
            if (ok) {
                if (overBudget()) return Ended::Stopped;
                const Probed p = probe();
                if (p == Probed::Stopped) return Ended::Stopped;
                if (p == Probed::Contradiction) {
                    ok = false;
                    continue;
                }
                if (open_ == 0) continue;
                if (found_ != foundBefore) return Ended::FoundFirst;
                if (!quickTried_ && found_ == 0 && stack_.empty()) {
                    quickTried_ = true;
                    if (quickPair(std::max<std::uint64_t>(lineSolves_,
                                                          4 * grid_.size() + 16 * (w_ + h_))))
                        return Ended::Stopped;
                }
                const auto [cell, first] = choose();
                stack_.push_back({cell, trail_.size(), first == kBlack ? kWhite : kBlack, false});
                ++nodes_;
                set(cell, first);
                ok = propagate();
                continue;
            }
            // Back to the latest choice whose other value is still to be tried.
            if (!unwind(stack_)) return Ended::Exhausted;
            if (overBudget()) return Ended::Stopped;
            ok = branchAgain(stack_);
        }
    }

    // Takes back the choices whose both values were tried; false when none is left.
    bool unwind(std::vector<Choice>& stack) {
        while (!stack.empty() && stack.back().second) {
            undo(stack.back().mark);
            stack.pop_back();
        }
        return !stack.empty();
    }

    // The latest choice's other value, propagated.
    bool branchAgain(std::vector<Choice>& stack) {
        Choice& c = stack.back();
        undo(c.mark);
        c.second = true;
        ++nodes_;
        set(c.cell, c.other);
        return propagate();
    }

    int w_, h_;
    Budget budget_;
    Clock::time_point start_;
    LineSolver lineSolver_;
    LineCache cache_;
    std::vector<std::vector<int>> runs_;  // rows 0..h-1, then columns
    std::vector<std::uint8_t> grid_;
    int open_ = 0;
    std::vector<int> trail_;
    std::vector<Choice> stack_;
    bool inTrial_ = false;
    std::uint64_t tick_ = 1;
    std::vector<std::uint64_t> changedAt_;  // per line: the tick of its last change
    std::vector<std::uint64_t> probedAt_;   // per cell: the tick of its last probe
    std::vector<double> score_;             // per cell: its last probe's score
    std::vector<double> share_;             // scratch: shares of black along a line
    std::vector<std::uint32_t> seen_;       // probing: stamp of the black trial that forced a cell
    std::vector<std::uint8_t> seenValue_;
    std::uint32_t stamp_ = 0;
    std::vector<std::pair<int, std::uint8_t>> common_;
    std::vector<std::uint8_t> queued_;
    std::vector<int> queue_;
    std::size_t head_ = 0, tail_ = 0, queuedCount_ = 0;
    std::vector<std::uint8_t> in_;
    std::vector<std::uint64_t> lineKey_;  // per line: its cells packed as the cache keys them
    std::vector<std::uint64_t> packed_;
    std::vector<std::uint8_t> first_, second_;
    int found_ = 0;
    int unlikeFirst_ = 0;  // known cells whose value differs from the first solution's
    std::uint64_t nodes_ = 0;
    std::uint64_t lineSolves_ = 0;
    bool quickTried_ = false;
    std::vector<Choice> quickStack_;
};

}  // namespace

Result findSolutions(const Clues& clues, const Budget& budget) {
    if (clues.width <= 0 || clues.height <= 0) {
        // No cell: the empty grid is the one solution.
        Result r;
        r.verdict = Verdict::Unique;
        return r;
    }
    return Search(clues, budget).run();
}

}  // namespace kvor::engine::truth
