#include "app/cluewin/clue_board_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "app/program/program.h"
#include "engine/kvordll.h"
#include "engine/state.h"
#include "platform/qt/qt_platform.h"
#include "tests/support/framed_display.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::cluewin {
namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

constexpr Rgb kGreen = rgb(0, 255, 0);

class ClueBoardWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvor::testing::qtApp();
        engine::resetState();
        cwd_ = fs::current_path();
        program_ = std::make_unique<program::Program>(program::StartOptions{folder_.path()});
        // As big as the main window's editor.
        mainWindow_ = std::make_unique<QWidget>();
        mainWindow_->setFixedSize(410, 176);
        setPuzzle(15, 15, 7, 7);
        board_ = std::make_unique<ClueBoardWindow>(*program_, mainWindow_.get());
    }
    void TearDown() override {
        board_.reset();
        mainWindow_.reset();
        program_.reset();
        fs::current_path(cwd_);
        engine::resetState();
    }

    void setPuzzle(int width, int height, int yokoSlots, int tateSlots) {
        program_->setPuzzle(files::Puzzle::blank(width, height, yokoSlots, tateSlots));
    }
    void setRow(int row, std::initializer_list<int> clues) {
        int s = 0;
        for (int v : clues) program_->puzzle().rowClue(row, s++) = static_cast<std::int16_t>(v);
    }
    void setColumn(int column, std::initializer_list<int> clues) {
        int s = 0;
        for (int v : clues)
            program_->puzzle().columnClue(column, s++) = static_cast<std::int16_t>(v);
    }
    void setOption(bool settings::Settings::*option, bool on) {
        settings::Settings s = program_->snapshotSettings();
        s.*option = on;
        program_->setSettings(s);
    }

    platform::SurfaceWidget* surfaceWidget() {
        return board_->findChild<platform::SurfaceWidget*>(QStringLiteral("picBoard"));
    }
    const Surface& surface() { return surfaceWidget()->surface(); }
    int cell() const { return program_->cellPitch(); }
    // The cell size in use before the board opens, as a window before it left it.
    void setPitch(int pitch) {
        if (!pitch_.held()) pitch_.take(*program_);
        pitch_.set(pitch);
    }

    // The interior pixels of surface cell (cx, cy).
    std::vector<Rgb> interior(const Surface& s, int cx, int cy) {
        std::vector<Rgb> px;
        for (int y = 1; y < cell(); ++y)
            for (int x = 1; x < cell(); ++x)
                px.push_back(s.pixel(cx * cell() + x, cy * cell() + y));
        return px;
    }
    std::vector<Rgb> cellPixels(int cx, int cy) { return interior(surface(), cx, cy); }
    // The engine's digit n as it draws it in a cell of the current size.
    std::vector<Rgb> digit(int n) {
        Surface s(cell() + 1, cell() + 1);
        Set_hDC(&s);
        SetBitmap(cell());
        cLoadBitmap(0, 0, n);
        Set_hDC(nullptr);
        return interior(s, 0, 0);
    }
    std::vector<Rgb> filled(Rgb c) {
        return std::vector<Rgb>(static_cast<std::size_t>((cell() - 1) * (cell() - 1)), c);
    }

    void open() { ASSERT_EQ(board_->open(), OpenResult::Shown); }

    kvor::testing::Scripted pf_;
    kvor::testing::TempDir folder_;
    fs::path cwd_;
    std::unique_ptr<program::Program> program_;
    program::PitchLease pitch_;
    std::unique_ptr<QWidget> mainWindow_;
    std::unique_ptr<ClueBoardWindow> board_;
};

TEST_F(ClueBoardWindowTest, DrawsRowCluesRightAlignedColumnCluesBottomAlignedAndZeroForEmpty) {
    setRow(2, {3, 1});
    setColumn(0, {1, 2, 3});
    open();
    ASSERT_EQ(cell(), 20);
    // 7 positions each; the grid starts at cell column 7 and cell row 7.
    EXPECT_EQ(cellPixels(5, 9), digit(3));
    EXPECT_EQ(cellPixels(6, 9), digit(1));
    for (int p = 0; p < 5; ++p) EXPECT_EQ(cellPixels(p, 9), filled(kWhite)) << p;
    EXPECT_EQ(cellPixels(7, 4), digit(1));
    EXPECT_EQ(cellPixels(7, 5), digit(2));
    EXPECT_EQ(cellPixels(7, 6), digit(3));
    EXPECT_EQ(cellPixels(7, 3), filled(kWhite));
    // An empty column shows one 0 right above the grid, an empty row one 0 beside it.
    EXPECT_EQ(cellPixels(7 + 4, 6), digit(0));
    for (int p = 0; p < 6; ++p) EXPECT_EQ(cellPixels(7 + 4, p), filled(kWhite)) << p;
    EXPECT_EQ(cellPixels(6, 7), digit(0));
    EXPECT_EQ(cellPixels(5, 7), filled(kWhite));
    // Nothing in the grid or the corner.
    EXPECT_EQ(cellPixels(10, 10), filled(kWhite));
    EXPECT_EQ(cellPixels(3, 3), filled(kWhite));
}

TEST_F(ClueBoardWindowTest, DrawsSolidFifthLinesAndDottedLinesOnlyInTheClueAreas) {
    for (bool cross : {true, false}) {
        SCOPED_TRACE(cross);
        setOption(&settings::Settings::cross, cross);
        board_->closeBoard();
        open();
        const Surface& s = surface();
        const int top = 7 * 20, left = 7 * 20;
        // Solid through the clue areas at the grid's edges and every fifth line; the far
        // edges of a 15-cell grid are fifth lines too.
        for (int y : {top, top + 100, top + 200, top + 300}) {
            EXPECT_EQ(s.pixel(3, y), kBlack) << y;
            EXPECT_EQ(s.pixel(left + 51, y), kBlack) << y;
        }
        for (int x : {left, left + 100, left + 300}) {
            EXPECT_EQ(s.pixel(x, 3), kBlack) << x;
            EXPECT_EQ(s.pixel(x, top + 51), kBlack) << x;
        }
        // Cell lines: dotted in the clue areas with "Cross", never across the grid or the
        // corner.
        const Rgb dot = cross ? kBlack : kWhite;
        EXPECT_EQ(s.pixel(20, top + 2), dot);
        EXPECT_EQ(s.pixel(20, top + 3), kWhite);
        EXPECT_EQ(s.pixel(2, top + 20), dot);
        EXPECT_EQ(s.pixel(left + 20, 2), dot);
        EXPECT_EQ(s.pixel(left + 2, 20), dot);
        EXPECT_EQ(s.pixel(left + 20, top + 2), kWhite);
        EXPECT_EQ(s.pixel(left + 2, top + 20), kWhite);
        EXPECT_EQ(s.pixel(20, 2), kWhite);
        EXPECT_EQ(s.pixel(2, 20), kWhite);
    }
}

TEST_F(ClueBoardWindowTest, HighlightFollowsTheCurrentLineRedrawingOnlyTheTwoLines) {
    setRow(2, {3, 1});
    open();
    board_->setCurrentLine(false, 2);
    const std::vector<Rgb> tinted3 = cellPixels(5, 9);
    EXPECT_EQ(cellPixels(0, 9), filled(kGreen));
    EXPECT_NE(tinted3, digit(3));
    // The tint keeps the strokes black.
    for (std::size_t i = 0; i < tinted3.size(); ++i)
        EXPECT_EQ(tinted3[i], digit(3)[i] == kBlack ? kBlack : kGreen);

    // A mark in another line's clues stays: the change redraws two lines, not the board.
    Surface& s = surfaceWidget()->surface();
    s.setPixel(2 * 20 + 5, (7 + 10) * 20 + 5, rgb(255, 0, 0));
    board_->setCurrentLine(true, 4);
    EXPECT_EQ(cellPixels(0, 9), filled(kWhite));
    EXPECT_EQ(cellPixels(5, 9), digit(3));
    for (int p = 0; p < 7; ++p) EXPECT_EQ(cellPixels(7 + 4, p)[0], kGreen) << p;
    EXPECT_EQ(s.pixel(2 * 20 + 5, (7 + 10) * 20 + 5), rgb(255, 0, 0));

    // A committed line is drawn again, still highlighted when it is the current one.
    setColumn(4, {12});
    board_->redrawLine(true, 4);
    EXPECT_NE(cellPixels(7 + 4, 6), cellPixels(7 + 3, 6));
    EXPECT_EQ(cellPixels(7 + 4, 5), filled(kGreen));
    setRow(8, {5});
    board_->redrawLine(false, 8);
    EXPECT_EQ(cellPixels(6, 15), digit(5));
    EXPECT_EQ(s.pixel(2 * 20 + 5, (7 + 10) * 20 + 5), rgb(255, 0, 0));

    // A full repaint keeps the highlight.
    board_->repaintAll();
    EXPECT_EQ(cellPixels(7 + 4, 0), filled(kGreen));
    EXPECT_EQ(cellPixels(0, 9), filled(kWhite));
    EXPECT_EQ(pf_.busyDepth(), 0);
    EXPECT_GT(pf_.busyChanges(), 0);
}

TEST_F(ClueBoardWindowTest, ClicksInAClueAreaAskForThatLineAndNowhereElse) {
    open();
    QSignalSpy spy(board_.get(), &ClueBoardWindow::lineRequested);
    struct Click {
        QPoint at;
        bool asks, columns;
        int line;
    };
    const int g = 7 * 20;
    for (const Click& c : {
             Click{{10, g + 3 * 20 + 10}, true, false, 3},       // row 3's clues
             Click{{g - 1, g + 14 * 20 + 19}, true, false, 14},  // the last row, next to the grid
             Click{{g + 6 * 20 + 10, 30}, true, true, 6},        // column 6's clues
             Click{{g + 10, g - 1}, true, true, 0},              // column 0, next to the grid
             Click{{g + 50, g + 50}, false, false, 0},           // the grid
             Click{{g - 10, g - 10}, false, false, 0},           // the empty corner
             Click{{10, 10}, false, false, 0},                   // the corner's far end
         }) {
        spy.clear();
        QTest::mouseClick(surfaceWidget(), Qt::LeftButton, {}, c.at);
        if (!c.asks) {
            EXPECT_EQ(spy.count(), 0) << c.at.x() << "," << c.at.y();
            continue;
        }
        ASSERT_EQ(spy.count(), 1) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(spy[0][0].toBool(), c.columns);
        EXPECT_EQ(spy[0][1].toInt(), c.line);
    }
    // Any button asks.
    spy.clear();
    QTest::mouseClick(surfaceWidget(), Qt::RightButton, {}, QPoint(10, g + 10));
    EXPECT_EQ(spy.count(), 1);
}

// On a screen of two device pixels to a window pixel the board is drawn at twice the pitch
// by the same rules, and a pointer between window pixels asks for the line drawn under it.
TEST_F(ClueBoardWindowTest, AtPixelRatioTwoDrawsAtDevicePixelsAndHitsTheLineDrawnThere) {
    setRow(2, {3, 1});
    surfaceWidget()->setDevicePixels(2);
    open();
    ASSERT_EQ(cell(), 20);
    const Surface& s = surface();
    ASSERT_EQ(s.pixelRatio(), 2);
    EXPECT_EQ(surfaceWidget()->width(), 22 * 20 + 1);
    EXPECT_EQ(s.width(), 2 * surfaceWidget()->width());
    const int D = 40, g = 7 * D;
    // The digits of the device sheet in full interiors.
    auto interiorAt = [&](const Surface& from, int cx, int cy) {
        std::vector<Rgb> px;
        for (int y = 1; y < D; ++y)
            for (int x = 1; x < D; ++x) px.push_back(from.pixel(cx * D + x, cy * D + y));
        return px;
    };
    auto digit = [&](int n) {
        Surface one(D + 1, D + 1);
        one.setPixelRatio(2);
        Set_hDC(&one);
        SetBitmap(20);
        cLoadBitmap(0, 0, n);
        Set_hDC(nullptr);
        return interiorAt(one, 0, 0);
    };
    EXPECT_EQ(interiorAt(s, 5, 9), digit(3));
    EXPECT_EQ(interiorAt(s, 6, 9), digit(1));
    EXPECT_EQ(interiorAt(s, 6, 7), digit(0));
    // Fifth lines one device pixel wide at the scaled positions.
    for (int y : {g, g + 5 * D}) {
        EXPECT_EQ(s.pixel(7, y), kBlack) << y;
        EXPECT_EQ(s.pixel(7, y + 1), kWhite) << y;
    }
    EXPECT_EQ(s.pixel(g, 7), kBlack);
    EXPECT_EQ(s.pixel(g - 1, 7), kWhite);
    // The highlight covers the whole device interior, lines left alone.
    board_->setCurrentLine(false, 2);  // binds the engine again after digit()
    EXPECT_EQ(interiorAt(s, 0, 9), std::vector<Rgb>((D - 1) * (D - 1), kGreen));
    EXPECT_EQ(s.pixel(D, 9 * D + 5), kWhite);

    QSignalSpy spy(board_.get(), &ClueBoardWindow::lineRequested);
    QWidget* w = surfaceWidget();
    const int G = 7 * 20;  // the grid's corner in window pixels
    struct Click {
        QPointF at;
        bool asks, columns;
        int line;
    };
    for (const Click& c : {
             Click{{G - 0.5, G + 3 * 20 - 0.5}, true, false, 2},  // row 2's last device pixels
             Click{{G + 20 - 0.5, G - 0.5}, true, true, 0},       // column 0's
             Click{{G + 0.5, G + 0.5}, false, false, 0},          // the grid
         }) {
        spy.clear();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, c.at, w->mapToGlobal(c.at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
        ASSERT_EQ(spy.count(), c.asks ? 1 : 0) << c.at.x() << "," << c.at.y();
        if (!c.asks) continue;
        EXPECT_EQ(spy[0][0].toBool(), c.columns);
        EXPECT_EQ(spy[0][1].toInt(), c.line);
    }
}

TEST_F(ClueBoardWindowTest, OptimizeSnapsTheCellSizeToADigitTile) {
    for (bool optimize : {true, false}) {
        SCOPED_TRACE(optimize);
        setOption(&settings::Settings::optimize, optimize);
        setPitch(14);
        open();
        const int expected = optimize ? 12 : 14;
        EXPECT_EQ(cell(), expected);
        EXPECT_EQ(surface().width(), 22 * expected + 1);
        EXPECT_EQ(surface().height(), 22 * expected + 1);
        board_->closeBoard();
    }
}

TEST_F(ClueBoardWindowTest, ASmallScreenAsksBeforeDrawingSmallAndNoRoomGivesUp) {
    // 22 cells need 22 * 9 + 1 + 19 + 19 + 2 * 3 = 243 pixels down at cell size 9.
    pf_.setScreenSize({250, 250});
    pf_.expectBox({.text = "要素の表示が難しい状態です。\r強制描画しますか？",
                   .title = "見にくいよ！",
                   .icon = Icon::Question,
                   .buttons = Buttons::YesNo,
                   .answer = Answer::No});
    EXPECT_EQ(board_->open(), OpenResult::Declined);
    EXPECT_FALSE(board_->isBoardShown());
    EXPECT_FALSE(board_->isVisible());
    EXPECT_EQ(cell(), 20);

    pf_.expectBox({.text = "要素の表示が難しい状態です。\r強制描画しますか？",
                   .title = "見にくいよ！",
                   .icon = Icon::Question,
                   .buttons = Buttons::YesNo,
                   .answer = Answer::Yes});
    pf_.expectBox({.text = "要素の表示が難しい状態です。\r強制描画します。",
                   .title = "見にくいよ！",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    EXPECT_EQ(board_->open(), OpenResult::Shown);
    EXPECT_EQ(cell(), 9);
    EXPECT_EQ(surface().width(), 22 * 9 + 1);
    board_->closeBoard();
    EXPECT_EQ(cell(), 20);

    // Not even cell size 3 fits: 22 * 3 + 45 pixels down.
    pf_.setScreenSize({400, 110});
    pf_.expectBox({.text = "現在お使いの画像モードでは\r最も小さなサイズを使用しても\r"
                           "要素を表示することはできません。\rもっと広い解像度でお願いします。",
                   .title = "ごめんね！",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    EXPECT_EQ(board_->open(), OpenResult::NoRoom);
    EXPECT_FALSE(board_->isBoardShown());
    EXPECT_EQ(cell(), 20);
}

TEST_F(ClueBoardWindowTest, PlacesTheMainWindowAtTheGridCorner) {
    struct Case {
        int mainHeight;
        QPoint board, main;
    };
    // The board window is 447 x 485 with its frame, the main window 416 wide: centred
    // across as a pair. A short main window leaves the board centred down; a tall one
    // centres the pair down too.
    for (const Case& c : {Case{176, {227, 163}, {393, 367}}, Case{400, {227, 91}, {393, 295}}}) {
        SCOPED_TRACE(c.mainHeight);
        mainWindow_->setFixedSize(410, c.mainHeight);
        open();
        EXPECT_EQ(board_->geometry().topLeft(), c.board);
        EXPECT_EQ(mainWindow_->geometry().topLeft(), c.main);
        EXPECT_EQ(board_->size(), QSize(441, 19 + 441));
        board_->closeBoard();
    }
}

TEST_F(ClueBoardWindowTest, OpenAndCloseMakeTheMainWindowTopMostAndGiveTheCellSizeBack) {
    setPitch(16);
    open();
    EXPECT_TRUE(board_->isBoardShown());
    EXPECT_TRUE(board_->isVisible());
    EXPECT_EQ(GetRegistrant(), board_.get());
    EXPECT_EQ(engine::state().yokoYouso, program_->puzzle().yokoYouso.data());
    using Request = platform::ScriptedPlatform::WindowRequest;
    EXPECT_EQ(pf_.windowRequests().back(), (Request{Request::TopMost, mainWindow_.get(), true}));

    QSignalSpy closed(board_.get(), &ClueBoardWindow::boardClosed);
    board_->findChild<QAction*>(QStringLiteral("mnuHide"))->trigger();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(board_->isBoardShown());
    EXPECT_FALSE(board_->isVisible());
    EXPECT_EQ(cell(), 16);
    EXPECT_EQ(pf_.windowRequests().back(), (Request{Request::TopMost, mainWindow_.get(), false}));
    // The engine holds no address of the puzzle any more.
    EXPECT_EQ(GetRegistrant(), nullptr);
    EXPECT_EQ(engine::state().yokoYouso, nullptr);
    board_->closeBoard();
    EXPECT_EQ(closed.count(), 1);

    // Going while open lets go of the engine too.
    open();
    board_.reset();
    EXPECT_EQ(GetRegistrant(), nullptr);
    EXPECT_EQ(engine::state().boardDC, nullptr);
}

TEST_F(ClueBoardWindowTest, MenuAsksForTheSizeChangeAndCanBeDisabled) {
    open();
    QSignalSpy spy(board_.get(), &ClueBoardWindow::sizeChangeRequested);
    auto* size = board_->findChild<QAction*>(QStringLiteral("mnuSize"));
    EXPECT_EQ(size->text(), QStringLiteral("要素数変更(&C)"));
    size->trigger();
    EXPECT_EQ(spy.count(), 1);
    auto* menu = board_->findChild<QMenu*>(QStringLiteral("mnuMenu"));
    board_->setMenuEnabled(false);
    EXPECT_FALSE(menu->menuAction()->isEnabled());
    board_->setMenuEnabled(true);
    EXPECT_TRUE(menu->menuAction()->isEnabled());

    // After a size change the window takes the new sizes.
    setPuzzle(20, 10, 4, 3);
    setRow(9, {7});
    board_->relayout();
    EXPECT_EQ(surface().width(), 24 * 20 + 1);
    EXPECT_EQ(surface().height(), 13 * 20 + 1);
    EXPECT_EQ(cellPixels(3, 3 + 9), digit(7));
}

TEST_F(ClueBoardWindowTest, HidesWithTheMinimisedMainWindowAndShowsWhenItIsRestored) {
    board_->followMainWindow(true);
    board_->followMainWindow(false);
    EXPECT_FALSE(board_->isVisible());
    open();
    board_->followMainWindow(true);
    EXPECT_FALSE(board_->isVisible());
    EXPECT_TRUE(board_->isBoardShown());
    board_->followMainWindow(false);
    EXPECT_TRUE(board_->isVisible());
}

// A title alone, also once it has made the main window top-most and been shown.
TEST_F(ClueBoardWindowTest, OnAFramedDisplayItAsksForNoMinimiseOrMaximise) {
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    mainWindow_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow_.get()));
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board_.get()));
    EXPECT_TRUE(kvor::testing::hintsWithoutMinimiseOrMaximise(*board_));
}

TEST(ClueBoardWindowFramed, AsksForNoMinimiseOrMaximise) {
    KVOR_RUN_ON_FRAMED_DISPLAY("ClueBoardWindowTest.OnAFramedDisplay*");
}

}  // namespace
}  // namespace kvor::cluewin
