/*
 * Drives the play window as a user would, with mouse events sent to the board widget, keys sent to
 * the window and menu items triggered, and checks the board, the pixels, the labels, the menu and
 * the scripted boxes. A test sets up the screen and the time, starts play from the main window,
 * acts at cell positions computed from the window's current pitch, and ends with the return
 * question. The engine keeps global pointers to the board and to the drawing surfaces, so several
 * tests also check what is registered once the window is gone. Boxes must be queued before the
 * action that shows them.
 */
#include "app/hand/hand_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/cluewin/enlarged_clue_windows.h"
#include "app/common/num.h"
#include "app/files/puzzle_file.h"
#include "app/hand/completion.h"
#include "app/hand/fame_dialog.h"
#include "app/hand/hand_fit.h"
#include "app/mainwin/main_window.h"
#include "app/render/mini_window.h"
#include "app/truth/truth_check.h"
#include "engine/kvordll.h"
#include "engine/solver/solver.h"
#include "engine/state.h"
#include "tests/support/pictures.h"
#include "tests/support/puzzle_of.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wired_program.h"

namespace kvor::hand {
namespace {

namespace fs = std::filesystem;
using engine::Black;
using engine::Undecided;
using engine::White;
using kvor::testing::Picture;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

using kvor::testing::puzzleOf;

// The picture is symmetrical, so rows and columns have the same clues: 5, 1 1, 1 1 1, 1 1 and 5.
// Its 17 black cells of 25 give the 68 % in the computer's message.
const Picture kFive = {"#####", "#...#", "#.#.#", "#...#", "#####"};

// Records the regions the board widget paints.
class PaintSpy : public QObject {
public:
    QRegion painted;

protected:
    // Regions are added up until a test empties them. Returning false lets the event go on to the
    // widget, which therefore still paints.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// The main window with play by hand handed in as main does it.
class HandWindowTest : public kvor::testing::WiredProgramTest {
protected:
    // "解読(&K)" on a puzzle, as after loading it.
    HandWindow* play(const files::Puzzle& p, const std::string& path = "") {
        // Puts the program into the state it has after loading, without a file dialog. An empty
        // path means a puzzle without a file of its own; with a path, leaving an unfinished game
        // also asks about saving. The result is null when no play window was opened.
        prog_->setPuzzle(p);
        prog_->setCluesSaved(true);
        prog_->setCurrentPath(path);
        main_->startCommand();
        return hand_.data();
    }
    HandWindow& h() { return *hand_; }
    // Read from the window each time, because tests change the size in the middle of play and
    // positions computed earlier would then miss their cells.
    int P() { return h().cellPitch(); }
    const engine::RegisteredBoard& board() { return h().board(); }
    // The middle of board cell (column, row) in the board widget.
    QPoint at(int column, int row) {
        // The clue slots come before the board in the same grid, so they count as cells. With 3
        // clue slots and a pitch of 20, column 0 has its middle at (3 + 0) * 20 + 10 = 70.
        return {(board().yokoSlots() + column) * P() + P() / 2,
                (board().tateSlots() + row) * P() + P() / 2};
    }

    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // As in Qt's own events, button is the one that changed and held is the state after the
        // change: a press includes its button in held, a release does not. sendEvent() calls the
        // handlers directly, so the effects are there when it returns.
        QWidget* w = h().surfaceWidget();
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, mods);
        QApplication::sendEvent(w, &e);
    }
    void moveTo(QPoint pos, Qt::MouseButtons held = Qt::NoButton,
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
        send(QEvent::MouseMove, pos, Qt::NoButton, held, mods);
    }
    void press(QPoint pos, Qt::MouseButton b, Qt::MouseButtons held) {
        send(QEvent::MouseButtonPress, pos, b, held);
    }
    void release(QPoint pos, Qt::MouseButton b, Qt::MouseButtons held = Qt::NoButton) {
        send(QEvent::MouseButtonRelease, pos, b, held);
    }
    void click(QPoint pos, Qt::MouseButton b) {
        press(pos, b, b);
        release(pos, b);
    }
    void doubleClick(QPoint pos, Qt::MouseButton b) {
        // Qt delivers a double click as press, release, double click, release. The first click
        // therefore marks the cell before the second part clears it, just as with a real mouse.
        click(pos, b);
        send(QEvent::MouseButtonDblClick, pos, b, b);
        release(pos, b);
    }
    // The caller's place is captured by the default argument, so a failure points into the test.
    void expectBack(Answer answer, std::source_location where = std::source_location::current()) {
        pf_.expectBox({.text = "初期メニューに戻ります",
                       .title = "初期メニュー",
                       .icon = Icon::Exclamation,
                       .buttons = Buttons::OkCancel,
                       .answer = answer,
                       .where = where});
    }
};

TEST_F(HandWindowTest, SolveOpensTheHandWindowWithItsMenuAndClosingGivesTheCellSizeBack) {
    pf_.setScreenSize({1024, 600});  // a 25 x 25 board with its clues needs a smaller cell
    Picture picture(25, std::string(25, '.'));
    // Two black cells a row, the diagonal and a second one scattered by the step of 7; in row 0
    // the two fall together. This gives every line a clue without making the clue areas wide.
    for (int i = 0; i < 25; ++i) picture[i][(i * 7) % 25] = picture[i][i] = '#';
    const files::Puzzle p = puzzleOf(picture);
    main_->setWindowTitle(QStringLiteral("ヌボラ [test.kvr]"));
    const int beeps = pf_.beeps();
    ASSERT_NE(play(p), nullptr);
    EXPECT_TRUE(h().isVisible());
    EXPECT_FALSE(main_->isVisible());
    EXPECT_EQ(h().windowTitle(), QStringLiteral("ヌボラ [test.kvr]"));
    EXPECT_EQ(pf_.beeps(), beeps + 1) << "the start's sound";
    EXPECT_EQ(h().pitchBefore(), 20);
    EXPECT_EQ(P(), 16) << "19 fits and snaps to 16";
    EXPECT_TRUE(board().registered());
    EXPECT_EQ(h().surfaceWidget()->size(),
              QSize((p.yokoSlots + 25) * 16 + 1, (p.tateSlots + 25) * 16 + 1));

    // Hidden items are left out and separators become "-", so the first list is the menu as a user
    // sees it. The second leaves out what is grey: restore and its undo, as nothing has been
    // stored yet.
    QStringList texts, enabled;
    for (QAction* a : h().menu()->actions()) {
        if (!a->isVisible()) continue;
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (a->isEnabled() && !a->isSeparator()) enabled << a->text();
    }
    EXPECT_EQ(texts,
              (QStringList{"新規(&N)", "ヒント(&H)", "ギブアップ(&G)", "ｺﾒﾝﾄ表示(&C)...",
                           "歴代スター(&Q)...", "-", "読み込み(&L)", "書き込み(&O)", "-",
                           "ストア(&S)", "リストア(&R)", "アンドゥ(&U)", "-", "サイズ大きく(&B)",
                           "サイズ小さく(&L)", "-", "印刷(&P)...", "-", "戻る(&X)"}));
    EXPECT_EQ(enabled,
              (QStringList{"新規(&N)", "ヒント(&H)", "ギブアップ(&G)", "ｺﾒﾝﾄ表示(&C)...",
                           "歴代スター(&Q)...", "読み込み(&L)", "書き込み(&O)", "ストア(&S)",
                           "サイズ大きく(&B)", "サイズ小さく(&L)", "印刷(&P)...", "戻る(&X)"}));
    EXPECT_EQ(h().item(HandItem::Larger)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(h().item(HandItem::Next)->shortcut(), QKeySequence(Qt::Key_F7));
    // The two single steps are visible although they are not in the menu just read, so they are
    // checked by themselves.
    EXPECT_TRUE(h().item(HandItem::StepBack)->isVisible());
    EXPECT_TRUE(h().item(HandItem::StepBack)->isEnabled());

    // Cancel keeps playing; OK returns to the start window.
    expectBack(Answer::Cancel);
    h().back();
    EXPECT_TRUE(h().isVisible());
    // The spy has to be connected before back(), which emits the signal while it closes the
    // window.
    QSignalSpy ended(hand_.data(), &HandWindow::playEnded);
    expectBack(Answer::Ok);
    h().back();
    EXPECT_EQ(ended.count(), 1);
    // Delivers the pending deletion now; only then can the guarded pointer be expected to be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hand_.isNull()) << "the window deletes itself";
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("ヌボラ"));
    EXPECT_FALSE(prog_->hasPuzzle());
    EXPECT_EQ(prog_->cellPitch(), 20);
    // The engine draws through this pointer. It has to lead back to the main window's surface,
    // because the one the play window used is destroyed with it.
    EXPECT_EQ(engine::state().boardDC, &main_->board()->surface());
    EXPECT_EQ(GetRegistrant(), nullptr) << "no stale board";
}

TEST_F(HandWindowTest, WithTheComputerOptionOnTheComputerSolves) {
    settings::Settings s = prog_->settings();
    s.computer = true;
    prog_->setSettings(s);
    // The scripted clock does not move while the computer solves, hence the zero times in the
    // text. 17 of 25 cells are the 68.00 %.
    pf_.expectBox(
        "お待たせ致しました。\r所要時間は [ 0分 0秒 000 ] です。\r背理法による決定数: 0\r"
        "黒マス率 68.00 %\r.00 ms/個\rLevel .8",
        "ヌボラ 完成");
    // Null because the option sends the start command to the solver and no play window is made.
    EXPECT_EQ(play(puzzleOf(kFive)), nullptr);
    EXPECT_EQ(main_->runState(), mainwin::RunState::Finished);
}

TEST_F(HandWindowTest, APuzzleTooLargeForTheScreenIsNotPlayed) {
    pf_.setScreenSize({400, 300});
    pf_.expectBox({.text = "画面内に収まりません。\r自分で解く場合には\r"
                           "もっと広い解像度でお願いします。\r"
                           "コンピュータに解かさせる場合は可能性が残っています。",
                   .title = "ごめんね！",
                   .icon = Icon::Exclamation});
    // Forty rows at the smallest pitch of 7 take 280 of the 300 pixels before clues, caption, menu
    // and status bar are added. After the refusal the puzzle is dropped and the main window keeps
    // its own pitch.
    EXPECT_EQ(play(puzzleOf(Picture(40, std::string(40, '#')))), nullptr);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(prog_->hasPuzzle());
    EXPECT_EQ(prog_->cellPitch(), 20);
}

TEST_F(HandWindowTest, AFiveWideBoardHasNoSingleStepsAndASavedGameGoesOn) {
    files::Puzzle p = puzzleOf(kFive);
    // This flag makes the start take over handGrid and the ticks. The grid is stored row by row,
    // so 2 + 1 * 5 is column 2 of row 1.
    p.boardLoaded = true;
    p.handGrid[2 + 1 * 5] = Black;
    p.handGrid[0] = White;
    p.yokoCheck[p.yokoSlots - 1] = -1;
    ASSERT_NE(play(p), nullptr);
    // A board of five columns hides both single-step items, while the wider boards in this file
    // show them.
    EXPECT_FALSE(h().item(HandItem::StepBack)->isVisible());
    EXPECT_FALSE(h().item(HandItem::StepAhead)->isVisible());
    EXPECT_EQ(board().at(2, 1), Black);
    EXPECT_EQ(board().at(0, 0), White);
    EXPECT_EQ(board().yokoCheck[p.yokoSlots - 1], -1);
    // Cleared once the saved grid has been taken, so that a later start does not bring the same
    // position back over a new game.
    EXPECT_FALSE(prog_->puzzle().boardLoaded) << "taken once";
    const Surface& s = h().surfaceWidget()->surface();
    // A black cell is filled at its middle, so this one pixel tells whether the saved mark was
    // drawn.
    const QPoint c = at(2, 1);
    EXPECT_EQ(s.pixel(c.x(), c.y()), prog_->settings().colours[settings::kBlackPart].rgb())
        << "drawn as it was left";
    expectBack(Answer::Ok);
    h().back();
}

// What the options dialog sets as the user changes it, and sets back on Cancel.
TEST_F(HandWindowTest, ChangedSettingsReachTheOpenWindowAndTheirRestoreDoesToo) {
    files::Puzzle p = puzzleOf(kFive);
    p.boardLoaded = true;
    p.handGrid[2 + 1 * 5] = Black;
    ASSERT_NE(play(p), nullptr);
    const int pitch = P();
    const Surface& s = h().surfaceWidget()->surface();
    // Takes the position anew on each call, so it still reads the right cell after the pitch has
    // changed.
    const auto blackCell = [&] { return s.pixel(at(2, 1).x(), at(2, 1).y()); };
    const settings::Settings before = prog_->snapshotSettings();
    const Rgb black = before.colours[settings::kBlackPart].rgb();
    ASSERT_EQ(blackCell(), black);

    settings::Settings changed = before;
    changed.colours[settings::kBlackPart] = {0, 128, 0};
    // The options are turned over and not set to a fixed value, so the test holds whatever the
    // defaults are. Setting them back covers the other direction of each switch.
    changed.mini = !before.mini;
    changed.kakudai = !before.kakudai;
    const auto cluesShown = [&] {
        return h().clueWindows() != nullptr && h().clueWindows()->isOpen();
    };
    // The open window follows within this call: the next lines look at its pixels and windows
    // without running the event loop.
    prog_->setSettings(changed);
    EXPECT_EQ(blackCell(), rgb(0, 128, 0));
    EXPECT_EQ(h().miniWindow() != nullptr, changed.mini);
    EXPECT_EQ(cluesShown(), changed.kakudai);
    prog_->setSettings(before);
    EXPECT_EQ(blackCell(), black);
    EXPECT_EQ(h().miniWindow() != nullptr, before.mini);
    EXPECT_EQ(cluesShown(), before.kakudai);

    // The clue numbers on or off: the play window, which needs its clues, draws and registers
    // them either way.
    const auto clueInk = [&] {
        // Counts the pixels that are not white left of the board, that is in the row clues. If the
        // numbers were dropped the count would fall, and the comparison with the first count shows
        // it.
        int n = 0;
        for (int y = board().tateSlots() * pitch; y < s.height(); ++y)
            for (int x = 0; x < board().yokoSlots() * pitch; ++x) n += s.pixel(x, y) != kWhite;
        return n;
    };
    const int ink = clueInk();
    changed = before;
    changed.number = !before.number;
    prog_->setSettings(changed);
    // The registered geometry must keep its clue area as well. Otherwise the engine would place
    // cells without the offset that the repaint uses.
    EXPECT_EQ(board().geometry().withClueArea, 1);
    EXPECT_EQ(clueInk(), ink);
    EXPECT_EQ(blackCell(), black);
    prog_->setSettings(before);
    EXPECT_EQ(board().geometry().withClueArea, 1);

    changed = before;
    changed.cellPitch = 12;
    prog_->setSettings(changed);
    EXPECT_EQ(P(), 12);
    // The widget is sized anew along with the cells: all slots and columns at 12 pixels, plus the
    // closing line.
    EXPECT_EQ(h().surfaceWidget()->width(), (p.yokoSlots + 5) * 12 + 1);
    EXPECT_EQ(blackCell(), black);
    prog_->setSettings(before);
    EXPECT_EQ(P(), pitch);
    expectBack(Answer::Ok);
    h().back();
    // Closing hands back the pitch that was in force before play, whatever sizes the window went
    // through.
    EXPECT_EQ(prog_->cellPitch(), before.cellPitch);
}

TEST_F(HandWindowTest, ButtonsOnEachCellStateAsTheWindowReceivesThem) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    QSignalSpy changed(hand_.data(), &HandWindow::cellChanged);
    enum Gesture { Left, Right, LeftDouble, RightDouble, Both };
    struct Case {
        Gesture gesture;
        engine::BlockState from, to;
    };
    // The rules in the table: a single press sets its colour whatever the cell held and does not
    // toggle, while a double click with either button, or both buttons held, leaves the cell
    // undecided.
    const Case cases[] = {
        {Left, Undecided, Black},
        {Left, Black, Black},
        {Left, White, Black},
        {Right, Undecided, White},
        {Right, Black, White},
        {Right, White, White},
        {LeftDouble, Undecided, Undecided},
        {LeftDouble, Black, Undecided},
        {LeftDouble, White, Undecided},
        {RightDouble, Undecided, Undecided},
        {RightDouble, Black, Undecided},
        {RightDouble, White, Undecided},
        {Both, Undecided, Undecided},
        {Both, Black, Undecided},
        {Both, White, Undecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gesture " << c.gesture << " on " << c.from);
        // Written straight into the board to set up the case, without a signal or a drawing. The
        // pointer then starts on the cell to the left, so that each gesture really enters the
        // cell.
        h().board().at(3, 2) = c.from;
        moveTo(at(2, 2));
        switch (c.gesture) {
            case Left:
                moveTo(at(3, 2));
                click(at(3, 2), Qt::LeftButton);
                break;
            case Right:
                moveTo(at(3, 2));
                click(at(3, 2), Qt::RightButton);
                break;
            case LeftDouble:
            case RightDouble:
                moveTo(at(3, 2));
                doubleClick(at(3, 2), c.gesture == LeftDouble ? Qt::LeftButton : Qt::RightButton);
                break;
            case Both:
                // Both held, the pointer comes onto the cell.
                press(at(2, 2), Qt::LeftButton, Qt::LeftButton);
                press(at(2, 2), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
                h().board().at(2, 2) = Undecided;
                moveTo(at(3, 2), Qt::LeftButton | Qt::RightButton);
                release(at(3, 2), Qt::LeftButton, Qt::RightButton);
                release(at(3, 2), Qt::RightButton);
                break;
        }
        EXPECT_EQ(board().at(3, 2), c.to);
        // The signal is checked where the state differs from before; its last arguments are
        // column, row and the new state.
        if (c.to != c.from) {
            ASSERT_FALSE(changed.isEmpty());
            EXPECT_EQ(changed.last(), (QList<QVariant>{3, 2, int(c.to)}));
        }
        h().board().at(2, 2) = Undecided;
    }
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, AShiftDragThatStraysVerticallyStaysOnItsRow) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    moveTo(at(0, 2));
    press(at(0, 2), Qt::LeftButton, Qt::LeftButton);
    // The path leaves row 2 in both directions, down to row 4 and up to row 0, and one point lies
    // off the middle of its cell. The columns still advance one by one.
    const QPoint path[] = {at(1, 2), at(2, 3), at(3, 4) + QPoint(0, 3), at(4, 1), at(4, 0)};
    for (QPoint p : path) moveTo(p, Qt::LeftButton, Qt::ShiftModifier);
    release(at(4, 0), Qt::LeftButton);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(board().at(c, r), r == 2 ? Black : Undecided) << c << "," << r;
    // The label names column and row counted from 1, here the cell marked. The pointer itself is
    // over the first row, but the third is the one held.
    EXPECT_EQ(h().positionLabel()->text(), QStringLiteral(" 5 - 3"));

    // Without Shift the drag goes where the pointer goes.
    QTest::keyRelease(hand_.data(), Qt::Key_Shift);
    press(at(4, 0), Qt::RightButton, Qt::RightButton);
    // A move to a diagonal neighbour marks the two end cells, with no row held any more.
    moveTo(at(3, 1), Qt::RightButton);
    release(at(3, 1), Qt::RightButton);
    EXPECT_EQ(board().at(4, 0), White);
    EXPECT_EQ(board().at(3, 1), White);
    expectBack(Answer::Ok);
    h().back();
}

// A fast drag reaches the window as few moves far apart (they are merged on the way).
TEST_F(HandWindowTest, ADragThatArrivesAsTwoMovesMarksEveryCellBetween) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    moveTo(at(0, 0));
    press(at(0, 0), Qt::LeftButton, Qt::LeftButton);
    // Each of the two moves jumps over three cells. The window has to fill in the straight line
    // from the last position, or just the corners would be marked.
    moveTo(at(4, 0), Qt::LeftButton);
    moveTo(at(4, 4), Qt::LeftButton);
    release(at(4, 4), Qt::LeftButton);
    // Four cells along row 0 and four down column 4 after the pressed one make nine black cells;
    // the rest must stay untouched.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(board().at(c, r), r == 0 || c == 4 ? Black : Undecided) << c << "," << r;
    EXPECT_EQ(h().positionLabel()->text(), QStringLiteral(" 5 - 5"));
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, KeyboardPlayWalksTheWholeBoard) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    h().activateWindow();
    moveTo(at(0, 0));
    for (int r = 0; r < 5; ++r) {
        for (int i = 0; i < 5; ++i) {
            // The walk snakes: even rows run left to right and odd rows back, so row 1 visits the
            // columns 4, 3, 2, 1, 0. One Down key is then enough to reach the next row.
            const int c = r % 2 == 0 ? i : 4 - i;
            QTest::keyClick(hand_.data(), kFive[r][c] == '#' ? Qt::Key_Z : Qt::Key_X);
            // Five cells need four steps, so there is no sideways key after the last one.
            if (i < 4) QTest::keyClick(hand_.data(), r % 2 == 0 ? Qt::Key_Right : Qt::Key_Left);
        }
        QTest::keyClick(hand_.data(), Qt::Key_Down);  // the last row stays
    }
    EXPECT_EQ(kvor::testing::pictureOfGrid(board().blockGrid, 5, 5), kFive);
    // The picture comparison looks at black cells; this makes sure that X really marked the others
    // white and did not leave them undecided.
    for (engine::BlockState v : board().blockGrid) EXPECT_NE(v, Undecided);
    // The pointer was moved: it rests over the last cell walked.
    const QPoint last = h().surfaceWidget()->mapToGlobal(at(4, 4));
    // The keys also move the real pointer through the platform, in screen coordinates. The walk
    // ends on cell (4, 4), because row 4 runs left to right again.
    EXPECT_EQ(pf_.position(), (platform::Point{last.x(), last.y()}));
    EXPECT_EQ(h().positionLabel()->text(), QStringLiteral(" 5 - 5"));

    // Keys B, V and C do what Z, X and a clear do.
    QTest::keyClick(hand_.data(), Qt::Key_V);
    EXPECT_EQ(board().at(4, 4), White);
    QTest::keyClick(hand_.data(), Qt::Key_B);
    EXPECT_EQ(board().at(4, 4), Black);
    QTest::keyClick(hand_.data(), Qt::Key_C);
    EXPECT_EQ(board().at(4, 4), Undecided);
    // With Ctrl a key is the menu's: Ctrl+Z is "アンドゥ(&U)", disabled, and marks nothing.
    QTest::keyClick(hand_.data(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(board().at(4, 4), Undecided);
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, KeyboardPlayCompletesThePuzzleOnTheNextTick) {
    pf_.setTime(10000);
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    h().activateWindow();
    moveTo(at(0, 0));
    // Counted before the keys, so that any box shown during the walk would be noticed.
    const std::size_t boxes = pf_.shownBoxes().size();
    // Down the columns this time, each key on the real window.
    for (int c = 0; c < 5; ++c) {
        for (int i = 0; i < 5; ++i) {
            // The same snake turned by a quarter: even columns run down and odd ones up. Column 4
            // is even, so the cursor ends on (4, 4).
            const int r = c % 2 == 0 ? i : 4 - i;
            QTest::keyClick(hand_.data(), kFive[r][c] == '#' ? Qt::Key_Z : Qt::Key_X);
            if (i < 4) QTest::keyClick(hand_.data(), c % 2 == 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        QTest::keyClick(hand_.data(), Qt::Key_Right);
    }
    EXPECT_EQ(kvor::testing::pictureOfGrid(board().blockGrid, 5, 5), kFive);
    EXPECT_EQ(pf_.shownBoxes().size(), boxes) << "nothing before the tick";
    EXPECT_FALSE(h().finished());

    // A puzzle from no file of its own: the message alone.
    pf_.expectBox({.text = "お疲れさまです。\r所要時間は [ 0分 1秒 000 ] です。\r" +
                           blackShareText(17, 5, 5) + "\r" + perCellText(1000, 5, 5),
                   .title = "ヌボラ 完成",
                   .icon = Icon::Information,
                   .buttons = Buttons::Ok});
    // The completion is looked for on the clock's tick and not at the last key, so the time in the
    // message is one full second.
    pf_.advance(1000);
    EXPECT_EQ(pf_.shownBoxes().size(), boxes + 1);
    EXPECT_TRUE(h().finished());
    EXPECT_FALSE(h().clockRunning());
    // X would turn the black cell (4, 4) white if the finished board still listened.
    QTest::keyClick(hand_.data(), Qt::Key_X);
    EXPECT_EQ(board().at(4, 4), Black) << "a finished board takes no keys";
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, AClickTicksAClueAndTintsIt) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    // Row 2 ("1 1 1") shows its last clue next to the board.
    const int ys = board().yokoSlots();
    // The clue lists are aligned towards the board, so the last slot always holds a number when
    // the line has one. It is slot ys - 1, in the height of row 2.
    const QPoint clue((ys - 1) * P() + P() / 2, at(0, 2).y());
    moveTo(clue);
    click(clue, Qt::LeftButton);
    // Row ticks are stored row by row with ys slots each, hence the offset 2 * ys; -1 means ticked
    // and 0 plain.
    EXPECT_EQ(board().yokoCheck[(ys - 1) + 2 * ys], -1);
    EXPECT_EQ(h().positionLabel()->text(), QStringLiteral(" 1"));
    // The ticked digit is inverted and tinted: its ground black, its strokes the highlight.
    const Surface& s = h().surfaceWidget()->surface();
    const Rgb tint = GetXorColor();
    int ground = 0, strokes = 0;
    // The loops start at 1 because pixel 0 of each tile is the grid line. Ground and strokes
    // together must fill all (P - 1) * (P - 1) pixels, so no third colour is left in the tile.
    for (int y = 1; y < P(); ++y)
        for (int x = 1; x < P(); ++x) {
            const Rgb c = s.pixel((ys - 1) * P() + x, (board().tateSlots() + 2) * P() + y);
            ground += c == kBlack;
            strokes += c == tint;
        }
    EXPECT_EQ(ground + strokes, (P() - 1) * (P() - 1));
    EXPECT_GT(strokes, 0);
    // Moving away leaves it ticked but plain: inverted, with white strokes.
    moveTo(at(0, 2));
    // The tile's first pixel is ground and not a stroke; black shows that the tick stays inverted
    // once the highlight has gone.
    EXPECT_EQ(s.pixel((ys - 1) * P() + 1, (board().tateSlots() + 2) * P() + 1), kBlack);
    // The right button takes a tick away, as the left one sets it.
    click(clue + QPoint(0, 0), Qt::RightButton);
    EXPECT_EQ(board().yokoCheck[(ys - 1) + 2 * ys], 0);
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, ThePointersLineIsTintedAndItsPositionShownAndAMarkPaintsOneCell) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    // Paint events come only to a window that is exposed, and the spy counts nothing else.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hand_.data()));
    PaintSpy spy;
    h().surfaceWidget()->installEventFilter(&spy);
    moveTo(at(2, 4));
    EXPECT_EQ(h().positionLabel()->text(), QStringLiteral(" 3 - 5"));
    // The first position of every clue list is blank here: tinted for row 4 and column 2.
    const Surface& s = h().surfaceWidget()->surface();
    const Rgb tint = GetXorColor();
    const int ts = board().tateSlots(), ys = board().yokoSlots();
    // Pixel 1 skips the grid line. Row 4's highlight is read in the first row slot and column 2's
    // in the first column slot; row 3 serves as the line without highlight.
    EXPECT_EQ(s.pixel(1, (ts + 4) * P() + 1), tint);
    EXPECT_EQ(s.pixel((ys + 2) * P() + 1, 1), tint);
    EXPECT_EQ(s.pixel(1, (ts + 3) * P() + 1), kWhite);
    // Lets the repaint caused by the highlight happen now, so that it does not count towards the
    // click below.
    QApplication::processEvents();

    spy.painted = {};
    click(at(2, 4), Qt::LeftButton);
    QApplication::processEvents();
    // The inside of the cell without its grid lines: it starts one pixel in and is P() - 1 wide
    // and high.
    const QRect cell((ys + 2) * P() + 1, (ts + 4) * P() + 1, P() - 1, P() - 1);
    EXPECT_EQ(spy.painted, QRegion(cell)) << "only the cell marked is painted";

    // The corner belongs to both clue areas and to no line, so label and highlight have nothing to
    // show there.
    moveTo(QPoint(2, 2));  // the corner
    EXPECT_EQ(h().positionLabel()->text(), QString());
    EXPECT_EQ(s.pixel(1, (ts + 4) * P() + 1), kWhite) << "the highlight went with the pointer";
    expectBack(Answer::Ok);
    h().back();
}

// On a screen of two device pixels to a window pixel the board is drawn at twice the pitch
// and a pointer between window pixels marks the cell drawn under it.
TEST_F(HandWindowTest, AtPixelRatioTwoAClickMarksTheCellDrawnUnderThePointer) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    // Setting the ratio alone does not rebuild the surface; the size step that follows does.
    h().surfaceWidget()->setDevicePixels(2);
    h().smaller();  // sized again, now at the ratio
    const int ys = board().yokoSlots(), ts = board().tateSlots();
    const Surface& s = h().surfaceWidget()->surface();
    ASSERT_EQ(s.pixelRatio(), 2);
    EXPECT_EQ(s.width(), 2 * h().surfaceWidget()->width());
    // The last device pixel of board cell (1, 0) is half a window pixel before cell 2.
    const QPointF last((ys + 2) * P() - 0.5, (ts + 0) * P() + P() / 2.0);
    QWidget* w = h().surfaceWidget();
    // Sent by hand with fractional positions, because the fixture's helper takes whole pixels.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, last, w->mapToGlobal(last), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    EXPECT_EQ(board().blockGrid[1], engine::Black);
    EXPECT_EQ(board().blockGrid[2], engine::Undecided);
    const Rgb black = prog_->settings().colours[settings::kBlackPart].rgb();
    // A cell measures 2 * P() device pixels. The first, middle and last pixel drawn inside it are
    // checked on the diagonal, in the marked cell and in the next one.
    const int D = 2 * P();
    for (int d : {1, D / 2, D - 1}) {
        EXPECT_EQ(s.pixel((ys + 1) * D + d, ts * D + d), black) << d;
        EXPECT_EQ(s.pixel((ys + 2) * D + d, ts * D + d), kWhite) << d;
    }
}

// A pointer that leaves the window fast sends no move off the board, only the leaving.
TEST_F(HandWindowTest, LeavingTheWindowTakesTheHighlightAndThePositionAway) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hand_.data()));
    const Surface& s = h().surfaceWidget()->surface();
    const int ts = board().tateSlots(), ys = board().yokoSlots();
    const Rgb tint = GetXorColor();
    // Both lambdas read the surface on every call, so the same check serves before, during and
    // after the leaving.
    auto rowTinted = [&] { return s.pixel(1, (ts + 4) * P() + 1) == tint; };
    auto columnTinted = [&] { return s.pixel((ys + 2) * P() + 1, 1) == tint; };
    moveTo(at(2, 4));
    ASSERT_TRUE(rowTinted());
    ASSERT_TRUE(columnTinted());

    QEvent leave(QEvent::Leave);
    // The leave event comes without a move before it, so the window has to clean up from what it
    // remembers of the last position.
    QApplication::sendEvent(h().surfaceWidget(), &leave);
    EXPECT_FALSE(rowTinted());
    EXPECT_FALSE(columnTinted());
    EXPECT_EQ(h().positionLabel()->text(), QString());
    EXPECT_FALSE(h().marking().cursorCell());
    // Coming back onto the same cell tints its lines again.
    moveTo(at(2, 4));
    // The remembered cell must be forgotten on leaving. If it were kept, a return to the same cell
    // would look like no change and nothing would be tinted.
    EXPECT_TRUE(rowTinted());
    EXPECT_EQ(h().positionLabel()->text(), QStringLiteral(" 3 - 5"));
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, TheClockSeamTicksEverySecondUntilStopped) {
    pf_.setTime(5000);
    files::Puzzle p = puzzleOf(kFive);
    // The start is set back by the time already played: 5,000 - 1,500 = 3,500. The time elapsed at
    // any tick is then the difference from it.
    p.elapsedMs = 1500;
    ASSERT_NE(play(p), nullptr);
    EXPECT_EQ(h().startTick(), 3500u) << "a saved game's time goes on";
    int ticks = 0;
    h().setOnSecond([&] { ++ticks; });
    pf_.advance(3500);
    // In 3,500 ms the seconds fall at 1,000, 2,000 and 3,000; the remaining half brings no tick.
    EXPECT_EQ(ticks, 3);
    h().stopClock();
    pf_.advance(3000);
    EXPECT_EQ(ticks, 3);
    expectBack(Answer::Ok);
    h().back();
    // A timer that outlived the window would call into a deleted object, so none may be left.
    EXPECT_EQ(pf_.activeTimers(), 0u);
}

TEST_F(HandWindowTest, NewClearsTheBoardAndRestartsTheClock) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    // A mark, a tick and the hint flag are set so that each of the three has something to lose.
    click(at(1, 1), Qt::LeftButton);
    h().board().yokoCheck[0] = -1;
    prog_->puzzle().hintUsed = true;
    pf_.expectBox({.text = "データをクリアします。",
                   .title = "データクリア",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::OkCancel,
                   .answer = Answer::Cancel});
    h().newGame();
    // Cancel leaves the game alone, and the same marks are there for the second try with OK.
    EXPECT_EQ(board().at(1, 1), Black);
    QSignalSpy cleared(hand_.data(), &HandWindow::boardChanged);
    // The clock is moved first, so that a start taken at the new game can be told from the old
    // one.
    pf_.setTime(90000);
    const int beeps = pf_.beeps();
    pf_.expectBox("データをクリアします。", "データクリア", Answer::Ok);
    h().newGame();
    for (engine::BlockState v : board().blockGrid) EXPECT_EQ(v, Undecided);
    for (std::int16_t t : board().yokoCheck) EXPECT_EQ(t, 0);
    // Clearing is announced once for the whole board and not cell by cell.
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(h().startTick(), 90000u);
    EXPECT_FALSE(prog_->puzzle().hintUsed);
    EXPECT_EQ(pf_.beeps(), beeps + 1);
    const QPoint c = at(1, 1);
    // The drawing is cleared along with the data.
    EXPECT_EQ(h().surfaceWidget()->surface().pixel(c.x(), c.y()), kWhite);
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, SizeStepsStopAtTheLimitsAndAtTheScreen) {
    // A screen where the 5 x 5 board fits at 16 but not at 20.
    const files::Puzzle p = puzzleOf(kFive);
    const platform::FrameMetrics m;
    const int status = main_->statusBarHeight();
    const int side = 5 + p.tateSlots;
    // The height is that of 19-pixel cells plus the frame parts. 20 does not fit, and 19 snaps to
    // the next tile size, 16.
    pf_.setScreenSize(
        {1000, side * 19 + 1 + m.captionHeight + m.menuHeight + 2 * m.dialogFrameHeight + status});
    ASSERT_NE(play(p), nullptr);
    ASSERT_EQ(P(), 16);
    auto refused = [&](const char* text) {
        pf_.expectBox({.text = text, .title = "ゴメンね", .icon = Icon::Exclamation});
    };
    refused("これ以上大きくできません");
    // The next size up would be 20, which the screen cannot hold, so the step is refused and the
    // size kept.
    h().larger();
    EXPECT_EQ(P(), 16);
    std::vector<int> steps;
    for (int i = 0; i < 5; ++i) {
        // The steps to 9, 8 and 7 each warn that the drawing is hard to read. All three boxes are
        // queued at once when the size is 10; the steps before need none.
        if (P() == 10) {
            pf_.expectBox("要素の表示が難しい状態です。\r強制描画します。", "見にくいよ！");
            pf_.expectBox("要素の表示が難しい状態です。\r強制描画します。", "見にくいよ！");
            pf_.expectBox("要素の表示が難しい状態です。\r強制描画します。", "見にくいよ！");
        }
        h().smaller();
        steps.push_back(P());
    }
    EXPECT_EQ(steps, (std::vector<int>{12, 10, 9, 8, 7}));
    refused("これ以上小さくできません");
    h().smaller();
    EXPECT_EQ(P(), 7);
    EXPECT_EQ(h().surfaceWidget()->width(), (p.yokoSlots + 5) * 7 + 1);
    // The engine's own pitch must follow the window's, since it computes where cells are drawn.
    EXPECT_EQ(engine::state().cellPitch, 7);
    // A mark lands where the smaller board now has the cell.
    click(at(4, 4), Qt::LeftButton);
    EXPECT_EQ(board().at(4, 4), Black);
    // The warning belongs to the size reached and not to the direction, so going up from 7 to 8
    // shows it as well.
    pf_.expectBox("要素の表示が難しい状態です。\r強制描画します。", "見にくいよ！");
    h().larger();
    EXPECT_EQ(P(), 8);
    expectBack(Answer::Ok);
    h().back();
    EXPECT_EQ(prog_->cellPitch(), 20);
}

// Not a timed test: how long a drag across 100 cells of a 50 x 50 board takes, painted as
// it goes, for the record.
TEST_F(HandWindowTest, DragAcrossAHundredCellsOfAFiftySquareBoard) {
    pf_.setScreenSize({3000, 3000});
    // A fixed seed gives the same board on every run, which keeps the printed times comparable.
    std::mt19937 rng(7);
    ASSERT_NE(play(puzzleOf(kvor::testing::randomPicture(rng, 50, 50, 0.5))), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hand_.data()));
    moveTo(at(0, 0));
    press(at(0, 0), Qt::LeftButton, Qt::LeftButton);
    const auto start = std::chrono::steady_clock::now();
    // Along row 0, back along row 1, down into row 2: 100 cells after the first.
    std::vector<QPoint> path;
    for (int c = 1; c < 50; ++c) path.push_back(at(c, 0));
    for (int c = 49; c >= 0; --c) path.push_back(at(c, 1));
    path.push_back(at(0, 2));
    ASSERT_EQ(path.size(), 100u);
    for (QPoint p : path) {
        moveTo(p, Qt::LeftButton);
        // Paints after each move, so the time includes the painting that a user would see;
        // otherwise the repaints could be merged into one.
        QApplication::processEvents();
    }
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    release(path.back(), Qt::LeftButton);
    // Microseconds over 1,000 give milliseconds, and over 100 the share of one cell.
    std::cout << "[ drag     ] 100 cells of 50 x 50 at pitch " << P() << ": " << us / 1000.0
              << " ms (" << us / 100 << " us a cell)\n";
    int black = 0;
    for (engine::BlockState v : board().blockGrid) black += v == Black;
    // The pressed cell and the 100 after it. This is the test's real check; the time is just
    // printed.
    EXPECT_EQ(black, 101);
    expectBack(Answer::Ok);
    h().back();
}

// Plays the picture to its end and watches the animation shown before the completion message. The
// work hangs on the platform's pump, which is called while the animation waits between its steps,
// so a test can look at the window or act on it in the middle.
class RevealTest : public HandWindowTest {
protected:
    // Completes the picture by hand; `during` runs at every pump while the reveal runs.
    // Answers the fake time the completing tick took, the reveal's pauses included.
    std::uint32_t completeFive(const std::function<void()>& during) {
        // A fixed start time makes the message read exactly one second. The 0 returned when no
        // window opens fails the callers' time checks.
        pf_.setTime(10000);
        if (!play(puzzleOf(kFive))) return 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                click(at(x, y), kFive[y][x] == '#' ? Qt::LeftButton : Qt::RightButton);
        // Copies of the finished drawing and grid, taken before the tick. The animation has to end
        // on exactly these.
        shown_ = h().surfaceWidget()->surface();
        grid_ = board().blockGrid;
        // Pumps outside the animation are ignored. The count begins with its first pump, which is
        // also when the first frame is kept.
        pf_.onPump([this, during] {
            if (!h().revealing()) return;
            if (pumps_++ == 0) firstFrame_ = h().surfaceWidget()->surface();
            if (during) during();
        });
        pf_.expectBox({.text = "お疲れさまです。\r所要時間は [ 0分 1秒 000 ] です。\r" +
                               blackShareText(17, 5, 5) + "\r" + perCellText(1000, 5, 5),
                       .title = "ヌボラ 完成"});
        // The animation's pauses also advance the scripted time, so the difference is the 1,000 ms
        // of the tick plus whatever the animation waited.
        const std::uint32_t before = pf_.tickMs();
        pf_.advance(1000);
        // The hook holds a callback that refers to the caller's local variables, so it is taken
        // out before they go out of scope.
        pf_.onPump({});
        return pf_.tickMs() - before;
    }
    bool sameAs(const Surface& a, const Surface& b) {
        // The sizes come first, as the loops would otherwise read pixels that one of the two
        // surfaces does not have.
        if (a.width() != b.width() || a.height() != b.height()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return false;
        return true;
    }

    Surface shown_, firstFrame_;
    std::vector<engine::BlockState> grid_;
    int pumps_ = 0;
};

TEST_F(RevealTest, TheRevealRunsBeforeTheMessageAndEndsOnThePictureWithTheWindowHeldOpen) {
    // Both start with the value that would fail the test, so the checks also prove that the
    // callback ran.
    bool menuOff = false, closed = true;
    const std::uint32_t took = completeFive([&] {
        // Acts at the first pump alone. close() is called from inside the animation, where the
        // window must refuse it without a box, since none is queued.
        if (pumps_ != 1) return;
        menuOff = !h().findChild<QMenuBar*>()->isEnabled();
        closed = h().close();  // refused without a question
    });
    // The shortest choice for a square of 25 cells: the flow and two slides of 5 × 100 ms.
    EXPECT_GE(took, 1000u + 1000u);
    EXPECT_GT(pumps_, 5) << "the window is served between the steps";
    EXPECT_FALSE(sameAs(firstFrame_, shown_)) << "the first step shows";
    EXPECT_TRUE(sameAs(h().surfaceWidget()->surface(), shown_)) << "the last frame is the picture";
    EXPECT_EQ(board().blockGrid, grid_);
    EXPECT_TRUE(menuOff);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(h().isVisible());
    EXPECT_FALSE(h().revealing());
    // The menu was disabled for the duration and has to work again, or the window could not be
    // left by it.
    EXPECT_TRUE(h().findChild<QMenuBar*>()->isEnabled());
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(RevealTest, AClickOrAKeyEndsTheRevealAtItsLastFrame) {
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "key" : "click");
        // The counter decides when the callback acts, so it starts from zero for the second game.
        pumps_ = 0;
        const std::uint32_t took = completeFive([&] {
            if (pumps_ != 1) return;
            if (key)
                QTest::keyClick(hand_.data(), Qt::Key_Space);
            else
                click(at(2, 2), Qt::LeftButton);
        });
        // Just the advance itself is left: the input came at the first pump, before any pause had
        // been counted.
        EXPECT_EQ(took, 1000u) << "no pause after the click";
        EXPECT_TRUE(sameAs(h().surfaceWidget()->surface(), shown_));
        // The click that ends the animation is used up by it and does not reach the board as a
        // mark.
        EXPECT_EQ(board().blockGrid, grid_);
        expectBack(Answer::Ok);
        h().back();
    }
}

TEST_F(HandWindowTest, CompletionComesOnTheTickAfterTheLastCellAndTheHallOfFameReachesTheFile) {
    files::Puzzle p = puzzleOf(kFive);
    const std::string path = folder_.path() + "/five.kvr";
    // The file has to exist with this content, because the completion writes the hall of fame into
    // it.
    kvor::testing::writeBytes(path, files::encodeKvr(p, files::ClueLayout::Padded));
    pf_.setTime(10000);
    ASSERT_NE(play(p, path), nullptr);
    EXPECT_EQ(h().timeLabel()->text(), QStringLiteral("    0'00"));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (x != 1 || y != 1)
                click(at(x, y), kFive[y][x] == '#' ? Qt::LeftButton : Qt::RightButton);
    const std::size_t boxes = pf_.shownBoxes().size();
    pf_.advance(1000);
    EXPECT_EQ(pf_.shownBoxes().size(), boxes) << "one white cell is still undecided";
    EXPECT_TRUE(h().clockRunning());
    EXPECT_EQ(h().timeLabel()->text(), QStringLiteral("    0'01"));
    click(at(1, 1), Qt::RightButton);
    EXPECT_EQ(pf_.shownBoxes().size(), boxes) << "nothing before the tick";

    pf_.expectBox({.text = "お疲れさまです。\r所要時間は [ 0分 2秒 000 ] です。\r" +
                           blackShareText(17, 5, 5) + "\r" + perCellText(2000, 5, 5),
                   .title = "ヌボラ 完成",
                   .icon = Icon::Information,
                   .buttons = Buttons::Ok});
    // The order after the tick is message, name entry, confirmation and then the hall of fame. All
    // of it happens within the single advance() below, so every answer is queued first.
    pf_.answerInputBox("一郎");
    pf_.expectBox({.text = "あなたの名前は\r一郎\rでよろしいですか",
                   .title = "登録名前確認",
                   .icon = Icon::Question,
                   .buttons = Buttons::YesNo,
                   .answer = Answer::Yes});
    QString shownName;
    // The dialog blocks the call that opened it, so it is read and closed by a timer that fires in
    // its event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FameDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "the hall of fame opens after the entry";
        shownName = d->nameBox(1)->text();
        d->okButton()->click();
    });
    const int beeps = pf_.beeps();
    pf_.advance(1000);
    EXPECT_EQ(shownName, QStringLiteral("１位　一郎"));
    EXPECT_EQ(pf_.beeps(), beeps + 1) << "the completion's sound";
    EXPECT_EQ(h().timeLabel()->text(), QStringLiteral("    0'02"));
    EXPECT_TRUE(h().finished());
    EXPECT_FALSE(h().clockRunning());
    // What changes the game is off once it is finished; looking at the hall of fame is still
    // allowed.
    for (HandItem i :
         {HandItem::StepBack, HandItem::StepAhead, HandItem::Hint, HandItem::Save, HandItem::Load,
          HandItem::New, HandItem::TakeBack, HandItem::Store, HandItem::Restore})
        EXPECT_FALSE(h().item(i)->isEnabled()) << h().item(i)->text().toStdString();
    EXPECT_TRUE(h().item(HandItem::Fame)->isEnabled());
    pf_.advance(5000);  // no second completion
    // A left click would make the white cell black, so the state shows whether it was ignored.
    click(at(1, 1), Qt::LeftButton);
    EXPECT_EQ(board().at(1, 1), White) << "a finished board takes no marks";

    // Read back from disk: the first place holds the name entered and 2,000 ms, the time of the
    // tick that completed the game.
    const files::LoadResult read = files::readPuzzleFile(path);
    ASSERT_EQ(read.error, files::LoadError::None);
    EXPECT_EQ(read.puzzle.fameNames[0], "一郎");
    EXPECT_EQ(read.puzzle.fameTimes[0], 2000);
    EXPECT_TRUE(read.puzzle.solvedBefore);
    EXPECT_EQ(read.puzzle.solvedComment, "ヌボラ 完成");
    expectBack(Answer::Ok);  // finished: no question about saving
    h().back();
}

TEST_F(HandWindowTest, APuzzleCompletedBeforeIsAskedAboutFirst) {
    files::Puzzle p = puzzleOf(kFive);
    // This flag brings up the question at the start. The best time of 75,000 ms appears in it as 1
    // minute 15 seconds.
    p.solvedBefore = true;
    p.fameNames[0] = "一郎";
    p.fameTimes[0] = 75'000;
    const auto expectAsk = [&](Answer a) {
        pf_.expectBox({.text = "過去に完成したことがあるパズルです。\r歴代１位：一郎\r"
                               "所要時間： 1分 15秒\rよろしいですか",
                       .title = "再チャレンジ？",
                       .icon = Icon::Question,
                       .buttons = Buttons::YesNo,
                       .answer = a});
    };
    expectAsk(Answer::No);
    // No gives up the start altogether: no window, and the puzzle is dropped from the program.
    EXPECT_EQ(play(p, folder_.path() + "/five.kvr"), nullptr);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(prog_->hasPuzzle()) << "back at the start";
    expectAsk(Answer::Yes);
    ASSERT_NE(play(p, folder_.path() + "/five.kvr"), nullptr);
    EXPECT_TRUE(h().isVisible());
    expectBack(Answer::Ok);
    // This game has a path and is unfinished, so the save question follows the return question.
    pf_.expectBox("現在のデータを保存します", "保存確認", Answer::No);
    h().back();
}

TEST_F(HandWindowTest, TheReducedPictureFollowsTheMarksAndTheWindow) {
    // Twelve rows of ten columns. With unequal sides a mix-up of column and row would show, and
    // (9, 11) is the far corner.
    files::Puzzle p = puzzleOf(Picture(12, std::string(10, '#')));
    ASSERT_NE(play(p), nullptr);
    // A guarded pointer, as the picture's window may be deleted when play ends.
    QPointer<render::MiniWindow> mini = h().miniWindow();
    ASSERT_FALSE(mini.isNull());
    EXPECT_TRUE(mini->isVisible());
    const int k = mini->scale();
    // Each cell is k x k pixels in the reduced picture. If the block is not of one colour, the
    // result is a value that matches neither black nor white, so the comparison fails.
    const auto square = [&](int x, int y) {
        const Surface& s = mini->picture()->surface();
        const Rgb c = s.pixel(x * k, y * k);
        for (int py = y * k; py < (y + 1) * k; ++py)
            for (int px = x * k; px < (x + 1) * k; ++px)
                if (s.pixel(px, py) != c) return Rgb(0x123456);
        return c;
    };
    click(at(0, 0), Qt::LeftButton);
    click(at(9, 11), Qt::LeftButton);
    click(at(4, 5), Qt::RightButton);
    // Made black first and then cleared by the double click, which shows that the picture also
    // takes marks away.
    click(at(5, 5), Qt::LeftButton);
    doubleClick(at(5, 5), Qt::LeftButton);
    EXPECT_EQ(square(0, 0), kBlack);
    EXPECT_EQ(square(9, 11), kBlack);
    EXPECT_EQ(square(4, 5), kWhite) << "white looks like undecided";
    EXPECT_EQ(square(5, 5), kWhite) << "a black cell cleared again";
    EXPECT_EQ(square(1, 0), kWhite);

    h().showMinimized();
    EXPECT_FALSE(mini->isVisible()) << "hidden with the hand window";
    h().showNormal();
    EXPECT_TRUE(mini->isVisible());
    // A mark made before the window was hidden is still in the picture afterwards.
    EXPECT_EQ(square(9, 11), kBlack) << "painted again when it comes back";

    pf_.expectBox("データをクリアします。", "データクリア", Answer::Ok);
    h().newGame();
    EXPECT_EQ(square(0, 0), kWhite);
    EXPECT_EQ(square(9, 11), kWhite);

    expectBack(Answer::Ok);
    h().back();
    EXPECT_TRUE(mini.isNull() || !mini->isVisible()) << "closed with the hand window";
    // The scripted settings are looked at directly, to see that closing wrote the window's size
    // under its own section.
    const auto& kvor = pf_.settings().tree().at("Kvor");
    ASSERT_TRUE(kvor.contains("Mini"));
    EXPECT_TRUE(kvor.at("Mini").contains("Size")) << "its place and scale are kept";
}

TEST_F(HandWindowTest, TheEnlargedClueWindowsShowThePointersLinesAndCloseWithTheWindow) {
    // Written before play starts, because the windows read their places when they open. The
    // numbers are stored with a leading blank.
    pf_.settings().write("Kvor", "YousoPos", "YokoLeft", " 300");
    pf_.settings().write("Kvor", "YousoPos", "YokoTop", " 40");
    pf_.settings().write("Kvor", "YousoPos", "TateLeft", " 10");
    pf_.settings().write("Kvor", "YousoPos", "TateTop", " 200");
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    cluewin::EnlargedClueWindows* clues = h().clueWindows();
    ASSERT_NE(clues, nullptr);
    ASSERT_TRUE(clues->isOpen());
    QPointer<platform::SurfaceWidget> row = clues->rowWindow();
    QPointer<platform::SurfaceWidget> column = clues->columnWindow();
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(column->isVisible());
    EXPECT_EQ(row->pos(), QPoint(300, 40));
    EXPECT_EQ(column->pos(), QPoint(10, 200));

    // Row 1 is "1 1", column 2 "1 1 1"; the pointer moves onto their crossing.
    moveTo(at(2, 1));
    // Copies, since the windows close before the comparison at the end; the slot counts and the
    // left edge are kept for the same reason.
    const Surface rowShown = row->surface(), columnShown = column->surface();
    const int ys = board().yokoSlots(), ts = board().tateSlots(), left = clues->columnLeft();

    h().showMinimized();
    EXPECT_FALSE(row->isVisible()) << "hidden with the hand window";
    EXPECT_FALSE(column->isVisible());
    h().showNormal();
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(column->isVisible());

    // Just the row window is moved. On closing, its new place is written while the column window's
    // comes back unchanged.
    row->move(120, 45);
    expectBack(Answer::Ok);
    h().back();
    EXPECT_TRUE(row.isNull() || !row->isVisible()) << "closed with the hand window";
    EXPECT_TRUE(column.isNull() || !column->isVisible());
    EXPECT_EQ(pf_.settings().read("Kvor", "YousoPos", "YokoLeft", ""), " 120");
    EXPECT_EQ(pf_.settings().read("Kvor", "YousoPos", "YokoTop", ""), " 45");
    EXPECT_EQ(pf_.settings().read("Kvor", "YousoPos", "TateLeft", ""), " 10");
    EXPECT_EQ(pf_.settings().read("Kvor", "YousoPos", "TateTop", ""), " 200");
    // The engine draws the enlarged clues through these two pointers, which must not outlive the
    // surfaces they point to.
    EXPECT_EQ(engine::state().yokoYousoDC, nullptr);
    EXPECT_EQ(engine::state().tateYousoDC, nullptr);

    // What they showed, against the engine's own 20-pixel tiles, drawn now that play is
    // over.
    InitTable(5, 5, ys, ts, 16, nullptr, -1, nullptr);
    Surface one(21, 21), blank(21, 21);
    Set_hDC(&one);
    SetBitmap(20);
    // Draws the number 1 at slot (0, 0) of one surface, while the other stays blank as the picture
    // of an empty slot.
    cLoadBitmap(0, 0, 1);
    // The surface is a local variable, so the engine must not keep its address.
    Set_hDC(nullptr);
    const auto shows = [](const Surface& s, int x, int y, const Surface& tile) {
        // The reference tile begins behind its grid line, hence the 1 added on that side.
        for (int dy = 0; dy < cluewin::kEnlargedTile; ++dy)
            for (int dx = 0; dx < cluewin::kEnlargedTile; ++dx)
                if (s.pixel(x + dx, y + dy) != tile.pixel(1 + dx, 1 + dy)) return false;
        return true;
    };
    const int step = cluewin::kEnlargedStep;
    // Numbers stand at the end of their list. Row 1 has two, so the last two slots show a 1 and
    // those before are blank; column 2 has three.
    for (int p = 0; p < ys; ++p)
        EXPECT_TRUE(shows(rowShown, p * step, 0, p < ys - 2 ? blank : one)) << "row slot " << p;
    for (int p = 0; p < ts; ++p)
        EXPECT_TRUE(shows(columnShown, left, p * step, p < ts - 3 ? blank : one))
            << "column slot " << p;
}

// Copies the whole pixel buffer, line ends included, so that two states can be compared exactly
// and not at a few points.
std::vector<std::uint32_t> pixelsOf(const Surface& s) {
    return {s.bits(), s.bits() + s.stride() * s.height()};
}

// The hint works on the window's own board even after another board was registered, names
// each cell with its line in the status bar, and leaves the board, the screen, the status
// bar and the registration as they were.
// The play window shows its clue areas whether "Number" is on or not: every single-cell
// drawing lands in the cell the full repaint put under the pointer, whether the window
// opened with the clue numbers off or they were turned off while it was open.
TEST_F(HandWindowTest, WithoutTheClueNumbersEveryCellIsDrawnWhereTheBoardShowsIt) {
    const settings::Settings before = prog_->snapshotSettings();
    settings::Settings off = before;
    off.number = false;
    // Both ways into the state are run: the window opened with the option off, and the option
    // turned off while the window is open.
    for (const bool openedOff : {true, false}) {
        SCOPED_TRACE(openedOff ? "opened with the numbers off" : "numbers turned off");
        settings::Settings start = off;
        start.number = !openedOff;
        prog_->setSettings(start);
        ASSERT_NE(play(puzzleOf({"#####", "#...."})), nullptr);
        if (!openedOff) prog_->setSettings(off);
        const Surface& s = h().surfaceWidget()->surface();
        const Rgb black = off.colours[settings::kBlackPart].rgb();
        const Rgb white = off.colours[settings::kWhitePart].rgb();
        // Inside board cell (column, row) as drawn with the clue areas, and where it would
        // be without them.
        const auto drawn = [&](int column, int row) {
            // Reads where the cell lies with the clue areas in front of it; the lambda below reads
            // where it would lie if they were missing. A mark has to change the first place and
            // leave the second alone.
            return s.pixel(at(column, row).x(), at(column, row).y());
        };
        const auto bare = [&](int column, int row) {
            return s.pixel(column * P() + P() / 2, row * P() + P() / 2);
        };
        ASSERT_EQ(drawn(1, 1), kWhite);
        const Rgb bareBefore = bare(1, 1);

        click(at(1, 1), Qt::LeftButton);
        EXPECT_EQ(board().at(1, 1), Black) << "the click hits the cell under the pointer";
        EXPECT_EQ(drawn(1, 1), black);
        // Step back and step ahead draw one cell each by themselves, without a full repaint, so
        // they are checked as well as the mouse.
        h().item(HandItem::StepBack)->trigger();
        EXPECT_EQ(drawn(1, 1), kWhite);
        h().item(HandItem::StepAhead)->trigger();
        EXPECT_EQ(drawn(1, 1), black);
        click(at(1, 1), Qt::RightButton);
        EXPECT_EQ(drawn(1, 1), white);
        EXPECT_EQ(bare(1, 1), bareBefore) << "nothing drawn where the cell is not";

        // A hint draws nothing; the engine's own fill of a cell on the window's registration
        // draws it where the board shows it.
        const std::vector<std::uint32_t> screen = pixelsOf(s);
        // The hint names the cell as column and row counted from 1. Yes returns to the game after
        // the first cell.
        pf_.expectBox({.text = " 1 1 黒\r元に戻りますか？",
                       .title = "がんばってね",
                       .icon = Icon::Information,
                       .buttons = Buttons::YesNo,
                       .answer = Answer::Yes});
        h().item(HandItem::Hint)->trigger();
        EXPECT_EQ(pixelsOf(s), screen);
        const Rgb bareThree = bare(3, 1);
        // Flags that outlive the test: the engine keeps their addresses.
        static std::int32_t loud, changed, contradiction;
        loud = changed = contradiction = 0;
        // The engine reports through these addresses while it fills a cell, so they have to be set
        // before the call below.
        SetPointer(&loud, &changed, &contradiction, nullptr);
        // Fills column 3 of row 1 through the engine alone, without the window taking part. The
        // pixel shows whether the window's registration carries the clue offset.
        PutBlock(3, 1, Black);
        EXPECT_EQ(drawn(3, 1), black);
        EXPECT_EQ(bare(3, 1), bareThree);
        expectBack(Answer::Ok);
        h().back();
    }
    // The next test starts from the settings as they were.
    prog_->setSettings(before);
}

TEST_F(HandWindowTest, AHintNamesCellsWithTheirLineAndLeavesTheWindowAsItWas) {
    ASSERT_NE(play(puzzleOf({"#####", "#...."})), nullptr);
    // One mark on the board and a pointer over a cell give the hint something that it could
    // disturb.
    click(at(4, 1), Qt::RightButton);
    moveTo(at(2, 0));
    const QString position = h().positionLabel()->text();
    const QRect place = h().positionLabel()->geometry();
    // Registering a second board takes the engine away from the window's own, so the hint has to
    // register its own again before it solves.
    engine::RegisteredBoard other(h().board().geometry());
    other.registerWithEngine();  // as the main window's run does before it solves
    const std::vector<std::uint32_t> screen = pixelsOf(h().surfaceWidget()->surface());
    const std::vector<engine::BlockState> grid = board().blockGrid;

    QStringList told;
    // Queues one box of the hint with its answer. While the box is up the pointer is made to leave
    // the board, and the status text is noted after that: the hint's line must not be wiped by the
    // leaving.
    const auto cell = [&](const std::string& text, Answer a) {
        pf_.expectBox({.text = text + "\r元に戻りますか？",
                       .title = "がんばってね",
                       .icon = Icon::Information,
                       .buttons = Buttons::YesNo,
                       .answer = a,
                       .whileShown = [&] {
                           // A box opening over the board takes the pointer off it.
                           QEvent leave(QEvent::Leave);
                           QApplication::sendEvent(h().surfaceWidget(), &leave);
                           told << h().positionLabel()->text();
                       }});
    };
    // Row 1 has the clue 5 on five cells, so all of them follow from overlapping, left to right.
    // Then comes column 1, whose clue 2 fills both rows; Yes at its cell ends the hint.
    for (int x = 1; x <= 5; ++x) cell(num(x) + " 1 黒", Answer::No);
    cell(" 1 2 黒", Answer::Yes);
    h().item(HandItem::Hint)->trigger();
    EXPECT_EQ(told, (QStringList{"横 1: 重なり", "横 1: 重なり", "横 1: 重なり", "横 1: 重なり",
                                 "横 1: 重なり", "縦 1: 重なり"}));
    EXPECT_TRUE(prog_->puzzle().hintUsed);
    EXPECT_EQ(board().blockGrid, grid);
    // The label was used for a longer text in between and must be back at its old place and width.
    EXPECT_EQ(h().positionLabel()->geometry(), place);
    // The window's board is the registered one afterwards, and not the second board.
    EXPECT_TRUE(board().registered());
    // The box gone, the pointer is over the board again: its position and lines come back.
    QEnterEvent enter(QPointF(at(2, 0)), QPointF(at(2, 0)), QPointF(at(2, 0)));
    QApplication::sendEvent(h().surfaceWidget(), &enter);
    EXPECT_EQ(h().positionLabel()->text(), position);
    // The cursor cell counts the clue slots too: column 2 and row 0 of the board lie behind
    // yokoSlots() and tateSlots().
    EXPECT_EQ(h().marking().cursorCell(),
              (engine::CellPos{board().yokoSlots() + 2, board().tateSlots()}));
    EXPECT_EQ(pixelsOf(h().surfaceWidget()->surface()), screen);
    expectBack(Answer::Ok);
    h().back();
}

// Giving up closes the window without the return question. Cancel on the save question
// keeps playing and withdraws the give-up; otherwise the computer solves the puzzle once
// the window has closed, never inside its closing question's own event loop.
TEST_F(HandWindowTest, AGiveUpClosesTheWindowAndTheComputerSolvesAfterIt) {
    const files::Puzzle p = puzzleOf(kFive);
    const std::string path = folder_.path() + "/five.kvr";
    // With a file behind the puzzle and a mark on the board, closing asks about saving, and this
    // question is what the test is about.
    kvor::testing::writeBytes(path, files::encodeKvr(p, files::ClueLayout::Padded));
    ASSERT_NE(play(p, path), nullptr);
    click(at(0, 0), Qt::LeftButton);
    std::vector<mainwin::RunState> whileAsked;
    const auto save = [&](Answer a) {
        pf_.expectBox({.text = "現在のデータを保存します",
                       .title = "保存確認",
                       .icon = Icon::Exclamation,
                       .buttons = Buttons::YesNoCancel,
                       .answer = a,
                       .whileShown = [&] {
                           // Runs everything that is queued at this moment. If the give-up had
                           // queued the solving before the question was answered, it would start
                           // here and the recorded state would not be idle.
                           QCoreApplication::processEvents();  // as a real box's loop does
                           whileAsked.push_back(main_->runState());
                       }});
    };
    save(Answer::Cancel);
    h().item(HandItem::GiveUp)->trigger();
    EXPECT_TRUE(h().isVisible());
    EXPECT_FALSE(prog_->giveUpRequested());
    // After Cancel nothing may be left in the queue that would still solve the puzzle.
    QCoreApplication::processEvents();
    EXPECT_EQ(main_->runState(), mainwin::RunState::Idle);
    EXPECT_FALSE(main_->isVisible());

    save(Answer::No);
    QSignalSpy ended(hand_.data(), &HandWindow::playEnded);
    h().giveUp();
    EXPECT_EQ(ended.count(), 1);
    // One entry for each of the two questions, both with the computer still at rest.
    EXPECT_EQ(whileAsked,
              (std::vector<mainwin::RunState>{mainwin::RunState::Idle, mainwin::RunState::Idle}));
    // Queued only now, after giveUp() has returned: the solving runs in the event loop below and
    // not within the call.
    pf_.expectBox(
        "お待たせ致しました。\r所要時間は [ 0分 0秒 000 ] です。\r背理法による決定数: 0\r"
        "黒マス率 68.00 %\r.00 ms/個\rLevel .8",
        "ヌボラ 完成");
    QCoreApplication::processEvents();
    EXPECT_EQ(pf_.pendingBoxes(), 0u);
    EXPECT_EQ(main_->runState(), mainwin::RunState::Finished);
    EXPECT_TRUE(main_->isVisible());
    ASSERT_NE(main_->run(), nullptr);
    // The cast gives both pointers the same type. The engine must now hold the computer's board,
    // not the one of the closed window.
    EXPECT_EQ(GetRegistrant(),
              static_cast<const engine::RegisteredBoard*>(&main_->run()->arrays()));
    EXPECT_EQ(kvor::testing::pictureOfGrid(main_->run()->arrays().blockGrid, 5, 5), kFive);
    EXPECT_FALSE(prog_->giveUpRequested());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hand_.isNull());
}

TEST_F(HandWindowTest, WithTheOptionOffThereIsNoReducedPicture) {
    settings::Settings s = prog_->settings();
    s.mini = false;
    prog_->setSettings(s);
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    // Null and not merely hidden: with the option off the window is never made.
    EXPECT_EQ(h().miniWindow(), nullptr);
    expectBack(Answer::Ok);
    h().back();
}

// --- the single steps, store and restore, the comment ---

TEST_F(HandWindowTest, StepsUndoAndRedoACellAndTheReducedPictureFollows) {
    // Ten columns wide, a size at which the single steps are offered.
    ASSERT_NE(play(puzzleOf(Picture(12, std::string(10, '#')))), nullptr);
    render::MiniWindow* mini = h().miniWindow();
    ASSERT_NE(mini, nullptr);
    const int k = mini->scale();
    const auto square = [&](int x, int y) {
        return mini->picture()->surface().pixel(x * k, y * k);
    };
    const Surface& s = h().surfaceWidget()->surface();
    // Two pixels inside the cell's top left corner, away from its middle.
    const QPoint inside = at(2, 3) - QPoint(P() / 2 - 2, P() / 2 - 2);
    const Rgb black = prog_->settings().colours[settings::kBlackPart].rgb();
    const Rgb white = prog_->settings().colours[settings::kWhitePart].rgb();
    // Two marks on one cell make two steps: undecided to black and black to white.
    click(at(2, 3), Qt::LeftButton);
    click(at(2, 3), Qt::RightButton);  // black to white
    ASSERT_EQ(board().at(2, 3), White);
    ASSERT_EQ(square(2, 3), kWhite);

    // Connected after the clicks, so that it counts the steps alone.
    QSignalSpy changed(hand_.data(), &HandWindow::cellChanged);
    h().item(HandItem::StepBack)->trigger();
    EXPECT_EQ(board().at(2, 3), Black);
    EXPECT_EQ(s.pixel(inside.x(), inside.y()), black) << "painted black again";
    ASSERT_EQ(changed.count(), 1);
    // A step tells its change in the same form as a mark: column, row and the state now in the
    // cell.
    EXPECT_EQ(changed[0], (QVariantList{2, 3, int{Black}}));
    EXPECT_EQ(square(2, 3), kBlack);

    h().item(HandItem::StepAhead)->trigger();
    EXPECT_EQ(board().at(2, 3), White);
    EXPECT_EQ(s.pixel(inside.x(), inside.y()), white);
    EXPECT_EQ(square(2, 3), kWhite);
    pf_.expectBox({.text = "これ以上進めません",
                   .title = "最終です",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    h().item(HandItem::StepAhead)->trigger();

    // Two steps back reach the start of the game, where the cell is undecided. The third is
    // refused with a box and changes nothing.
    h().item(HandItem::StepBack)->trigger();
    h().item(HandItem::StepBack)->trigger();
    EXPECT_EQ(board().at(2, 3), Undecided);
    pf_.expectBox({.text = "これ以上戻れません",
                   .title = "UnDoできません",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    h().item(HandItem::StepBack)->trigger();
    EXPECT_EQ(board().at(2, 3), Undecided);
    // One back, one ahead and two back make four; the two refused steps are not among them.
    EXPECT_EQ(changed.count(), 4) << "a refused step tells nobody";
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, ANewGameAndANewWindowStartWithNothingToStepBackTo) {
    // The refusal box is the proof: it is queued here, and it appears only when there is no step
    // left.
    const auto nothingToUndo = [&] {
        pf_.expectBox("これ以上戻れません", "UnDoできません");
        h().stepBack();
    };
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    click(at(1, 1), Qt::LeftButton);
    pf_.expectBox("データをクリアします。", "データクリア", Answer::Ok);
    h().newGame();
    nothingToUndo();
    // Leaves a step behind in this window, which the next one must not inherit.
    click(at(2, 2), Qt::LeftButton);
    expectBack(Answer::Ok);
    h().back();
    // Lets the first window be deleted before the second is made.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    nothingToUndo();
    EXPECT_EQ(board().at(2, 2), Undecided) << "no step of the game before";
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, AStoreFlashesTheTitleOnTimersAndItsItemsWaitForTheFlash) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    using Request = platform::ScriptedPlatform::WindowRequest;
    // The platform records every request made to it; this picks the flashes of the play window, in
    // order, as on or off.
    const auto flashes = [&] {
        std::vector<bool> on;
        for (const Request& r : pf_.windowRequests())
            if (r.kind == Request::Flash && r.window == hand_.data()) on.push_back(r.on);
        return on;
    };
    const auto enabled = [&](HandItem i) { return h().item(i)->isEnabled(); };
    click(at(1, 1), Qt::LeftButton);
    const int beeps = pf_.beeps();
    h().item(HandItem::Store)->trigger();
    // Back from the command at once, the flash going on.
    EXPECT_EQ(pf_.beeps(), beeps + 1) << "the store's sound";
    EXPECT_TRUE(h().flashing());
    EXPECT_EQ(flashes(), std::vector<bool>{true});
    // The position is taken before the flashing starts, so marks made during it do not get into
    // the store.
    EXPECT_EQ(h().playStore().stored().grid, board().blockGrid) << "stored at once";
    for (HandItem i : {HandItem::Store, HandItem::Restore, HandItem::TakeBack})
        EXPECT_FALSE(enabled(i)) << "not twice over the flash";
    // Called directly, because the item is disabled now and would not run the command. No second
    // flash is added to the first.
    h().store();
    EXPECT_EQ(flashes().size(), 1u) << "a store while flashing is ignored";
    pf_.advance(500);
    // Three times on and off. The first came with the command, and the other five follow from
    // timers within the 500 ms.
    EXPECT_EQ(flashes(), (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_FALSE(h().flashing());
    for (HandItem i : {HandItem::Store, HandItem::Restore, HandItem::TakeBack})
        EXPECT_TRUE(enabled(i)) << h().item(i)->text().toStdString();

    // A game finished while the title flashes keeps its store items off.
    h().store();
    // The end of the flash turns the items on again and has to look at the finished state when it
    // does; otherwise the store would come back on a finished board.
    h().setFinished(true);
    pf_.advance(500);
    for (HandItem i : {HandItem::Store, HandItem::Restore, HandItem::TakeBack})
        EXPECT_FALSE(enabled(i)) << h().item(i)->text().toStdString();
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, RestoreBringsBackGridAndTicksAndEmptiesTheStepsAndTakeBackUndoesIt) {
    ASSERT_NE(play(puzzleOf(Picture(12, std::string(10, '#')))), nullptr);
    render::MiniWindow* mini = h().miniWindow();
    ASSERT_NE(mini, nullptr);
    const int k = mini->scale();
    const auto square = [&](int x, int y) {
        return mini->picture()->surface().pixel(x * k, y * k);
    };
    const int ys = board().yokoSlots();
    const QPoint clue((ys - 1) * P() + P() / 2, at(0, 2).y());
    // The tick's index in the row ticks: the last slot of row 2.
    const std::size_t tick = (ys - 1) + 2 * ys;
    click(at(0, 0), Qt::LeftButton);
    moveTo(clue);
    click(clue, Qt::LeftButton);
    ASSERT_EQ(board().yokoCheck[tick], -1);
    h().store();
    // Waits for the flash to end, since the restore item is off until then.
    pf_.advance(500);

    // The stored cell, a new cell and the tick are all changed, so that each has to be brought
    // back by itself.
    click(at(0, 0), Qt::RightButton);
    click(at(5, 5), Qt::LeftButton);
    click(clue, Qt::RightButton);
    ASSERT_EQ(board().yokoCheck[tick], 0);
    // The grid just before the restore, which the undo at the end has to bring back.
    const std::vector<engine::BlockState> played = board().blockGrid;
    h().item(HandItem::Restore)->trigger();
    EXPECT_EQ(board().at(0, 0), Black);
    EXPECT_EQ(board().at(5, 5), Undecided);
    EXPECT_EQ(board().yokoCheck[tick], -1) << "the tick comes back with the grid";
    EXPECT_EQ(square(0, 0), kBlack);
    EXPECT_EQ(square(5, 5), kWhite);
    // Two pixels inside the cell's corner, to see that the board on the screen was redrawn and not
    // just its data.
    const QPoint corner = at(0, 0) - QPoint(P() / 2 - 2, P() / 2 - 2);
    EXPECT_EQ(h().surfaceWidget()->surface().pixel(corner.x(), corner.y()),
              prog_->settings().colours[settings::kBlackPart].rgb())
        << "the board is drawn anew";
    EXPECT_TRUE(h().item(HandItem::TakeBack)->isEnabled());

    // Nothing to step back to after a restore, and a tick is no step either.
    moveTo(clue);
    // Takes off the tick that the restore brought back. If ticks were recorded as steps, the step
    // back below would find one.
    click(clue, Qt::RightButton);
    ASSERT_EQ(board().yokoCheck[tick], 0);
    pf_.expectBox("これ以上戻れません", "UnDoできません");
    h().stepBack();
    EXPECT_EQ(board().yokoCheck[tick], 0);

    pf_.expectBox({.text = "リストアをアンドゥします。",
                   .title = "アンドゥ確認",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    h().item(HandItem::TakeBack)->trigger();
    EXPECT_EQ(board().blockGrid, played);
    EXPECT_EQ(square(5, 5), kBlack);
    EXPECT_EQ(square(0, 0), kWhite);
    // The undo of a restore works once; the stored position itself is still there and can be
    // restored again.
    EXPECT_FALSE(h().item(HandItem::TakeBack)->isEnabled());
    EXPECT_TRUE(h().item(HandItem::Restore)->isEnabled());
    // The undo leaves no steps behind either.
    pf_.expectBox("これ以上戻れません", "UnDoできません");
    h().stepBack();
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(HandWindowTest, TheCommentItemShowsTheTitleCommentOrSaysThereIsNone) {
    struct Case {
        std::string comment;
        platform::ScriptedPlatform::ExpectedBox box;
    };
    // An empty comment is reported with a warning of its own; any other text is shown as it
    // stands, under a different title.
    const Case cases[] = {
        {"",
         {.text = "コメントは登録されていません",
          .title = "コメント未登録",
          .icon = Icon::Exclamation,
          .buttons = Buttons::Ok}},
        {"枠の絵",
         {.text = "枠の絵",
          .title = "コメント",
          .icon = Icon::Information,
          .buttons = Buttons::Ok}},
    };
    for (const Case& c : cases) {
        files::Puzzle p = puzzleOf(kFive);
        p.titleComment = c.comment;
        ASSERT_NE(play(p), nullptr);
        pf_.expectBox(c.box);
        h().item(HandItem::Comment)->trigger();
        expectBack(Answer::Ok);
        h().back();
        // Removes this window before the loop opens the next one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// --- the comforts, each off unless turned on ---

class ComfortTest : public HandWindowTest {
protected:
    // Takes the comfort as a pointer to a member, so one helper serves for all of them. The
    // settings go through the program, and a window that is already open changes at once.
    void turnOn(bool settings::Comforts::*comfort, bool on = true) {
        settings::Settings s = prog_->settings();
        s.comforts.*comfort = on;
        prog_->setSettings(s);
    }
    // The whole surface as one list, so that two states of the board can be compared in one step.
    std::vector<Rgb> pixels() {
        const Surface& s = h().surfaceWidget()->surface();
        std::vector<Rgb> v;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) v.push_back(s.pixel(x, y));
        return v;
    }
    // Counts pixels of exactly the shade's colour; 0 means that no clue is shaded anywhere.
    int shaded() {
        const std::vector<Rgb> v = pixels();
        return static_cast<int>(std::count(v.begin(), v.end(), engine::kAutoTickShade));
    }
};

TEST_F(ComfortTest, AutoTicksShadeTheCluesOfAMetLineApartFromThePlayersOwnTicks) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    const Surface& s = h().surfaceWidget()->surface();
    const int ys = board().yokoSlots(), ts = board().tateSlots();
    const QPoint five((ys - 1) * P() + P() / 2, ts * P() + P() / 2);  // row 0's "5"
    // The first pixel of the clue's tile behind the grid line, which is background and not part of
    // the digit.
    const auto ground = [&] { return s.pixel((ys - 1) * P() + 1, ts * P() + 1); };
    for (int c = 0; c < 5; ++c) click(at(c, 0), Qt::LeftButton);
    // The corner of the clue areas takes the highlight off every line, so the colours read next
    // are not tinted.
    moveTo(QPoint(2, 2));
    // Off: the met row's clue stays plain, as always.
    EXPECT_EQ(ground(), kWhite);
    EXPECT_EQ(shaded(), 0);
    const std::vector<Rgb> off = pixels();

    turnOn(&settings::Comforts::autoTicks);
    EXPECT_EQ(ground(), engine::kAutoTickShade) << "drawn again at once";
    // The flags are kept apart from the player's ticks, one list for rows and one for columns. Row
    // 0 is met with its five cells.
    EXPECT_EQ(h().autoTicks().rows()[0], 1);
    EXPECT_EQ(h().autoTicks().columns()[0], 0) << "column 0's '5' has one black cell";
    for (std::int16_t t : board().yokoCheck) EXPECT_EQ(t, 0) << "not the player's tick";
    // The player's own tick wins and goes again by their hand alone.
    moveTo(five);
    click(five, Qt::LeftButton);
    moveTo(QPoint(2, 2));
    EXPECT_EQ(ground(), kBlack);
    moveTo(five);
    click(five, Qt::RightButton);
    moveTo(QPoint(2, 2));
    EXPECT_EQ(ground(), engine::kAutoTickShade);
    // A cell that breaks the run takes the shade away, and it comes back with the cell.
    moveTo(at(2, 0));
    // A white cell in the middle splits the five into 2 and 2, which no longer meets the clue.
    click(at(2, 0), Qt::RightButton);
    moveTo(QPoint(2, 2));
    EXPECT_EQ(ground(), kWhite);
    EXPECT_EQ(shaded(), 0);
    moveTo(at(2, 0));
    click(at(2, 0), Qt::LeftButton);
    moveTo(QPoint(2, 2));
    EXPECT_EQ(ground(), engine::kAutoTickShade);
    // Turned off again: the board is drawn as it was without the comfort.
    turnOn(&settings::Comforts::autoTicks, false);
    // Compared with the picture taken before the comfort was turned on: it leaves nothing behind,
    // in any pixel.
    EXPECT_EQ(pixels(), off);
    expectBack(Answer::Ok);
    h().back();
    // The engine draws the shades from a pointer to the window's flags, which are gone with the
    // window.
    EXPECT_EQ(engine::state().yokoAuto, nullptr) << "no flags left with the engine";
}

TEST_F(ComfortTest, TheCheckTintsTheWrongCellsUntilTheNextActionAndCountsAsAHint) {
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    // Off: no item, no command.
    EXPECT_FALSE(h().item(HandItem::Check)->isVisible());
    EXPECT_FALSE(h().item(HandItem::CheckLine)->isVisible());
    // Called directly, past the hidden item: the command itself checks the option too, and does
    // not mark the game as helped.
    h().checkCommand();
    EXPECT_EQ(h().checkOverlay(), nullptr);
    EXPECT_FALSE(prog_->puzzle().hintUsed);

    turnOn(&settings::Comforts::check);
    QStringList texts;
    for (QAction* a : h().menu()->actions())
        if (a->isVisible()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The new item comes last, behind a separator of its own, so the order of the classic menu
    // does not change.
    EXPECT_EQ(texts.mid(texts.size() - 4),
              (QStringList{"-", "戻る(&X)", "-", "間違いチェック(&E)"}))
        << "after every classic item";
    const QKeySequence key = h().item(HandItem::Check)->shortcut();
    EXPECT_EQ(key, QKeySequence(Qt::CTRL | Qt::Key_E));
    // Two items with one shortcut would be ambiguous, and Qt would then run neither of them by the
    // key.
    int sameKey = 0;
    for (QAction* a : h().menu()->actions()) sameKey += a->shortcut() == key;
    EXPECT_EQ(sameKey, 1) << "a key no classic item uses";

    click(at(1, 1), Qt::LeftButton);   // black where the picture is white
    click(at(0, 0), Qt::RightButton);  // white where it is black
    click(at(4, 4), Qt::LeftButton);   // right
    const std::vector<Rgb> before = pixels();
    h().item(HandItem::Check)->trigger();
    auto* tint = dynamic_cast<truth::DifferenceOverlay*>(h().checkOverlay());
    ASSERT_NE(tint, nullptr);
    // Both wrong marks are found, the wrong white and the wrong black. The right one and the 22
    // undecided cells are not reported.
    EXPECT_EQ(tint->cells(), (std::vector<engine::CellPos>{{0, 0}, {1, 1}}));
    EXPECT_TRUE(tint->isVisible());
    // The tint lies in a widget of its own over the board, so nothing has to be redrawn when it
    // goes.
    EXPECT_EQ(pixels(), before) << "the board's own pixels are left alone";
    EXPECT_TRUE(prog_->puzzle().hintUsed) << "no hall of fame for this game";
    click(at(2, 2), Qt::LeftButton);
    EXPECT_EQ(h().checkOverlay(), nullptr) << "gone with the next action";

    // Clears the two wrong marks. The board is then far from complete but has no mistake in it,
    // which is all that the check asks.
    doubleClick(at(1, 1), Qt::LeftButton);
    doubleClick(at(0, 0), Qt::LeftButton);
    pf_.expectBox({.text = "間違いはありません",
                   .title = "間違いチェック",
                   .icon = Icon::Information,
                   .buttons = Buttons::Ok});
    h().item(HandItem::Check)->trigger();
    EXPECT_EQ(h().checkOverlay(), nullptr);
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(ComfortTest, WithThePauseTheClockStandsWhileTheWindowIsAnIcon) {
    pf_.setTime(1000);
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    h().showMinimized();
    pf_.advance(5000);
    h().showNormal();
    // First the behaviour without the option, as the reference: five seconds as an icon count in
    // full.
    EXPECT_EQ(h().elapsedMs(), 5000u) << "off: the time goes on as an icon";

    turnOn(&settings::Comforts::pauseMinimized);
    h().showMinimized();
    EXPECT_TRUE(h().clockPaused());
    const QString shown = h().timeLabel()->text();
    // Seven seconds pass that must show neither in the time nor in the label.
    pf_.advance(7000);
    EXPECT_EQ(h().elapsedMs(), 5000u);
    EXPECT_EQ(h().timeLabel()->text(), shown);
    h().showNormal();
    EXPECT_FALSE(h().clockPaused());
    EXPECT_TRUE(h().clockRunning());
    pf_.advance(2000);
    // The 5,000 ms from before the pause and the 2,000 after it. The 7 seconds spent as an icon
    // are left out for good.
    EXPECT_EQ(h().elapsedMs(), 7000u);
    EXPECT_EQ(h().timeLabel()->text(), QStringLiteral("    0'07"));
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(ComfortTest, LargeCellsGrowThePlayWindowWhereTheScreenHasRoomWithTheirOwnDigits) {
    pf_.setScreenSize({1600, 1200});
    const auto refused = [&] {
        pf_.expectBox(
            {.text = "これ以上大きくできません", .title = "ゴメンね", .icon = Icon::Exclamation});
    };
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    // The screen would have room for more, so the limit of 20 comes from the option being off.
    EXPECT_EQ(P(), 20) << "off: never beyond 20";
    refused();
    h().larger();
    EXPECT_EQ(P(), 20);
    expectBack(Answer::Ok);
    h().back();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    turnOn(&settings::Comforts::largeCells);
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    EXPECT_EQ(P(), 40);
    // The engine's digit tiles have to match the large cells; with the sheet of 20 the numbers
    // would fill just a part of them.
    EXPECT_EQ(engine::state().digitTileSize, 40) << "the sheet of its own size";
    // Row 0's "5" is drawn across the large cell, not in its top-left 20 pixels.
    const Surface& s = h().surfaceWidget()->surface();
    const int x0 = (board().yokoSlots() - 1) * P(), y0 = board().tateSlots() * P();
    int beyond = 0;
    // Counts black pixels of the digit right of or below the first 20. A digit drawn from the
    // small sheet would leave none there.
    for (int y = 1; y < P(); ++y)
        for (int x = 1; x < P(); ++x)
            beyond += (x >= 20 || y >= 20) && s.pixel(x0 + x, y0 + y) == kBlack;
    EXPECT_GT(beyond, 0);
    // 40 is the upper limit with the comfort on, and the step beyond it is refused as before.
    refused();
    h().larger();
    std::vector<int> steps;
    for (int i = 0; i < 4; ++i) {
        h().smaller();
        steps.push_back(P());
    }
    // The sizes above 20 have steps of their own, 32 and 24; from 20 downwards the usual ones
    // follow.
    EXPECT_EQ(steps, (std::vector<int>{32, 24, 20, 16}));
    h().larger();
    h().larger();
    EXPECT_EQ(P(), 24);
    click(at(4, 4), Qt::LeftButton);
    EXPECT_EQ(board().at(4, 4), Black) << "the marks land in the large cells";
    expectBack(Answer::Ok);
    h().back();
    EXPECT_EQ(prog_->cellPitch(), 20);
    // The sheet is shared by whatever the engine draws, so closing has to put back the one for 20.
    EXPECT_EQ(engine::state().digitTileSize, 20) << "the sheet of 20 for what draws next";
}

TEST_F(ComfortTest, ABoardTooLargeForTheScreenScrollsWithItsCluesInSight) {
    // 180 x 180 on 1600 x 1200: no cell size fits, so without the comfort it is refused.
    pf_.setScreenSize({1600, 1200});
    Picture picture(180, std::string(180, '.'));
    // Row i begins with i + 1 black cells, so each row and column has a single clue. Even so, 180
    // cells at the smallest pitch of 7 need 1,260 pixels, more than the screen's height.
    for (int i = 0; i < 180; ++i) picture[i].replace(0, i + 1, i + 1, '#');  // a triangle
    const files::Puzzle p = puzzleOf(picture);
    turnOn(&settings::Comforts::scrolling);
    ASSERT_NE(play(p), nullptr);
    ScrolledBoard* view = h().scrolledBoard();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(P(), kScrollingPitch);
    EXPECT_FALSE(h().surfaceWidget()->isVisible()) << "the whole board is not shown at once";
    EXPECT_TRUE(view->isVisible());
    const platform::FrameMetrics m = pf_.metrics();
    // The window, frames included, must fit the width of the screen although the board does not.
    EXPECT_LE(h().sizeHint().width(), 1600 - 2 * m.dialogFrameWidth);
    QScrollBar* down = view->verticalBar();
    QScrollBar* across = view->horizontalBar();
    EXPECT_GT(down->maximum(), 0);
    EXPECT_GT(across->maximum(), 0);

    const int ys = board().yokoSlots(), ts = board().tateSlots();
    QWidget* boardPane = view->boardPane();
    // The clue panes are found by their object names, as they are widgets inside the scrolled
    // view.
    QWidget* rowClues = view->findChild<QWidget*>(QStringLiteral("paneRowClues"));
    QWidget* columnClues = view->findChild<QWidget*>(QStringLiteral("paneColumnClues"));
    ASSERT_TRUE(rowClues && columnClues);
    // The panes keep the full extent of the clue areas across the scrolling direction, so no
    // number is cut off.
    EXPECT_EQ(rowClues->width(), ys * P());
    EXPECT_EQ(columnClues->height(), ts * P());
    // Scrolled to the far corner, a click marks the cell drawn under it, and the clue panes
    // follow: the row clues with the rows, the column clues with the columns.
    down->setValue(down->maximum());
    across->setValue(across->maximum());
    // The origin is the point of the whole drawing shown at the pane's top left corner: the clue
    // area plus the distance scrolled.
    EXPECT_EQ(view->boardOrigin(),
              QPoint(ys * P() + across->maximum(), ts * P() + down->maximum()));
    // Turns the position in the whole drawing into one in the pane. The event goes to the pane and
    // not to the hidden board widget that the helpers use.
    const QPoint last = at(179, 179) - view->boardOrigin();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(last),
                      QPointF(boardPane->mapToGlobal(last)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(boardPane, &press);
    EXPECT_EQ(board().at(179, 179), Black);
    QImage shown = boardPane->grab().toImage();
    // The mask drops the alpha byte, which the grabbed image sets and the plain colour need not
    // have.
    EXPECT_EQ(shown.pixelColor(last).rgb() & 0xffffff,
              prog_->settings().colours[settings::kBlackPart].rgb() & 0xffffff);
    const QImage rows = rowClues->grab().toImage();
    const Surface& s = h().surfaceWidget()->surface();
    // A grid of samples is enough here. Each pixel of the pane is compared with the drawing at the
    // same x and moved down by the clue area and the distance scrolled.
    for (int y = 0; y < rows.height(); y += 7)
        for (int x = 0; x < rows.width(); x += 5)
            ASSERT_EQ(rows.pixelColor(x, y).rgb() & 0xffffff,
                      s.pixel(x, ts * P() + down->value() + y) & 0xffffff)
                << x << "," << y;
    // The check's tint goes with the scrolling.
    turnOn(&settings::Comforts::check);
    // Row 0 is black in column 0 alone. The click goes to the board widget, which still takes the
    // mouse although it is not shown.
    click(at(1, 0), Qt::LeftButton);  // a wrong black, out of view
    h().item(HandItem::Check)->trigger();
    ASSERT_NE(h().checkOverlay(), nullptr);
    EXPECT_EQ(h().checkOverlay()->parentWidget(), boardPane);
    // The overlay covers the whole drawing and sits at the negative origin, so its tints fall on
    // the cells shown. The check after scrolling back to the top shows that it moves along.
    EXPECT_EQ(h().checkOverlay()->pos(), -view->boardOrigin());
    down->setValue(0);
    EXPECT_EQ(h().checkOverlay()->pos(), -view->boardOrigin());
    expectBack(Answer::Ok);
    h().back();
}

TEST_F(ComfortTest, WithTheScrollingOnlyABoardThatFitsNowhereScrolls) {
    pf_.setScreenSize({400, 300});
    // The board the screen refuses without the comfort scrolls; one that fits does not.
    turnOn(&settings::Comforts::scrolling);
    // The same board and screen as in the refusal test above, now accepted because of the option.
    ASSERT_NE(play(puzzleOf(Picture(40, std::string(40, '#')))), nullptr);
    EXPECT_NE(h().scrolledBoard(), nullptr);
    expectBack(Answer::Ok);
    h().back();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(play(puzzleOf(kFive)), nullptr);
    // The option is still on, but a board that fits is shown in the ordinary way, as one widget
    // without scroll bars.
    EXPECT_EQ(h().scrolledBoard(), nullptr);
    EXPECT_TRUE(h().surfaceWidget()->isVisible());
    expectBack(Answer::Ok);
    h().back();
}

}  // namespace
}  // namespace kvor::hand
