// The clue-entry board window "要素表示": the clue areas around an empty grid while clues
// are typed in. It draws each line's clues with the engine's digit tiles, highlights the
// line being edited, asks for a line when its clue area is clicked, and carries the menu
// with the size change and "非表示(&X)". The main window floats over its grid area.
#pragma once

#include <QWidget>

#include "app/program/program.h"
#include "engine/board_geometry.h"

class QAction;
class QMenu;
class QMenuBar;

namespace kvor::platform {
class SurfaceWidget;
}

namespace kvor::cluewin {

enum class OpenResult {
    Shown,     // the window is open and the main window placed over its grid
    Declined,  // the cell size was under 10 and the user answered No to "見にくいよ！"
    NoRoom,    // no cell size from 20 down to 3 fits: "ごめんね！" has been shown
};

class ClueBoardWindow : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is the window that floats over the grid; the puzzle whose clues are
    // shown is the program's puzzle, read where it is (its tables are registered with the
    // engine, so whoever reallocates them calls relayout()).
    ClueBoardWindow(program::Program& program, QWidget* mainWindow);
    ~ClueBoardWindow() override;

    // Fits the window to the screen at the program's cell size (snapping it, or taking
    // the largest size that fits), asks or tells through message boxes, opens it, makes
    // the main window top-most and moves it over the grid.
    OpenResult open();
    // After the puzzle's sizes changed: fitted again from the cell size before the window
    // opened, laid out, registered and painted again.
    void relayout();
    // Clears and paints every line again (after an insert or a delete).
    void repaintAll();
    // The line being edited: `columns` false for rows. The previous line is drawn
    // normally, the new one highlighted.
    void setCurrentLine(bool columns, int line);
    // One line's clues drawn again after a commit.
    void redrawLine(bool columns, int line);
    // The menu on or off (insert and delete disable it while they ask).
    void setMenuEnabled(bool on);
    // "非表示(&X)": the cell size returns to the saved one, the main window leaves the
    // top-most level, the window closes.
    void closeBoard();
    bool isBoardShown() const;
    // The main window was minimised (the open board hides with it) or restored to its
    // normal state (the open board shows again).
    void followMainWindow(bool minimised);

signals:
    // A click in a clue area asked for that line.
    void lineRequested(bool columns, int line);
    // "要素数変更(&C)" was chosen.
    void sizeChangeRequested();
    // The window was closed, by its menu or by closeBoard().
    void boardClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    engine::BoardGeometry boardGeometry() const;
    // The same at the pitch drawn on the surface: in its device pixels on a dense screen.
    engine::BoardGeometry drawnGeometry() const;
    // The cell size the layout takes from `cell`: snapped, and small enough for the screen.
    int layoutCell(int cell) const;
    void layOut(int fromPitch);
    void place();
    // The engine draws on this window's surface with the puzzle's clue tables.
    void bindEngine();
    void releaseEngine();
    void paint();
    // One line's clue area blanked and its clues drawn, highlighted when it is the current
    // line.
    void drawLine(bool columns, int line);
    bool validLine(bool columns, int line) const;
    void click(int x, int y);

    program::Program& program_;
    program::PitchLease pitch_;  // while shown
    program::SettingsListening settingsNotice_;
    QWidget* main_;
    QMenuBar* menuBar_ = nullptr;
    QMenu* menu_ = nullptr;
    platform::SurfaceWidget* surface_ = nullptr;
    bool shown_ = false;
    bool hiddenWithMain_ = false;
    int cell_ = 0;  // the cell size laid out
    bool currentColumns_ = false;
    int currentLine_ = -1;  // none
};

}  // namespace kvor::cluewin
