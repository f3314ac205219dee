// The generator as kvorgen and the creation window use it: what it keeps is unique by the
// creation window's own test and by the independent judges, at the difficulty asked for,
// and a stop ends it at once.
#include "app/generate/generator.h"

#include <gtest/gtest.h>

#include <string>

#include "app/solve/uniqueness.h"
#include "tests/tools/rating.h"

namespace kvor::gen {
namespace {

struct Case {
    Difficulty difficulty;
    int width, height;
    std::uint32_t seed;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << static_cast<int>(c.difficulty) << " " << c.width << "x" << c.height << " seed "
        << c.seed;
}

class GeneratedPuzzle : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratedPuzzle, IsUniqueByTheWindowsTestAndAtTheDifficultyAsked) {
    const Case& c = GetParam();
    const Request rq = difficultyRequest(c.difficulty, c.width, c.height, c.seed);
    GenerateEnd end = GenerateEnd::Exhausted;
    const std::optional<Generated> g = generateOne(rq, {}, &end);
    ASSERT_TRUE(g) << static_cast<int>(end);
    EXPECT_EQ(end, GenerateEnd::Done);
    ASSERT_EQ(g->picture.size(), static_cast<std::size_t>(c.width) * c.height);
    // The clues are the picture's.
    EXPECT_EQ(static_cast<const ClueSet&>(g->puzzle),
              static_cast<const ClueSet&>(puzzleOf(c.width, c.height, g->picture)));

    // The creation window's test, with counters fresh and with counters another test left.
    solve::SearchCounters counters = solve::freshUniquenessCounters();
    for (int run = 0; run < 2; ++run) {
        solve::UniquenessTest test(g->puzzle, 20, nullptr, counters, {});
        EXPECT_EQ(test.run(), solve::UniqueEnd::Unique) << "run " << run;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(test.arrays().blockGrid[x + y * c.width] == engine::Black,
                          g->picture[x + y * c.width])
                    << x << "," << y;
    }

    const testing::Rating r = testing::rate(g->puzzle);
    EXPECT_TRUE(r.unique);
    ASSERT_TRUE(r.solved);
    EXPECT_TRUE(provedRange(c.difficulty).contains(r.proved)) << r.proved;
    EXPECT_GE(r.levelTenths, rq.levels.lo) << r.level;
    EXPECT_LE(r.levelTenths, rq.levels.hi) << r.level;
    EXPECT_EQ(r.proved, g->grade.proved);

    // The same seed, the same puzzle.
    const std::optional<Generated> again = generateOne(rq);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->picture, g->picture);
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (Difficulty d : kDifficulties)
        for (auto [w, h] : {std::pair{10, 10}, {15, 20}, {20, 20}, {25, 15}})
            for (std::uint32_t seed : {1u, 2u, 3u}) out.push_back({d, w, h, seed});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& i) {
    static const char* const kNames[] = {"Easy", "Medium", "Hard"};
    return std::string(kNames[static_cast<int>(i.param.difficulty)]) + "_" +
           std::to_string(i.param.width) + "x" + std::to_string(i.param.height) + "_seed" +
           std::to_string(i.param.seed);
}

INSTANTIATE_TEST_SUITE_P(SeedsAndSizes, GeneratedPuzzle, ::testing::ValuesIn(cases()), caseName);

// A stop read before a candidate, or inside a candidate's solve, ends the generation there:
// no candidate is graded after it and nothing is handed back.
TEST(Generator, AStopEndsItBetweenCandidatesAndInsideASolve) {
    std::atomic<bool> stop{false};
    GenerateHooks hooks;
    hooks.grade.stop = &stop;
    int tried = 0;
    hooks.tried = [&](int) {
        // After the third candidate, between candidates.
        if (++tried == 3) stop = true;
    };
    const Request hard = difficultyRequest(Difficulty::Hard, 30, 30, 5);
    GenerateEnd end = GenerateEnd::Done;
    EXPECT_FALSE(generateOne(hard, hooks, &end));
    EXPECT_EQ(end, GenerateEnd::Stopped);
    EXPECT_EQ(tried, 3);

    // From the pump the contradiction search calls (a candidate's second pump; its first
    // comes before it): that candidate is not finished.
    stop = false;
    int pumps = 0, triedAfterStop = 0, pumpsAfterStop = 0;
    hooks.tried = [&](int) {
        if (stop) ++triedAfterStop;
        pumps = 0;
    };
    hooks.grade.pump = [&] {
        if (stop) ++pumpsAfterStop;
        if (++pumps == 2) stop = true;
    };
    EXPECT_FALSE(generateOne(hard, hooks, &end));
    EXPECT_EQ(end, GenerateEnd::Stopped);
    EXPECT_TRUE(stop);
    EXPECT_EQ(triedAfterStop, 0);
    EXPECT_EQ(pumpsAfterStop, 0);
}

// kvorgen's count: several from one seed, none twice; what the window asks of the range
// alone would be the first.
TEST(Generator, GivesSeveralDifferentPuzzlesFromOneSeedInOrder) {
    const Request rq = difficultyRequest(Difficulty::Medium, 15, 15, 11);
    std::vector<Generated> kept;
    EXPECT_EQ(generate(rq,
                       [&](Generated&& g) {
                           kept.push_back(std::move(g));
                           return kept.size() < 3;
                       }),
              GenerateEnd::Done);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_LT(kept[0].attempt, kept[1].attempt);
    EXPECT_LT(kept[1].attempt, kept[2].attempt);
    EXPECT_NE(kept[0].picture, kept[1].picture);
    EXPECT_NE(kept[1].picture, kept[2].picture);
    EXPECT_EQ(generateOne(rq)->picture, kept[0].picture);
}

TEST(Generator, RunsOutOfAttemptsWhereTheRangeHoldsNothing) {
    Request rq = difficultyRequest(Difficulty::Easy, 5, 5, 1);
    rq.levels = {90, 100};  // a 5 x 5 puzzle without proved cells stays below 2.5
    rq.attempts = 300;
    int tried = 0;
    GenerateEnd end = GenerateEnd::Done;
    EXPECT_FALSE(generateOne(rq, {.grade = {}, .tried = [&](int) { ++tried; }}, &end));
    EXPECT_EQ(end, GenerateEnd::Exhausted);
    EXPECT_GT(tried, 0);
    EXPECT_LE(tried, 300);
}

// The levels each difficulty can give: from every cell black to a single black cell, the
// proved cells counted up to where the level stops growing, capped at 10.
TEST(Generator, TheDifficultiesLevelsFollowTheReportsFormula) {
    struct Row {
        Difficulty d;
        int w, h, lo, hi;
    } rows[] = {
        {Difficulty::Easy, 20, 20, 5, 30},     // (200 + 0 + 0) / 400 .. (200 + 997.5) / 400
        {Difficulty::Medium, 20, 20, 7, 40},   // b = 40 .. 200
        {Difficulty::Hard, 20, 20, 17, 85},    // b = 240 .. 1100
        {Difficulty::Easy, 10, 10, 1, 26},     // a = 50
        {Difficulty::Easy, 100, 100, 50, 75},  // a capped at 2000
        {Difficulty::Hard, 100, 100, 62, 100}  // capped at 10
    };
    for (const Row& r : rows) {
        const LevelRange l = levelRange(r.d, r.w, r.h);
        EXPECT_EQ(l.lo, r.lo) << static_cast<int>(r.d) << " " << r.w;
        EXPECT_EQ(l.hi, r.hi) << static_cast<int>(r.d) << " " << r.w;
    }
    EXPECT_EQ(provedRange(Difficulty::Easy).hi, 0);
    EXPECT_EQ(provedRange(Difficulty::Medium).lo, 1);
    EXPECT_EQ(provedRange(Difficulty::Hard).lo, provedRange(Difficulty::Medium).hi + 1);
}

}  // namespace
}  // namespace kvor::gen
