// The generator as the creation window runs it: one puzzle of each difficulty at 10 x 10,
// 20 x 20 and 30 x 30, a new seed each repetition. The median and the worst repetition are
// the figures that matter (a user waits for one puzzle, not for the mean).
//
//   bench_generator --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
#include <algorithm>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/generate/generator.h"

namespace {

using kvor::gen::Difficulty;

void Generate(benchmark::State& st) {
    const auto d = static_cast<Difficulty>(st.range(0));
    const int side = static_cast<int>(st.range(1));
    // Every repetition and size its own seeds, the same from run to run.
    static std::uint32_t seed = 0;
    long attempts = 0, found = 0;
    for (auto _ : st) {
        const std::optional<kvor::gen::Generated> g =
            kvor::gen::generateOne(kvor::gen::difficultyRequest(d, side, side, ++seed));
        if (g) {
            ++found;
            attempts += g->attempt + 1;
        }
    }
    st.counters["candidates"] = found ? static_cast<double>(attempts) / found : 0;
    st.counters["found"] = static_cast<double>(found);
}

BENCHMARK(Generate)
    ->ArgNames({"difficulty", "side"})
    ->ArgsProduct({{0, 1, 2}, {10, 20, 30}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    });

}  // namespace

BENCHMARK_MAIN();
