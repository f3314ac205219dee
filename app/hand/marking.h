// Marking cells by hand: what the hand window's pointer, button and key events do to the
// board, the tick marks, the row and column highlight and the position label.
//
// No widgets here: the window hands its events over in surface pixels (the board is drawn
// from the window's top left, clue areas first) and shows what the rules leave. Cells
// change through the engine's HandMouseMove, which repaints the one cell; the highlight
// and the ticks are drawn by the engine's clue routines, so nothing redraws the board.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/board_geometry.h"
#include "engine/board_types.h"
#include "engine/registered_board.h"

namespace kvor::hand {

// Pointer buttons, one bit each, as the platform reports those held.
namespace button {
inline constexpr int kLeft = 1;
inline constexpr int kRight = 2;
inline constexpr int kMiddle = 4;
}  // namespace button

enum class PlayKey {
    Left,
    Up,
    Right,
    Down,
    Black,  // Z or B
    White,  // X or V
    Clear,  // C
    Other,
};

// How a Shift drag is held to its line.
enum class LineLock {
    Released = -1,  // a button came up: no new lock until a key comes up or the board is entered
    Free = 0,
    Row = 1,
    Column = 2,
};

struct Pixel {
    int x = 0, y = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

class Marking {
public:
    // `board` is registered with the engine, keeps tick tables and stays the marking's; its
    // clue areas are always shown, whatever its clue-area flag says.
    explicit Marking(engine::RegisteredBoard& board);

    // Nothing under the pointer, no line lock: the window's set-up.
    void reset();
    // The board was drawn anew: the highlight is gone with it.
    void repainted() { cursor_.reset(); }

    // A button went down at a pixel.
    void press(int button, int x, int y);
    // The pointer moved with `buttons` held. Every cell on the straight way from where it
    // was last seen is moved over in turn, as if each had had an event of its own.
    void move(int buttons, bool shift, int x, int y);
    // The pointer came into the window at a pixel: a move that comes from nowhere.
    void entered(int buttons, bool shift, int x, int y);
    // A button came up. True when the menu opens as a pop-up at the pointer (the right
    // button, once play is finished).
    bool release(int button);
    void keyReleased() { lock_ = LineLock::Free; }
    // The second press of a double click (the first press came before it).
    void doubleClick();
    // The pointer left the board's window: no line or clue stays tinted, the label empties.
    void left();
    // Keyboard play. An arrow moves the pointer one cell: the answer is the pixel it goes
    // to, which the window gives the platform's pointer; the move there is handled already,
    // so that the real pointer's event finds nothing new.
    std::optional<Pixel> key(PlayKey k, bool shift);

    // Play is over: no cell and no tick changes any more; the highlight goes on.
    void setFinished(bool finished) { finished_ = finished; }
    bool finished() const { return finished_; }
    // The enlarged clue windows are shown and follow the pointer.
    void setClueWindowsShown(bool shown) { clueWindows_ = shown; }

    // What the position label shows: " 3 - 5" over board column 3 and row 5 (1-based), a
    // clue's value over a clue, or nothing.
    const std::string& label() const { return label_; }
    // The board cell under the pointer (surface cells), highlighted; none off the board.
    std::optional<engine::CellPos> cursorCell() const { return cursor_; }
    LineLock lineLock() const { return lock_; }
    int cellPitch() const { return board_.geometry().cellPitch; }

    // A board cell (column, row from 0) changed to `value`.
    std::function<void(engine::CellPos cell, engine::BlockState value)> onCellChanged;
    // The position label's text changed.
    std::function<void(const std::string& text)> onLabel;

private:
    struct LitClue {
        engine::CellPos at;  // surface cell
        int value = 0;
    };

    engine::CellPos cellOf(int x, int y) const;
    bool onBoard(engine::CellPos c) const;
    void pressAt(int button, int x, int y);
    void handMove(int action, engine::CellPos c);
    void moveInto(int buttons, bool shift, engine::CellPos c);
    void moveOnBoard(int buttons, bool shift, engine::CellPos c);
    void moveElsewhere(int buttons, engine::CellPos c);
    std::int16_t* tickAt(engine::CellPos c);
    void setLabel(std::string text);
    void unlight();

    engine::RegisteredBoard& board_;
    bool finished_ = false;
    bool clueWindows_ = false;
    std::optional<engine::CellPos> pointerCell_;
    std::optional<engine::CellPos> cursor_;
    std::optional<LitClue> lit_;
    LineLock lock_ = LineLock::Free;
    Pixel down_;                    // where the last button went down
    std::optional<Pixel> pointer_;  // where the pointer was last seen; none before it came
    int held_ = 0;                  // the buttons held, as the last events told
    std::string label_;
};

}  // namespace kvor::hand
