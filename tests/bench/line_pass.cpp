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
    std::bernoulli_distribution black(density);
    std::vector<std::vector<bool>> picture(side, std::vector<bool>(side));
    for (auto& row : picture)
        for (int c = 0; c < side; ++c) row[c] = black(rng);
    return Board::fromPicture(picture);
}

void FirstPass(benchmark::State& st) {
    kvor::engine::resetState();
    kvor::engine::setPlainSolver(st.range(1) != 0);
    Board b = randomBoard(static_cast<int>(st.range(0)), 0.7, 17);
    b.registerAll();
    ZeroInit();
    const auto grid = b.grid;
    const auto yokoDone = b.yokoDone;
    const auto tateDone = b.tateDone;
    long decided = 0;
    for (auto _ : st) {
        std::copy(grid.begin(), grid.end(), b.grid.begin());
        std::copy(yokoDone.begin(), yokoDone.end(), b.yokoDone.begin());
        std::copy(tateDone.begin(), tateDone.end(), b.tateDone.begin());
        b.changed = 0;
        kvor::testing::techniquePass();
        benchmark::DoNotOptimize(b.grid.data());
    }
    for (auto v : b.grid) decided += v != 0;
    st.counters["decided%"] = 100.0 * decided / b.grid.size();
}

void StalledPass(benchmark::State& st) {
    kvor::engine::resetState();
    kvor::engine::setPlainSolver(st.range(1) != 0);
    Board b = randomBoard(static_cast<int>(st.range(0)), 0.5, 29);
    b.registerAll();
    ZeroInit();
    kvor::testing::solveByPasses(b);
    long decided = 0;
    for (auto v : b.grid) decided += v != 0;
    st.counters["decided%"] = 100.0 * decided / b.grid.size();
    for (auto _ : st) {
        b.changed = 0;
        kvor::testing::techniquePass();
        benchmark::DoNotOptimize(b.grid.data());
    }
    if (b.changed || b.contradiction) st.SkipWithError("the stalled pass changed the grid");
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
