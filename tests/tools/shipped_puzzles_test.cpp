// The puzzles that come with the program, as the build wrote them for the program and the
// install: each group's members are all there, each has one solution by the complete solver
// that the rules reach, at a level inside its group's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "app/files/group_file.h"
#include "app/files/puzzle_file.h"
#include "tests/tools/rating.h"
#include "tools/kvorgen/puzzle_set.h"

namespace kvor {
namespace {

namespace fs = std::filesystem;

TEST(ShippedPuzzles, EachIsUniqueAndReachedByTheRulesAtALevelOfItsGroup) {
    const fs::path folder = KVOR_PUZZLES_DIR;
    std::set<std::string> expectedFiles;
    int total = 0, smallest = kvor::files::kMaxSide, largest = 0;
    for (const gen::GroupPlan& plan : gen::kPuzzleSet) {
        const std::string groupPath = (folder / (std::string(plan.name) + ".kgr")).string();
        SCOPED_TRACE(groupPath);
        const files::LoadResult opened = files::readPuzzleFile(groupPath);
        ASSERT_TRUE(opened.ok() && opened.group) << opened.details();
        EXPECT_EQ(opened.group->currentNumber, 1);
        expectedFiles.insert(fs::path(groupPath).filename().string());
        for (int k = 1; k <= opened.group->highestNumber; ++k) {
            const std::string path = files::memberPath(*opened.group, k);
            SCOPED_TRACE(path);
            expectedFiles.insert(fs::path(path).filename().string());
            const files::LoadResult loaded = files::readPuzzleFile(path);
            ASSERT_TRUE(loaded.ok()) << loaded.details();
            const files::Puzzle& p = loaded.puzzle;
            EXPECT_FALSE(p.titleComment.empty());
            const int side = std::max(p.width, p.height);
            EXPECT_GE(side, plan.minSide);
            EXPECT_LE(side, plan.maxSide);
            smallest = std::min(smallest, std::min(p.width, p.height));
            largest = std::max(largest, side);
            ++total;

            const testing::Rating r = testing::rate(p);
            EXPECT_TRUE(r.unique);
            ASSERT_TRUE(r.solved);
            EXPECT_GE(r.levelTenths, plan.levelLo) << "Level " << r.level;
            EXPECT_LE(r.levelTenths, plan.levelHi) << "Level " << r.level;
        }
    }
    // Nothing else is shipped, and the set spans the sizes a newcomer starts with.
    std::set<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        files.insert(e.path().filename().string());
    EXPECT_EQ(files, expectedFiles);
    EXPECT_GE(total, 60);
    EXPECT_EQ(smallest, 5);
    EXPECT_EQ(largest, 50);
}

}  // namespace
}  // namespace kvor
