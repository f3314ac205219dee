// How the program ties its windows together, shared by the program and the tests that
// drive the windows as it does. Like main.cpp, it alone may see more than one window folder.
#pragma once

#include "app/hand/hand_window.h"
#include "app/mainwin/main_window.h"
#include "app/printwin/print_dialog.h"

namespace kvor::wiring {

// The print dialog as a window opens it: the PDF named after the puzzle's file.
inline std::function<void(const print::PrintPuzzle&, QWidget*)> printingFrom(
    program::Program& program, printwin::Opener opener) {
    return [&program, opener](const print::PrintPuzzle& puzzle, QWidget* owner) {
        const std::string stem = std::filesystem::path(program.currentPath()).stem().string();
        printwin::openPrintDialog({puzzle, opener, stem.empty() ? "" : stem + ".pdf"}, owner);
    };
}

// What the main window gives the hand window it starts: itself to hide and come back to,
// its surface, its status bar height, the way back to the start, the end of the program and
// the print dialog.
inline hand::HandHost handHostOf(mainwin::MainWindow& w) {
    return {.main = &w,
            .mainSurface = &w.board()->surface(),
            .statusBarHeight = w.statusBarHeight(),
            .backToStart = [&w] { w.returnToStart(); },
            .endProgram = [&w] { w.endWithoutAsking(); },
            .print = printingFrom(w.program(), printwin::Opener::Hand)};
}

}  // namespace kvor::wiring
