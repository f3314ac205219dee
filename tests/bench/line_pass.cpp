// One full pass of the eight techniques over square boards of random pictures.
//
// FirstPass: from the empty grid after ZeroInit (the grid is put back before each pass,
// a copy of a few kilobytes). StalledPass: on the grid where passes stopped deciding
// anything, the state the contradiction search works from.
#include <random>

#include <benchmark/benchmark.h>

#include "engine/kvordll.h"
#include "engine/solver/plain.h"
#include "engine/state.h"
#include "tests/engine/solver/board.h"

namespace {

using kvor::testing::Board;

Board randomBoard(int side, double density, unsigned seed) {
    std::mt19937 rng(seed);
    return Board::fromPicture(kvor::testing::randomPicture(rng, side, side, density));
}

void FirstPass(benchmark::State& st) {
    kvor::engine::resetState();
    kvor::engine::setPlainSolver(st.range(1) != 0);
    Board b = randomBoard(static_cast<int>(st.range(0)), 0.7, 17);
    b.registerAll();
    ZeroInit();
    const auto grid = b.blockGrid;
    const auto yokoDone = b.yokoDone;
    const auto tateDone = b.tateDone;
    long decided = 0;
    for (auto _ : st) {
        std::copy(grid.begin(), grid.end(), b.blockGrid.begin());
        std::copy(yokoDone.begin(), yokoDone.end(), b.yokoDone.begin());
        std::copy(tateDone.begin(), tateDone.end(), b.tateDone.begin());
        b.changedFlag = 0;
        kvor::engine::techniquePass();
        benchmark::DoNotOptimize(b.blockGrid.data());
    }
    for (auto v : b.blockGrid) decided += v != 0;
    st.counters["decided%"] = 100.0 * decided / b.blockGrid.size();
}

void StalledPass(benchmark::State& st) {
    kvor::engine::resetState();
    kvor::engine::setPlainSolver(st.range(1) != 0);
    Board b = randomBoard(static_cast<int>(st.range(0)), 0.5, 29);
    b.registerAll();
    ZeroInit();
    kvor::testing::solveByPasses(b);
    long decided = 0;
    for (auto v : b.blockGrid) decided += v != 0;
    st.counters["decided%"] = 100.0 * decided / b.blockGrid.size();
    for (auto _ : st) {
        b.changedFlag = 0;
        kvor::engine::techniquePass();
        benchmark::DoNotOptimize(b.blockGrid.data());
    }
    if (b.changedFlag || b.contradictionFlag) st.SkipWithError("the stalled pass changed the grid");
}

}  // namespace

BENCHMARK(FirstPass)
    ->ArgNames({"side", "plain"})
    ->ArgsProduct({{25, 50, 100}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StalledPass)
    ->ArgNames({"side", "plain"})
    ->ArgsProduct({{25, 50, 100}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
