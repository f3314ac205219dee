// The shared test pictures as the solve run takes and leaves them: a clue set from a
// picture, and a run's grid read back as one.
#pragma once

#include <string>
#include <vector>

#include "app/solve/solve_run.h"
#include "tests/support/pictures.h"

namespace kvor::solve {

using testing::randomPicture;

inline ClueSet cluesOf(const std::vector<std::string>& picture) {
    testing::PictureClues c = testing::cluesFromPicture(picture);
    return ClueSet{c.width,
                   c.height,
                   c.yokoSlots,
                   c.tateSlots,
                   std::move(c.yokoYouso),
                   std::move(c.tateYouso)};
}

inline std::vector<std::string> gridOf(const SolveArrays& a) {
    return testing::pictureOfGrid(a.blockGrid, a.width(), a.height());
}

}  // namespace kvor::solve
