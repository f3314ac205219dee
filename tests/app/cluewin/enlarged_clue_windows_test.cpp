#include "app/cluewin/enlarged_clue_windows.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/program/program.h"
#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/support/framed_display.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::cluewin {
namespace {

namespace fs = std::filesystem;
using platform::ScriptedPlatform;

class EnlargedClueWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetState();
        cwd_ = fs::current_path();
        program_ = std::make_unique<program::Program>(program::StartOptions{folder_.path()});
        // 6 x 4 with 4 row slots and 3 column slots: row 2 is "3 1", column 1 "12 7", the
        // rest empty.
        ClueSet& p = program_->puzzle();
        p.width = 6;
        p.height = 4;
        p.yokoSlots = 4;
        p.tateSlots = 3;
        p.yokoYouso.assign(4 * 4, 0);
        p.tateYouso.assign(6 * 3, 0);
        p.rowClue(2, 0) = 3;
        p.rowClue(2, 1) = 1;
        p.columnClue(1, 0) = 12;
        p.columnClue(1, 1) = 7;
        // What the play window registers before it draws.
        InitTable(6, 4, 4, 3, 16, nullptr, -1, nullptr);
        Set_YT_Pointer(p.yokoYouso.data(), p.tateYouso.data(), nullptr, nullptr);
        windows_ = std::make_unique<EnlargedClueWindows>(*program_, &play_);
    }
    void TearDown() override {
        windows_.reset();
        program_.reset();
        fs::current_path(cwd_);
        engine::resetState();
    }

    std::string stored(const char* key) {
        return pf_.settings().read("Kvor", "YousoPos", key, "missing");
    }

    // The engine's own 20-pixel tile of n, drawn by its plain cell routine at (1, 1).
    static Surface tileOf(int n) {
        Surface s(21, 21);
        Set_hDC(&s);
        SetBitmap(20);
        cLoadBitmap(0, 0, n);
        Set_hDC(nullptr);
        return s;
    }
    // The 19 x 19 square at (x, y) of `window` is the tile of n.
    static ::testing::AssertionResult showsTile(const Surface& window, int x, int y, int n) {
        const Surface tile = tileOf(n);
        for (int dy = 0; dy < kEnlargedTile; ++dy)
            for (int dx = 0; dx < kEnlargedTile; ++dx)
                if (window.pixel(x + dx, y + dy) != tile.pixel(1 + dx, 1 + dy))
                    return ::testing::AssertionFailure()
                           << "not the tile of " << n << " at (" << x + dx << ", " << y + dy << ")";
        return ::testing::AssertionSuccess();
    }
    static ::testing::AssertionResult isBlank(const Surface& window, int x, int y) {
        for (int dy = 0; dy < kEnlargedTile; ++dy)
            for (int dx = 0; dx < kEnlargedTile; ++dx)
                if (window.pixel(x + dx, y + dy) != kWhite)
                    return ::testing::AssertionFailure()
                           << "not blank at (" << x + dx << ", " << y + dy << ")";
        return ::testing::AssertionSuccess();
    }

    QApplication& app_ = kvor::testing::qtApp();  // before any widget
    kvor::testing::Scripted pf_;
    kvor::testing::TempDir folder_;
    fs::path cwd_;
    std::unique_ptr<program::Program> program_;
    QWidget play_;
    std::unique_ptr<EnlargedClueWindows> windows_;
};

TEST_F(EnlargedClueWindowsTest, OpenTopMostAtTheStoredPositionsSizedForTheSlots) {
    pf_.settings().write("Kvor", "YousoPos", "YokoLeft", " 300");
    pf_.settings().write("Kvor", "YousoPos", "YokoTop", " 40");
    pf_.settings().write("Kvor", "YousoPos", "TateLeft", " 10");
    pf_.settings().write("Kvor", "YousoPos", "TateTop", " 200");
    windows_->open();
    ASSERT_TRUE(windows_->isOpen());
    platform::SurfaceWidget* row = windows_->rowWindow();
    platform::SurfaceWidget* column = windows_->columnWindow();
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(column->isVisible());
    EXPECT_EQ(row->pos(), QPoint(300, 40));
    EXPECT_EQ(column->pos(), QPoint(10, 200));
    EXPECT_EQ(row->size(), QSize(80, 19));  // 20 a slot, the last tile's gap left out
    EXPECT_EQ(column->size(), QSize(19, 59));
    EXPECT_EQ(row->windowTitle(), QStringLiteral("横要素"));
    EXPECT_EQ(column->windowTitle(), QStringLiteral(" "));
    EXPECT_TRUE(row->windowFlags() & Qt::Tool);
    using Request = ScriptedPlatform::WindowRequest;
    EXPECT_EQ(pf_.windowRequests(), (std::vector<Request>{{Request::TopMost, row, true},
                                                          {Request::TopMost, column, true}}));
    // The engine draws on their surfaces, the column's digits from its left edge.
    EXPECT_EQ(engine::state().yokoYousoDC, &row->surface());
    EXPECT_EQ(engine::state().tateYousoDC, &column->surface());
    EXPECT_EQ(engine::state().tateYousoLeft, 0);
    EXPECT_TRUE(isBlank(row->surface(), 60, 0));
}

// Nothing stored yet (their first opening): beside the play window, not piled over it in
// the corner; the row window below it, the column window on its left, both on the screen.
TEST_F(EnlargedClueWindowsTest, TheFirstOpeningPlacesThemBesideThePlayWindow) {
    const platform::FrameMetrics m = pf_.metrics();
    const int columnOuter = 19 + 2 * m.dialogFrameWidth;
    struct Case {
        QRect play;
        QPoint row, column;
    };
    const Case cases[] = {
        {{400, 300, 300, 200},
         {400 - m.dialogFrameWidth, 500 + m.dialogFrameHeight},
         {400 - m.dialogFrameWidth - columnOuter, 300 - m.captionHeight - m.dialogFrameHeight}},
        // No room on the left: the column window goes right; none below: the row window
        // goes above.
        {{5, 740, 300, 20},
         {5 - m.dialogFrameWidth, 740 - m.captionHeight - m.dialogFrameHeight -
                                      (19 + m.captionHeight + 2 * m.dialogFrameHeight)},
         {305 + m.dialogFrameWidth, 768 - (59 + m.captionHeight + 2 * m.dialogFrameHeight)}},
    };
    for (const Case& c : cases) {
        pf_.settings().clear();
        play_.setGeometry(c.play);
        windows_->open();
        EXPECT_EQ(windows_->rowWindow()->pos(), c.row) << c.play.y();
        EXPECT_EQ(windows_->columnWindow()->pos(), c.column) << c.play.y();
        windows_->close();
    }
}

// Under a window manager the frames land where asked: the first time against the play
// window's frame (the row window below it, the column window on its left), then at the
// stored positions, a corner one included (a window placed nowhere is put wherever the
// manager likes, over the board).
TEST_F(EnlargedClueWindowsTest, OnAFramedDisplayTheFramesLandBesideThePlayWindowThenAsStored) {
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    play_.setGeometry(400, 300, 300, 200);
    play_.show();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(play_));
    const QRect play = kvor::testing::frameOf(play_);
    for (bool stored : {false, true}) {
        windows_->open();
        ASSERT_TRUE(kvor::testing::waitUntilFramed(*windows_->rowWindow()));
        ASSERT_TRUE(kvor::testing::waitUntilFramed(*windows_->columnWindow()));
        const QRect row = kvor::testing::frameOf(*windows_->rowWindow());
        const QRect column = kvor::testing::frameOf(*windows_->columnWindow());
        if (stored) {
            EXPECT_EQ(row.topLeft(), QPoint(0, 0));
            EXPECT_EQ(column.topLeft(), QPoint(10, 200));
        } else {
            EXPECT_EQ(row.topLeft(), QPoint(play.left(), play.bottom() + 1));
            EXPECT_EQ(column.topRight(), QPoint(play.left() - 1, play.top()));
        }
        windows_->close();
        pf_.settings().write("Kvor", "YousoPos", "YokoLeft", "0");
        pf_.settings().write("Kvor", "YousoPos", "YokoTop", "0");
        pf_.settings().write("Kvor", "YousoPos", "TateLeft", " 10");
        pf_.settings().write("Kvor", "YousoPos", "TateTop", " 200");
    }
}

// A window manager takes the clue windows to an icon along with the play window; shown
// again as the play window comes back, they must not take it back to the icon, even
// after they were closed and opened again (as for a puzzle read into the play window).
TEST_F(EnlargedClueWindowsTest, OnAFramedDisplayTheyComeBackFromAnIconWithThePlayWindow) {
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    play_.setGeometry(400, 300, 300, 200);
    play_.show();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(play_));
    windows_->open();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(*windows_->rowWindow()));
    windows_->close();
    windows_->open();
    using kvor::testing::kManagerDeadlineMs;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows_->rowWindow(), kManagerDeadlineMs));

    play_.showMinimized();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return windows_->rowWindow()->isMinimized(); }, kManagerDeadlineMs));
    windows_->setHidden(true);
    play_.showNormal();
    // Shown again once the play window is back, as the play window does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !play_.isMinimized(); }, kManagerDeadlineMs));
    windows_->setHidden(false);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(windows_->rowWindow(), kManagerDeadlineMs));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(windows_->columnWindow(), kManagerDeadlineMs));
    EXPECT_FALSE(play_.isMinimized());
    EXPECT_TRUE(play_.windowHandle()->isExposed());
}

TEST(EnlargedClueWindowsPlacement, BesideThePlayWindowThenAsStoredOnAFramedDisplay) {
    KVOR_RUN_ON_FRAMED_DISPLAY("EnlargedClueWindowsTest.OnAFramedDisplay*");
}

TEST_F(EnlargedClueWindowsTest, ShowTheLinesCluesInTheEnginesLargeTiles) {
    windows_->open();
    const Surface& row = windows_->rowWindow()->surface();
    const Surface& column = windows_->columnWindow()->surface();
    // Whatever the board's pitch (16 here), 19-pixel tiles every 20 pixels, the list
    // ending at the last position.
    windows_->showClues(1, 2);
    EXPECT_TRUE(isBlank(row, 0, 0));
    EXPECT_TRUE(isBlank(row, 20, 0));
    EXPECT_TRUE(showsTile(row, 40, 0, 3));
    EXPECT_TRUE(showsTile(row, 60, 0, 1));
    EXPECT_TRUE(isBlank(column, 0, 0));
    EXPECT_TRUE(showsTile(column, 0, 20, 12));
    EXPECT_TRUE(showsTile(column, 0, 40, 7));
    // The window shows what the engine drew.
    const QImage shown = windows_->rowWindow()->grab().toImage();
    for (int x : {41, 47, 50, 65})
        for (int y : {3, 9, 15})
            EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, row.pixel(x, y)) << x << ", " << y;
    // Lines without clues show a single 0 next to where the board would be.
    windows_->showClues(5, 0);
    for (int x : {0, 20, 40}) EXPECT_TRUE(isBlank(row, x, 0)) << x;
    EXPECT_TRUE(showsTile(row, 60, 0, 0));
    EXPECT_TRUE(isBlank(column, 0, 20));
    EXPECT_TRUE(showsTile(column, 0, 40, 0));
}

// On a screen of two device pixels to a window pixel the windows keep their size and their
// surfaces hold the clues at twice the tile and the step, shown pixel for pixel.
TEST_F(EnlargedClueWindowsTest, AtPixelRatioTwoTheCluesAreDrawnInDevicePixels) {
    windows_->open();
    platform::SurfaceWidget* rowWindow = windows_->rowWindow();
    platform::SurfaceWidget* columnWindow = windows_->columnWindow();
    rowWindow->setDevicePixels(2);
    columnWindow->setDevicePixels(2);
    windows_->open();  // sized again, now at the ratio
    EXPECT_EQ(rowWindow->size(), QSize(80, 19));
    EXPECT_EQ(columnWindow->size(), QSize(19, 59));
    const Surface& row = rowWindow->surface();
    const Surface& column = columnWindow->surface();
    ASSERT_EQ(QSize(row.width(), row.height()), QSize(160, 38));
    ASSERT_EQ(QSize(column.width(), column.height()), QSize(38, 118));
    windows_->showClues(1, 2);
    // The engine's tile of n at a 20-pixel pitch on a surface of ratio 2.
    auto showsTile = [](const Surface& window, int x, int y, int n) {
        Surface tile(41, 41);
        tile.setPixelRatio(2);
        Set_hDC(&tile);
        SetBitmap(20);
        cLoadBitmap(0, 0, n);
        Set_hDC(nullptr);
        int wrong = 0;
        for (int dy = 0; dy < 38; ++dy)
            for (int dx = 0; dx < 38; ++dx)
                wrong += window.pixel(x + dx, y + dy) != tile.pixel(1 + dx, 1 + dy);
        return wrong == 0;
    };
    EXPECT_TRUE(showsTile(row, 80, 0, 3));
    EXPECT_TRUE(showsTile(row, 120, 0, 1));
    EXPECT_TRUE(showsTile(column, 0, 40, 12));
    EXPECT_TRUE(showsTile(column, 0, 80, 7));
    EXPECT_EQ(row.pixel(79, 20), kWhite);
    QImage shown(160, 38, QImage::Format_RGB32);
    shown.setDevicePixelRatio(2);
    rowWindow->render(&shown);
    int wrong = 0;
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 160; ++x) wrong += (shown.pixel(x, y) & 0xFFFFFF) != row.pixel(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(EnlargedClueWindowsTest, ClosingStoresWhereTheyAreForTheNextOpening) {
    windows_->open();
    windows_->rowWindow()->move(120, 45);
    windows_->columnWindow()->move(600, 7);
    windows_->close();
    EXPECT_FALSE(windows_->isOpen());
    EXPECT_FALSE(windows_->rowWindow()->isVisible());
    EXPECT_EQ(stored("YokoLeft"), " 120");
    EXPECT_EQ(stored("YokoTop"), " 45");
    EXPECT_EQ(stored("TateLeft"), " 600");
    EXPECT_EQ(stored("TateTop"), " 7");
    // The engine is not left drawing on windows that are gone.
    EXPECT_EQ(engine::state().yokoYousoDC, nullptr);
    EXPECT_EQ(engine::state().tateYousoDC, nullptr);

    EnlargedClueWindows again(*program_, &play_);
    again.open();
    EXPECT_EQ(again.rowWindow()->pos(), QPoint(120, 45));
    EXPECT_EQ(again.columnWindow()->pos(), QPoint(600, 7));
}

TEST_F(EnlargedClueWindowsTest, HideWithThePlayWindowAndIgnoreTheirOwnClose) {
    windows_->open();
    windows_->setHidden(true);
    EXPECT_FALSE(windows_->rowWindow()->isVisible());
    EXPECT_FALSE(windows_->columnWindow()->isVisible());
    windows_->setHidden(false);
    EXPECT_TRUE(windows_->columnWindow()->isVisible());
    EXPECT_FALSE(windows_->rowWindow()->close());
    EXPECT_TRUE(windows_->rowWindow()->isVisible());
    EXPECT_TRUE(windows_->isOpen());
}

TEST_F(EnlargedClueWindowsTest, HandTheFocusBackToThePlayWindow) {
    play_.show();
    windows_->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&play_));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // As a window manager that gives them the focus all the same.
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(windows_->columnWindow(), &activated);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&play_));
}

}  // namespace
}  // namespace kvor::cluewin
