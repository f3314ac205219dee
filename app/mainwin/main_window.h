// The main window: the start window with its menu and editor controls, which opens, saves
// and takes dropped puzzles, hands a puzzle to be made to typed entry (or another maker) and
// starts the computer run (ScreenRun), which shows the board in this window with the time in
// its status bar.
//
// Everything runs on the one UI thread. Idle, the window waits for events like any other;
// the result of a run stays on screen until "新規解読(&N)" or a dropped puzzle file ends it,
// and a puzzle dropped then is solved next without a further command.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "app/files/puzzle_file.h"
#include "app/mainwin/puzzle_maker.h"
#include "app/mainwin/screen_run.h"
#include "app/mainwin/typed_entry.h"
#include "app/print/print_options.h"
#include "app/program/program.h"
#include "app/settings/settings.h"
#include "platform/qt/qt_platform.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace kvor::dialogs {
enum class SizeFor;
class OptionsDialog;
}  // namespace kvor::dialogs

namespace kvor::mainwin {

inline constexpr char kInstanceName[] = "kvor32";
inline constexpr char kIdleCaption[] = "ヌボラ";
// What the about box says: the version and what the program does.
std::string aboutText();

// The first step of start-up: true when this is the only running copy; otherwise beeps,
// says so and answers false (the program then ends).
bool claimSingleInstance();

class MainWindow : public QWidget, public RunHost, public EntryHost {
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
    void exportCommand();    // "mouﾌｧｲﾙの作成": the solved picture as a creation file
    void exitCommand();      // "ヌボラの終了(&X)" and closing the window
    void shutdownCommand();  // "Windowsの終了(&Q)"
    void helpContents();     // "目次(&C)"
    void helpSearch();       // "キーワードで検索(&S)..."
    void aboutBox();         // "情報(&A)...", "バージョン情報(&A)..."
    void optionsCommand();   // "ｵﾌﾟｼｮﾝ(&O)...": the options dialog, modal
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
    void setEditorControls(bool on) override;
    void makerClosed(bool cluesTaken) override;
    // The creation window, which No to "手入力モードで問題を作成しますか？" starts the way Yes
    // starts typed entry, after the size dialog's mouse form; without it No does nothing.
    void setCreation(std::unique_ptr<PuzzleMaker> maker) { creation_ = std::move(maker); }
    // Play by hand, which "解読(&K)" starts when the option "Computer" is off. It lives in a
    // window folder of its own, so the program hands it in; without it the computer solves.
    void setHandPlay(std::function<void(MainWindow&)> start) { handPlay_ = std::move(start); }
    // The print dialog, which "印刷(&P)..." opens on a copy of a finished run's grid. It
    // lives in a window folder of its own; without it the item stays disabled.
    void setPrinting(std::function<void(const print::PrintPuzzle&, QWidget* owner)> open) {
        printing_ = std::move(open);
    }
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
    program::Program& program() const override { return program_; }
    const settings::Settings& settings() const { return program_.settings(); }
    bool hasPuzzle() const { return program_.hasPuzzle(); }
    const files::Puzzle& puzzle() const { return program_.puzzle(); }
    const std::optional<files::PuzzleGroup>& group() const { return program_.group(); }
    bool cluesSaved() const { return program_.cluesSaved(); }
    long long blackTotal() const { return program_.blackTotal(); }
    int cellPitch() const { return program_.cellPitch(); }
    int savedCellPitch() const { return run_->pitchBefore(); }
    const std::string& currentPath() const { return program_.currentPath(); }
    const std::string& helpFile() const { return program_.helpFile(); }

    // Clue entry: whether it runs, the direction (false for rows) and the line edited.
    bool entryActive() const { return entry_->active(); }
    bool entryColumns() const { return entry_->columns(); }
    int entryLine() const { return entry_->line(); }
    cluewin::ClueBoardWindow* clueBoard() const { return entry_->clueBoard(); }

    RunState runState() const { return run_->state(); }
    bool boardShown() const { return run_->boardShown(); }
    int statusBarHeight() const override { return statusBarHeight_; }
    const solve::SolveRun* run() const { return run_->solve(); }
    bool ended() const { return ended_; }
    // The please-wait window of a stop during the contradiction search, while it is open.
    QWidget* waitWindow() const { return run_->waitWindow(); }
    int waitWindowShowings() const { return run_->waitWindowShowings(); }
    platform::SurfaceWidget* board() const override { return board_; }
    QMenu* mainMenu() const { return menu_; }
    QMenu* mouMenu() const { return mouMenu_; }
    // The pop-up a right click opens now.
    QMenu* popupMenu() const;
    // The menu's enabling as it is when the menu opens.
    void updateMenu();
    // "解の検証(&T)...", offered on the board of a run that ended unsolvable.
    void truthCommand();
    const truth::TruthCheck* truthCheck() const { return run_->truthCheck(); }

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

    // Making a puzzle: a blank one at the size the dialog's `form` asks for, handed over.
    bool newBlankPuzzle(dialogs::SizeFor form);
    void handOver(PuzzleMaker& maker, bool fresh);
    void endEntry();

    void giveUp();
    void finishExit();

    // RunHost and EntryHost.
    void showTime(const std::string& text, bool paintNow) override;
    void leaveEditor() override;
    void showBoard(int surfaceWidth, int surfaceHeight) override;
    void boardDrawn() override;
    void setNewEnabled(bool on) override;
    void offerTruth(bool on) override;
    void offerPrint(bool on) override;
    void runNotShown() override;
    void runOver(bool solveNext) override;
    void endProgram() override { finishExit(); }
    QWidget& startWindow() override { return *this; }

    program::Program& program_;
    std::function<void(MainWindow&)> handPlay_;
    std::function<void(const print::PrintPuzzle&, QWidget*)> printing_;
    std::unique_ptr<ScreenRun> run_;
    std::unique_ptr<TypedEntry> entry_;
    std::unique_ptr<PuzzleMaker> creation_;
    PuzzleMaker* maker_ = nullptr;  // the one the puzzle was last handed to
    bool ended_ = false;
    bool handingOver_ = false;  // inside openHandedOver()
    int handedMeanwhile_ = 0;   // files handed over then, not opened
    bool handPlaying_ = false;
    QAction* actTruth_ = nullptr;

    // Window parts.
    QMenuBar* menuBar_ = nullptr;
    QMenu* menu_ = nullptr;
    QMenu* mouMenu_ = nullptr;
    QAction* actNew_ = nullptr;
    QAction* actPrint_ = nullptr;
    QAction* actOpt_ = nullptr;
    // Made with the window and shown again at each command; the window's child.
    dialogs::OptionsDialog* options_ = nullptr;
    QWidget* editor_ = nullptr;
    QLabel* lblMes_ = nullptr;
    EntryBox* text1_ = nullptr;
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
