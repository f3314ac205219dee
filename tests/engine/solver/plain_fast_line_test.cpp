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
    b.blockGrid = cells;
    b.registerAll();
    std::string trace;
    for (int k = 0; k < calls; ++k) {
        b.changedFlag = 0;
        technique();
        trace += lineText(b.row(0)) + (b.yokoDone[0] ? " settled" : "") +
                 (b.changedFlag ? " changed" : "") + (b.contradictionFlag ? " contradiction" : "") +
                 ";";
    }
    return trace;
}

struct Technique {
    const char* name;
    void (*run)();
};

void PrintTo(const Technique& t, std::ostream* os) { *os << t.name; }

class PlainAndFastLines : public ::testing::TestWithParam<Technique> {};

TEST_P(PlainAndFastLines, EveryShortRowDecidesTheSame) {
    engine::resetState();
    const Technique technique = GetParam();
    long long changedRows = 0;
    for (int n = 2; n <= 6; ++n) {
        int contents = 1;
        for (int i = 0; i < n; ++i) contents *= 3;
        for (const std::vector<int>& clues : clueLists(n + 1)) {
            for (int code = 0; code < contents; ++code) {
                std::vector<BlockState> cells(n);
                for (int i = 0, c = code; i < n; ++i, c /= 3)
                    cells[i] = static_cast<BlockState>(c % 3 - 1);
                const std::string plain = afterCalls(technique.run, clues, cells, true, 2);
                const std::string fast = afterCalls(technique.run, clues, cells, false, 2);
                ASSERT_EQ(fast, plain) << technique.name << " on " << lineText(cells) << " clues "
                                       << ::testing::PrintToString(clues);
                changedRows += plain.find("changed") != std::string::npos;
            }
        }
    }
    engine::setPlainSolver(false);
    EXPECT_GT(changedRows, 1000) << "the rows must give the technique something to decide";
}

INSTANTIATE_TEST_SUITE_P(
    Techniques, PlainAndFastLines,
    ::testing::Values(Technique{"MoreHalf", MoreHalf}, Technique{"cYousoSu", cYousoSu},
                      Technique{"cHashiKara", cHashiKara}, Technique{"cTwoYou", cTwoYou},
                      Technique{"cMaxElement", cMaxElement}, Technique{"cMinElement", cMinElement},
                      Technique{"cNoMid", cNoMid}, Technique{"cMoreMoreHalf", cMoreMoreHalf}),
    [](const ::testing::TestParamInfo<Technique>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvor::testing
