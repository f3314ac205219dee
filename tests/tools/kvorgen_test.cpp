// kvorgen --unique as a user runs it: the files it writes are what it promises.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/files/puzzle_file.h"
#include "app/generate/generator.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/rating.h"

namespace kvor {
namespace {

// Runs the generator through the shell and returns its exit status, or -1 when it did not end by
// itself. Standard error is dropped, so the tests judge by the status and by the files left in the
// folder given with --out.
int kvorgen(const std::string& args) {
    const int rc = std::system((std::string(KVORGEN_PATH) + " " + args + " 2>/dev/null").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(KvorgenUnique, WritesTheCountAskedOfUniquePuzzlesTheRulesSolveInTheLevels) {
    testing::TempDir dir;
    ASSERT_EQ(
        kvorgen("--unique --level 1.2..1.6 --size 15x10 --count 4 --seed 7 --out " + dir.path()),
        0);
    int files = 0;
    // Every entry must load as a puzzle, so a stray file in the folder fails the test as surely as
    // a wrong count does.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        const files::LoadResult loaded = files::readPuzzleFile(e.path().string());
        ASSERT_TRUE(loaded.ok()) << e.path();
        const files::Puzzle& p = loaded.puzzle;
        EXPECT_EQ(p.width, 15);
        EXPECT_EQ(p.height, 10);
        const testing::Rating r = testing::rate(p);
        EXPECT_TRUE(r.unique);
        EXPECT_TRUE(r.solved);
        // Levels are compared in whole tenths, 1.2 being 12 and 1.6 being 16, which keeps rounding
        // out of the limits.
        EXPECT_GE(r.levelTenths, 12) << r.level;
        EXPECT_LE(r.levelTenths, 16) << r.level;
    }
    EXPECT_EQ(files, 4);
}

// The creation window's "自動作成" of a seed is kvorgen's first puzzle of that seed with the
// difficulty's ranges.
TEST(KvorgenUnique, TheProvedCellsRangeGivesTheCreationWindowsPuzzle) {
    testing::TempDir dir;
    // The size and the seed must be those of the command line below, or the two generators would
    // not be making the same puzzle.
    const gen::Request rq = gen::difficultyRequest(gen::Difficulty::Medium, 15, 10, 7);
    // The request counts levels in tenths and the option wants a decimal: 12 becomes "1.2".
    const std::string range =
        std::to_string(rq.levels.lo / 10) + "." + std::to_string(rq.levels.lo % 10) + ".." +
        std::to_string(rq.levels.hi / 10) + "." + std::to_string(rq.levels.hi % 10);
    ASSERT_EQ(kvorgen("--unique --level " + range + " --proved 1..5 --size 15x10 --count 2 " +
                      "--seed 7 --out " + dir.path()),
              0);
    for (const char* name : {"/15x10-001.kvr", "/15x10-002.kvr"}) {
        const files::LoadResult loaded = files::readPuzzleFile(dir.path() + name);
        ASSERT_TRUE(loaded.ok()) << name;
        const testing::Rating r = testing::rate(loaded.puzzle);
        EXPECT_TRUE(r.unique && r.solved);
        EXPECT_GE(r.proved, 1) << name;
        EXPECT_LE(r.proved, 5) << name;
    }
    const files::LoadResult first = files::readPuzzleFile(dir.path() + "/15x10-001.kvr");
    // The cast to the base class compares the clues alone, leaving out what a Puzzle holds besides
    // them.
    EXPECT_EQ(static_cast<const ClueSet&>(first.puzzle),
              static_cast<const ClueSet&>(gen::generateOne(rq)->puzzle));
}

TEST(KvorgenUnique, RefusesWhatItCannotMeanAndSaysWhenTooFewExist) {
    testing::TempDir dir;
    // These are ranges that run backwards, a size with one number, a count of zero, a level that
    // is no number, a width over 180 and a --proved that is no range.
    for (const char* args :
         {"--level 2..1 --size 10x10 --count 1", "--level 1..2 --size 10 --count 1",
          "--level 1..2 --size 10x10 --count 0", "--level a..2 --size 5x5 --count 1",
          "--level 1..2 --size 181x5 --count 1", "--level 1..2 --size 5x5 --count 1 --proved 3..1",
          "--level 1..2 --size 5x5 --count 1 --proved 1"})
        EXPECT_EQ(kvorgen(std::string("--unique ") + args + " --out " + dir.path()), 2) << args;
    // A 5 x 5 puzzle never reaches level 9.
    EXPECT_EQ(kvorgen("--unique --level 9..10 --size 5x5 --count 1 --out " + dir.path()), 1);
    // Neither the refused commands nor the search that found nothing may leave a file behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace kvor
