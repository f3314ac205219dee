// Fitting the main window to the screen for a computer run: the cell size that lets the
// whole window fit, with the boxes that tell the user when it cannot.
#pragma once

#include "app/render/fitting.h"
#include "platform/services.h"

namespace kvor::mainwin {

struct FitResult {
    bool ok = false;  // false: the run cannot be shown (the box has been shown)
    int cell = 0;
    platform::Size window;  // the whole window at that cell size
};

// Chooses the cell size, asking and telling through message boxes owned by `owner`. With
// clues shown a window that cannot fit even at the smallest clue pitch is not ok; without
// clues the user may keep a window larger than the screen, down to the smallest pitch.
FitResult fitWindow(const render::FitInput& in, platform::WindowHandle owner);

}  // namespace kvor::mainwin
