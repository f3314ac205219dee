// The reveal of a finished picture: which of the engine's effects uncover it, chosen at
// random by the board's size and shape, and running them.
#pragma once

#include <functional>
#include <vector>

#include "platform/raster/surface.h"

namespace kvor::hand {

enum class Effect {
    Move,         // cMove
    Slide,        // cSlide
    SlideT,       // cSlideT
    DoubleSlide,  // cDoubleSlide
    Rand,         // cRand
    CrossLine,    // CrossLine
    DownDown,     // DownDown
    OpenSide,     // OpenSide
    Naname,       // cNaname
    RevRev,       // cRevRev with five blinks
    RectMini,     // RectMini in the black-part and white-part colours
};

const char* effectName(Effect e);

// Uniform numbers in [0, 1), a fresh one each call.
using Uniform = std::function<float()>;

// The effects to run, in order, for a board of width × height cells: large boards get the
// random dissolve (square) or it and the bouncing lines; middle ones the parting (even
// widths), the rings, the falling rows, the double slide, the diagonals (square) or a
// slide along the longer side; small ones the flow with both slides, the diagonals (square)
// or the blinking negative.
std::vector<Effect> chooseReveal(int width, int height, const Uniform& random);

// The program's own uniform numbers, seeded from the clock at its start.
float programRandom();

// Runs one effect on the registered board and surface through the engine.
void runEffect(Effect e, Rgb blackPart, Rgb whitePart);

}  // namespace kvor::hand
