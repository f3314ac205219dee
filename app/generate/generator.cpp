/*
 * Searches for puzzles by making seeded random pictures, turning each into clues and grading it.
 * The loop in `generate` drives this: a picture comes from `blobs`, which ends by thinning it,
 * then passes to `puzzleOf` and `grade`, and reaches the caller's callback only if it fits the
 * requested ranges. `generateOne` is the same loop with a callback that stops at the first hit.
 * The functions at the end translate a difficulty into those ranges.
 */
#include "app/generate/generator.h"

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "app/files/import.h"
#include "app/solve/report.h"

namespace kvor::gen {

namespace {

// Counts the cells where a run begins, so 1101 gives 2. A row is walked with step 1, a column with
// step `w`.
std::size_t runCount(const Picture& pic, int start, int step, int n) {
    std::size_t runs = 0;
    bool inRun = false;
    for (int i = 0; i < n; ++i) {
        const bool b = pic[static_cast<std::size_t>(start + i * step)];
        if (b && !inRun) ++runs;
        inRun = b;
    }
    return runs;
}

}  // namespace

// Cells only ever turn black here, so the repetition must end. Each pass of a `while` fills one
// cell: 1001 becomes 1101, still two runs, and then 1111, a single one.
void thin(Picture& pic, int w, int h) {
    for (bool again = true; again;) {
        again = false;
        for (int r = 0; r < h; ++r)
            while (runCount(pic, r * w, 1, w) > files::kMaxSlots) {
                // A gap between two runs can't touch the edge, so the edge cells are left out.
                // With more than one run there is always a cell to fill, and the `while` makes
                // progress.
                for (int c = 1; c + 1 < w; ++c)
                    if (!pic[c + r * w] && pic[c - 1 + r * w]) {
                        pic[c + r * w] = true;
                        break;
                    }
                again = true;
            }
        for (int c = 0; c < w; ++c)
            while (runCount(pic, c, w, h) > files::kMaxSlots) {
                for (int r = 1; r + 1 < h; ++r)
                    if (!pic[c + r * w] && pic[c + (r - 1) * w]) {
                        pic[c + r * w] = true;
                        break;
                    }
                // A cell filled for a column can add a run to its row, so the rows have to be
                // counted again.
                again = true;
            }
    }
}

Picture blobs(int w, int h, std::uint32_t seed) {
    // mt19937's own numbers, no library distribution (whose results differ between
    // libraries), so that every machine makes the same pictures.
    std::mt19937 rng(seed);
    // The first draw sets the density: 0 gives 0.45 and 2^31 gives 0.575. Scaled to 2^32, it is
    // compared directly with the draws for the cells. The order of the draws (density, rounds,
    // cells) is part of the result; changing it changes the picture of every seed.
    const std::uint32_t threshold =
        static_cast<std::uint32_t>((0.45 + 0.25 * (rng() / 4294967296.0)) * 4294967296.0);
    const unsigned rounds = rng() % 3;
    Picture pic(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pic.size(); ++i) pic[i] = rng() < threshold;
    for (unsigned round = 0; round < rounds; ++round) {
        // Writing into a copy lets every cell judge its neighbours as they were before the round.
        Picture next = pic;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int black = 0, all = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h) {
                            ++all;
                            black += pic[x + dx + (y + dy) * w];
                        }
                // The cell itself is counted, and neighbours outside the picture are not. On a tie
                // it keeps its colour: a corner with 2 black of 4 stays as it is.
                next[x + y * w] = 2 * black > all || (2 * black == all && pic[x + y * w]);
            }
        pic = std::move(next);
    }
    thin(pic, w, h);
    return pic;
}

files::Puzzle puzzleOf(int w, int h, const Picture& pic) {
    const std::vector<std::uint8_t> cells(pic.begin(), pic.end());
    return files::puzzleFromPicture(w, h, cells).puzzle;
}

GenerateEnd generate(const Request& rq, const std::function<bool(Generated&&)>& keep,
                     const GenerateHooks& hooks) {
    const auto stopped = [&] { return hooks.grade.stop && hooks.grade.stop->load(); };
    std::set<Picture> seen;
    for (int attempt = 0; attempt < rq.attempts; ++attempt) {
        if (stopped()) return GenerateEnd::Stopped;
        if (hooks.grade.pump) hooks.grade.pump();
        Picture pic =
            blobs(rq.width, rq.height, rq.seed * 7919u + static_cast<std::uint32_t>(attempt));
        const bool blank = std::none_of(pic.begin(), pic.end(), [](bool b) { return b; });
        // Pictures are remembered whether or not they qualify, so a repeat is never graded twice.
        // Skipped candidates use up an attempt but don't reach `tried`.
        if (blank || !seen.insert(pic).second) continue;
        files::Puzzle p = puzzleOf(rq.width, rq.height, pic);
        // With false, a puzzle the rules can't solve skips the complete solver; it would be
        // rejected below anyway.
        const Grade g = grade(p, false, hooks.grade);
        // A stopped grade holds no valid results, so it must not reach `tried` or the tests below.
        if (g.stopped) return GenerateEnd::Stopped;
        if (hooks.tried) hooks.tried(attempt);
        // `keep` stands last so that it runs only for a qualifying candidate; the moves then take
        // `pic` and `p`, which the next attempt makes anew.
        if (g.solved && g.unique && rq.levels.contains(g.levelTenths) &&
            rq.proved.contains(g.proved) &&
            !keep(Generated{std::move(pic), std::move(p), g, attempt}))
            return GenerateEnd::Done;
    }
    return GenerateEnd::Exhausted;
}

std::optional<Generated> generateOne(const Request& rq, const GenerateHooks& hooks,
                                     GenerateEnd* end) {
    std::optional<Generated> out;
    const GenerateEnd e = generate(
        rq,
        [&](Generated&& g) {
            out = std::move(g);
            return false;
        },
        hooks);
    if (end) *end = e;
    return out;
}

// The ranges adjoin without overlapping, so a count of 5 is Medium, 6 is Hard, and none falls
// between two difficulties.
ProvedRange provedRange(Difficulty d) {
    switch (d) {
        case Difficulty::Easy:
            return {0, 0};
        case Difficulty::Medium:
            return {1, 5};
        case Difficulty::Hard:
            break;
    }
    return {6, INT_MAX};
}

LevelRange levelRange(Difficulty d, int w, int h) {
    const ProvedRange proved = provedRange(d);
    // Past 28 proved cells the level stays where it is.
    constexpr int kCounted = 28;
    const auto tenths = [&](int hairi, long long black) {
        solve::ReportInput in;
        // This also brings Hard's open upper end, INT_MAX, down to 28.
        in.hairiCount = std::min(hairi, kCounted);
        in.blackTotal = black;
        in.boardWidth = w;
        in.boardHeight = h;
        return parseLevel(solve::levelText(in));
    };
    // Every cell black gives the lowest level, a single one the highest.
    const long long cells = static_cast<long long>(w) * h;
    // For Medium on a 10 x 10 board, the low end takes 1 proved cell with 100 black, the high end
    // 5 proved cells with 1 black.
    return {tenths(proved.lo, cells), tenths(proved.hi, 1)};
}

Request difficultyRequest(Difficulty d, int w, int h, std::uint32_t seed) {
    return {.width = w,
            .height = h,
            .levels = levelRange(d, w, h),
            .proved = provedRange(d),
            .seed = seed,
            .attempts = kAttempts};
}

}  // namespace kvor::gen
