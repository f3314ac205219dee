// The complete solver: line solving to a fixed point, probing, and a depth-first search.
//
// Every change of a cell goes on one undo trail, so a trial or a branch is taken back by
// unwinding the trail to a mark instead of copying the grid; a cell is on the trail at most
// once, so the trail and the choice stack never outgrow the board. Probing tries both
// values of each open cell next to a known one (or on the border): a value that
// contradicts fixes the other, and cells both values force alike are fixed too. Every rule
// used only fixes what all solutions share, so when the search runs out of branches it
// has seen every solution; it stops at the second.
#include "engine/truth/truth.h"

#include <algorithm>
#include <chrono>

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
          cache_(std::max(w_, h_), cacheEntries(w_, h_)) {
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
        seen_.assign(cells, 0);
        seenValue_.assign(cells, kOpen);
        queued_.assign(h_ + w_, 0);
        queue_.resize(h_ + w_);
        in_.resize(std::max(w_, h_));
        out_.resize(in_.size());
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

    static int maxRuns(const Clues& c) { return std::max(c.yokoSlots, c.tateSlots); }
    // Enough for the lines a search revisits, capped so that a board of any size stays
    // within a few megabytes.
    static std::size_t cacheEntries(int w, int h) {
        return std::clamp<std::size_t>(static_cast<std::size_t>(w + h) * 128, 1024, 32768);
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

    void set(std::size_t cell, std::uint8_t v, int solvedLine = -1) {
        grid_[cell] = v;
        trail_.push_back(static_cast<int>(cell));
        --open_;
        const int row = static_cast<int>(cell / w_), column = h_ + static_cast<int>(cell % w_);
        if (row != solvedLine) enqueue(row);
        if (column != solvedLine) enqueue(column);
    }

    void undo(std::size_t mark) {
        while (trail_.size() > mark) {
            grid_[trail_.back()] = kOpen;
            trail_.pop_back();
            ++open_;
        }
    }

    bool solveLine(int l) {
        const bool row = l < h_;
        const int n = row ? w_ : h_;
        const std::size_t base = row ? static_cast<std::size_t>(l) * w_ : l - h_;
        const std::size_t step = row ? 1 : w_;
        for (int i = 0; i < n; ++i) in_[i] = grid_[base + i * step];
        int known = cache_.find(l, in_.data(), n, out_.data());
        if (known < 0) {
            const std::vector<int>& runs = runs_[l];
            known = lineSolver_.solve(in_.data(), n, runs.data(), static_cast<int>(runs.size()),
                                      out_.data());
            cache_.store(known == 1, out_.data(), n);
        }
        if (!known) return false;
        for (int i = 0; i < n; ++i)
            if (in_[i] == kOpen && out_[i] != kOpen) set(base + i * step, out_[i], l);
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
                while (queuedCount_) {
                    queued_[queue_[head_]] = 0;
                    head_ = head_ + 1 == queue_.size() ? 0 : head_ + 1;
                    --queuedCount_;
                }
                return false;
            }
        }
        return true;
    }

    // A complete grid after a successful propagation satisfies every clue.
    void record() {
        if (found_ == 0) {
            first_ = grid_;
            found_ = 1;
        } else if (found_ == 1 && grid_ != first_) {
            second_ = grid_;
            found_ = 2;
        }
    }

    bool worthProbing(std::size_t cell) const {
        const int x = static_cast<int>(cell % w_), y = static_cast<int>(cell / w_);
        return x == 0 || y == 0 || x == w_ - 1 || y == h_ - 1 || grid_[cell - 1] != kOpen ||
               grid_[cell + 1] != kOpen || grid_[cell - w_] != kOpen || grid_[cell + w_] != kOpen;
    }

    // One trial of `v` at `cell`, taken back before it returns; the cells it forced are in
    // trail_[mark, end) until then. Counts as a node.
    bool trial(std::size_t cell, std::uint8_t v) {
        ++nodes_;
        set(cell, v);
        const bool ok = propagate();
        if (ok && open_ == 0) record();
        return ok;
    }

    // Probes until a whole round fixes nothing; `best` is then the open cell whose two
    // values forced the most.
    Probed probe(int& best) {
        std::vector<std::pair<int, std::uint8_t>>& common = common_;
        for (;;) {
            bool progress = false;
            long long bestScore = -1;
            best = -1;
            for (std::size_t cell = 0; cell < grid_.size() && open_ > 0; ++cell) {
                if (grid_[cell] != kOpen || !worthProbing(cell)) continue;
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
                undo(mark);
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
                undo(mark);
                if (found_ == 2) return Probed::Stopped;
                if (!black && !white) return Probed::Contradiction;
                if (!black || !white || !common.empty()) {
                    if (!black || !white) set(cell, black ? kBlack : kWhite);
                    for (const auto& [c, v] : common) set(c, v);
                    if (!propagate()) return Probed::Contradiction;
                    progress = true;
                    continue;
                }
                const long long score = static_cast<long long>(forcedBlack + 1) * (forcedWhite + 1);
                if (score > bestScore) {
                    bestScore = score;
                    best = static_cast<int>(cell);
                    bestFirst_ = forcedBlack <= forcedWhite ? kBlack : kWhite;
                }
            }
            if (open_ == 0 || !progress) break;
        }
        if (best < 0 && open_ > 0) {
            bestFirst_ = kBlack;
            best = static_cast<int>(std::find(grid_.begin(), grid_.end(), kOpen) - grid_.begin());
        }
        return Probed::Open;
    }

    // True when every branch was seen (or two solutions were found).
    bool search() {
        std::vector<Choice> stack;
        bool ok = propagate();
        for (;;) {
            if (found_ == 2) return true;
            if (ok && open_ == 0) {
                record();
                ok = false;
                continue;
            }
            if (ok) {
                if (overBudget()) return false;
                int cell = -1;
                const Probed p = probe(cell);
                if (p == Probed::Stopped) return found_ == 2;
                if (p == Probed::Contradiction) {
                    ok = false;
                    continue;
                }
                if (open_ == 0) continue;
                const std::uint8_t first = bestFirst_;
                stack.push_back({cell, trail_.size(), first == kBlack ? kWhite : kBlack, false});
                ++nodes_;
                set(cell, first);
                ok = propagate();
                continue;
            }
            // Back to the latest choice whose other value is still to be tried.
            while (!stack.empty() && stack.back().second) {
                undo(stack.back().mark);
                stack.pop_back();
            }
            if (stack.empty()) return true;
            if (overBudget()) return false;
            Choice& c = stack.back();
            undo(c.mark);
            c.second = true;
            ++nodes_;
            set(c.cell, c.other);
            ok = propagate();
        }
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
    std::vector<std::uint32_t> seen_;  // probing: stamp of the black trial that forced a cell
    std::vector<std::uint8_t> seenValue_;
    std::uint32_t stamp_ = 0;
    std::vector<std::pair<int, std::uint8_t>> common_;
    std::vector<std::uint8_t> queued_;
    std::vector<int> queue_;
    std::size_t head_ = 0, tail_ = 0, queuedCount_ = 0;
    std::vector<std::uint8_t> in_, out_;
    std::vector<std::uint8_t> first_, second_;
    int found_ = 0;
    std::uint8_t bestFirst_ = kBlack;
    std::uint64_t nodes_ = 0;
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
