/*
 * Drives the creation window inside the wired program, from opening it through the main window's
 * command to handing its picture back as the puzzle. Mouse and key events go straight to the
 * widgets, while message boxes and file dialogs are answered by a scripted platform. Since a
 * command runs its boxes before it returns, a test queues the expected boxes and answers first and
 * gives the command afterwards. Results are read from the canvas text, the window caption, the
 * drawn pixels and the program's state. The size, difficulty and seed sources are replaced through
 * global hooks, which have to be emptied again so that no later test meets them.
 */
#include "app/create/creation_window.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/create/generate_command.h"
#include "app/dialogs/picture_import.h"
#include "app/dialogs/size_dialog.h"
#include "app/files/creation_file.h"
#include "app/render/mini_window.h"
#include "app/truth/truth_check.h"
#include "app/wiring.h"
#include "platform/qt/qt_pictures.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wired_program.h"

namespace kvor::create {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

const std::string kClosing =
    "データの変更が必要ならば、保存を行ってください。\rマウスによる作成を終了します。";
// Two spellings of the marked caption: drawing, resizing and importing add the marker after a
// space, while the captions around an edit command carry it without one. A comparison with the
// wrong one fails although both count as marked.
const QString kMarked = QStringLiteral("マウスによる作成 (更新)");
const QString kEdited = QStringLiteral("マウスによる作成(更新)");

// The program wired as kvor32 wires it, creation included.
class CreationWindowTest : public kvor::testing::WiredProgramTest {
protected:
    // The base fixture has to run first, because the creation part is wired to the main window it
    // provides.
    void SetUp() override {
        WiredProgramTest::SetUp();
        maker_ = &wiring::wireCreation(*main_);
    }
    // The window goes before the base fixture takes down the program it works on. In tests that
    // closed it already, window() is null and the delete does nothing. The size answerer is global
    // and would otherwise answer in later tests.
    void TearDown() override {
        delete maker_->window();
        dialogs::setBoardSizeAnswerer({});
        WiredProgramTest::TearDown();
    }

    // "作成(&M)..." answered No, the size dialog with `width` x `height`.
    // `then`: the boxes expected after the question.
    CreationWindow* open(int width, int height, std::function<void()> then = {}) {
        // The answerer stays installed after this method returns, so it holds width and height by
        // value; references would dangle by the next question.
        dialogs::setBoardSizeAnswerer([=](const dialogs::BoardSize&, dialogs::SizeFor) {
            return std::optional<dialogs::BoardSize>(dialogs::BoardSize{width, height, 0, 0});
        });
        // No to the question about typing the clues in leads to drawing with the mouse, and so to
        // this window.
        pf_.expectBox("手入力モードで問題を作成しますか？", "打ち込み", Answer::No);
        // Boxes are expected in the order they are queued, so those that follow the question are
        // added here and not by the caller beforehand.
        if (then) then();
        main_->makeCommand();
        // Null when the window could not open; the tests check this before they use c(), which
        // dereferences the pointer without a check.
        return maker_->window();
    }
    CreationWindow& c() { return *maker_->window(); }
    int P() { return c().cellPitch(); }
    // The centre of a cell, in pixels of the drawing surface: at pitch 20, column 2 of row 0 gives
    // (50, 10). The column and row are not limited, so a position off the grid is made the same
    // way.
    QPoint at(int column, int row) { return {column * P() + P() / 2, row * P() + P() / 2}; }
    // Delivers the event directly to the drawing surface and returns when it has been handled, so
    // the canvas can be checked on the next line. As Qt has it, `held` is the state after the
    // event: it includes the button on a press and leaves it out on a release.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* w = c().surfaceWidget();
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void click(QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, pos, b, b);
        send(QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
    }
    // Active, so that the menu's shortcuts reach the window.
    void activate() {
        // activateWindow only asks the window system; setActiveWindow makes Qt treat the window as
        // the active one at once, with no waiting.
        c().activateWindow();
        QApplication::setActiveWindow(&c());
    }
    // Writes the cells directly, past the mouse handling, so the caption gets no marker and the
    // picture still counts as unchanged. A test that needs a changed picture adds a click. The
    // ASSERT leaves only this helper, not the calling test.
    void picture(const std::string& rows) {
        ASSERT_TRUE(c().canvas().setText(rows));
        c().repaintCanvas();
    }
    // Only the visible grid is read. Each row is the grid width plus a line break, which gives the
    // lengths used with substr: two rows of a 15-column grid are 32 characters.
    std::string drawn() { return c().canvas().text(c().gridWidth(), c().gridHeight()); }
    // "戻る(&R)" with the picture marked changed, answered OK.
    void closeMarked() {
        // Only a marked picture brings up this question. With an unmarked one the window closes
        // without a word, and the expected box would never come.
        pf_.expectBox({.text = kClosing,
                       .title = "マウスによる作成終了",
                       .icon = Icon::Question,
                       .buttons = Buttons::OkCancel,
                       .defaultButton = 1,
                       .answer = Answer::Ok});
        c().back();
    }
    QPushButton* button(const char* name) {
        return main_->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    Rgb pixel(int x, int y) { return c().surfaceWidget()->surface().pixel(x, y); }

    // The address of what wireCreation returned. The fixture deletes the window, not the maker,
    // and must not use the maker after the base TearDown.
    wiring::CreationMaker* maker_ = nullptr;
};

TEST_F(CreationWindowTest, DrawingAndClosingMakeThePuzzle) {
    ASSERT_NE(open(15, 10), nullptr);
    EXPECT_FALSE(main_->isVisible());
    EXPECT_TRUE(prog_->creationOpen());
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成"));
    // One pixel more than the cells take, for the line that closes the grid on the right.
    EXPECT_EQ(c().surfaceWidget()->width(), 15 * P() + 1);
    ASSERT_TRUE(c().miniWindow() && c().miniWindow()->isOpen());

    click(at(0, 0));
    click(at(2, 0));
    EXPECT_EQ(c().windowTitle(), kMarked);
    EXPECT_FALSE(prog_->cluesSaved());
    click(at(2, 0), Qt::MiddleButton);  // any other button paints white
    click(at(4, 1));
    click(at(4, 1), Qt::RightButton);
    click(at(15, 0));  // off the grid: nothing
    // Column 2 of row 0 and column 4 of row 1 were painted and then whitened, so of all the clicks
    // only the one at (0, 0) remains.
    EXPECT_EQ(drawn().substr(0, 32), "#..............\n...............\n");
    // The reduced picture has the square of (0, 0), scale s at (0, 0).
    EXPECT_EQ(c().miniWindow()->picture()->surface().pixel(0, 0), kBlack);

    // A file another start hands over waits: the hidden main window takes nothing.
    pf_.expectBox(
        "/tmp/x.kvr\rマウスによる作成の間は、ファイルを開けません。\r"
        "作成を終えてから、もう一度開いてください。",
        "ファイルを開けません");
    main_->openHandedOver("/tmp/x.kvr");
    EXPECT_FALSE(main_->isVisible());

    // Cancel keeps the window; OK makes the picture the puzzle to solve.
    pf_.expectBox({.text = kClosing, .title = "マウスによる作成終了", .answer = Answer::Cancel});
    c().back();
    ASSERT_NE(maker_->window(), nullptr);
    closeMarked();
    // The closed window is deleted through a posted deferred delete. No event loop is running in
    // the test, so the event is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(maker_->window(), nullptr);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(prog_->creationOpen());
    // The button read "作成(&M)..." while there was no puzzle; the new text shows that the main
    // window has taken the picture over.
    EXPECT_EQ(button("cmdMake")->text(), QStringLiteral("要素変更(&Y)"));
    EXPECT_TRUE(button("cmdEnd")->isEnabled());
    ASSERT_TRUE(prog_->hasPuzzle());
    EXPECT_EQ(prog_->puzzle().width, 15);
    EXPECT_EQ(prog_->puzzle().rowClue(0, 0), 1);
    EXPECT_EQ(prog_->puzzle().rowSum(), 1);
    EXPECT_EQ(prog_->cellPitch(), 20);
}

// A drag paints as a press does and marks the picture changed, even when its press fell
// off the grid.
TEST_F(CreationWindowTest, DragsPaintAndMark) {
    ASSERT_NE(open(10, 5), nullptr);
    // Set to true so that its fall to false below can only come from the drag.
    prog_->setCluesSaved(true);
    const QPoint off(10 * P(), P() / 2);  // the frame line right of the last column
    send(QEvent::MouseButtonPress, off, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成"));
    // The move starts from the press on the frame line, so the path runs over columns 9, 8 and 7,
    // and each is painted although only the end point was reported.
    send(QEvent::MouseMove, at(7, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drawn().substr(0, 11), ".......###\n");  // every cell the path crossed
    EXPECT_EQ(c().windowTitle(), kMarked);
    EXPECT_FALSE(prog_->cluesSaved());
    send(QEvent::MouseButtonRelease, at(7, 0), Qt::LeftButton, Qt::NoButton);

    // Right drags only whiten; two buttons do nothing.
    send(QEvent::MouseButtonPress, at(9, 1), Qt::RightButton, Qt::RightButton);
    // The path goes from (9, 1) through (8, 0) to (7, 0), which whitens the last two and leaves
    // (9, 0) black.
    send(QEvent::MouseMove, at(8, 0), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseMove, at(7, 0), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, at(7, 0), Qt::RightButton, Qt::NoButton);
    send(QEvent::MouseMove, at(0, 2), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(drawn().substr(0, 22), ".........#\n..........\n");
    closeMarked();
}

TEST_F(CreationWindowTest, TheKeysAloneDraw) {
    ASSERT_NE(open(5, 5), nullptr);
    activate();
    pf_.setPosition({-500, -500});  // far from the window, as a fresh start may be
    const kvor::testing::Picture want = {"#.#..", ".#...", "..#..", "...#.", "....#"};
    // The first arrow takes the first cell; then the arrows step a cell at a time.
    QTest::keyClick(&c(), Qt::Key_Right);
    // The first arrow only settled on column 0, and from there Left cannot go further, so the loop
    // below starts at (0, 0).
    QTest::keyClick(&c(), Qt::Key_Left);
    for (int r = 0; r < 5; ++r) {
        for (int i = 0; i < 5; ++i) {
            // The walk turns at each row end: even rows run left to right, odd ones right to left.
            // In row 1 the columns come as 4, 3, 2, 1, 0, so Down alone leads to the start of the
            // next row.
            const int col = r % 2 == 0 ? i : 4 - i;
            // Z and C both paint black; using one on even rows and the other on odd rows covers
            // both keys in one picture.
            if (want[r][col] == '#') QTest::keyClick(&c(), r % 2 ? Qt::Key_C : Qt::Key_Z);
            if (i < 4) QTest::keyClick(&c(), r % 2 == 0 ? Qt::Key_Right : Qt::Key_Left);
        }
        // After the fifth row this key has nowhere to go. Row 4 runs left to right, so the walk
        // ends at (4, 4).
        QTest::keyClick(&c(), Qt::Key_Down);  // the last row stays
    }
    std::string rows;
    for (const std::string& r : want) rows += r + "\n";
    EXPECT_EQ(drawn(), rows);
    // X and V paint white; the pointer followed the keys to the last cell.
    QTest::keyClick(&c(), Qt::Key_X);
    EXPECT_FALSE(c().canvas().black(4, 4));
    const platform::Point p = pf_.position();
    // Keys move the real pointer as well, to the centre of the cell, so that a mouse taken up
    // afterwards carries on from there.
    EXPECT_EQ(c().surfaceWidget()->mapFromGlobal(QPoint(p.x, p.y)), at(4, 4));
    closeMarked();
}

TEST_F(CreationWindowTest, TheFrameResizesTheGridByFives) {
    ASSERT_NE(open(20, 10), nullptr);
    // The black cell stands in column 18, which the narrower grid of 15 columns is about to hide.
    picture("..................#.\n");
    const QSize whole = c().size();
    // One pixel less in width already drops five columns, while the height grows by exactly five
    // rows, so both directions are tested in one resize.
    c().resize(whole.width() - 1, whole.height() + 5 * P());
    EXPECT_EQ(c().gridWidth(), 15);
    EXPECT_EQ(c().gridHeight(), 15);
    EXPECT_EQ(c().surfaceWidget()->width(), 15 * P() + 1);
    EXPECT_EQ(c().windowTitle(), kMarked);
    EXPECT_EQ(c().sizeIncrement(), QSize(5 * P(), 5 * P()));
    c().resize(whole);
    EXPECT_EQ(c().gridWidth(), 20);
    // Shrinking only hides cells. If it cleared them, dragging the frame too far and back would
    // lose part of the picture.
    EXPECT_TRUE(c().canvas().black(18, 0));  // the hidden cells came back
    closeMarked();
    EXPECT_EQ(prog_->puzzle().width, 20);
}

TEST_F(CreationWindowTest, NoCellSizeFittingBringsTheMainWindowBack) {
    // Far too small for 100 x 100 cells at any pitch on offer, so the window gives up right after
    // the size has been chosen.
    pf_.setScreenSize({200, 150});
    EXPECT_EQ(open(100, 100,
                   [&] {
                       pf_.expectBox({.text = "このメッセージを見たら、報告を",
                                      .title = "ごめんね！",
                                      .icon = Icon::Question,
                                      .buttons = Buttons::Ok});
                   }),
              nullptr);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(prog_->creationOpen());
    EXPECT_EQ(prog_->cellPitch(), 20);
}

TEST_F(CreationWindowTest, AUniquePictureIsSaidSoAndTheWindowComesBack) {
    ASSERT_NE(open(10, 10), nullptr);
    std::string rows;
    // A full black picture has one solution: every line's clue is 10, the whole length of the
    // line.
    for (int r = 0; r < 10; ++r) rows += "##########\n";
    picture(rows);
    activate();
    // The window's state during the test can be seen only while the result box is up, so it is
    // gathered there in one flag and checked once the command has returned.
    bool testing = false;
    pf_.expectBox({.text = "ユニークな解が得られました",
                   .title = "問題テスト完成",
                   .icon = Icon::Information,
                   .buttons = Buttons::Ok,
                   .whileShown = [&] {
                       testing = c().testView() &&
                                 c().windowTitle() == QStringLiteral("問題チェック中...") &&
                                 !c().item(CreateItem::Back)->isEnabled() &&
                                 c().item(CreateItem::Info)->isEnabled() &&
                                 c().item(CreateItem::TestStop)->isEnabled();
                   }});
    // The shortcut works without the menu having been opened.
    QTest::keyClick(&c(), Qt::Key_T, Qt::ControlModifier);
    // Had the box come up outside the test view, or with Back still enabled, this would be false;
    // without the box it would never have been set.
    EXPECT_TRUE(testing);
    EXPECT_FALSE(c().testView());
    EXPECT_FALSE(prog_->testRunning());
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成"));
    EXPECT_EQ(drawn(), rows);
    for (CreateItem i : {CreateItem::New, CreateItem::Edit, CreateItem::Invert, CreateItem::Comment,
                         CreateItem::TestStart, CreateItem::Back})
        EXPECT_TRUE(c().item(i)->isEnabled()) << static_cast<int>(i);
    EXPECT_FALSE(c().item(CreateItem::TestStop)->isEnabled());
    // The reduced picture is open again and painted.
    ASSERT_TRUE(c().miniWindow()->isOpen());
    EXPECT_EQ(c().miniWindow()->picture()->surface().pixel(0, 0), kBlack);
    // The clues describe the picture now.
    EXPECT_EQ(prog_->puzzle().rowClue(3, 0), 10);
}

// After the message, asked, the complete solver tints where the other solution differs
// from the picture, until the next click.
TEST_F(CreationWindowTest, TwoSolutionsAreNotAPuzzle) {
    ASSERT_NE(open(5, 5), nullptr);
    // Two diagonal cells are the smallest ambiguous picture: (1, 0) and (0, 1) give the same clues
    // as (0, 0) and (1, 1), one cell in each of the first two rows and columns.
    picture("#....\n.#...\n");
    pf_.expectBox({.text = "残念ながら、この問題は不成立です。",
                   .title = "Oh, My God!!",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    pf_.expectBox({.text = kWhereOpenQuestion,
                   .title = "問題テスト",
                   .icon = Icon::Question,
                   .buttons = Buttons::YesNo,
                   .answer = Answer::Yes});
    // The expected text is made by the program's own function, so the wording is not repeated
    // here.
    const platform::MessageBoxRequest several =
        truth::truthBox(engine::truth::Verdict::Multiple, 4);
    pf_.expectBox(several.text, several.title);
    c().startTest();
    EXPECT_EQ(drawn().substr(0, 12), "#....\n.#...\n");
    EXPECT_FALSE(prog_->testRunning());
    ASSERT_NE(c().truthCheck(), nullptr);
    // The complete solver goes on after startTest has returned. The loop sleeps until an event
    // arrives and ends when the check reports that it is done; its result box has to be queued
    // before this point.
    while (!c().truthCheck()->done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_NE(c().truthCheck()->overlay(), nullptr);
    // The two solutions disagree in all four cells of the corner square, so both the picture's
    // black cells and the other solution's are tinted.
    EXPECT_EQ(c().truthCheck()->overlay()->cells(),
              (std::vector<engine::CellPos>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    click(at(3, 3));
    EXPECT_EQ(c().truthCheck()->overlay(), nullptr);
}

TEST_F(CreationWindowTest, AStoppedTestSaysNothingAndGivesThePictureBack) {
    ASSERT_NE(open(30, 30), nullptr);
    // A fixed seed gives the same random picture on every run.
    std::mt19937 rng(7);
    std::string rows;
    for (const std::string& r : kvor::testing::randomPicture(rng, 30, 30, 0.45)) rows += r + "\n";
    picture(rows);
    const QString before = c().windowTitle();
    int pumps = 0;
    // Called while the solver pumps events, which is the one moment the window can be reached
    // during a test. Only the first call acts, since Stop needs to be pressed only once.
    pf_.onPump([&] {
        if (++pumps != 1) return;
        // Meanwhile the window is not closed, nor the canvas painted.
        pf_.expectBox({.text = "問題テスト中は終了できません\r問題テスト停止してからにしてください",
                       .title = "問題テスト中です",
                       .icon = Icon::Exclamation});
        c().close();
        click(at(0, 0), Qt::RightButton);
        c().item(CreateItem::TestStop)->trigger();
    });
    c().startTest();
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope.
    pf_.onPump({});
    // Without this the test could pass with the callback never run and nothing stopped.
    EXPECT_GE(pumps, 1);
    EXPECT_EQ(c().windowTitle(), before);
    // Neither the right click during the test nor the solver's own working state may be left in
    // the picture.
    EXPECT_EQ(drawn(), rows);
    EXPECT_FALSE(c().testView());
    EXPECT_TRUE(c().item(CreateItem::TestStart)->isEnabled());
}

// "自動作成(&G)...": the chosen difficulty and seed give the generator's picture on the
// whole canvas, marked changed, shown in the reduced picture, and the window's own test
// finds it unique.
TEST_F(CreationWindowTest, AGeneratedPictureReplacesTheCanvasAndPassesTheTest) {
    ASSERT_NE(open(15, 10), nullptr);
    c().canvas().at(60, 60) = engine::Black;  // beyond the grid
    picture("#####\n");
    std::optional<std::pair<int, int>> asked;
    setDifficultyAnswerer([&](int w, int h) {
        asked = {w, h};
        return std::optional(gen::Difficulty::Medium);
    });
    // With a fixed seed the same picture can be generated a second time below and compared with
    // the canvas.
    setGeneratorSeedSource([] { return 7u; });
    bool waitShown = false;
    pf_.onPump([&] {
        auto* wait = c().findChild<QWidget*>(QStringLiteral("GenerateWait"));
        // The waiting window exists only while the generator runs, so it is looked for on each
        // pump, and one sighting is kept in the flag.
        waitShown =
            waitShown || (wait && wait->isVisible() && wait->windowModality() == Qt::WindowModal);
    });
    activate();
    c().item(CreateItem::Generate)->trigger();
    pf_.onPump({});
    setDifficultyAnswerer({});
    setGeneratorSeedSource({});
    EXPECT_EQ(asked, (std::pair{15, 10}));
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(c().findChild<QWidget*>(QStringLiteral("GenerateWait")));

    // Runs the generator directly with the same difficulty, size and seed; the command must have
    // put just this picture on the canvas.
    const std::optional<gen::Generated> g =
        gen::generateOne(gen::difficultyRequest(gen::Difficulty::Medium, 15, 10, 7));
    ASSERT_TRUE(g);
    std::string rows;
    for (int y = 0; y < 10; ++y) {
        // The picture is stored row by row, so with 15 columns the cell at column 3 of row 2 has
        // index 33.
        for (int x = 0; x < 15; ++x) rows += g->picture[x + y * 15] ? '#' : '.';
        rows += '\n';
    }
    EXPECT_EQ(drawn(), rows);
    EXPECT_FALSE(c().canvas().black(60, 60));
    EXPECT_EQ(c().windowTitle(), kMarked);
    EXPECT_FALSE(prog_->cluesSaved());
    // The canvas and the reduced picture show it.
    const int x0 = static_cast<int>(rows.find('#'));
    EXPECT_EQ(pixel(x0 * P() + P() / 2, P() / 2), kBlack);
    EXPECT_NE(pixel(rows.find('.') * P() + P() / 2, P() / 2), kBlack);
    // Here the reduced picture is read at two pixels a cell.
    EXPECT_EQ(c().miniWindow()->picture()->surface().pixel(x0 * 2, 0), kBlack);

    pf_.expectBox("ユニークな解が得られました", "問題テスト完成");
    c().startTest();
    EXPECT_EQ(drawn(), rows);
    closeMarked();
    EXPECT_EQ(prog_->puzzle().width, 15);
    // The casts compare the clue part of the two puzzles and leave out what a puzzle holds
    // besides, such as its comments.
    EXPECT_EQ(static_cast<const ClueSet&>(prog_->puzzle()), static_cast<const ClueSet&>(g->puzzle));
}

// The stop button ends the generation: the picture, the caption and the items as they were,
// and no box. While an edit waits for its click, or after Cancel, nothing is made.
TEST_F(CreationWindowTest, AStoppedOrRefusedGenerationLeavesThePicture) {
    ASSERT_NE(open(30, 30), nullptr);
    picture("#.#.#\n");
    const bool saved = prog_->cluesSaved();
    // The answer is given without a dialog, so the command goes straight on to generating.
    setDifficultyAnswerer([](int, int) { return std::optional(gen::Difficulty::Hard); });
    int pumps = 0;
    pf_.onPump([&] {
        ++pumps;
        // The stop button is there only during the generation, hence the search on each pump and
        // the check for null.
        if (auto* stop = c().findChild<QPushButton*>(QStringLiteral("cmdGenerateStop")))
            stop->click();
    });
    c().generateCommand();
    pf_.onPump({});
    EXPECT_GE(pumps, 1);
    EXPECT_EQ(drawn().substr(0, 6), "#.#.#.");
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成"));
    EXPECT_EQ(prog_->cluesSaved(), saved);
    EXPECT_TRUE(c().item(CreateItem::Generate)->isEnabled());
    // The canvas is the engine's again: a click draws.
    click(at(1, 0));
    // Clicking the canvas also shows that the stopped state has been left: a window still busy
    // would ignore it.
    EXPECT_TRUE(c().canvas().black(1, 0));
    EXPECT_EQ(pixel(P() + P() / 2, P() / 2), kBlack);

    int asked = 0;
    // An empty answer stands for Cancel in the difficulty dialog.
    setDifficultyAnswerer([&](int, int) {
        ++asked;
        return std::optional<gen::Difficulty>();
    });
    c().generateCommand();
    EXPECT_EQ(asked, 1);
    c().begin(EditState::CopyFrom);
    EXPECT_FALSE(c().item(CreateItem::Generate)->isEnabled());
    // Called directly, past the disabled menu item. The command has to refuse by itself, before it
    // asks for a difficulty, so the count stays at 1.
    c().generateCommand();
    EXPECT_EQ(asked, 1);
    setDifficultyAnswerer({});
    // The first row now has the black cell clicked in at column 1; neither the cancelled nor the
    // refused command changed anything else.
    EXPECT_EQ(drawn().substr(0, 6), "###.#.");
}

// No 5 x 5 picture needs six proved cells: every attempt is spent, and the box says so.
TEST_F(CreationWindowTest, ADifficultyNoPictureOfTheSizeReachesIsSaidSo) {
    ASSERT_NE(open(5, 5), nullptr);
    picture("#.#.#\n");
    setDifficultyAnswerer([](int, int) { return std::optional(gen::Difficulty::Hard); });
    // A seed of its own: among the rare 5 x 5 pictures that need six cells proved by
    // contradiction, some seeds of the system's random source would find one.
    setGeneratorSeedSource([] { return 1u; });
    pf_.expectBox({.text = kNoneFound,
                   .title = kGenerateTitle,
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    c().generateCommand();
    setDifficultyAnswerer({});
    setGeneratorSeedSource({});
    // A failed generation leaves the old picture and an unmarked caption, so closing would ask
    // nothing.
    EXPECT_EQ(drawn().substr(0, 6), "#.#.#\n");
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成"));
}

// A line of more than 30 runs has clues no clue set holds: no test, and no take-over.
TEST_F(CreationWindowTest, TooManyRunsInALineRefuseTheTestAndTheTakeOver) {
    ASSERT_NE(open(65, 5), nullptr);
    std::string row;
    // Every other cell of 65 is black, which makes 33 runs where 30 are allowed.
    for (int i = 0; i < 65; ++i) row += i % 2 ? '.' : '#';
    picture(row + "\n");
    // Marks the picture changed, without which back() would not ask its closing question below.
    click(at(0, 1));
    // The test is refused before the test view opens, so this one box is all that appears.
    pf_.expectBox(longLinesText(deriveClues(c().canvas(), 65, 5)), "要素が多すぎます");
    c().startTest();
    EXPECT_FALSE(c().testView());
    EXPECT_EQ(c().windowTitle(), kMarked);
    pf_.expectBox(kClosing, "マウスによる作成終了");
    // After OK to closing, the clues are derived and the same refusal follows. The window still
    // closes, but no puzzle is taken over, as the main window's buttons show.
    pf_.expectBox(longLinesText(deriveClues(c().canvas(), 65, 5)), "要素が多すぎます");
    c().back();
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(button("cmdEnd")->isEnabled());
    EXPECT_EQ(button("cmdMake")->text(), QStringLiteral("作成(&M)..."));
}

TEST_F(CreationWindowTest, ADeletedRowTakesTwoClicksAndAConfirmation) {
    ASSERT_NE(open(5, 5), nullptr);
    picture("#####\n..#..\n");
    c().item(CreateItem::DeleteRow)->trigger();
    // The marker appears as soon as the command is chosen, before any cell has changed.
    EXPECT_EQ(c().windowTitle(), QStringLiteral("削除する行を指定(更新)"));
    EXPECT_FALSE(c().item(CreateItem::Edit)->isEnabled());
    EXPECT_FALSE(c().item(CreateItem::TestStart)->isEnabled());
    click(at(5, 0));  // off the grid: still waiting
    EXPECT_EQ(c().editState(), EditState::DeleteRow);
    bool inverted = false;
    pf_.expectBox({.text = "この位置の行を削除します",
                   .title = "行削除確認",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::OkCancel,
                   .answer = Answer::Ok,
                   .whileShown = [&] {
                       // Row 0's black cells show white; row 1 is as it was.
                       inverted = c().editState() == EditState::Confirming &&
                                  pixel(P() / 2, P() / 2) != kBlack &&
                                  pixel(2 * P() + P() / 2, P() + P() / 2) == kBlack;
                   }});
    // For a row only the row of the click counts; column 3 could be any column of the grid.
    click(at(3, 0));
    EXPECT_TRUE(inverted);
    // Row 1 has moved up into row 0, and white has followed it.
    EXPECT_EQ(drawn().substr(0, 12), "..#..\n.....\n");
    EXPECT_EQ(c().windowTitle(), kEdited);
    EXPECT_EQ(c().editState(), EditState::Drawing);
    EXPECT_EQ(pixel(2 * P() + P() / 2, P() / 2), kBlack);

    // A copy cancelled still leaves the marker; a paste waits for a block.
    EXPECT_FALSE(c().item(CreateItem::Paste)->isEnabled());
    // Takes the marker away by hand, so that the one seen next must come from the copy command.
    c().setWindowTitle(QStringLiteral("マウスによる作成"));
    c().item(CreateItem::Copy)->trigger();
    // The first click sets one corner and the caption then asks for the other; the confirmation
    // comes with the second click.
    click(at(0, 0));
    EXPECT_EQ(c().windowTitle(), QStringLiteral("コピー終点を指定(更新)"));
    pf_.expectBox({.text = "選択範囲をコピーします", .title = "コピー確認", .answer = Answer::Ok});
    click(at(2, 1));
    // Both corners belong to the block: columns 0 to 2 are three cells.
    EXPECT_EQ(c().clip().width, 3);
    EXPECT_TRUE(c().item(CreateItem::Paste)->isEnabled());
    c().item(CreateItem::Paste)->trigger();
    pf_.expectBox({.text = "選択範囲を合成貼り付けしますか",
                   .title = "はい...合成貼り付け　いいえ...単純貼り付け",
                   .buttons = Buttons::YesNoCancel,
                   .defaultButton = 1,
                   .answer = Answer::Cancel});
    // A paste needs a single click, since the block brings its own size and the click sets where
    // it goes.
    click(at(0, 3));
    EXPECT_EQ(drawn().substr(0, 12), "..#..\n.....\n");
    EXPECT_EQ(c().windowTitle(), kEdited);
    closeMarked();
}

// --- files and pictures ---

// The boxes a result's messages() make, in order.
void expectMessages(kvor::testing::Scripted& pf, const std::vector<files::FileMessage>& ms) {
    // The expected boxes come from the result's own messages, so they follow changes of wording.
    // The call has to stand before the command that shows them.
    for (const files::FileMessage& m : ms)
        pf.expectBox({.text = m.text, .title = m.title, .icon = m.icon});
}

const std::string kInvalid = "不正なファイルです";

// Once the import dialog is open and modal: "Ok" (or "ｷｬﾝｾﾙ").
void answerImport(bool ok) {
    // The dialog blocks the command that opens it, so the answer is posted beforehand and is run
    // by the dialog's own event loop. Call this directly before that command; an event loop
    // entered earlier would use the answer up too soon.
    QTimer::singleShot(0, [ok] {
        auto* d = qobject_cast<dialogs::PreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "the import dialog is open";
        (ok ? d->okButton() : d->cancelButton())->click();
    });
}

TEST_F(CreationWindowTest, ASavedPictureOpensAgainWithItsCommentsHiddenCellsAndCompanion) {
    kvor::testing::TempDir dir;
    ASSERT_NE(open(20, 15), nullptr);
    // An unchanged picture is not saved under a new name.
    pf_.expectBox(
        {.text = "更新されていません。", .title = "更新されてないよ！", .icon = Icon::Exclamation});
    c().saveAsCommand();
    EXPECT_TRUE(pf_.fileDialogs().empty());

    picture("#....#\n.#..#.\n..##..\n");
    c().canvas().at(22, 1) = engine::Black;  // hidden, in the last group of row 1
    // The saved file will hold this cell too, and the click marks the picture, without which the
    // save would be refused as above.
    click(at(19, 14));
    prog_->puzzle().titleComment = "蝶";
    prog_->puzzle().solvedComment = "できました";
    const std::string saved = drawn();
    const std::string path = dir.file("Pic.mou");
    pf_.answerFileDialog(platform::FileChoice{path, 1});
    c().saveAsCommand();
    ASSERT_EQ(pf_.fileDialogs().size(), 1u);
    EXPECT_EQ(pf_.fileDialogs()[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成 [蝶]"));
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("ヌボラ [蝶]"));
    EXPECT_EQ(prog_->currentPath(), path);
    EXPECT_TRUE(prog_->cluesSaved());
    // The companion, named in the chosen name's case, holds the picture's clues: the
    // program's puzzle now.
    const files::LoadResult companion = files::readPuzzleFile(dir.file("Pic.kvr"));
    ASSERT_TRUE(companion.ok());
    // The clues are derived anew from the canvas and compared with both the companion file and the
    // program's puzzle, so all three must agree.
    const Derived derived = deriveClues(c().canvas(), 20, 15);
    EXPECT_EQ(static_cast<const ClueSet&>(companion.puzzle),
              static_cast<const ClueSet&>(derived.puzzle));
    EXPECT_EQ(companion.puzzle.titleComment, "蝶");
    EXPECT_EQ(static_cast<const ClueSet&>(prog_->puzzle()),
              static_cast<const ClueSet&>(derived.puzzle));

    pf_.expectBox({.text = "現在のデータは全て無効になります。\rよろしいですか？",
                   .title = "新規作成確認",
                   .answer = Answer::Yes});
    c().newPicture();
    // Makes sure the old picture is really gone; otherwise the reading below would prove nothing.
    ASSERT_NE(drawn(), saved);
    pf_.answerFileDialog(platform::FileChoice{path, 1});
    c().openCommand();
    EXPECT_EQ(pf_.fileDialogs().back().kind, platform::FileDialogKind::Open);
    EXPECT_EQ(drawn(), saved);
    EXPECT_TRUE(c().canvas().black(22, 1));
    EXPECT_EQ(prog_->puzzle().titleComment, "蝶");
    EXPECT_EQ(prog_->puzzle().solvedComment, "できました");
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成 [蝶]"));
    EXPECT_EQ(prog_->currentPath(), path);
    EXPECT_TRUE(prog_->cluesSaved());
    // "上書き保存" of a creation file asks nothing.
    click(at(0, 14));
    c().saveCommand();
    // Still the two dialogs of the first save and of the opening: saving under a known creation
    // file name opens none.
    EXPECT_EQ(pf_.fileDialogs().size(), 2u);
    EXPECT_EQ(files::readCreationFile(path).picture.at(0, 14), engine::Black);
}

TEST_F(CreationWindowTest, OpeningAsksForAChangedPictureAndAFailedReadKeepsIt) {
    kvor::testing::TempDir dir;
    ASSERT_NE(open(20, 15), nullptr);
    files::CreationPicture small;
    small.width = 8;
    small.height = 7;
    small.at(7, 6) = engine::Black;
    const std::string good = dir.file("Small.MOU");
    ASSERT_TRUE(files::writeCreationFile(good, small).ok());
    files::CreationPicture large;
    large.width = large.height = 100;
    const std::string huge = dir.file("huge.mou");
    ASSERT_TRUE(files::writeCreationFile(huge, large).ok());
    const std::string broken = dir.file("broken.mou");
    kvor::testing::writeBytes(broken, " 8             7 \r\n 1  x \r\n");

    click(at(0, 0));
    const std::string before = drawn();
    // Opens a file that must not replace the picture. Picture, caption, grid width and path have
    // to stay as they were before; the boxes each case shows are queued by the caller.
    const auto tryOpen = [&](const std::string& path) {
        pf_.answerFileDialog(platform::FileChoice{path, 1});
        c().openCommand();
        EXPECT_EQ(drawn(), before);
        EXPECT_EQ(c().windowTitle(), kMarked);
        EXPECT_EQ(c().gridWidth(), 20);
        EXPECT_EQ(prog_->currentPath(), "");
    };
    // No question about the unsaved picture is queued for this file or the next two: a file that
    // cannot be used is refused before the user is asked to give anything up.
    expectMessages(pf_, files::readCreationFile(broken).messages());
    // Checks that the reader itself reports two messages, so the script cannot be shorter than
    // meant without notice.
    ASSERT_EQ(pf_.pendingBoxes(), 2u);  // "エラーです。", then the invalid file
    tryOpen(broken);
    pf_.expectBox(kInvalid, "不正ファイル");
    tryOpen(dir.file("notes.txt"));
    pf_.expectBox({.text = "このファイルは大き過ぎて画面に表示し切れません。\r"
                           "オプションでもっと小さなサイズに変更してください。",
                   .title = "大き過ぎるよ!",
                   .icon = Icon::Question});
    tryOpen(huge);
    // The unsaved picture: No keeps it, Yes lets the file replace it.
    const platform::ScriptedPlatform::ExpectedBox question{.text = kOpenQuestion,
                                                           .title = kOpenQuestionTitle,
                                                           .icon = Icon::Question,
                                                           .buttons = Buttons::YesNo,
                                                           .defaultButton = 1,
                                                           .answer = Answer::No};
    pf_.expectBox(question);
    tryOpen(good);
    auto yes = question;
    yes.answer = Answer::Yes;
    pf_.expectBox(yes);
    pf_.answerFileDialog(platform::FileChoice{good, 1});
    c().openCommand();
    // 8 x 7 shows as 10 x 10, the window at the new size.
    EXPECT_EQ(c().gridWidth(), 10);
    // Both sizes are raised to the next multiple of five, 8 and 7 alike to 10, and the added cells
    // are white.
    EXPECT_EQ(c().gridHeight(), 10);
    EXPECT_EQ(c().surfaceWidget()->width(), 10 * P() + 1);
    EXPECT_TRUE(c().canvas().black(7, 6));
    EXPECT_FALSE(c().canvas().black(0, 0));
    // The name as chosen opened the file; the caption shows it in lower case.
    const std::string lower = QString::fromStdString(good).toLower().toStdString();
    EXPECT_EQ(c().windowTitle().toStdString(), "マウスによる作成 [" + lower + "]");
    EXPECT_EQ(main_->windowTitle().toStdString(), "ヌボラ [" + lower + "]");
    // Only the caption is put in lower case. The path keeps its spelling, which matters on file
    // systems that tell the two apart.
    EXPECT_EQ(prog_->currentPath(), good);
    EXPECT_TRUE(prog_->cluesSaved());
}

// An ｱｰﾄ DE ﾛｼﾞｯｸ file of 5 x 5 with one slot each way: the top-left cell black.
std::string da2File() {
    std::string b = "ART DE LOGIC";
    b += '\0';
    for (int v : {5, 5, 1, 1}) {
        b += static_cast<char>(v);
        b += '\0';
    }
    b += '\0';
    b += std::string("T") + '\0' + std::string("C") + '\0';
    b += std::string(10, '\0');  // the clues
    std::string cells(25, '\0');
    cells[0] = 1;
    return b + cells;
}

TEST_F(CreationWindowTest, SavingWhatIsNoCreationFileAsksForANameAndRefusedNamesAreNobodys) {
    kvor::testing::TempDir dir;
    ASSERT_NE(open(20, 15), nullptr);
    const std::string art = dir.file("Art.da2");
    kvor::testing::writeBytes(art, da2File());
    pf_.answerFileDialog(platform::FileChoice{art, 1});
    c().openCommand();
    ASSERT_EQ(c().gridWidth(), 5);
    EXPECT_TRUE(c().canvas().black(0, 0));
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成 [T]"));
    EXPECT_EQ(prog_->currentPath(), art);

    click(at(4, 4));
    // An empty answer is a cancelled file dialog.
    pf_.answerFileDialog(std::nullopt);
    c().saveCommand();
    ASSERT_EQ(pf_.fileDialogs().size(), 2u);
    EXPECT_EQ(pf_.fileDialogs()[1].kind, platform::FileDialogKind::Save);
    // The opened file is in another format, so saving must ask for a name and leave its bytes
    // alone.
    EXPECT_EQ(kvor::testing::readBytes(art), da2File());

    // A refused name does not stay: completing a game would write into it.
    pf_.answerFileDialog(platform::FileChoice{dir.file("other.kvr"), 1});
    pf_.expectBox(kInvalid, "不正ファイル");
    c().saveCommand();
    EXPECT_EQ(prog_->currentPath(), "");
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成 [T] (更新)"));

    // A companion that would lose something is asked about; No writes the creation file
    // alone.
    const std::string kvr = dir.file("Art.kvr");
    // Content that no puzzle could be read from, so writing a companion over it would lose it. The
    // check below yields the very question the window will ask.
    kvor::testing::writeBytes(kvr, "not a puzzle");
    const files::CompanionCheck check = files::checkCompanion(kvr);
    ASSERT_TRUE(check.wouldLose());
    const files::FileMessage q = files::companionQuestion(kvr, check);
    pf_.expectBox({.text = q.text,
                   .title = q.title,
                   .icon = Icon::Question,
                   .buttons = Buttons::YesNo,
                   .answer = Answer::No});
    pf_.answerFileDialog(platform::FileChoice{dir.file("Art.mou"), 1});
    c().saveAsCommand();
    // After No the companion is left byte for byte as it was, while the creation file is still
    // written.
    EXPECT_EQ(kvor::testing::readBytes(kvr), "not a puzzle");
    const files::CreationReadResult back = files::readCreationFile(dir.file("Art.mou"));
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(back.picture.black(4, 4));
    EXPECT_EQ(prog_->currentPath(), dir.file("Art.mou"));
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成 [T]"));
    // The clues are in no puzzle file.
    EXPECT_FALSE(prog_->cluesSaved());
}

TEST_F(CreationWindowTest, APictureWithTooManyRunsIsSavedWithoutItsPuzzleAndStaysUnsaved) {
    kvor::testing::TempDir dir;
    ASSERT_NE(open(65, 5), nullptr);
    std::string row;
    for (int x = 0; x < 61; ++x) row += x % 2 ? '.' : '#';  // 31 runs
    picture(row + "\n");
    click(at(0, 4));
    const std::string path = dir.file("runs.mou");
    pf_.answerFileDialog(platform::FileChoice{path, 1});
    // Built by hand only to get the messages this outcome produces; the window makes its own
    // result.
    files::CompanionResult notWritten;
    notWritten.outcome = files::CompanionOutcome::TooManyRuns;
    notWritten.path = dir.file("runs.kvr");
    expectMessages(pf_, notWritten.messages());
    c().saveAsCommand();
    EXPECT_TRUE(files::readCreationFile(path).ok());
    EXPECT_FALSE(std::filesystem::exists(dir.file("runs.kvr")));
    // The puzzle is not saved: the picture still counts as changed.
    EXPECT_EQ(c().windowTitle(), kMarked);
    EXPECT_FALSE(prog_->cluesSaved());
    EXPECT_EQ(prog_->currentPath(), path);
}

TEST_F(CreationWindowTest, APictureFileOpensIntoTheGridAfterOk) {
    platform::QtPictureLoader loader;
    // Pictures are loaded by the real loader while boxes and dialogs stay scripted. The former
    // services are kept, because the loader is a local object and must not stay installed after
    // this test.
    const platform::Services previous = platform::install(
        platform::combined({platform::servicesOf(loader),
                            platform::servicesOf(static_cast<platform::ScriptedPlatform&>(pf_))}));
    kvor::testing::TempDir dir;
    // Dark on the left 20 pixel columns and light on the rest. On a grid of 10 columns each cell
    // covers 4 of them, so the border falls exactly between columns 4 and 5.
    QImage halves(40, 40, QImage::Format_RGB32);
    halves.fill(QColor(230, 230, 230));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) halves.setPixel(x, y, qRgb(20, 20, 20));
    const std::string png = dir.file("Halves.png");
    ASSERT_TRUE(halves.save(QString::fromStdString(png), "PNG"));
    ASSERT_NE(open(10, 5), nullptr);
    pf_.answerFileDialog(platform::FileChoice{png, 1});
    // First the dialog is cancelled: picture, caption and path must stay as if no file had been
    // chosen.
    answerImport(false);
    c().openCommand();
    std::string white;
    for (int r = 0; r < 5; ++r) white += "..........\n";
    EXPECT_EQ(drawn(), white);
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成"));
    EXPECT_EQ(prog_->currentPath(), "");

    pf_.answerFileDialog(platform::FileChoice{png, 1});
    answerImport(true);
    c().openCommand();
    std::string rows;
    for (int r = 0; r < 5; ++r) rows += "#####.....\n";
    EXPECT_EQ(drawn(), rows);
    EXPECT_EQ(c().windowTitle(), kMarked);
    // The path is that of the picture file, although the canvas is not saved there.
    EXPECT_EQ(prog_->currentPath(), png);
    EXPECT_FALSE(prog_->cluesSaved());
    // The picture's file is not written over: a name is asked for.
    pf_.answerFileDialog(std::nullopt);
    c().saveCommand();
    EXPECT_EQ(pf_.fileDialogs().back().kind, platform::FileDialogKind::Save);
    // Each busy state begun during the two imports has been ended again, the cancelled one
    // included.
    EXPECT_EQ(pf_.busyDepth(), 0);
    // The window goes while the services it was opened with are still installed; TearDown then
    // finds no window to delete.
    delete maker_->window();
    platform::install(previous);
}

TEST_F(CreationWindowTest, ThePictureItemFollowsTheClipboard) {
    ASSERT_NE(open(5, 5), nullptr);
    QAction* paste = c().item(CreateItem::ImagePaste);
    EXPECT_FALSE(paste->isEnabled());
    pf_.setClipboardPicture(Surface(8, 8, kBlack));
    // The picture was put into the scripted clipboard, so the test sends Qt's change signal
    // itself; the item follows that signal.
    emit QGuiApplication::clipboard()->dataChanged();
    EXPECT_TRUE(paste->isEnabled());
    // A change nobody announced is seen when the menu opens.
    pf_.setClipboardPicture(Surface());
    // Opening the menu checks the clipboard afresh; the empty surface set above means that it
    // holds no picture.
    emit c().menu()->aboutToShow();
    EXPECT_FALSE(paste->isEnabled());
    pf_.setClipboardPicture(Surface(8, 8, kBlack));
    emit QGuiApplication::clipboard()->dataChanged();
    activate();
    // Posted before the key press, which does not return until the import dialog is closed.
    answerImport(true);
    QTest::keyClick(&c(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(drawn(), "#####\n#####\n#####\n#####\n#####\n");
    EXPECT_EQ(c().windowTitle(), kMarked);
}

TEST_F(CreationWindowTest, TheMenuHoldsEveryItem) {
    ASSERT_NE(open(20, 15), nullptr);
    QStringList seen;
    for (QAction* a : c().menu()->actions()) {
        // Flattens the menu into one list, with separators as dashes and submenu entries indented
        // by two spaces, so a single comparison covers texts, order and nesting.
        seen << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (a->menu())
            for (QAction* s : a->menu()->actions())
                seen << (s->isSeparator() ? QStringLiteral("  -") : "  " + s->text());
    }
    EXPECT_EQ(
        seen.join('|'),
        QStringLiteral("新規作成(&N)|-|編集(&E)|  切り取り(&T)|  コピー(&C)|  貼り付け(&P)|  "
                       "-|  行(横)挿入(&I)|  行(横)削除(&J)|  列(縦)挿入(&K)|  列(縦)削除(&L)|-|"
                       "開く(&O)...|上書き保存(&S)|名前をつけて保存(&A)...|-|"
                       "画像貼り付け(&P)...|白黒反転(&W)|-|コメント(&C)...|パズル情報(&I)...|"
                       "-|問題テスト開始(&T)|問題テスト停止(&Q)|戻る(&R)|-|自動作成(&G)..."));
    for (CreateItem i : {CreateItem::Open, CreateItem::Save, CreateItem::SaveAs})
        EXPECT_TRUE(c().item(i)->isEnabled());
    EXPECT_FALSE(c().item(CreateItem::ImagePaste)->isEnabled());  // the clipboard is empty
    EXPECT_EQ(c().item(CreateItem::Info)->shortcut(), QKeySequence(Qt::Key_F12));
    // The puzzle information, by its shortcut.
    picture("#####\n");
    activate();
    // The box's text is worked out from the same canvas before the key is pressed: 5 black cells
    // of 300.
    pf_.expectBox({.text = puzzleInfo(c().canvas(), 20, 15),
                   .title = "パズル情報",
                   .icon = Icon::Information,
                   .buttons = Buttons::Ok});
    QTest::keyClick(&c(), Qt::Key_F12);
    // Inverting marks and repaints.
    QTest::keyClick(&c(), Qt::Key_W, Qt::ControlModifier);
    // Row 0 had its first five cells black, so after inverting, column 5 is the first black one
    // and column 0 is white.
    EXPECT_TRUE(c().canvas().black(5, 0));
    EXPECT_FALSE(c().canvas().black(0, 0));
    EXPECT_EQ(c().windowTitle(), kMarked);
    // A new picture: all white, the marker gone, so closing asks nothing.
    pf_.expectBox({.text = "現在のデータは全て無効になります。\rよろしいですか？",
                   .title = "新規作成確認",
                   .icon = Icon::Question,
                   .buttons = Buttons::YesNo,
                   .answer = Answer::Yes});
    QTest::keyClick(&c(), Qt::Key_N, Qt::ControlModifier);
    std::string white;
    for (int r = 0; r < 15; ++r) white += std::string(20, '.') + "\n";
    EXPECT_EQ(drawn(), white);
    EXPECT_EQ(c().windowTitle(), QStringLiteral("マウスによる作成"));
    // With nothing drawn there is nothing to lose, so the clues count as saved again.
    EXPECT_TRUE(prog_->cluesSaved());
    // No box is queued: an unmarked picture closes without the question that closeMarked()
    // answers.
    c().back();
    EXPECT_TRUE(main_->isVisible());
}

}  // namespace
}  // namespace kvor::create
