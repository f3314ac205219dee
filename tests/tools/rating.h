// What a puzzle is by the program's own judges, apart from the generator's code: whether
// the complete solver finds exactly one solution, whether the computer run ("Double" on)
// ends solved, and then the level and the count of proved cells its report prints.
#pragma once

#include <cmath>
#include <string>

#include "app/files/puzzle.h"
#include "app/solve/report.h"
#include "app/solve/solve_run.h"
#include "engine/truth/truth.h"

namespace kvor::testing {

struct Rating {
    bool unique = false;
    bool solved = false;
    std::string level;  // as the report prints it
    long levelTenths = -1;
    int proved = 0;  // cells proved by contradiction, as the report counts them
};

inline Rating rate(const files::Puzzle& p) {
    Rating r;
    solve::SolveRun run(p, {}, {});
    const solve::RunEnd end = run.run();
    r.solved = end == solve::RunEnd::Solved;
    if (r.solved) {
        r.level = solve::makeReport(run.reportInput(end, 0, p.solvedComment)).levelText;
        r.levelTenths = std::lround(std::stod(r.level) * 10);
        r.proved = run.search().hairiCount;
    }
    // A budget of trials, so that a puzzle with many solutions fails rather than holds the
    // test up; a unique one needs a tiny share of it.
    namespace truth = engine::truth;
    r.unique = truth::findSolutions({p.width, p.height, p.yokoSlots, p.tateSlots,
                                     p.yokoYouso.data(), p.tateYouso.data()},
                                    {.nodes = 1000000, .ms = 0, .stop = nullptr})
                   .verdict == truth::Verdict::Unique;
    return r;
}

}  // namespace kvor::testing
