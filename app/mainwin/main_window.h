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
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "app/files/puzzle_file.h"
#include "app/settings/settings.h"
#include "app/solve/solve_run.h"
#include "platform/qt/qt_platform.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace kvor::mainwin {

inline constexpr char kInstanceName[] = "kvor32";
inline constexpr char kHelpFileName[] = "kvor.html";
inline constexpr char kIdleCaption[] = "ヌボラ";

// What the about box says: the version and what the program does.
std::string aboutText();

// The first step of start-up: true when this is the only running copy; otherwise beeps,
// says so and answers false (the program then ends).
bool claimSingleInstance();

struct StartOptions {
    std::filesystem::path programFolder;  // the program's own folder: help, sounds
};

enum class RunState {
    Idle,      // the editor is shown
    Active,    // the board is shown and the run goes on
    Finished,  // the board is shown with the result of the run
};

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Runs the start-up: engine, folder, settings, the idle state. Shows nothing yet; call
    // show() (or enterIdle's own showing) to see it.
    explicit MainWindow(StartOptions options, QWidget* parent = nullptr);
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
    // A file dropped on the window (the first of a drop).
    void dropFile(const std::string& path);
    // The editor controls on or off together (the clue editor switches them on).
    void setEditorControls(bool on);

    // --- state, for the parts that build on the window and for tests ---
    RunState runState() const { return state_; }
    const settings::Settings& settings() const { return settings_; }
    bool hasPuzzle() const { return hasPuzzle_; }
    const files::Puzzle& puzzle() const { return puzzle_; }
    const std::optional<files::PuzzleGroup>& group() const { return group_; }
    bool cluesSaved() const { return cluesSaved_; }
    long long blackTotal() const { return blackTotal_; }
    int cellPitch() const { return cellPitch_; }
    int savedCellPitch() const { return savedCellPitch_; }
    const std::string& currentPath() const { return currentPath_; }
    const std::string& helpFile() const { return helpFile_; }
    bool boardShown() const { return boardShown_; }
    int statusBarHeight() const { return statusBarHeight_; }
    const solve::SolveRun* run() const { return run_.get(); }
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

signals:
    // The user confirmed the exit: the engine is released and "Path" is written.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildUi();
    QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int x,
                            int y, int w);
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

    StartOptions options_;
    settings::Settings settings_;
    std::string helpFile_;

    // The clue set held now.
    files::Puzzle puzzle_;
    bool hasPuzzle_ = false;
    std::optional<files::PuzzleGroup> group_;  // while a puzzle group is open
    std::string currentPath_;
    bool cluesSaved_ = false;
    long long blackTotal_ = 0;
    int cellPitch_ = 20;
    int savedCellPitch_ = 20;

    // The run.
    RunState state_ = RunState::Idle;
    std::unique_ptr<solve::SolveRun> run_;
    bool withClues_ = true;
    std::int32_t crossFlag_ = 0;
    // Registered before any run, so that the engine never sees a stale address.
    std::array<std::int32_t, 3> idleFlags_{};
    bool stopRequested_ = false;
    bool boardShown_ = false;
    bool droppedDuringResult_ = false;
    int runDepth_ = 0;
    bool quitPending_ = false;
    bool ended_ = false;
    std::string shownTime_;
    std::uint32_t lastFlush_ = 0;
    QWidget* wait_ = nullptr;
    int waitShowings_ = 0;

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
                *cmdXYXY_ = nullptr, *cmdMake_ = nullptr, *cmdOpt_ = nullptr,
                *cmdLoad_ = nullptr, *cmdSave_ = nullptr, *cmdMai_ = nullptr, *cmdPlu_ = nullptr;
    platform::SurfaceWidget* board_ = nullptr;
    QFrame* picture1_ = nullptr;
    QLabel* lblTime_ = nullptr;
    int statusBarHeight_ = 0;
};

}  // namespace kvor::mainwin
