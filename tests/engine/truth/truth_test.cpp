// The complete solver on hand-made clue sets whose answer is known, and on random pictures,
// whose picture must always be among the solutions it reports.
#include "engine/truth/truth.h"

#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/truth/line_solver.h"
#include "tests/support/pictures.h"

namespace kvor::engine::truth {
namespace {

using testing::Picture;

Result solvePicture(const Picture& p, const Budget& budget = {}) {
    const testing::PictureClues c = testing::cluesFromPicture(p);
    return findSolutions(
        {c.width, c.height, c.yokoSlots, c.tateSlots, c.yokoYouso.data(), c.tateYouso.data()},
        budget);
}

Picture pictureOf(const std::vector<BlockState>& grid, const Picture& like) {
    return testing::pictureOfGrid(grid, static_cast<int>(like[0].size()),
                                  static_cast<int>(like.size()));
}

std::string text(const Picture& p) {
    std::ostringstream os;
    for (const std::string& row : p) os << row << '\n';
    return os.str();
}

const char* name(Verdict v) {
    switch (v) {
        case Verdict::Unique:
            return "unique";
        case Verdict::Multiple:
            return "multiple";
        case Verdict::None:
            return "none";
        case Verdict::Undecided:
            return "undecided";
    }
    return "?";
}

// A grid satisfies a clue set when each of its lines has the runs of the clue set's
// picture.
bool satisfies(const std::vector<BlockState>& grid, const Picture& picture) {
    const Picture g = pictureOf(grid, picture);
    for (std::size_t r = 0; r < picture.size(); ++r)
        if (testing::rowRuns(g, r) != testing::rowRuns(picture, r)) return false;
    for (std::size_t c = 0; c < picture[0].size(); ++c)
        if (testing::columnRuns(g, c) != testing::columnRuns(picture, c)) return false;
    return true;
}

TEST(Truth, HandMadeCluesOfKnownAnswer) {
    const struct Case {
        const char* what;
        Picture picture;
        Verdict verdict;
        int differs;  // for multiple
    } cases[] = {
        {"one solution", {".#.", "###", ".#."}, Verdict::Unique, 0},
        {"two solutions differing in a 2 x 2 block",
         {"......", ".#....", "..#...", "......", "....##", "....##"},
         Verdict::Multiple,
         4},
        {"an empty board", {"....", "....", "...."}, Verdict::Unique, 0},
        // Rows 1 and 3 could trade cells 2 and 4, but column 2 would read 1 3 for 3 1.
        {"one solution though two rows could switch",
         {"..###", "..##.", "#.##.", "#..##", "..###"},
         Verdict::Unique,
         0},
        {"a full board", {"####", "####", "####"}, Verdict::Unique, 0},
        {"a 1 x N line", {"##.#...###"}, Verdict::Unique, 0},
        {"an N x 1 column with two runs", {"#", "#", ".", "#"}, Verdict::Unique, 0},
        {"a single cell", {"#"}, Verdict::Unique, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = solvePicture(c.picture);
        EXPECT_EQ(name(r.verdict), std::string(name(c.verdict)));
        ASSERT_FALSE(r.first.empty());
        EXPECT_TRUE(satisfies(r.first, c.picture)) << text(pictureOf(r.first, c.picture));
        if (c.verdict == Verdict::Unique) {
            EXPECT_EQ(pictureOf(r.first, c.picture), c.picture);
            EXPECT_TRUE(r.second.empty());
        } else {
            ASSERT_FALSE(r.second.empty());
            EXPECT_TRUE(satisfies(r.second, c.picture));
            EXPECT_EQ(differingCells(r.first, r.second), c.differs);
        }
    }
}

TEST(Truth, CluesWithoutASolution) {
    // Equal sums, every run fits its line: the full top row leaves column 1 a black cell.
    const std::int16_t rows[] = {2, 0}, columns[] = {2, 0};
    const Result r = findSolutions({2, 2, 1, 1, rows, columns});
    EXPECT_STREQ(name(r.verdict), "none");
    EXPECT_TRUE(r.first.empty());
    // Unequal sums, and a run longer than its line.
    const std::int16_t more[] = {2, 2}, fewer[] = {1, 1};
    EXPECT_STREQ(name(findSolutions({2, 2, 1, 1, more, fewer}).verdict), "none");
    const std::int16_t tooLong[] = {3}, one[] = {1, 1};
    EXPECT_STREQ(name(findSolutions({2, 1, 1, 1, tooLong, one}).verdict), "none");
}

// Against counting every grid, on small boards whose rows come from one picture and whose
// columns from another with as many black cells: mostly none, some unique or multiple.
TEST(Truth, SmallBoardsAgreeWithCountingEveryGrid) {
    std::mt19937 rng(7);
    int verdicts[4] = {};
    for (int k = 0; k < 300; ++k) {
        const int w = 2 + static_cast<int>(rng() % 3), h = 2 + static_cast<int>(rng() % 3);
        const Picture p = testing::randomPicture(rng, w, h, 0.5);
        Picture q = p;
        if (k % 3) {  // every third keeps the picture's own columns
            std::string cells;
            for (const std::string& row : p) cells += row;
            std::shuffle(cells.begin(), cells.end(), rng);
            for (int y = 0; y < h; ++y) q[y] = cells.substr(y * w, w);
        }
        const testing::PictureClues rows = testing::cluesFromPicture(p);
        const testing::PictureClues columns = testing::cluesFromPicture(q);
        int count = 0;
        Picture only;
        for (int m = 0; m < (1 << (w * h)) && count < 2; ++m) {
            Picture g(h, std::string(w, '.'));
            for (int i = 0; i < w * h; ++i)
                if (m >> i & 1) g[i / w][i % w] = '#';
            bool fits = true;
            for (int y = 0; y < h && fits; ++y)
                fits = testing::rowRuns(g, y) == testing::rowRuns(p, y);
            for (int x = 0; x < w && fits; ++x)
                fits = testing::columnRuns(g, x) == testing::columnRuns(q, x);
            if (fits && count++ == 0) only = g;
        }
        SCOPED_TRACE(text(p) + "columns of\n" + text(q));
        const Result r = findSolutions({w, h, rows.yokoSlots, columns.tateSlots,
                                        rows.yokoYouso.data(), columns.tateYouso.data()});
        ++verdicts[static_cast<int>(r.verdict)];
        EXPECT_STREQ(name(r.verdict), count == 0 ? "none" : count == 1 ? "unique" : "multiple");
        if (count == 1 && r.verdict == Verdict::Unique) {
            EXPECT_EQ(pictureOf(r.first, p), only);
        }
    }
    EXPECT_GT(verdicts[0] * verdicts[1] * verdicts[2], 0) << "each verdict met";
}

TEST(Truth, ABudgetThatRunsOutLeavesItUndecided) {
    // A diagonal of 12 cells in a 12 x 12 board: 12! solutions, permutation matrices.
    Picture p(12, std::string(12, '.'));
    for (int i = 0; i < 12; ++i) p[i][i] = '#';
    const Result loose = solvePicture(p);
    EXPECT_STREQ(name(loose.verdict), "multiple");
    const Result tight = solvePicture(p, {.nodes = 1});
    EXPECT_STREQ(name(tight.verdict), "undecided");
    const std::atomic<bool> stop{true};
    EXPECT_STREQ(name(solvePicture(p, {.stop = &stop}).verdict), "undecided");
}

// Lines with many equal placements: every row and column a single 1 (40! solutions), or
// two 1s. Probing every cell at every branch needs many times more trials than the board
// has cells before it meets a second solution; one round of probing, a solution and a
// rectangle of four switched cells next to it take a few times the cells.
TEST(Truth, BoardsOfManyEqualPlacementsAreSeenMultipleWithinTrialsOfTheirCells) {
    constexpr int n = 40;
    Picture one(n, std::string(n, '.')), two = one;
    for (int i = 0; i < n; ++i) {
        one[i][i] = '#';
        two[i][i] = two[i][(i + n / 2) % n] = '#';
    }
    for (const Picture& p : {one, two}) {
        const Result r = solvePicture(p, {.nodes = 4 * n * n});
        ASSERT_STREQ(name(r.verdict), "multiple") << text(p);
        EXPECT_TRUE(satisfies(r.first, p));
        EXPECT_TRUE(satisfies(r.second, p));
        EXPECT_GT(differingCells(r.first, r.second), 0);
    }
}

// The picture is always a solution: unique gives it back, multiple gives two grids that
// both satisfy every clue and differ, and none never happens.
TEST(Truth, RandomPicturesAreAmongTheSolutions) {
    std::mt19937 rng(20240514);
    const struct {
        int w, h;
        double density;
        int count;
    } sizes[] = {{1, 12, 0.5, 20},
                 {5, 5, 0.5, 150},
                 {8, 6, 0.4, 100},
                 {10, 10, 0.55, 60},
                 {15, 15, 0.6, 25},
                 {25, 20, 0.55, 8},
                 {40, 40, 0.6, 3},
                 // sparse: many single cells free to move, the second solution's source
                 {12, 12, 0.15, 60},
                 {20, 20, 0.12, 20}};
    int verdicts[4] = {};
    for (const auto& s : sizes)
        for (int k = 0; k < s.count; ++k) {
            const Picture p = testing::randomPicture(rng, s.w, s.h, s.density);
            SCOPED_TRACE(text(p));
            const Result r = solvePicture(p, {.ms = 20000});
            ++verdicts[static_cast<int>(r.verdict)];
            switch (r.verdict) {
                case Verdict::Unique:
                    EXPECT_EQ(pictureOf(r.first, p), p);
                    break;
                case Verdict::Multiple:
                    EXPECT_TRUE(satisfies(r.first, p));
                    EXPECT_TRUE(satisfies(r.second, p));
                    EXPECT_GT(differingCells(r.first, r.second), 0);
                    break;
                case Verdict::None:
                    ADD_FAILURE() << "a picture's clues have no solution";
                    break;
                case Verdict::Undecided:
                    break;
            }
        }
    // Both kinds must have been met, or the table above tests too little.
    EXPECT_GT(verdicts[static_cast<int>(Verdict::Unique)], 10);
    EXPECT_GT(verdicts[static_cast<int>(Verdict::Multiple)], 10);
}

// The line solver against every placement, on all short lines with every pattern of
// known cells: what it settles, how many placements fit and how many put each cell black.
TEST(TruthLine, AgreesWithEveryPlacementOnShortLines) {
    LineSolver solver(8, 4);
    std::uint8_t cells[8], out[8];
    double share[8];
    for (int n = 1; n <= 7; ++n) {
        int states = 1;
        for (int i = 0; i < n; ++i) states *= 3;
        for (int clueMask = 0; clueMask < (1 << n); ++clueMask) {
            // The runs of a picture of n cells: every clue list that fits.
            std::vector<int> runs = testing::runsWhere(n, [&](int i) { return clueMask >> i & 1; });
            if (runs.size() > 4) continue;
            for (int s = 0; s < states; s += 7) {
                int v = s;
                for (int i = 0; i < n; ++i, v /= 3) cells[i] = static_cast<std::uint8_t>(v % 3);
                // Brute force: the union of the lines with these runs that keep the cells.
                bool any = false;
                bool canBlack[8] = {}, canWhite[8] = {};
                int placements = 0, blackIn[8] = {};
                for (int m = 0; m < (1 << n); ++m) {
                    if (testing::runsWhere(n, [&](int i) { return m >> i & 1; }) != runs) continue;
                    bool keeps = true;
                    for (int i = 0; i < n; ++i)
                        if ((cells[i] == kBlack && !(m >> i & 1)) ||
                            (cells[i] == kWhite && (m >> i & 1)))
                            keeps = false;
                    if (!keeps) continue;
                    any = true;
                    ++placements;
                    for (int i = 0; i < n; ++i) {
                        (m >> i & 1 ? canBlack : canWhite)[i] = true;
                        blackIn[i] += m >> i & 1;
                    }
                }
                ASSERT_EQ(solver.count(cells, n, runs.data(), static_cast<int>(runs.size()), share),
                          placements)
                    << "n " << n << " clues " << clueMask << " cells " << s;
                for (int i = 0; i < n && placements; ++i)
                    ASSERT_NEAR(share[i], static_cast<double>(blackIn[i]) / placements, 1e-9)
                        << "n " << n << " clues " << clueMask << " cells " << s << " at " << i;
                const bool ok =
                    solver.solve(cells, n, runs.data(), static_cast<int>(runs.size()), out);
                ASSERT_EQ(ok, any) << "n " << n << " clues " << clueMask << " cells " << s;
                if (!ok) continue;
                for (int i = 0; i < n; ++i) {
                    const std::uint8_t want = canBlack[i] && canWhite[i] ? kOpen
                                              : canBlack[i]              ? kBlack
                                                                         : kWhite;
                    ASSERT_EQ(out[i], want)
                        << "n " << n << " clues " << clueMask << " cells " << s << " at " << i;
                }
            }
        }
    }
}

// The packed form, word operations up to 127 cells and solve beyond, against solve on
// random lines: known cells of a picture's line, some of them flipped so that many lines
// have no placement, at the word boundaries and the lengths around the mask widths.
TEST(TruthLine, ThePackedFormSettlesWhatSolveSettles) {
    LineSolver solver(150, 76);
    std::mt19937 random(7);
    int contradictions = 0;
    for (const int n : {1, 2, 3, 5, 8, 13, 31, 32, 33, 47, 62, 63, 64, 65, 96, 127, 128, 150}) {
        for (int round = 0; round < 1500; ++round) {
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            const double density = unit(random), known = unit(random), flips = unit(random) * 0.1;
            std::vector<bool> picture(n);
            for (int i = 0; i < n; ++i) picture[i] = unit(random) < density;
            const std::vector<int> runs = testing::runsWhere(n, [&](int i) { return picture[i]; });
            std::vector<std::uint8_t> cells(n, kOpen), out(n);
            std::uint64_t key[5] = {}, packed[5] = {};
            for (int i = 0; i < n; ++i) {
                if (unit(random) >= known) continue;
                const bool black = picture[i] != (unit(random) < flips);
                cells[i] = black ? kBlack : kWhite;
                key[i >> 5] |= std::uint64_t{cells[i]} << ((i & 31) * 2);
            }
            const int k = static_cast<int>(runs.size());
            const bool ok = solver.solve(cells.data(), n, runs.data(), k, out.data());
            ASSERT_EQ(solver.solvePacked(key, n, runs.data(), k, packed), ok)
                << "n " << n << " round " << round;
            contradictions += ok ? 0 : 1;
            if (!ok) continue;
            for (int i = 0; i < n; ++i)
                ASSERT_EQ((packed[i >> 5] >> ((i & 31) * 2)) & 3, out[i])
                    << "n " << n << " round " << round << " at " << i;
            for (int i = n; i < 160; ++i) ASSERT_EQ((packed[i >> 5] >> ((i & 31) * 2)) & 3, 0u);
        }
    }
    EXPECT_GT(contradictions, 1000);
}

TEST(TruthLine, TheCacheGivesBackWhatWasStoredForTheSameLineOnly) {
    LineCache cache(5, 4);
    const std::uint8_t cells[5] = {kOpen, kBlack, kOpen, kOpen, kWhite};
    const std::uint8_t settled[5] = {kBlack, kBlack, kWhite, kOpen, kWhite};
    std::uint8_t out[5] = {};
    EXPECT_EQ(cache.find(3, cells, 5, out), -1);
    cache.store(true, settled, 5);
    EXPECT_EQ(cache.find(3, cells, 5, out), 1);
    EXPECT_TRUE(std::equal(out, out + 5, settled));
    EXPECT_EQ(cache.find(4, cells, 5, out), -1) << "another line with the same cells";
    cache.store(false, settled, 5);
    EXPECT_EQ(cache.find(4, cells, 5, out), 0);
}

// The table doubles as it fills; whatever it still holds after that must be what was
// stored for that very line and cells.
TEST(TruthLine, AGrowingCacheNeverGivesBackAnotherLinesResult) {
    LineCache cache(6, 2, 64);
    auto cellsOf = [](int k, std::uint8_t* cells) {
        for (int i = 0; i < 6; ++i, k /= 3) cells[i] = static_cast<std::uint8_t>(k % 3);
    };
    std::uint8_t cells[6], out[6];
    for (int k = 0; k < 300; ++k) {
        cellsOf(k, cells);
        ASSERT_NE(cache.find(k % 5, cells, 6, out), 1) << "nothing stored yet for " << k;
        std::uint8_t settled[6];
        cellsOf(728 - k, settled);
        cache.store(k % 7 != 0, settled, 6);
    }
    EXPECT_LE(cache.bytes(), 64 * LineCache::entryBytes(6));
    int held = 0;
    for (int k = 0; k < 300; ++k) {
        cellsOf(k, cells);
        const int known = cache.find(k % 5, cells, 6, out);
        if (known < 0) continue;
        ++held;
        ASSERT_EQ(known, k % 7 != 0 ? 1 : 0) << k;
        std::uint8_t settled[6];
        cellsOf(728 - k, settled);
        if (known == 1) {
            ASSERT_TRUE(std::equal(out, out + 6, settled)) << k;
        }
    }
    EXPECT_GT(held, 8) << "the table grew past its first two entries";
}

}  // namespace
}  // namespace kvor::engine::truth
