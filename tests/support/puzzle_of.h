// The own-format puzzle of a test picture (lines of '#' and '.'): its clues in a blank
// puzzle, for the tests of the windows and the play that take a files::Puzzle.
#pragma once

#include "app/files/puzzle.h"
#include "tests/support/pictures.h"

namespace kvor::testing {

inline files::Puzzle puzzleOf(const Picture& picture) {
    const PictureClues c = cluesFromPicture(picture);
    files::Puzzle p = files::Puzzle::blank(c.width, c.height, c.yokoSlots, c.tateSlots);
    p.yokoYouso = c.yokoYouso;
    p.tateYouso = c.tateYouso;
    return p;
}

}  // namespace kvor::testing
