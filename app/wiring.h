// How the program ties its windows together, shared by the program and the tests that
// drive the windows as it does. Like main.cpp, it alone may see more than one window folder.
#pragma once

#include "app/hand/hand_window.h"
#include "app/mainwin/main_window.h"

namespace kvor::wiring {

// What the main window gives the hand window it starts: itself to hide and come back to,
// its surface, its status bar height, the way back to the start and the end of the program.
inline hand::HandHost handHostOf(mainwin::MainWindow& w) {
    return {.main = &w,
            .mainSurface = &w.board()->surface(),
            .statusBarHeight = w.statusBarHeight(),
            .backToStart = [&w] { w.returnToStart(); },
            .endProgram = [&w] { w.endWithoutAsking(); }};
}

}  // namespace kvor::wiring
