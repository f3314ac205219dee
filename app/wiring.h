// How the program ties its windows together, shared by the program and the tests that
// drive the windows as it does. Like main.cpp, it alone may see more than one window folder.
#pragma once

#include <QPointer>

#include "app/create/creation_window.h"
#include "app/hand/hand_window.h"
#include "app/mainwin/main_window.h"
#include "app/printwin/print_dialog.h"
#include "app/solve/uniqueness.h"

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

// The creation window as the main window's maker for No to "手入力モードで問題を作成しますか？".
// It lives as long as the main window and keeps what the uniqueness test carries from one
// test to the next for the program's life.
class CreationMaker : public mainwin::PuzzleMaker {
public:
    explicit CreationMaker(mainwin::MainWindow& main)
        : main_(main), counters_(solve::freshUniquenessCounters()) {}
    void begin(bool) override {
        create::CreationHost host{
            .main = &main_,
            .mainSurface = &main_.board()->surface(),
            .closed = [this](bool taken) { main_.makerClosed(taken); },
            .counters = &counters_,
        };
        window_ = create::startCreation(main_.program(), std::move(host));
    }
    // The window is open only while the main window is hidden, so nothing is taken back.
    void end() override {}
    create::CreationWindow* window() const { return window_.data(); }
    const solve::SearchCounters& counters() const { return counters_; }

private:
    mainwin::MainWindow& main_;
    solve::SearchCounters counters_;
    QPointer<create::CreationWindow> window_;
};

// Hands the creation window to the main window; the maker, which the main window owns.
inline CreationMaker& wireCreation(mainwin::MainWindow& w) {
    auto maker = std::make_unique<CreationMaker>(w);
    CreationMaker& m = *maker;
    w.setCreation(std::move(maker));
    return m;
}

}  // namespace kvor::wiring
