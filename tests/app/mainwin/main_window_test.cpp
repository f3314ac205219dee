/*
 * Drives a real main window through its commands, buttons and menus while a scripted platform
 * answers the file dialogs and message boxes and records printing, beeps and power requests. A
 * typical test saves a small puzzle in a temporary folder, starts the program and its window,
 * opens the file, scripts the expected box and runs the solver. A box has to be scripted before
 * the step that shows it, and callbacks on the event pump let a test act in the middle of a run.
 * Engine state and current folder belong to the whole process, so the fixture resets both.
 */
#include "app/mainwin/main_window.h"

#include <random>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "app/files/creation_file.h"
#include "app/files/group_file.h"
#include "app/truth/truth_check.h"
#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/app/solve/pictures.h"
#include "tests/support/fifo.h"
#include "tests/support/framed_display.h"
#include "tests/support/pictures.h"
#include "tests/support/puzzle_of.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::mainwin {
namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

using kvor::testing::puzzleOf;

// Solved by the line techniques alone; 17 black cells.
const std::vector<std::string> kFrame = {"#####", "#...#", "#.#.#", "#...#", "#####"};
// Two solutions: the search cannot prove a cell.
const std::vector<std::string> kTwoWays = {"#.", ".#"};

class MainWindowTest : public ::testing::Test {
protected:
    // The Qt application has to exist before a widget is made. The current folder is kept because
    // start() moves the process into the program's folder or a stored one, and the engine state is
    // global, so values left by an earlier test would carry over.
    void SetUp() override {
        kvor::testing::qtApp();
        engine::resetState();
        cwd_ = fs::current_path();
    }
    void TearDown() override {
        // The window was built on a reference to the program, so it goes first. The process then
        // leaves the temporary folder before the fixture's members, and with them the folders, are
        // destroyed. The engine is reset last, when no window can use it.
        window_.reset();
        prog_.reset();
        fs::current_path(cwd_);
        engine::resetState();
    }

    // The start-up as main runs it: the program, then its window.
    MainWindow& start() {
        // Assigning a new object to a unique_ptr builds it before the old one is destroyed.
        // Resetting both first, window then program, keeps two programs from being alive together
        // when a test calls start() again, while the settings stored in pf_ outlive the restart.
        window_.reset();
        prog_.reset();
        prog_ = std::make_unique<program::Program>(program::StartOptions{program_.path()});
        window_ = std::make_unique<MainWindow>(*prog_);
        return *window_;
    }
    MainWindow& w() { return *window_; }

    std::string save(const std::string& name, const files::Puzzle& p) {
        const std::string path = files_.file(name);
        kvor::testing::writeBytes(path, files::encodeKvr(p, files::ClueLayout::Padded));
        return path;
    }

    // The answer is queued first because openCommand() takes it while it runs. A test that expects
    // the load to fail must have scripted its box before calling open().
    void open(const std::string& path) {
        pf_.answerFileDialog(platform::FileChoice{path, 1});
        w().openCommand();
    }

    template <typename T>
    T* child(const char* name) {
        // Widgets and actions are found by object name, so renaming one in the window breaks the
        // tests here. Qt returns null for a name it cannot find with that type, and callers use
        // the pointer without checking it.
        return w().findChild<T*>(QString::fromLatin1(name));
    }
    QString caption() { return w().windowTitle(); }

    // The default argument is evaluated at the call, so `where` names the line of the test that
    // expects the report rather than a line of this helper.
    void expectReport(const std::string& text, const std::string& title,
                      std::source_location where = std::source_location::current()) {
        pf_.expectBox({.text = text,
                       .title = title,
                       .icon = Icon::Information,
                       .buttons = Buttons::Ok,
                       .defaultButton = 0,
                       .answer = Answer::Ok,
                       .where = where});
    }

    // Members are destroyed in reverse order, so the scripted platform, declared first, outlasts
    // the program and the window that work on it.
    kvor::testing::Scripted pf_;
    kvor::testing::TempDir program_;
    kvor::testing::TempDir files_;
    fs::path cwd_;
    std::unique_ptr<program::Program> prog_;
    std::unique_ptr<MainWindow> window_;
};

// Exact text for kFrame at zero elapsed time: 17 black cells of 25 give 17 / 25 = 68.00 %. A
// number below one is written without its leading zero, as in .00 and .8, and \r separates the
// lines. Comparing the whole string works only while the run measures no time.
const std::string kFrameReport =
    "お待たせ致しました。\r所要時間は [ 0分 0秒 000 ] です。\r背理法による決定数: 0\r"
    "黒マス率 68.00 %\r.00 ms/個\rLevel .8";

TEST_F(MainWindowTest, StartsWithEveryDefaultOnAnEmptyStore) {
    start();
    EXPECT_EQ(w().settings().colours, settings::kDefaultColours);
    EXPECT_EQ(w().settings().cellPitch, 20);
    EXPECT_FALSE(w().settings().computer);
    EXPECT_TRUE(w().settings().number && w().settings().cross && w().settings().doubleCheck &&
                w().settings().optimize && w().settings().kakudai && w().settings().mini);
    for (const std::string& s : w().settings().sounds) EXPECT_EQ(s, "(標準)");
    EXPECT_EQ(w().cellPitch(), 20);
    EXPECT_EQ(w().savedCellPitch(), 20);
    EXPECT_EQ(GetXorColor(), rgb(0, 255, 0));
    EXPECT_EQ(fs::current_path(), fs::path(program_.path()));
    EXPECT_EQ(w().helpFile(), program_.file("kvor.html"));
    // Nothing is written back at start-up.
    EXPECT_TRUE(pf_.settingsWrites().empty());

    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ"));
    EXPECT_EQ(w().runState(), RunState::Idle);
    EXPECT_TRUE(w().acceptDrops());
    EXPECT_TRUE(child<QPushButton>("cmdLoad")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdHelp")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdMake")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdOpt")->isEnabled());
    for (const char* name :
         {"cmdEnd", "cmdSave", "cmdIns", "cmdDel", "cmdXYXY", "cmdPlu", "cmdMai"})
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
    EXPECT_EQ(child<QPushButton>("cmdEnd")->text(), QStringLiteral("解読(&K)"));
    EXPECT_EQ(child<QPushButton>("cmdOpt")->text(), QStringLiteral("ｵﾌﾟｼｮﾝ(&O)..."));
    EXPECT_FALSE(child<QWidget>("Picture1")->isVisible());
    EXPECT_FALSE(w().board()->isVisible());

    // The status bar is laid out from the label's text metrics and the 3-D edges.
    const QFontMetrics fm(child<QLabel>("lblTime")->font());
    // Comes to the font height plus 11 pixels: 2 * 2 - 1 = 3 and 4 * 2 = 8, so a label font 15
    // high gives a bar of 26.
    EXPECT_EQ(w().statusBarHeight(), fm.height() + 2 * 2 - 1 + 4 * 2);

    // The menu and its shortcuts.
    QStringList items;
    for (QAction* a : w().mainMenu()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"新規解読(&N)", "-", "印刷(&P)...", "-", "ｵﾌﾟｼｮﾝ(&O)...",
                                  "ﾍﾙﾌﾟ(&H)", "-", "ヌボラの終了(&X)", "Windowsの終了(&Q)"}));
    EXPECT_EQ(child<QAction>("mnuNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(child<QAction>("mnuPrint")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(child<QAction>("mnuOpt")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    w().updateMenu();
    EXPECT_FALSE(child<QAction>("mnuNew")->isEnabled());  // no puzzle: the caption is "ヌボラ"
    EXPECT_FALSE(child<QAction>("mnuPrint")->isEnabled());
    EXPECT_TRUE(child<QAction>("mnuOpt")->isEnabled());
}

TEST_F(MainWindowTest, StoredSettingsAreInEffectFromTheStart) {
    // Entries are written before start() because the program reads them as it starts. Only the red
    // part of the XOR colour is stored here, so green and blue keep their defaults: (0, 255, 0)
    // becomes (12, 255, 0).
    pf_.settings().write("Kvor", "Color", "YR_Color", " 12");
    pf_.settings().write("Kvor", "Color", "Size", " 13");
    pf_.settings().write("Kvor", "Menu", "Computer", " 1");
    start();
    EXPECT_EQ(GetXorColor(), rgb(12, 255, 0));
    EXPECT_EQ(w().cellPitch(), 13);  // not snapped at start-up
    EXPECT_TRUE(w().settings().computer);
}

TEST_F(MainWindowTest, AStoredPathThatIsGoneLeavesTheProgramFolderCurrent) {
    pf_.settings().write("Kvor", "Menu", "Path", files_.file("gone"));
    start();
    EXPECT_EQ(fs::current_path(), fs::path(program_.path()));
    EXPECT_TRUE(w().isVisible());

    // A folder that exists is made current.
    window_.reset();
    pf_.settings().write("Kvor", "Menu", "Path", files_.path());
    start();
    EXPECT_EQ(fs::current_path(), fs::path(files_.path()));

    // A value that cannot be read keeps its default and start-up goes on in the program's
    // folder.
    window_.reset();
    pf_.settings().write("Kvor", "Color", "Size", "groß");
    start();
    EXPECT_EQ(w().cellPitch(), 20);
    // The stored path still names files_, a folder that exists, yet it is not used: once a value
    // cannot be read, start-up stays in the program's folder. Since the start before had moved to
    // files_, this also shows that start-up itself moves back.
    EXPECT_EQ(fs::current_path(), fs::path(program_.path()));
}

TEST_F(MainWindowTest, ASecondCopyBeepsSaysSoAndEnds) {
    // No window is needed, as the claim works without one. The double grants the lock on the first
    // call; setInstanceHeld(true) then plays another running copy, for which the function beeps
    // once, shows its box and returns false.
    EXPECT_TRUE(claimSingleInstance());
    EXPECT_EQ(pf_.instanceLocks(), (std::vector<std::string>{"kvor32"}));
    EXPECT_EQ(pf_.beeps(), 0);

    pf_.setInstanceHeld(true);
    pf_.expectBox({.text = "ヌボラは、すでに起動されています。",
                   .title = "複数起動",
                   .icon = Icon::Stop,
                   .buttons = Buttons::Ok,
                   .defaultButton = 0,
                   .answer = Answer::Ok});
    EXPECT_FALSE(claimSingleInstance());
    EXPECT_EQ(pf_.beeps(), 1);
}

TEST_F(MainWindowTest, OpensAndSolvesAPuzzleWithTheReport) {
    files::Puzzle p = puzzleOf(kFrame);
    const std::string path = save("Frame.KVR", p);
    start();
    open(path);
    EXPECT_TRUE(w().hasPuzzle());
    EXPECT_TRUE(w().cluesSaved());
    EXPECT_EQ(w().currentPath(), path);
    EXPECT_EQ(caption().toStdString(), files::windowCaption("", path));
    EXPECT_TRUE(child<QPushButton>("cmdEnd")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdSave")->isEnabled());
    EXPECT_EQ(child<QPushButton>("cmdMake")->text(), QStringLiteral("要素変更(&Y)"));
    w().updateMenu();
    EXPECT_TRUE(child<QAction>("mnuNew")->isEnabled());
    // The open dialog in puzzle mode.
    ASSERT_EQ(pf_.fileDialogs().size(), 1u);
    EXPECT_EQ(pf_.fileDialogs()[0].title, "ヌボラファイルを開く");

    // What the run shows by the time the report is up.
    bool boardUp = false;
    // The board, the hidden editor and the clock text are sampled while the box is up, since that
    // is when the user reads the report. Checks made after click() has returned would show only
    // the final state.
    std::string timeText;
    pf_.expectBox({.text = kFrameReport,
                   .title = "ヌボラ 完成",
                   .icon = Icon::Information,
                   .buttons = Buttons::Ok,
                   .defaultButton = 0,
                   .answer = Answer::Ok,
                   .whileShown = [&] {
                       boardUp = w().board()->isVisible() &&
                                 !child<QWidget>("editor")->isVisible() &&
                                 child<QWidget>("Picture1")->isVisible();
                       timeText = child<QLabel>("lblTime")->text().toStdString();
                   }});
    // click() returns only after the whole run, report box included, so the lines below see its
    // results without waiting for events.
    child<QPushButton>("cmdEnd")->click();
    EXPECT_TRUE(boardUp);
    EXPECT_EQ(timeText, " 0' 0");
    EXPECT_EQ(w().runState(), RunState::Finished);
    EXPECT_EQ(w().blackTotal(), 17);
    EXPECT_EQ(caption().toStdString(), files::windowCaption("", path));
    EXPECT_TRUE(w().isVisible());
    EXPECT_TRUE(w().acceptDrops());
    // The completion comment of the puzzle is the report's title now.
    EXPECT_EQ(w().puzzle().solvedComment, "ヌボラ 完成");

    // The board at cell 20 with its clues: 5 + 3 slots each way, one pixel for the last line.
    const Surface& s = w().board()->surface();
    EXPECT_EQ(s.width(), 8 * 20 + 1);
    EXPECT_EQ(s.height(), 8 * 20 + 1);
    // A black cell in the magenta of the black part, a white one in grey.
    EXPECT_EQ(s.pixel(3 * 20 + 5, 3 * 20 + 5), rgb(255, 0, 255));
    // In steps of a cell, (3, 3) is the board's corner cell behind the three clue slots, black in
    // kFrame, and (4, 4) is the first inner cell, which is white. Going five pixels in keeps the
    // sample off the grid lines.
    EXPECT_EQ(s.pixel(4 * 20 + 5, 4 * 20 + 5), rgb(192, 192, 192));

    // A right click on the finished board offers only the creation file.
    EXPECT_EQ(w().popupMenu(), w().mouMenu());
    ASSERT_EQ(w().mouMenu()->actions().size(), 1);
    EXPECT_EQ(w().mouMenu()->actions()[0]->text(), QStringLiteral("mouﾌｧｲﾙの作成"));

    // "新規解読(&N)" leaves the result: back to the editor without a clue set.
    child<QAction>("mnuNew")->trigger();
    EXPECT_EQ(w().runState(), RunState::Idle);
    EXPECT_FALSE(w().hasPuzzle());
    EXPECT_FALSE(w().cluesSaved());
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ"));
    EXPECT_TRUE(child<QWidget>("editor")->isVisible());
    EXPECT_FALSE(w().board()->isVisible());
    EXPECT_FALSE(child<QPushButton>("cmdEnd")->isEnabled());
    EXPECT_EQ(child<QPushButton>("cmdMake")->text(), QStringLiteral("作成(&M)..."));
    EXPECT_EQ(w().popupMenu(), w().mainMenu());
}

TEST_F(MainWindowTest, ReportTitleIsTheCompletionCommentAndCaptionTheTitle) {
    files::Puzzle p = puzzleOf(kFrame);
    // The two comments go to different places: titleComment into the caption's brackets,
    // solvedComment into the title of the report box. A puzzle without a solvedComment gets the
    // default title, as the test above shows, and that default is then kept in the puzzle.
    p.titleComment = "額縁";
    p.solvedComment = "よくできました";
    const std::string path = save("Frame.kvr", p);
    start();
    open(path);
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ [額縁]"));
    expectReport(kFrameReport, "よくできました");
    w().startCommand();
    EXPECT_EQ(w().puzzle().solvedComment, "よくできました");
}

// Rows 0, 4, 8, 12 and 16 black, column 0 black and column 22 down to row 8: solved by the
// lines alone.
std::vector<std::string> combPicture() {
    // Black cells behind the report's percentage: five full rows give 5 * 23 = 115, column 0 adds
    // the 12 other rows, and column 22 adds 6 more above row 9. That is 133 of 391, or 34.02 %.
    std::vector<std::string> rows;
    for (int y = 0; y < 17; ++y) {
        std::string row(23, '.');
        for (int x = 0; x < 23; ++x)
            if (y % 4 == 0 || x == 0 || (x == 22 && y < 9)) row[x] = '#';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(MainWindowTest, TheSolvedPictureBecomesACreationFileOfFiveToAHundredASide) {
    const std::vector<std::string> comb = combPicture();
    files::Puzzle p = puzzleOf(comb);
    p.titleComment = "櫛";
    const std::string path = save("Comb.kvr", p);
    start();
    open(path);
    expectReport(
        "お待たせ致しました。\r所要時間は [ 0分 0秒 000 ] です。\r背理法による決定数: 0\r"
        "黒マス率 34.02 %\r.00 ms/個\rLevel 2.1",
        "ヌボラ 完成");
    w().startCommand();
    ASSERT_EQ(w().popupMenu(), w().mouMenu());
    QAction* make = w().mouMenu()->actions()[0];
    EXPECT_TRUE(make->isEnabled());
    // A name that is no creation file is refused and is not taken.
    pf_.answerFileDialog(platform::FileChoice{files_.file("comb.txt"), 1});
    pf_.expectBox("不正なファイルです", "不正ファイル");
    make->trigger();
    EXPECT_EQ(w().currentPath(), path);
    EXPECT_FALSE(fs::exists(files_.file("comb.txt")));

    const std::string mou = files_.file("Comb.MOU");
    pf_.answerFileDialog(platform::FileChoice{mou, 1});
    make->trigger();
    EXPECT_EQ(pf_.fileDialogs().back().kind, platform::FileDialogKind::Save);
    EXPECT_EQ(w().currentPath(), mou);
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ [櫛]"));
    EXPECT_EQ(pf_.busyDepth(), 0);
    const files::CreationReadResult r = files::readCreationFile(mou);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.picture.width, 23);
    EXPECT_EQ(r.picture.height, 17);
    EXPECT_EQ(r.picture.titleComment, "櫛");
    EXPECT_EQ(files::creationGrid(23, 17), (files::CreationGrid{25, 20}));
    // The grid checked above is 25 x 20 for a picture of 23 x 17. Running x up to 23 reads one
    // column beyond the picture, which must come back white; the test on x also keeps that column
    // from being looked up in comb.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(r.picture.black(x, y), x < 23 && comb[y][x] == '#') << x << "," << y;
    EXPECT_FALSE(fs::exists(files_.file("Comb.KVR")));  // no companion

    // Smaller than five a side: refused with the file layer's box, the path kept.
    const std::string tiny = save("Tiny.kvr", puzzleOf({"##", "#."}));
    child<QAction>("mnuNew")->trigger();
    open(tiny);
    expectReport(
        "お待たせ致しました。\r所要時間は [ 0分 0秒 000 ] です。\r背理法による決定数: 0\r"
        "黒マス率 75.00 %\r.00 ms/個\rLevel .6",
        "ヌボラ 完成");
    w().startCommand();
    ASSERT_EQ(w().popupMenu(), w().mouMenu());
    pf_.answerFileDialog(platform::FileChoice{files_.file("tiny.mou"), 1});
    // The expected wording is taken from the export function itself, called with four blocks for a
    // 2 x 2 picture. The window is thus checked for passing on the file layer's message, and a
    // change of that text needs no change here.
    const std::vector<files::FileMessage> refused =
        files::exportCreationFile(files_.file("probe.mou"), std::vector<engine::BlockState>(4), 2,
                                  2, "", "")
            .messages();
    ASSERT_EQ(refused.size(), 1u);
    pf_.expectBox({.text = refused[0].text, .title = refused[0].title, .icon = refused[0].icon});
    w().mouMenu()->actions()[0]->trigger();
    EXPECT_EQ(w().currentPath(), tiny);
    EXPECT_FALSE(fs::exists(files_.file("tiny.mou")));
}

TEST_F(MainWindowTest, WithoutCluesTheBoardIsDrawnAlone) {
    pf_.settings().write("Kvor", "Menu", "Number", " 0");
    pf_.settings().write("Kvor", "Menu", "Cross", " 0");
    start();
    open(save("Frame.kvr", puzzleOf(kFrame)));
    expectReport(kFrameReport, "ヌボラ 完成");
    w().startCommand();
    // With the clue numbers off there are no clue slots, so cell (0, 0) begins at the surface's
    // corner and the width is 5 * 20 + 1 = 101 instead of 161.
    const Surface& s = w().board()->surface();
    EXPECT_EQ(s.width(), 5 * 20 + 1);
    EXPECT_EQ(s.pixel(5, 5), rgb(255, 0, 255));
    // No dotted line between cells 1 and 2 of row 1 (white), only the background.
    EXPECT_EQ(s.pixel(2 * 20, 20 + 5), kWhite);
}

// What the options dialog sets as the user changes it, and sets back on Cancel.
TEST_F(MainWindowTest, ChangedColoursReachTheResultShownAndTheirRestoreDoesToo) {
    start();
    open(save("Frame.kvr", puzzleOf(kFrame)));
    expectReport(kFrameReport, "ヌボラ 完成");
    w().startCommand();
    ASSERT_EQ(w().runState(), RunState::Finished);
    // This reference is read again after two calls of setSettings(), so the test counts on the
    // board keeping the same surface object when only colours change. The test on cell sizes below
    // fetches the surface anew for each look.
    const Surface& s = w().board()->surface();
    const auto cells = [&] {
        return std::pair{s.pixel(3 * 20 + 5, 3 * 20 + 5), s.pixel(4 * 20 + 5, 4 * 20 + 5)};
    };
    const settings::Settings before = w().program().snapshotSettings();
    settings::Settings changed = before;
    changed.colours[settings::kBlackPart] = {0, 128, 0};
    changed.colours[settings::kWhitePart] = {0, 0, 160};
    w().program().setSettings(changed);
    EXPECT_EQ(cells(), std::pair(rgb(0, 128, 0), rgb(0, 0, 160)));
    w().program().setSettings(before);
    EXPECT_EQ(cells(), std::pair(rgb(255, 0, 255), rgb(192, 192, 192)));
}

// A new cell size, or the clue numbers shown or not, refit the result shown as the run's
// start did: the board, its surface and the window take it, and its restore takes them back.
TEST_F(MainWindowTest, ANewCellSizeOrClueAreaReshapesTheResultShownAndItsRestoreDoesToo) {
    start();
    open(save("Frame.kvr", puzzleOf(kFrame)));
    expectReport(kFrameReport, "ヌボラ 完成");
    w().startCommand();
    ASSERT_EQ(w().runState(), RunState::Finished);
    const int pitch = w().program().cellPitch();
    const QSize board = w().board()->size();
    // The surface is fetched on each call since its size changes with the settings. `at` is the
    // cell size in force: the corner cell is sampled at 3 * 20 + 5 = 65 for 20 pixels and at 3 *
    // 12 + 5 = 41 for 12.
    const auto cells = [&](int at) {
        const Surface& s = w().board()->surface();
        return std::pair{s.pixel(3 * at + 5, 3 * at + 5), s.pixel(4 * at + 5, 4 * at + 5)};
    };
    const auto shown = cells(pitch);
    const settings::Settings before = w().program().snapshotSettings();
    settings::Settings changed = before;
    changed.cellPitch = 12;
    w().program().setSettings(changed);
    EXPECT_EQ(w().program().cellPitch(), 12);
    // Dividing by the old pitch gives the number of cells, clue slots included: (161 - 1) / 20 =
    // 8, so at 12 pixels the side is 8 * 12 + 1 = 97.
    EXPECT_EQ(w().board()->width(), (board.width() - 1) / pitch * 12 + 1);
    EXPECT_EQ(w().board()->height(), (board.height() - 1) / pitch * 12 + 1);
    EXPECT_EQ(cells(12), shown);
    w().program().setSettings(before);
    EXPECT_EQ(w().program().cellPitch(), pitch);
    EXPECT_EQ(w().board()->size(), board);
    EXPECT_EQ(cells(pitch), shown);

    // Without the clue numbers the board is the cells alone, drawn from its corner.
    changed = before;
    changed.number = !before.number;
    w().program().setSettings(changed);
    EXPECT_EQ(w().board()->size(), QSize(5 * pitch + 1, 5 * pitch + 1));
    EXPECT_EQ(w().board()->surface().pixel(5, 5), shown.first);
    EXPECT_EQ(w().board()->surface().pixel(pitch + 5, pitch + 5), shown.second);
    w().program().setSettings(before);
    EXPECT_EQ(w().board()->size(), board);
    EXPECT_EQ(cells(pitch), shown);
}

TEST_F(MainWindowTest, UnsolvablePuzzleShowsTheMessageAndKeepsTheBoard) {
    start();
    open(save("Two.kvr", puzzleOf(kTwoWays)));
    pf_.expectBox({.text = "残念ながら、この問題は不成立です。",
                   .title = "Oh, My God!!",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok,
                   .defaultButton = 0,
                   .answer = Answer::Ok});
    w().startCommand();
    EXPECT_EQ(w().runState(), RunState::Finished);
    EXPECT_TRUE(w().board()->isVisible());
    EXPECT_TRUE(child<QAction>("mnuNew")->isEnabled());
    EXPECT_FALSE(child<QAction>("mnuPrint")->isEnabled());
    // Nothing was decided: every cell of the board is still blank.
    const Surface& s = w().board()->surface();
    // One clue slot each way puts cell (1, 1) at 2 * 20. A cell decided white would be painted
    // grey, so pure white here means that the solver left it open.
    EXPECT_EQ(s.pixel(2 * 20 + 5, 2 * 20 + 5), kWhite);
}

// After "不成立" the board's pop-up offers the complete search; its message tells what it
// found and, for several solutions, the cells where two of them differ are tinted.
TEST_F(MainWindowTest, TheTruthAboutAnUnsolvablePuzzle) {
    files::Puzzle none = files::Puzzle::blank(2, 2, 1, 1);
    // Both directions add up to 2, so the puzzle passes the window's check on equal totals and
    // reaches the solver, where the contradiction has to be found.
    none.rowClue(0, 0) = 2;
    none.columnClue(0, 0) = 2;  // the top row full, the second column empty
    const struct {
        const char* what;
        files::Puzzle puzzle;
        std::string text;
        std::size_t tinted;
    } cases[] = {
        {"two solutions", puzzleOf(kTwoWays),
         "この問題には複数の解があります。\r二つの解で違うマス 4個に色を付けました。", 4},
        {"none", none, "この問題には解がありません。", 0},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(save("Truth.kvr", c.puzzle));
        pf_.expectBox("残念ながら、この問題は不成立です。", "Oh, My God!!");
        w().startCommand();
        ASSERT_EQ(w().runState(), RunState::Finished);
        ASSERT_EQ(w().popupMenu(), w().mouMenu());
        ASSERT_EQ(w().mouMenu()->actions().size(), 2);
        QAction* truth = w().mouMenu()->actions()[1];
        EXPECT_EQ(truth->text(), QStringLiteral("解の検証(&T)..."));
        // The picture is taken before the search so that the tint can be told from what the run
        // drew. grab() renders the widget as it is shown, so the tint appears in the later
        // picture, which is compared with this one.
        const QImage before = w().board()->grab().toImage();

        pf_.expectBox({.text = c.text,
                       .title = "解の検証",
                       .icon = Icon::Information,
                       .buttons = Buttons::Ok,
                       .defaultButton = 0,
                       .answer = Answer::Ok});
        truth->trigger();
        ASSERT_TRUE(w().truthCheck());
        EXPECT_TRUE(w().truthCheck()->waitWindow()->isVisible());
        // The trigger returns with the wait window still up, so the result has to be waited for.
        // qWaitFor keeps processing events until done() is true or 20 seconds have passed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w().truthCheck()->done(); }, 20000));
        EXPECT_FALSE(w().truthCheck()->waitWindow()->isVisible());

        // The tint covers the differing cells' interiors and nothing else: a clue cell and
        // the grid lines stay as the engine drew them.
        const QImage after = w().board()->grab().toImage();
        const truth::DifferenceOverlay* overlay = w().truthCheck()->overlay();
        // A null overlay is the expected result for the puzzle without solutions, so it counts as
        // 0 tinted cells. With two solutions the two diagonals differ in each cell of the square,
        // which gives 4.
        EXPECT_EQ(overlay ? overlay->cells().size() : 0u, c.tinted);
        const int pitch = w().cellPitch();
        // Centre of the first board cell: one clue slot of 20 pixels and half a cell give (30,
        // 30). Half a cell to the left, x = 20 is the grid line, and (10, 10) lies in the clue
        // corner.
        const QPoint cell00(w().puzzle().yokoSlots * pitch + pitch / 2,
                            w().puzzle().tateSlots * pitch + pitch / 2);
        EXPECT_EQ(after.pixel(cell00) != before.pixel(cell00), c.tinted > 0);
        EXPECT_EQ(after.pixel(pitch / 2, pitch / 2), before.pixel(pitch / 2, pitch / 2));
        EXPECT_EQ(after.pixel(cell00.x() - pitch / 2, cell00.y()),
                  before.pixel(cell00.x() - pitch / 2, cell00.y()));

        // Leaving the result takes the tint and the menu item away.
        child<QAction>("mnuNew")->trigger();
        // The next pass of the loop depends on this: it asserts exactly two menu entries again, so
        // a check or a menu item left over from this case would make that one fail.
        EXPECT_FALSE(w().truthCheck());
        EXPECT_EQ(w().mouMenu()->actions().size(), 1);
    }
}

// A search that is stopped says nothing; the board stays as the run left it.
TEST_F(MainWindowTest, TheTruthStoppedFromItsWaitWindow) {
    // Random 50 x 50 at half black: the rules decide next to nothing, and no search ends in
    // the moment before the stop.
    std::mt19937 rng(50000);
    files::Puzzle p = puzzleOf(kvor::testing::randomPicture(rng, 50, 50, 0.5));
    start();
    open(save("Hard.kvr", p));
    pf_.expectBox("残念ながら、この問題は不成立です。", "Oh, My God!!");
    w().startCommand();
    ASSERT_EQ(w().mouMenu()->actions().size(), 2);
    w().mouMenu()->actions()[1]->trigger();
    ASSERT_TRUE(w().truthCheck() && w().truthCheck()->running());
    QTest::mouseClick(w().truthCheck()->waitWindow()->findChild<QPushButton*>("cmdTruthStop"),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().truthCheck()->done(); }, 20000));
    EXPECT_FALSE(w().truthCheck()->waitWindow()->isVisible());
    EXPECT_FALSE(w().truthCheck()->overlay());
    EXPECT_EQ(w().runState(), RunState::Finished);
}

TEST_F(MainWindowTest, AcceptedTrialGivesTheSecondReportOnTheRedrawnBoard) {
    // With the double check on, this same puzzle ends in the message that it is not valid, as in
    // the tests above. Switched off, a trial that fits is accepted and the report says so. The
    // entry has to be stored before start() to have an effect.
    pf_.settings().write("Kvor", "Menu", "Double", " 0");
    start();
    open(save("Two.kvr", puzzleOf(kTwoWays)));
    std::string timeText;
    bool allPainted = false;
    pf_.expectBox(
        {.text =
             "お待たせ致しました。\rとりあえず完成です。\r重解が気になる方はオプション設定し、\r"
             "もう一度解かせてください。\r所要時間は [ 0分 0秒 000 ] です。\r"
             "背理法による決定数: 0\r黒マス率 50.00 %\r.00 ms/個\rLevel 1.3",
         .title = "ヌボラ 完成",
         .icon = Icon::Information,
         .buttons = Buttons::Ok,
         .defaultButton = 0,
         .answer = Answer::Ok,
         .whileShown = [&] {
             timeText = child<QLabel>("lblTime")->text().toStdString();
             const Surface& s = w().board()->surface();
             allPainted = true;
             for (int c = 0; c < 2; ++c)
                 for (int r = 0; r < 2; ++r)
                     allPainted &= s.pixel((1 + c) * 20 + 5, (1 + r) * 20 + 5) != kWhite;
         }});
    w().startCommand();
    EXPECT_EQ(timeText, " 0分 0");
    EXPECT_TRUE(allPainted);
    EXPECT_EQ(w().runState(), RunState::Finished);
}

TEST_F(MainWindowTest, StopDuringTheSearchShowsThePleaseWaitWindowAndEndsTheRun) {
    start();
    open(save("Two.kvr", puzzleOf(kTwoWays)));
    // Copied out inside the callback, because the wait window is gone by the time startCommand()
    // returns.
    bool waitUp = false, newDisabled = false;
    QString waitTitle;
    Qt::WindowFlags waitFlags;
    int waitWidth = 0;
    // The count runs from the creation of the scripted platform, so starting the window and
    // opening the file must not pump if number 3 is to fall inside the search. Only that one pump
    // is answered, so the stop is asked for once.
    pf_.onPump([&] {
        // Past the two pumps of the preparation: the search propagates its first trial.
        if (pf_.pumps() != 3) return;
        // Called during a run, newSolve() cannot discard the puzzle at once: it asks for the stop
        // and shows the wait window, and the puzzle goes when the solver has returned.
        w().newSolve();
        waitUp = w().waitWindow() != nullptr;
        if (waitUp) {
            waitTitle = w().waitWindow()->windowTitle();
            waitFlags = w().waitWindow()->windowFlags();
            waitWidth = w().waitWindow()->width();
        }
        w().updateMenu();
        newDisabled = !child<QAction>("mnuNew")->isEnabled();
    });
    w().startCommand();  // no box: a stopped run says nothing
    EXPECT_TRUE(waitUp);
    EXPECT_EQ(waitTitle, QStringLiteral("ちょっと待ってね！"));
    // A title and no title-bar button, the whole title shown.
    const Qt::WindowFlags flags = waitFlags;
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint));
    EXPECT_GE(waitWidth, platform::titleBarWidth(waitTitle));
    EXPECT_TRUE(newDisabled);
    EXPECT_EQ(w().waitWindowShowings(), 1);
    EXPECT_EQ(w().waitWindow(), nullptr);
    EXPECT_EQ(w().runState(), RunState::Idle);
    EXPECT_FALSE(w().hasPuzzle());
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ"));
    EXPECT_TRUE(child<QAction>("mnuNew")->isEnabled());
    EXPECT_TRUE(w().isVisible());
    EXPECT_TRUE(child<QWidget>("editor")->isVisible());
}

TEST_F(MainWindowTest, StopBeforeTheSearchNeedsNoPleaseWaitWindow) {
    start();
    open(save("Frame.kvr", puzzleOf(kFrame)));
    pf_.onPump([&] {
        // At the second pump the solver has not begun, so the run can end without a wait window.
        // One pump later, as in the test above, the window does come up.
        if (pf_.pumps() == 2) w().newSolve();  // while the empty board is shown
    });
    w().startCommand();
    EXPECT_EQ(w().waitWindowShowings(), 0);
    EXPECT_EQ(w().runState(), RunState::Idle);
    EXPECT_FALSE(w().hasPuzzle());
}

TEST_F(MainWindowTest, ADropDuringTheResultStartsTheNextRun) {
    files::Puzzle second = puzzleOf(kFrame);
    second.titleComment = "二問目";
    second.solvedComment = "二問目 完成";
    const std::string first = save("First.kvr", puzzleOf(kFrame));
    const std::string next = save("Second.kvr", second);
    start();
    open(first);
    expectReport(kFrameReport, "ヌボラ 完成");
    w().startCommand();
    ASSERT_EQ(w().runState(), RunState::Finished);

    // No report is scripted until after this call. If the drop solved the puzzle at once, its box
    // would come up unexpected; instead the start is queued and processEvents() below carries it
    // out.
    w().dropFile(next);
    // The result display has ended; the run for the dropped puzzle is on its way.
    EXPECT_EQ(w().runState(), RunState::Idle);
    EXPECT_EQ(w().currentPath(), next);
    EXPECT_TRUE(w().cluesSaved());
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ [二問目]"));
    expectReport(kFrameReport, "二問目 完成");
    QCoreApplication::processEvents();
    EXPECT_EQ(w().runState(), RunState::Finished);
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ [二問目]"));
    EXPECT_TRUE(w().isVisible());
}

TEST_F(MainWindowTest, ADropOnTheIdleWindowSolvesAtOnce) {
    start();
    const std::string path = save("Frame.kvr", puzzleOf(kFrame));
    w().dropFile(path);
    EXPECT_FALSE(w().acceptDrops());
    expectReport(kFrameReport, "ヌボラ 完成");
    QCoreApplication::processEvents();
    EXPECT_EQ(w().runState(), RunState::Finished);

    // A file that is no puzzle changes nothing on the result.
    const std::string bad = files_.file("note.xyz");
    kvor::testing::writeBytes(bad, "hello");
    pf_.expectBox("不正なファイルです", "不正ファイル");
    w().dropFile(bad);
    EXPECT_EQ(w().runState(), RunState::Finished);
    EXPECT_EQ(w().currentPath(), path);
}

// Play by hand hides the start window while it plays; the start a drop queues must not
// bring it back over the game.
TEST_F(MainWindowTest, ADropStartingPlayByHandLeavesTheStartWindowHidden) {
    start();
    int started = 0;
    // The callback takes the place of the solver here, so no report is scripted. The queued start
    // runs inside processEvents(), and showing the window after the callback has returned would
    // undo its hide().
    w().setHandPlay([&started](MainWindow& m) {
        ++started;
        m.hide();
    });
    w().dropFile(save("Frame.kvr", puzzleOf(kFrame)));
    QCoreApplication::processEvents();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(w().isVisible());
}

TEST_F(MainWindowTest, ADropOnTheMinimisedWindowIsRefused) {
    start();
    w().showMinimized();
    pf_.expectBox({.text = "アイコン化の時はＤ＆Ｄを受け付けません",
                   .title = "元のサイズに戻してね",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok,
                   .defaultButton = 0,
                   .answer = Answer::Ok});
    w().dropFile(save("Frame.kvr", puzzleOf(kFrame)));
    EXPECT_FALSE(w().hasPuzzle());
    // Gives a wrongly queued run its chance to start; without this call, finding the window idle
    // would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(w().runState(), RunState::Idle);
}

TEST_F(MainWindowTest, DifferentSumsAskToPrintTheClueListing) {
    files::Puzzle p = puzzleOf(kFrame);
    // Lowers the first row from 5 to 4, so the rows add up to 16 and the columns still to 17.
    // Unequal totals are asked about before the solver starts.
    p.rowClue(0, 0) = 4;
    start();
    open(save("Odd.kvr", p));
    const std::string q = "問題に矛盾があります。\r印刷して確認しますか？";
    pf_.expectBox({.text = q,
                   .title = "問題矛盾です",
                   .icon = Icon::Question,
                   .buttons = Buttons::YesNo,
                   .defaultButton = 1,
                   .answer = Answer::No});
    w().startCommand();
    EXPECT_TRUE(pf_.printer().calls().empty());
    EXPECT_EQ(w().runState(), RunState::Idle);
    EXPECT_TRUE(w().hasPuzzle());  // kept for correction

    pf_.expectBox({.text = q,
                   .title = "問題矛盾です",
                   .icon = Icon::Question,
                   .buttons = Buttons::YesNo,
                   .defaultButton = 1,
                   .answer = Answer::Yes});
    w().startCommand();
    const std::vector<std::string> texts = pf_.printer().texts();
    // A heading, five rows, an empty line, a second heading and five columns make 13, which puts
    // the column heading at index 7. Three slots of three characters give a row nine characters,
    // so the lone 4 stands behind eight blanks.
    ASSERT_EQ(texts.size(), 13u);
    EXPECT_EQ(texts[0], "*** 横データ ***");
    EXPECT_EQ(texts[1], "        4");  // three slots
    EXPECT_EQ(texts[2], "     1  1");
    EXPECT_EQ(texts[7], "*** 縦データ ***");
    EXPECT_TRUE(w().hasPuzzle());
}

TEST_F(MainWindowTest, WindowFittingOnSmallScreens) {
    // 100 x 100 with 30 clue slots each way.
    files::Puzzle p = files::Puzzle::blank(100, 100, 30, 30);
    // Thirty ones with 29 gaps need 59 of the 100 cells, so the clues fit their lines, and both
    // directions add up to 3000. The run thus gets past the check on sums and stops at the window
    // size.
    for (int i = 0; i < 100; ++i)
        for (int s = 0; s < 30; ++s) p.rowClue(i, s) = p.columnClue(i, s) = 1;
    const std::string big = save("Big.kvr", p);
    const std::string sorry =
        "画面内に収まりません。\r要素を表示することはできません。\r"
        "要素を表示しない場合は、表示できる場合がありますので\r"
        "「要素表示」チェックボックスをクリアしてみてください。";
    for (platform::Size screen : {platform::Size{640, 480}, platform::Size{1024, 768}}) {
        pf_.setScreenSize(screen);
        // With the clues shown the board is 130 cells a side, 2600 pixels at the default cell of
        // 20, too big for both screens. The window refuses outright in this case and offers no
        // smaller cell.
        start();
        open(big);
        pf_.expectBox({.text = sorry,
                       .title = "ごめんね！",
                       .icon = Icon::Exclamation,
                       .buttons = Buttons::Ok,
                       .defaultButton = 0,
                       .answer = Answer::Ok});
        w().startCommand();
        // The clue set is discarded and the editor is back.
        EXPECT_FALSE(w().hasPuzzle());
        EXPECT_EQ(w().runState(), RunState::Idle);
        EXPECT_EQ(caption(), QStringLiteral("ヌボラ"));
        EXPECT_TRUE(w().isVisible());
        EXPECT_EQ(w().cellPitch(), 20);
        pf_.verifyAllShown();
        window_.reset();
    }

    // Without clues the user is asked; Yes takes the largest cell that fits: with the
    // frame, caption and menu of the double's metrics and this window's status bar.
    pf_.settings().write("Kvor", "Menu", "Number", " 0");
    for (platform::Size screen : {platform::Size{640, 480}, platform::Size{1024, 768}}) {
        pf_.setScreenSize(screen);
        start();
        open(big);
        const int fixed = 19 + 19 + 2 * 3 + 1 + w().statusBarHeight();
        // Height decides on both screens. For 640 x 480 the width allows (640 - 7) / 100 = 6, but
        // the height at most (480 - 45) / 100 = 4; for 1024 x 768 it is 10 against at most 7. The
        // status bar takes its share on top of the 45.
        const int cell = std::min((screen.width - 7) / 100, (screen.height - fixed) / 100);
        ASSERT_GE(cell, 3);
        int cellInRun = 0, surfaceWidth = 0;
        // pf_ lives through both passes and goes on counting, so the second pass has to measure
        // from here to find its own second pump.
        const int base = pf_.pumps();
        pf_.onPump([&] {
            // While the empty board is shown: look, then stop.
            if (pf_.pumps() - base != 2) return;
            cellInRun = w().cellPitch();
            surfaceWidth = w().board()->surface().width();
            w().newSolve();
        });
        pf_.expectBox({.text = "サイズが大き過ぎます。\rサイズ変更しますか？",
                       .title = "警 告",
                       .icon = Icon::Information,
                       .buttons = Buttons::YesNo,
                       .defaultButton = 0,
                       .answer = Answer::Yes});
        w().startCommand();
        // The callback refers to variables of this pass, so it is removed before they go out of
        // scope and a later pump could reach them.
        pf_.onPump({});
        EXPECT_EQ(cellInRun, cell) << screen.width;
        EXPECT_EQ(surfaceWidth, 100 * cell + 1);
        EXPECT_EQ(w().cellPitch(), 20);  // given back when the run ends
        pf_.verifyAllShown();
        window_.reset();
    }
}

TEST_F(MainWindowTest, StoredCellSizeIsSnappedForTheRunAndGivenBack) {
    pf_.settings().write("Kvor", "Color", "Size", " 18");
    start();
    open(save("Frame.kvr", puzzleOf(kFrame)));
    expectReport(kFrameReport, "ヌボラ 完成");
    w().startCommand();
    // The run does not draw with 18 but goes down to 16, and that size stays while the result is
    // shown. Only leaving the result with newSolve() brings the stored 18 back.
    EXPECT_EQ(w().cellPitch(), 16);
    EXPECT_EQ(w().board()->surface().width(), 8 * 16 + 1);
    w().newSolve();
    EXPECT_EQ(w().cellPitch(), 18);
}

TEST_F(MainWindowTest, ExitAsksFirstThenReleasesAndRemembersTheFolder) {
    start();
    QSignalSpy ended(&w(), &MainWindow::programEnded);
    pf_.expectBox({.text = "ヌボラを終了します。",
                   .title = "終了確認",
                   .icon = Icon::Information,
                   .buttons = Buttons::OkCancel,
                   .defaultButton = 1,
                   .answer = Answer::Cancel});
    child<QAction>("mnuEnd")->trigger();
    EXPECT_FALSE(w().ended());
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(engine::state().initialised);

    // Closing the window asks the same.
    fs::current_path(files_.path());
    pf_.expectBox({.text = "ヌボラを終了します。",
                   .title = "終了確認",
                   .icon = Icon::Information,
                   .buttons = Buttons::OkCancel,
                   .defaultButton = 1,
                   .answer = Answer::Ok});
    w().close();
    EXPECT_TRUE(w().ended());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(engine::state().initialised);
    // The current folder was moved to files_ just before, so this shows that the folder in force
    // at the exit is stored, not the one from start-up.
    EXPECT_EQ(pf_.settings().read("Kvor", "Menu", "Path", ""), fs::current_path().string());
    EXPECT_EQ(pf_.helpRequests(),
              (std::vector<std::string>{"close " + program_.file("kvor.html")}));
    EXPECT_FALSE(w().isVisible());
}

TEST_F(MainWindowTest, ExitDuringARunEndsWhenTheRunHasStopped) {
    start();
    open(save("Two.kvr", puzzleOf(kTwoWays)));
    QSignalSpy ended(&w(), &MainWindow::programEnded);
    pf_.expectBox("ヌボラを終了します。", "終了確認", Answer::Ok);
    pf_.onPump([&] {
        // The confirmation is answered in the middle of a run, while startCommand() is still on
        // the stack and the solver still needs the engine. The end is therefore checked after
        // startCommand() has returned, and programEnded must have come exactly once.
        if (pf_.pumps() == 3) w().exitCommand();
    });
    w().startCommand();
    EXPECT_TRUE(w().ended());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(engine::state().initialised);
}

TEST_F(MainWindowTest, ShutdownCancelledIsStillRefused) {
    start();
    const std::string refused = "Windowsの終了を拒否されました。";
    pf_.expectBox({.text = "Windowsを終了します。",
                   .title = "Windowsの終了",
                   .icon = Icon::Information,
                   .buttons = Buttons::OkCancel,
                   .defaultButton = 1,
                   .answer = Answer::Cancel});
    pf_.expectBox({.text = refused,
                   .title = "Windows 続行",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok,
                   .defaultButton = 0,
                   .answer = Answer::Ok});
    child<QAction>("mnuWinEnd")->trigger();
    EXPECT_EQ(pf_.powerOffRequests(), 0);
    EXPECT_EQ(pf_.beeps(), 1);  // the "警告" scene

    pf_.expectBox({.text = "Windowsを終了します。",
                   .title = "Windowsの終了",
                   .icon = Icon::Information,
                   .buttons = Buttons::OkCancel,
                   .defaultButton = 1,
                   .answer = Answer::Ok});
    pf_.expectBox({.text = refused,
                   .title = "Windows 続行",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok,
                   .defaultButton = 0,
                   .answer = Answer::Ok});
    w().shutdownCommand();
    // The count of 1 comes from the confirmed round alone. The double only records the request and
    // the machine stays up, so even a confirmed shutdown ends in the box about the refusal and the
    // program goes on.
    EXPECT_EQ(pf_.powerOffRequests(), 1);
    EXPECT_FALSE(w().ended());
}

TEST_F(MainWindowTest, SilentWarningSceneDoesNotBeep) {
    pf_.settings().write("Kvor", "Sound", "( 8)", "");
    start();
    pf_.expectBox("Windowsを終了します。", "Windowsの終了", Answer::Cancel);
    pf_.expectBox("Windowsの終了を拒否されました。", "Windows 続行");
    w().shutdownCommand();
    EXPECT_EQ(pf_.beeps(), 0);
}

TEST_F(MainWindowTest, HelpAndAbout) {
    start();
    child<QAction>("mnuContents")->trigger();
    child<QAction>("mnuSearch")->trigger();
    const std::string file = program_.file("kvor.html");
    EXPECT_EQ(pf_.helpRequests(),
              (std::vector<std::string>{"contents " + file, "index " + file + " "}));
    pf_.expectBox({.text = aboutText(),
                   .title = "バージョン情報",
                   .icon = Icon::Information,
                   .buttons = Buttons::Ok,
                   .defaultButton = 0,
                   .answer = Answer::Ok});
    child<QPushButton>("cmdHelp")->click();
}

TEST_F(MainWindowTest, AboutBoxSaysWhatTheProgramDoesNow) {
    const std::string text = aboutText();
    EXPECT_EQ(text.rfind("ヌボラ  Version " KVOR_TEST_VERSION "\r", 0), 0u);
    // Every kind of file a load takes.
    for (const char* ext : {"KVR", "PUZ", "KGR", "TXT", "MAP", "DA2", "DAT", "LGC", "LAD", "NON",
                            "XML", "BMP", "RLE"})
        EXPECT_NE(text.find(ext), std::string::npos) << ext;
    for (const char* does :
         {"解く", "問題集", "プリンタ", "PDF", "ヒント", "ストア", "作成", "mou", "画像", "音"})
        EXPECT_NE(text.find(does), std::string::npos) << does;
    // Nothing is said to come later.
    for (const char* not_yet : {"のちの版", "後のバージョン"})
        EXPECT_EQ(text.find(not_yet), std::string::npos) << not_yet;
}

TEST_F(MainWindowTest, ReturnAndEnterPressTheFocusedButtonWhoseFocusIsShown) {
    start();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The file is opened again in each pass because newSolve() at the end discards the puzzle.
        // Opening also puts the focus on the solve button, which the key then presses.
        open(save("Frame.kvr", puzzleOf(kFrame)));
        QWidget* focused = w().focusWidget();
        ASSERT_EQ(focused, child<QPushButton>("cmdEnd"));
        // The style draws the focus only for a focus the keyboard could have moved.
        EXPECT_TRUE(w().testAttribute(Qt::WA_KeyboardFocusChange));
        expectReport(kFrameReport, "ヌボラ 完成");
        QTest::keyClick(focused, key);
        EXPECT_EQ(w().runState(), RunState::Finished) << key;
        w().newSolve();
        ASSERT_EQ(w().runState(), RunState::Idle);
    }
}

TEST_F(MainWindowTest, OpensAPathFarLongerThanOldNameFields) {
    std::string name;
    for (int i = 0; i < 40; ++i) name += "長";  // 120 bytes
    // The character takes 3 bytes in UTF-8, so a name has 120 bytes, below the usual limit of 255
    // for one path component. Two folders and the file name bring the path over 360 bytes.
    const fs::path folder = fs::path(files_.path()) / name / name;
    fs::create_directories(folder);
    const std::string path = (folder / (name + ".kvr")).string();
    ASSERT_GT(path.size(), 360u);
    kvor::testing::writeBytes(path, files::encodeKvr(puzzleOf(kFrame), files::ClueLayout::Padded));
    start();
    open(path);
    EXPECT_TRUE(w().hasPuzzle());
    EXPECT_EQ(w().currentPath(), path);
}

TEST_F(MainWindowTest, SaveWritesTheClueSetAndChecksTheName) {
    files::Puzzle p = puzzleOf(kFrame);
    p.titleComment = "額縁";
    start();
    open(save("Frame.kvr", p));
    const std::string target = files_.file("Copy.kvrx");
    pf_.answerFileDialog(platform::FileChoice{target, 1});
    w().saveCommand();
    // Cut three characters into the extension.
    const std::string written = files_.file("Copy.kvr");
    const files::LoadResult back = files::readPuzzleFile(written);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.puzzle.yokoYouso, p.yokoYouso);
    EXPECT_EQ(back.puzzle.titleComment, "額縁");
    EXPECT_EQ(w().currentPath(), written);
    EXPECT_TRUE(w().cluesSaved());
    EXPECT_TRUE(child<QPushButton>("cmdEnd")->isEnabled());
    ASSERT_EQ(pf_.fileDialogs().size(), 2u);
    EXPECT_EQ(pf_.fileDialogs()[1].title, "ヌボラファイルを保存");

    // Another extension is refused and nothing is written.
    pf_.answerFileDialog(platform::FileChoice{files_.file("Copy.txt"), 1});
    pf_.expectBox({.text = "不正なファイルです",
                   .title = "不正ファイル",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok,
                   .defaultButton = 0,
                   .answer = Answer::Ok});
    w().saveCommand();
    EXPECT_FALSE(fs::exists(files_.file("Copy.txt")));

    // Different sums are asked about; Cancel writes nothing.
    files::Puzzle odd = p;
    odd.rowClue(0, 0) = 4;
    open(save("Odd.kvr", odd));
    pf_.expectBox({.text = "問題に矛盾がありますが書き込みを行います",
                   .title = "確認",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::OkCancel,
                   .defaultButton = 0,
                   .answer = Answer::Cancel});
    w().saveCommand();
    // Two opens and two saves make four dialogs. The cancelled save adds none, so the question
    // about the sums is put before a file name is asked for.
    EXPECT_EQ(pf_.fileDialogs().size(), 4u);
}

TEST_F(MainWindowTest, NewSolveOnAnIdleWindowDiscardsTheClueSet) {
    start();
    open(save("Frame.kvr", puzzleOf(kFrame)));
    w().newSolve();
    EXPECT_FALSE(w().hasPuzzle());
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ"));
    EXPECT_FALSE(child<QPushButton>("cmdEnd")->isEnabled());
}

TEST_F(MainWindowTest, AFailedOpenKeepsThePuzzleHeldBefore) {
    start();
    const std::string good = save("Frame.kvr", puzzleOf(kFrame));
    open(good);
    const std::string bad = files_.file("Broken.kvr");
    // The extension is right and only the content is wrong, so the refusal comes from reading the
    // file, not from its name. The window must not have given up the old puzzle by then.
    kvor::testing::writeBytes(bad, "NOT A PUZZLE\r\n");
    pf_.expectBox("不正なファイルです", "不正ファイル");
    open(bad);
    EXPECT_TRUE(w().hasPuzzle());
    EXPECT_EQ(caption().toStdString(), files::windowCaption("", good));
    // The open dialog was cancelled: nothing changes.
    pf_.answerFileDialog(std::nullopt);
    w().openCommand();
    EXPECT_TRUE(w().hasPuzzle());
}

TEST_F(MainWindowTest, AGroupFileOpensItsCurrentMember) {
    files::Puzzle member = puzzleOf(kFrame);
    member.titleComment = "七問目";
    save("BOOK007.KVR", member);
    files::PuzzleGroup g;
    g.stem = "BOOK";
    g.currentNumber = 7;
    g.highestNumber = 9;
    const std::string group = files_.file("book.kgr");
    // The stem, the current number in three digits and the extension make the member's name,
    // BOOK007.KVR, which is looked up in the folder of the group file.
    kvor::testing::writeBytes(group, files::encodeGroupFile(g));
    start();
    open(group);
    ASSERT_TRUE(w().hasPuzzle());
    ASSERT_TRUE(w().group().has_value());
    EXPECT_EQ(w().group()->currentNumber, 7);
    EXPECT_EQ(w().currentPath(), files_.file("BOOK007.KVR"));
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ [七問目]"));

    // An ordinary puzzle file ends group mode.
    open(save("Frame.kvr", puzzleOf(kFrame)));
    EXPECT_FALSE(w().group().has_value());
}

TEST_F(MainWindowTest, ADroppedPictureBecomesTheWallpaperAndLoadsNothing) {
    start();
    const std::string picture = files_.file("sky.bmp");
    kvor::testing::writeBytes(picture, "BM");
    w().dropFile(picture);
    EXPECT_EQ(pf_.wallpaperRequests(), (std::vector<std::string>{picture}));
    EXPECT_FALSE(w().hasPuzzle());
    EXPECT_TRUE(w().acceptDrops());
    QCoreApplication::processEvents();
    EXPECT_EQ(w().runState(), RunState::Idle);
    EXPECT_EQ(caption(), QStringLiteral("ヌボラ"));
}

// Play by hand's give-up reaches the window through the program: the computer solves the
// puzzle held, once the giving window's handler has returned.
TEST_F(MainWindowTest, AGiveUpThroughTheProgramStartsTheComputerRun) {
    start();
    w().program().requestGiveUp();  // nothing held: nothing starts
    QCoreApplication::processEvents();
    EXPECT_EQ(w().runState(), RunState::Idle);
    // Takes the first request back, so that it cannot be pending when the puzzle is opened and
    // start a run of its own.
    w().program().takeGiveUp();

    open(save("Frame.kvr", puzzleOf(kFrame)));
    w().program().requestGiveUp();
    EXPECT_EQ(w().runState(), RunState::Idle);
    expectReport(kFrameReport, "ヌボラ 完成");
    QCoreApplication::processEvents();
    EXPECT_EQ(pf_.pendingBoxes(), 0u);
    EXPECT_EQ(w().runState(), RunState::Finished);
    EXPECT_EQ(w().blackTotal(), 17);
    EXPECT_FALSE(w().program().giveUpRequested());
}

// What the screen shows of the board after a give-up's run ends in "不成立": the window comes
// back from hiding for the run, a box covers part of it, and after the box the board is
// drawn again. The whole board must reach the screen, not only the strip under the box.
// Whether the screen shows `w` where it lies, plain in its background colour: nothing of
// what is under it is left there. Where it lies as the platform has it: the widget's own
// copy may still be where the frame went.
bool onScreenAlone(const QWidget& w) {
    // grabWindow(0) copies what is on the screen at this place, other windows included, which is
    // what the comparison needs. RGB32 on both sides leaves alpha out of the equality test.
    const QRect g = w.windowHandle()->geometry();
    const QImage shown = w.screen()
                             ->grabWindow(0, g.x(), g.y(), g.width(), g.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QImage plain(shown.size(), QImage::Format_RGB32);
    plain.fill(w.palette().color(QPalette::Window));
    // The null test comes first because a failed grab has an empty size. `plain` would then be
    // null too, and Qt treats two null images as equal.
    return !shown.isNull() && shown == plain;
}

TEST_F(MainWindowTest, OnAFramedDisplayTheBoardAfterAnUnsolvableGiveUpReachesTheScreen) {
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    // A framed 25 x 25 board with two ways of placing a diagonal pair in its middle.
    std::vector<std::string> picture(25, std::string(25, '.'));
    for (int i = 0; i < 25; ++i) {
        picture[0][i] = picture[24][i] = '#';
        picture[i][0] = picture[i][24] = '#';
    }
    // Cells (11, 11) and (12, 12) can be exchanged for the other diagonal of their 2 x 2 square
    // without changing a single clue, so the solver cannot prove them and the run ends unsolved.
    picture[11][11] = picture[12][12] = '#';
    start();
    // Turns the run's pumps into real event processing, so that the window can be exposed and
    // painted by the display during the run.
    pf_.onPump([] { QCoreApplication::processEvents(); });
    QWidget hand;  // stands in for the hand window the give-up closes
    hand.resize(400, 300);
    w().setHandPlay([&hand](MainWindow& m) {
        m.hide();
        hand.show();
    });
    open(save("Q25.kvr", puzzleOf(picture)));
    // With a hand-play callback set, this starts no solver: the callback hides the main window and
    // shows `hand`. That is why no box is scripted until the give-up.
    w().startCommand();
    using kvor::testing::kManagerDeadlineMs;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hand, kManagerDeadlineMs));
    QWidget cover(nullptr, Qt::Dialog);  // the box, over a strip of the board
    pf_.expectBox(
        {.text = "残念ながら、この問題は不成立です。",
         .title = "Oh, My God!!",
         .answer = Answer::Ok,
         .whileShown = [&] {
             // The cover lies across the middle of the board and is 40 pixels high, so the rest
             // stays uncovered. A repaint limited to this strip would leave the other parts of the
             // board wrong on the screen.
             const QRect b(w().board()->mapToGlobal(QPoint(0, 0)), w().board()->size());
             cover.setGeometry(b.x(), b.center().y(), b.width(), 40);
             cover.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover, kManagerDeadlineMs));
             // Exposure tells only that the cover may paint. Waiting until its plain colour is on
             // the screen makes sure that the board beneath has really been overdrawn before the
             // cover is hidden.
             ASSERT_TRUE(QTest::qWaitFor([&] { return onScreenAlone(cover); }, kManagerDeadlineMs));
             cover.hide();
         }});
    w().program().requestGiveUp();
    // The hand window closes after the request but before the run, since the run starts only in
    // the event processing of the wait below. The box scripted above comes up inside that wait
    // too.
    hand.close();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w().runState() == RunState::Finished; }, kManagerDeadlineMs));
    EXPECT_EQ(pf_.pendingBoxes(), 0u);
    platform::SurfaceWidget& board = *w().board();
    // Surface pixels and screen pixels are compared one to one, which needs a device pixel ratio
    // of 1.
    ASSERT_EQ(board.pixelRatio(), 1);
    const QImage drawn = platform::imageOf(board.surface()).convertToFormat(QImage::Format_RGB32);
    QImage white(drawn.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    // An empty surface would match a screen left blank, so the drawing is checked first; otherwise
    // the last comparison could pass with nothing shown.
    ASSERT_NE(drawn, white) << "the board drawn on the surface";
    const QPoint at = board.mapToGlobal(QPoint(0, 0));
    QImage shown;
    const auto onScreen = [&] {
        shown = board.screen()
                    ->grabWindow(0, at.x(), at.y(), board.width(), board.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
        return shown == drawn;
    };
    EXPECT_TRUE(QTest::qWaitFor(onScreen, kManagerDeadlineMs));
    // Saved after an EXPECT, which does not end the test, so the last grab is also kept when the
    // comparison has failed.
    if (const char* keep = std::getenv("KVOR_SHOT")) shown.save(QString::fromUtf8(keep));
}

TEST(MainWindowFramed, TheBoardAfterAnUnsolvableGiveUpReachesTheScreen) {
    // The pattern picks the test above, which skips itself when it is not on a framed display.
    // This test has another suite name that the pattern does not match, so it cannot start itself
    // again.
    KVOR_RUN_ON_FRAMED_DISPLAY("MainWindowTest.OnAFramedDisplay*");
}

// The window sets the wallpaper itself: a refusal, and a picture's name on a FIFO, give
// the boxes of a failed load and leave the puzzle held.
TEST_F(MainWindowTest, APictureTheDesktopRefusesOrAFifoShowsTheFailedLoad) {
    start();
    const std::string held = save("Frame.kvr", puzzleOf(kFrame));
    open(held);
    const std::string picture = files_.file("sky.bmp");
    kvor::testing::writeBytes(picture, "BM");
    pf_.setWallpaperAccepted(false);
    pf_.expectBox({.text = "壁紙変更に失敗しました。",
                   .title = "失敗",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    open(picture);
    EXPECT_EQ(pf_.shownBoxes().back().details,
              "ファイル：" + picture + "\n理由：デスクトップが壁紙として受け付けませんでした");
    EXPECT_EQ(pf_.wallpaperRequests(), (std::vector<std::string>{picture}));

    // Opening a FIFO for reading normally blocks until a writer comes, so the window would hang if
    // it opened this one. It has to recognise the kind of file first, whatever the extension says.
    kvor::testing::Fifo fifo(files_.file("pipe.bmp"));
    pf_.expectBox({.text = "エラーです", .title = "", .icon = Icon::None, .buttons = Buttons::Ok});
    open(fifo.path());
    EXPECT_EQ(pf_.wallpaperRequests(), (std::vector<std::string>{picture}));
    EXPECT_FALSE(fifo.opened());
    EXPECT_TRUE(w().hasPuzzle());
    EXPECT_EQ(w().puzzle().yokoYouso, puzzleOf(kFrame).yokoYouso);
}

}  // namespace
}  // namespace kvor::mainwin
