// The shared test pictures as the solve run takes and leaves them: a clue set from a
// picture, and a run's grid read back as one.
#pragma once

#include <string>
#include <vector>

#include "app/solve/solve_run.h"
#include "tests/support/pictures.h"

namespace kvor::solve {

using testing::cluesOf;
using testing::randomPicture;

inline std::vector<std::string> gridOf(const SolveArrays& a) {
    return testing::pictureOfGrid(a.blockGrid, a.width(), a.height());
}

}  // namespace kvor::solve
