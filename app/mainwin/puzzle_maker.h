// The way from the start window to a window that makes the puzzle: "作成(&M)..." asks how,
// sets the program's puzzle (blank at the size asked for, or the loaded clues kept) and hands
// it to a maker. Typed clue entry is one; the creation window takes the same way.
#pragma once

#include <QWidget>

#include "app/program/program.h"

namespace kvor::mainwin {

// What the start window lends a maker.
class EntryHost {
public:
    virtual program::Program& program() const = 0;
    // The start window: the owner of the maker's boxes and dialogs, hidden and shown by it.
    virtual QWidget& startWindow() = 0;
    // The start window's editor controls on or off together.
    virtual void setEditorControls(bool on) = 0;
    // A maker with a window of its own is done and the start window is shown again:
    // `cluesTaken` when the puzzle made is the program's now (ready to solve, its clues to
    // change), else the blank one is dropped.
    virtual void makerClosed(bool cluesTaken) = 0;

protected:
    ~EntryHost() = default;
};

class PuzzleMaker {
public:
    virtual ~PuzzleMaker() = default;
    // Takes the program's puzzle over: `fresh` for a blank one just made at the size asked
    // for, else the clues loaded before, as they are.
    virtual void begin(bool fresh) = 0;
    // The start window takes the puzzle back (a load, a run, a new puzzle).
    virtual void end() = 0;
};

}  // namespace kvor::mainwin
