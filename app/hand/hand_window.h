// The hand window: the puzzle held, solved by hand. Its board and clue areas are drawn by
// the engine on the window's surface, with a status bar (the time, the position under the
// pointer) below and its menu above; marking.h holds what the pointer and the keys do.
//
// The main window starts play (startHandPlay) and gets its start window back when the
// hand window closes. The window runs the clock and tests the grid every second, completes
// the game (message, hall of fame, write-back), and keeps the reduced picture beside it
// when the option asks for it, fed by the notices of changed cells below; with its option
// the enlarged clue windows show the clues of the line under the pointer. "<" and ">" step
// through the engine's move history; store, restore and take back keep one copy of the
// whole play state (play_store.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "app/hand/comforts.h"
#include "app/hand/hall_of_fame.h"
#include "app/hand/hand_clock.h"
#include "app/hand/marking.h"
#include "app/hand/play_store.h"
#include "app/hand/scrolled_board.h"
#include "app/print/print_options.h"
#include "app/program/program.h"
#include "app/render/fitting.h"
#include "engine/registered_board.h"
#include "platform/qt/qt_platform.h"
#include "platform/services.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QMouseEvent;

namespace kvor::cluewin {
class EnlargedClueWindows;
}

namespace kvor::render {
class MiniWindow;
}

namespace kvor::hand {

// What play by hand takes from the window that starts it.
struct HandHost {
    // The starting window: its caption and icon become the hand window's; it is hidden
    // while play goes on.
    QWidget* main = nullptr;
    // The surface the engine draws on again once play ends.
    kvor::Surface* mainSurface = nullptr;
    // The starting window's status bar height, which the hand window's takes.
    int statusBarHeight = 0;
    // The starting window back in its initial state and shown: after play, and when play
    // cannot start.
    std::function<void()> backToStart = {};
    // Asked before play on a puzzle completed before; false: no play. Without it the
    // re-challenge question is asked.
    std::function<bool()> confirmReplay = {};
    // Writes the play state into the puzzle's own file when the window closes on an
    // unfinished game and the user says Yes; without it the window writes its own board.
    std::function<void()> savePlayState = {};
    // Ends the program: a puzzle read into the window fits the screen at no cell size. The
    // window has closed (its files written) before it is called; without it the starting
    // window comes back instead.
    std::function<void()> endProgram = {};
    // Opens the print dialog over the hand window on a copy of the player's grid; without
    // it "印刷(&P)..." stays disabled.
    std::function<void(const print::PrintPuzzle&, QWidget* owner)> print = {};
};

// The items of the window's menu.
enum class HandItem {
    New,        // "新規(&N)"
    Hint,       // "ヒント(&H)"
    GiveUp,     // "ギブアップ(&G)"
    Comment,    // "ｺﾒﾝﾄ表示(&C)..."
    Fame,       // "歴代スター(&Q)..."
    Next,       // "次の問題(&7)"
    Previous,   // "前の問題(&6)"
    Load,       // "読み込み(&L)"
    Save,       // "書き込み(&O)"
    Store,      // "ストア(&S)"
    Restore,    // "リストア(&R)"
    TakeBack,   // "アンドゥ(&U)"
    Larger,     // "サイズ大きく(&B)"
    Smaller,    // "サイズ小さく(&L)"
    Print,      // "印刷(&P)..."
    Back,       // "戻る(&X)"
    StepBack,   // "<" on the menu bar
    StepAhead,  // ">" on the menu bar
    GroupLine,  // the separator after the group items
    Check,      // "間違いチェック(&E)", with the comfort "Check" only
    CheckLine,  // the separator before it
    Count,
};

class HandWindow;

// "解読(&K)" with the option "ｺﾝﾋﾟｭｰﾀ解読" off, after the clue checks: fits the window to
// the screen (telling the user when it cannot fit), hides the starting window and opens the
// hand window on the program's puzzle. Null when play did not start (the starting window is
// back then). The window deletes itself when it closes.
// With the comfort "Scroll", a puzzle that fits at no cell size is played in a scrolling
// view instead of being refused.
HandWindow* startHandPlay(program::Program& program, HandHost host);

class HandWindow : public QWidget {
    Q_OBJECT
public:
    // `pitch`: the lease on the cell size the window was fitted at; `scrolling`: the board
    // did not fit at any, and is shown in a scrolling view.
    HandWindow(program::Program& program, HandHost host, program::PitchLease pitch,
               bool scrolling = false);
    ~HandWindow() override;

    // --- commands ---
    void newGame();  // "新規(&N)"
    void smaller();  // "サイズ小さく(&L)"
    void larger();   // "サイズ大きく(&B)"
    void back();     // "戻る(&X)"
    // The play state in the puzzle's own file, and the puzzle group.
    void saveCommand();     // "書き込み(&O)"
    void loadCommand();     // "読み込み(&L)"
    void nextPuzzle();      // "次の問題(&7)"
    void previousPuzzle();  // "前の問題(&6)"
    // Reads the own puzzle file at `path` into the window in place of the puzzle played,
    // which stays when the file cannot be read (false, its box shown). Read first and
    // swapped after, so that a bad file costs nothing.
    bool readPuzzle(const std::string& path);
    void hint();    // "ヒント(&H)"
    void giveUp();  // "ギブアップ(&G)"
    // "間違いチェック(&E)" (the comfort "Check"): tints the marked cells that disagree with
    // the puzzle's solution until the next action; it counts as a hint.
    void checkCommand();

    void stepBack();     // "<"
    void stepAhead();    // ">"
    void store();        // "ストア(&S)"
    void restore();      // "リストア(&R)"
    void takeBack();     // "アンドゥ(&U)"
    void showComment();  // "ｺﾒﾝﾄ表示(&C)..."
    // Another puzzle read into the window: nothing stored, nothing to restore or take back.
    void clearStore();

    // --- seams ---
    // Runs every second, after the time is shown and before the grid is tested, from the
    // window's start until the clock is stopped.
    void setOnSecond(std::function<void()> tick) { onSecond_ = std::move(tick); }
    void stopClock() { clock_.stop(); }
    bool clockRunning() const { return clock_.running(); }
    // The tick count the time is counted from.
    std::uint32_t startTick() const { return clock_.startTick(); }
    void setStartTick(std::uint32_t tick) { clock_.restart(platform::tickMs() - tick); }
    std::uint32_t elapsedMs() const { return clock_.elapsedMs(); }
    // Play over: marking stops (the highlight goes on).
    void setFinished(bool finished) { marking_.setFinished(finished); }
    bool finished() const { return marking_.finished(); }
    // The reveal of the finished picture runs: the board takes no input, a click or a key
    // ends the effects at their last frame, and the window does not close.
    bool revealing() const { return revealing_; }

    // --- state, for the parts that build on the window and for tests ---
    program::Program& program() const { return program_; }
    engine::RegisteredBoard& board() { return board_; }
    const Marking& marking() const { return marking_; }
    int cellPitch() const { return program_.cellPitch(); }
    // The cell size given back when the window closes.
    int pitchBefore() const { return pitch_.before(); }
    platform::SurfaceWidget* surfaceWidget() const { return surface_; }
    QLabel* timeLabel() const { return lblTime_; }
    QLabel* positionLabel() const { return label1_; }
    QMenu* menu() const { return menu_; }
    QAction* item(HandItem i) const { return items_[static_cast<int>(i)]; }
    const PlayState& playState() const { return play_; }
    const PlayStore& playStore() const { return store_; }
    // The title bar flashes after a store; the store items wait for it to end.
    bool flashing() const { return flash_.running(); }
    // The reduced picture, while the option shows it.
    render::MiniWindow* miniWindow() const { return mini_; }
    // The enlarged clue windows, while the option shows them.
    cluewin::EnlargedClueWindows* clueWindows() const { return clues_.get(); }
    // The lines whose clues the marked runs meet, while the comfort "AutoTick" is on.
    const AutoTicks& autoTicks() const { return autoTicks_; }
    // The tint of the last check, until the next action; null without one.
    QWidget* checkOverlay() const { return checkOverlay_; }
    bool clockPaused() const { return clock_.paused(); }
    // The scrolling view of a board too large for the screen, while it is played in one.
    ScrolledBoard* scrolledBoard() const { return scrolling_ ? scrolled_ : nullptr; }

signals:
    // A board cell (column, row from 0) changed to a value (-1 black, 1 white, 0 undecided).
    void cellChanged(int column, int row, int value);
    // Every cell may have changed ("新規(&N)", a restore and its take back).
    void boardChanged();
    // The window went to an icon, or came back.
    void minimizedChanged(bool minimized);
    // Play ends: the window closes for good.
    void playEnded();
    // Another puzzle is in the window now (read again, or another member of the group):
    // every state kept of the one before belongs to it no more.
    void puzzleReplaced();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class BoardWidget;

    void buildUi();
    void layOutStatusBar();
    void setUp();
    void registerBoard();
    void resizeToPitch();
    void repaintBoard();
    void centre();
    void popUpMenu(const QPoint& global);
    void second();
    void complete();
    void reveal();
    static void revealPace(void* window, std::uint32_t dueTick);
    bool writeOwnPlayState();
    void takePuzzleBoard();
    void anotherPuzzle();
    void moveInGroup(int step);
    void updateGroupItems();
    void openMini();
    void openClueWindows();
    // The options in effect changed: the board drawn again with the new colours, cross and
    // cell size; the reduced picture opened or closed.
    void settingsChanged(const settings::Settings& before);
    void buildStoreItems();
    // The automatic ticks: every line again (and the board drawn again), or the lines of one
    // cell, whose clues are drawn again where their flag changed.
    void applyAutoTicks();
    void autoTickCell(int column, int row);
    void clearCheck();
    // A pointer event on the board, at pixel `p` of its surface (`event` null for Enter and
    // Leave), from the board itself or from a pane of the scrolling view.
    void pointer(ScrolledBoard::PointerEvent kind, QMouseEvent* event, QPoint p);
    // Paints what was drawn on the board now, wherever it is shown.
    void flushBoard();
    // The pitch fitted, grown to a large one with the comfort "Large".
    int withLargeCells(const render::FitInput& in, int cell) const;
    void updateStoreItems();
    PlayArrays playArrays();

    program::Program& program_;
    program::PitchLease pitch_;
    HandHost host_;
    engine::RegisteredBoard board_;
    Marking marking_;
    std::int32_t crossFlag_ = 0;
    HandClock clock_;
    std::function<void()> onSecond_;
    PlayState play_;
    PlayStore store_;
    TitleFlash flash_;
    render::MiniWindow* mini_ = nullptr;
    std::unique_ptr<cluewin::EnlargedClueWindows> clues_;
    bool noRoom_ = false;  // closing because a puzzle read cannot fit: no questions
    program::SettingsListening settingsNotice_;
    AutoTicks autoTicks_;
    std::optional<engine::truth::Result> solutions_;  // the check's, found once a puzzle
    QWidget* checkOverlay_ = nullptr;
    bool scrolling_ = false;
    ScrolledBoard* scrolled_ = nullptr;

    QMenuBar* menuBar_ = nullptr;
    QMenu* menu_ = nullptr;
    std::array<QAction*, static_cast<int>(HandItem::Count)> items_{};
    platform::SurfaceWidget* surface_ = nullptr;
    QFrame* picture1_ = nullptr;
    QLabel* lblTime_ = nullptr;
    QLabel* label1_ = nullptr;
    bool revealing_ = false;
    bool hurry_ = false;       // the reveal goes to its last frame without pauses
    bool givingUp_ = false;    // closing for a give-up
    bool explaining_ = false;  // a hint's explanation holds the position label
};

}  // namespace kvor::hand
