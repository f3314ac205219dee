#include "app/solve/search.h"

#include <gtest/gtest.h>

#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/app/solve/pictures.h"
#include "tests/support/scripted.h"

namespace kvor::solve {
namespace {

// A search of its own on a board of its own, with counters the caller keeps (as a
// uniqueness test beside the computer run would): it takes up the black scan order where
// the caller left it and leaves the order it reached there.
TEST(Search, TakesUpTheScanOrderItsCallerKept) {
    struct Case {
        int orderBefore;
        int x, y;  // the first black trial of the next order
    } cases[] = {
        {1, 1, 1},  // order 2: rows from the bottom, from the right
        {2, 0, 1},  // order 3: columns from the left, from the bottom
        {7, 0, 0},  // order 1: rows from the top, from the left
    };
    for (const Case& c : cases) {
        engine::resetState();
        testing::Scripted platform;
        const ClueSet clues = cluesOf({"#.", ".#"});  // two solutions: nothing is proved
        SolveArrays a;
        a.reshape({.width = 2, .height = 2});
        a.setClues(clues.yokoYouso, clues.tateYouso);
        a.registerWithEngine();
        ZeroInit();
        engine::techniquePass();

        SearchCounters counters{.blackScanOrder = c.orderBefore};
        std::vector<std::pair<int, int>> tried;
        ContradictionSearch search(
            a, counters, {.strict = false, .onTrial = [&](int x, int y, std::int16_t, bool) {
                              tried.emplace_back(x, y);
                          }});
        EXPECT_EQ(search.run(), SearchEnd::Accepted) << c.orderBefore;
        ASSERT_EQ(tried.size(), 1u) << c.orderBefore;
        EXPECT_EQ(tried[0], std::make_pair(c.x, c.y)) << c.orderBefore;
        EXPECT_EQ(counters.blackScanOrder, c.orderBefore % 7 + 1);
        EXPECT_EQ(&search.counters(), &counters);
    }
}

}  // namespace
}  // namespace kvor::solve
