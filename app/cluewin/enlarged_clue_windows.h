// The enlarged clue windows of play by hand: the row window "横要素" and the untitled
// column window show the clues of the row and the column under the pointer in 20-pixel
// digits, which the engine draws on their surfaces (YousoPutPut). Both stay on top, hand
// the focus straight back to the play window, and open where they were last closed
// (settings section "YousoPos").
#pragma once

#include <QObject>
#include <QPointer>

#include "platform/qt/qt_platform.h"

namespace kvor::program {
class Program;
}

namespace kvor::cluewin {

inline constexpr char kRowWindowTitle[] = "横要素";
inline constexpr char kColumnWindowTitle[] = " ";
// Clue positions are this far apart in both windows; a digit tile is one pixel less.
inline constexpr int kEnlargedStep = 20;
inline constexpr int kEnlargedTile = 19;

class EnlargedClueWindows : public QObject {
    Q_OBJECT
public:
    // `playWindow` is the window the focus goes back to (and the windows' owner); the slot
    // counts are those of the program's puzzle when open() is called.
    EnlargedClueWindows(program::Program& program, QWidget* playWindow);
    // Closes them, storing where they are.
    ~EnlargedClueWindows() override;

    // Shows both, top-most, at their stored positions, sized for the puzzle's slots, blank,
    // and registers their surfaces with the engine (SetYousoPutValue). Opening windows that
    // are open sizes them again.
    void open();
    // Draws row `row`'s clues into the row window and column `column`'s into the column
    // window; the play window has registered the clue tables and tick marks.
    void showClues(int column, int row);
    // The play window minimised (true) or back (false); nothing when they are closed.
    void setHidden(bool hidden);
    // Stores both positions, takes the surfaces back from the engine and closes them.
    void close();
    bool isOpen() const { return open_; }

    platform::SurfaceWidget* rowWindow() const { return row_; }
    platform::SurfaceWidget* columnWindow() const { return column_; }
    // Where the column window's digits start from its left edge.
    int columnLeft() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::SurfaceWidget* makeWindow(const char* name, const char* title);

    program::Program& program_;
    QPointer<QWidget> playWindow_;
    QPointer<platform::SurfaceWidget> row_;
    QPointer<platform::SurfaceWidget> column_;
    bool open_ = false;
};

}  // namespace kvor::cluewin
