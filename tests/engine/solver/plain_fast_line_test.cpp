// Every technique, on every row of up to six cells with every clue list that fits (and a
// few that do not): the fast form decides exactly what the plain form decides, called once
// and called again on what the first call left (where the fast form may skip the row).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/kvordll.h"
#include "engine/solver/plain.h"
#include "engine/state.h"
#include "tests/engine/solver/board.h"

namespace kvor::testing {
namespace {

// Clue lists whose runs and gaps need at most `room` cells.
std::vector<std::vector<int>> clueLists(int room) {
    std::vector<std::vector<int>> out;
    std::vector<int> clues;
    std::function<void(int)> grow = [&](int used) {
        if (!clues.empty()) out.push_back(clues);
        for (int len = 1; used + len + (clues.empty() ? 0 : 1) <= room; ++len) {
            clues.push_back(len);
            grow(used + len + (clues.size() > 1 ? 1 : 0));
            clues.pop_back();
        }
    };
    grow(0);
    return out;
}

// The row after `calls` calls of the technique, with its settled flag and the run flags.
std::string afterCalls(void (*technique)(), const std::vector<int>& clues,
                       const std::vector<BlockState>& cells, bool plain, int calls) {
    engine::setPlainSolver(plain);
    const int n = static_cast<int>(cells.size());
    Board b(n, 1, static_cast<int>(clues.size()), 1);
    b.setRowClues(0, clues);
    std::fill(b.tateDone.begin(), b.tateDone.end(), -1);  // only the row is open
    b.grid = cells;
    b.registerAll();
    std::string trace;
    for (int k = 0; k < calls; ++k) {
        b.changed = 0;
        technique();
        trace += lineText(b.row(0)) + (b.yokoDone[0] ? " settled" : "") +
                 (b.changed ? " changed" : "") + (b.contradiction ? " contradiction" : "") + ";";
    }
    return trace;
}

TEST(PlainAndFastLines, EveryShortRowDecidesTheSame) {
    engine::resetState();
    const std::pair<const char*, void (*)()> techniques[] = {
        {"MoreHalf", MoreHalf},       {"cYousoSu", cYousoSu},       {"cHashiKara", cHashiKara},
        {"cTwoYou", cTwoYou},         {"cMaxElement", cMaxElement}, {"cMinElement", cMinElement},
        {"cNoMid", cNoMid},           {"cMoreMoreHalf", cMoreMoreHalf},
    };
    long long changedRows = 0;
    for (int n = 2; n <= 6; ++n) {
        int contents = 1;
        for (int i = 0; i < n; ++i) contents *= 3;
        for (const std::vector<int>& clues : clueLists(n + 1)) {
            for (int code = 0; code < contents; ++code) {
                std::vector<BlockState> cells(n);
                for (int i = 0, c = code; i < n; ++i, c /= 3)
                    cells[i] = static_cast<BlockState>(c % 3 - 1);
                for (const auto& [name, technique] : techniques) {
                    const std::string plain = afterCalls(technique, clues, cells, true, 2);
                    const std::string fast = afterCalls(technique, clues, cells, false, 2);
                    ASSERT_EQ(fast, plain) << name << " on " << lineText(cells) << " clues "
                                           << ::testing::PrintToString(clues);
                    changedRows += plain.find("changed") != std::string::npos;
                }
            }
        }
    }
    engine::setPlainSolver(false);
    EXPECT_GT(changedRows, 10000) << "the rows must give the techniques something to decide";
}

}  // namespace
}  // namespace kvor::testing
