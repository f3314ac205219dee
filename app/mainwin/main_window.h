// The main window: the start window with its editor controls and, during a computer run,
// the board with the time in its status bar.
//
// Everything runs on the one UI thread. The computer run is a loop inside the command that
// starts it and pumps window messages at the points the run names, so commands (the stop
// among them) run nested inside it. Idle, the window waits for events like any other; the
// result of a run stays on screen until "新規解読(&N)" or a dropped puzzle file ends it, and
// a puzzle dropped then is solved next without a further command.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "app/files/puzzle_file.h"
#include "app/mainwin/clue_entry.h"
#include "app/program/program.h"
#include "app/settings/settings.h"
#include "app/solve/solve_run.h"
#include "platform/qt/qt_platform.h"

class QAction;
class QKeyEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace kvor::cluewin {
class ClueBoardWindow;
}

namespace kvor::mainwin {

class TruthCheck;

inline constexpr char kInstanceName[] = "kvor32";
inline constexpr char kIdleCaption[] = "ヌボラ";
// The answer to No in "打ち込み" while drawing a puzzle with the mouse is still to come.
inline constexpr char kNoCreationYet[] =
    "マウスによる問題作成は、後のバージョンで対応します。\r"
    "今は手入力モードでお楽しみ下さい。";

// What the about box says: the version and what the program does.
std::string aboutText();

// The first step of start-up: true when this is the only running copy; otherwise beeps,
// says so and answers false (the program then ends).
bool claimSingleInstance();

enum class RunState {
    Idle,      // the editor is shown
    Active,    // the board is shown and the run goes on
    Finished,  // the board is shown with the result of the run
};

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The window's part of the start-up (the program has done the rest): its surface, the
    // engine's idle flags, the idle state, shown. A give-up request of the program starts a
    // computer run here.
    explicit MainWindow(program::Program& program, QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- commands ---
    void startCommand();     // "解読(&K)"
    void newSolve();         // "新規解読(&N)": stop a run, leave a result, or discard
    void openCommand();      // "読み込み(&L)..."
    void saveCommand();      // "書き込み(&S)..."
    void exitCommand();      // "ヌボラの終了(&X)" and closing the window
    void shutdownCommand();  // "Windowsの終了(&Q)"
    void helpContents();     // "目次(&C)"
    void helpSearch();       // "キーワードで検索(&S)..."
    void aboutBox();         // "情報(&A)...", "バージョン情報(&A)..."
    void makeCommand();      // "作成(&M)...": typed clue entry, or on the loaded clues
    void insertLine();       // "要素挿入(&I)"
    void deleteLine();       // "要素削除(&D)"
    void changeSize();       // "要素数変更(&C)" of the clue-entry board window
    void nextLine();         // "＋"
    void previousLine();     // "－"
    void switchDirection();  // "縦横変更(&H)"
    void commitLine();       // Enter in the entry box
    // A line asked for by a click in the clue-entry board window.
    void requestLine(bool columns, int line);
    // A file dropped on the window (the first of a drop).
    void dropFile(const std::string& path);
    // A file another start of the program handed over: opened as a drop, the window brought
    // to the front; while the window is busy (busyReason) a box says why it is not opened.
    // Files that come while one is being handled (its box is up, say) are not opened: they
    // are counted, and one line on stderr says how many went.
    void openHandedOver(const std::string& path);
    // The editor controls on or off together (the clue editor switches them on).
    void setEditorControls(bool on);
    // Play by hand, which "解読(&K)" starts when the option "Computer" is off. It lives in a
    // window folder of its own, so the program hands it in; without it the computer solves.
    void setHandPlay(std::function<void(MainWindow&)> start) { handPlay_ = std::move(start); }
    // Back to the start window once play by hand is over, or could not start.
    void returnToStart() {
        handPlaying_ = false;
        enterIdle();
    }
    // Play by hand has the puzzle (the window is hidden meanwhile).
    bool handPlaying() const { return handPlaying_; }
    // Ends the program without asking: play by hand read a puzzle no screen size can show.
    void endWithoutAsking() { finishExit(); }

    // --- state, for the parts that build on the window and for tests ---
    // The program's state as this window sees it.
    program::Program& program() const { return program_; }
    const settings::Settings& settings() const { return program_.settings(); }
    bool hasPuzzle() const { return program_.hasPuzzle; }
    const files::Puzzle& puzzle() const { return program_.puzzle; }
    const std::optional<files::PuzzleGroup>& group() const { return program_.group; }
    bool cluesSaved() const { return program_.cluesSaved; }
    long long blackTotal() const { return program_.blackTotal; }
    int cellPitch() const { return program_.cellSize; }
    int savedCellPitch() const { return program_.savedCellSize; }
    const std::string& currentPath() const { return program_.currentPath; }
    const std::string& helpFile() const { return program_.helpFile(); }

    // Clue entry: whether it runs, the direction (false for rows) and the line edited.
    bool entryActive() const { return entry_.active; }
    bool entryColumns() const { return entry_.columns; }
    int entryLine() const { return entry_.line; }
    cluewin::ClueBoardWindow* clueBoard() const { return clueBoard_.get(); }

    RunState runState() const { return run_.state; }
    bool boardShown() const { return run_.boardShown; }
    int statusBarHeight() const { return statusBarHeight_; }
    const solve::SolveRun* run() const { return run_.solve.get(); }
    bool ended() const { return ended_; }
    // The please-wait window of a stop during the contradiction search, while it is open.
    QWidget* waitWindow() const;
    int waitWindowShowings() const { return waitShowings_; }
    platform::SurfaceWidget* board() const { return board_; }
    QMenu* mainMenu() const { return menu_; }
    QMenu* mouMenu() const { return mouMenu_; }
    // The pop-up a right click opens now.
    QMenu* popupMenu() const;
    // The menu's enabling as it is when the menu opens.
    void updateMenu();
    // "解の検証(&T)...", offered on the board of a run that ended unsolvable.
    void truthCommand();
    const TruthCheck* truthCheck() const { return truth_.get(); }

signals:
    // The user confirmed the exit: the engine is released and "Path" is written.
    void programEnded();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildUi();
    QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                            int w);
    void layOutStatusBar();
    void setCaption(const std::string& caption);
    void centre();
    void showEditorLayout();
    void showBoardLayout(int surfaceWidth, int surfaceHeight);

    void enterIdle();
    void resetForNewPuzzle();
    void discardClueSet();
    bool loadFile(const std::string& path);
    void afterLoad();
    void queueStart();

    void beginEntry();
    void endEntry();
    bool entryKey(QKeyEvent* event);
    void entryCharacter(char16_t ch);
    void editEntry(const std::function<void(ClueEntry&)>& edit);
    int lineCount(bool columns) const;
    void setLineSelector();
    void showLine(int line);
    void wrapDirection();
    void serveRequest();
    void moveLines(bool insert);
    void playScene(int scene);

    void giveUp();
    void computerRun();
    void drawBoard();
    void redrawBoard();
    void showReport(bool accepted);
    void enterResultDisplay();
    void leaveResult();
    void endOfRun();
    void passDrawn(std::uint32_t seconds);
    void showWaitWindow();
    void closeWaitWindow();
    void finishExit();

    program::Program& program_;
    std::function<void(MainWindow&)> handPlay_;

    // The computer run: where it is and what has been asked of it.
    struct Run {
        RunState state = RunState::Idle;
        std::unique_ptr<solve::SolveRun> solve;
        bool withClues = true;        // the board is drawn with its clues ("Number")
        bool stopRequested = false;   // "新規解読(&N)" or the exit asked the active run to stop
        bool quitPending = false;     // the exit waits until the active run has returned
        bool boardShown = false;      // the active run's board has been drawn
        bool nextQueued = false;      // a puzzle dropped on the result is solved next
        std::string shownTime;        // the time label's text
        std::uint32_t lastFlush = 0;  // when what the run drew was last painted
    } run_;
    // Clue entry: the line being edited and a line asked for, served as soon as it is made.
    struct Entry {
        bool active = false;
        bool columns = false;  // entering column clues
        int line = 0;
        int requestLine = -1;  // none
        bool requestColumns = false;
    } entry_;
    std::unique_ptr<cluewin::ClueBoardWindow> clueBoard_;
    std::int32_t crossFlag_ = 0;
    // Registered before any run, so that the engine never sees a stale address.
    std::array<std::int32_t, 3> idleFlags_{};
    bool ended_ = false;
    bool handingOver_ = false;  // inside openHandedOver()
    int handedMeanwhile_ = 0;   // files handed over then, not opened
    bool handPlaying_ = false;
    QWidget* wait_ = nullptr;
    int waitShowings_ = 0;
    std::unique_ptr<TruthCheck> truth_;
    QAction* actTruth_ = nullptr;

    // Window parts.
    QMenuBar* menuBar_ = nullptr;
    QMenu* menu_ = nullptr;
    QMenu* mouMenu_ = nullptr;
    QAction* actNew_ = nullptr;
    QAction* actPrint_ = nullptr;
    QAction* actOpt_ = nullptr;
    QWidget* editor_ = nullptr;
    QLabel* lblMes_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QScrollBar* hScroll1_ = nullptr;
    QLabel* lblDis_ = nullptr;
    QPushButton *cmdHelp_ = nullptr, *cmdIns_ = nullptr, *cmdEnd_ = nullptr, *cmdDel_ = nullptr,
                *cmdXYXY_ = nullptr, *cmdMake_ = nullptr, *cmdOpt_ = nullptr, *cmdLoad_ = nullptr,
                *cmdSave_ = nullptr, *cmdMai_ = nullptr, *cmdPlu_ = nullptr;
    platform::SurfaceWidget* board_ = nullptr;
    QFrame* picture1_ = nullptr;
    QLabel* lblTime_ = nullptr;
    int statusBarHeight_ = 0;
};

}  // namespace kvor::mainwin
