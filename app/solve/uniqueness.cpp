#include "app/solve/uniqueness.h"

#include "app/solve/solve_run.h"

namespace kvor::solve {

// The test is the computer run with the test's settings: strict, no clue area, no count,
// no seeded cell, and the caller's counters.
struct UniquenessTest::Impl {
    Impl(const ClueSet& clues, int cellPitch, std::int32_t* crossFlag, SearchCounters& counters,
         UniquenessHooks hooks)
        : run(clues,
              {.strict = true,
               .withClueArea = 0,
               .cellPitch = cellPitch,
               .crossFlag = crossFlag,
               .counters = &counters,
               .countHairi = false,
               .seedKnownCell = false},
              hooksOf(std::move(hooks))) {}

    static RunHooks hooksOf(UniquenessHooks h) {
        RunHooks r;
        r.pump = std::move(h.pump);
        r.stopRequested = std::move(h.stopRequested);
        r.boardShown = std::move(h.boardShown);
        r.onTrial = std::move(h.onTrial);
        return r;
    }

    SolveRun run;
};

UniquenessTest::UniquenessTest(const ClueSet& clues, int cellPitch, std::int32_t* crossFlag,
                               SearchCounters& counters, UniquenessHooks hooks)
    : impl_(std::make_unique<Impl>(clues, cellPitch, crossFlag, counters, std::move(hooks))) {}

UniquenessTest::~UniquenessTest() = default;

UniqueEnd UniquenessTest::run() {
    switch (impl_->run.run()) {
        case RunEnd::Solved:
            return UniqueEnd::Unique;
        case RunEnd::Stopped:
            return UniqueEnd::Stopped;
        case RunEnd::Accepted:  // never strict: no trial is taken as the solution
        case RunEnd::Unsolvable:
            break;
    }
    return UniqueEnd::NotValid;
}

const SolveArrays& UniquenessTest::arrays() const { return impl_->run.arrays(); }

void UniquenessTest::registerWithEngine() { impl_->run.registerWithEngine(); }

}  // namespace kvor::solve
