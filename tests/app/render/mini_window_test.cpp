#include "app/render/mini_window.h"

#include <gtest/gtest.h>

#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QTest>

#include "app/settings/settings.h"
#include "tests/support/framed_display.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"

namespace kvor::render {
namespace {

using engine::Black;
using engine::BlockState;
using engine::Undecided;
using engine::White;

// A grid of its own, rows `pitch` cells apart.
struct Grid {
    // Keep pitch declared before cells: members are initialised in declaration order, and the size
    // of cells is computed from pitch.
    int width, height, pitch;
    std::vector<BlockState> cells;
    // A pitch of 0 stands for adjoining rows and becomes the width. The tests rely on cells left
    // at their initial value being painted white.
    Grid(int w, int h, int p = 0)
        : width(w), height(h), pitch(p ? p : w), cells(static_cast<std::size_t>(pitch) * h) {}
    // Takes x up to the pitch, not just the width, so a test can also fill the cells that lie
    // between two rows.
    BlockState& at(int x, int y) { return cells[static_cast<std::size_t>(y) * pitch + x]; }
    GridView view() const { return {width, height, cells.data(), pitch}; }
};

class MiniWindowTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget. The tests make their widgets in
    // their bodies, which run after this constructor.
    MiniWindowTest() { testing::qtApp(); }
    void store(const char* key, const char* value) {
        pf.settings().write(settings::kApplication, "Mini", key, value);
    }
    std::string stored(const char* key) {
        return pf.settings().read(settings::kApplication, "Mini", key, "(none)");
    }
    // The scale whose item carries the check mark; 0 for none, -1 for several.
    static int checkedScale(const MiniWindow& w) {
        // With 3 and 5 both checked this goes 0, 3, -1. A third check mark leaves it at -1,
        // because -1 also counts as true.
        int found = 0;
        for (int k : kMiniScales)
            if (w.scaleAction(k)->isChecked()) found = found ? -1 : k;
        return found;
    }
    // The cell's square at `scale` is all `colour`, and so is the picture's pixel around it.
    static void expectSquare(const MiniWindow& w, int x, int y, Rgb colour) {
        const Surface& s = w.picture()->surface();
        // Device pixels to a cell: scale 3 at pixel ratio 2 gives 6, so cell 4 covers columns 24
        // to 29. A failed ASSERT below leaves this helper but not the test that called it.
        const int k = w.scale() * w.picture()->pixelRatio();
        for (int py = y * k; py < (y + 1) * k; ++py)
            for (int px = x * k; px < (x + 1) * k; ++px)
                ASSERT_EQ(s.pixel(px, py), colour)
                    << "cell " << x << "," << y << " pixel " << px << "," << py;
    }
    // A new one for each test, since googletest builds a new fixture each time. It also outlives
    // the windows, which are locals of the test bodies.
    testing::Scripted pf;
};

TEST_F(MiniWindowTest, OpensAtTheStoredScaleAndPlace) {
    // Wide enough for every scale, even 1.
    const Grid grid(150, 20);
    const platform::FrameMetrics m = pf.metrics();
    for (int k : kMiniScales) {
        SCOPED_TRACE(k);
        store("Size", settings::numberText(k).c_str());
        store("Left", " 40");
        store("Top", " 30");
        MiniWindow w;
        w.open(grid.view());
        // At scale 1 the picture is 150 wide. Were the narrowest window wider than that, the
        // window would open at a larger scale and the checks below would fail for the wrong
        // reason.
        ASSERT_LE(w.minimumWindowWidth(), 150);
        EXPECT_EQ(w.scale(), k);
        EXPECT_EQ(w.chosenScale(), k);
        EXPECT_EQ(checkedScale(w), k);
        EXPECT_EQ(w.picture()->surface().width(), 150 * k);
        EXPECT_EQ(w.picture()->surface().height(), 20 * k);
        EXPECT_EQ(w.width(), 150 * k);
        EXPECT_EQ(w.height(), w.findChild<QMenuBar*>()->height() + 20 * k);
        // The outer size is worked out from the platform's metrics, not from Qt's menu bar as the
        // height above is. At scale 3 it is 450 plus two frame widths across.
        EXPECT_EQ(w.windowSize(), (platform::Size{150 * k + 2 * m.dialogFrameWidth,
                                                  m.captionHeight + m.menuHeight + 20 * k +
                                                      2 * m.dialogFrameHeight}));
        EXPECT_EQ(w.pos(), QPoint(40, 30));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("縮小図"));
        ASSERT_FALSE(pf.windowRequests().empty());
        EXPECT_EQ(pf.windowRequests().back(),
                  (platform::ScriptedPlatform::WindowRequest{
                      platform::ScriptedPlatform::WindowRequest::TopMost, &w, true}));
    }
}

// Nothing stored yet: to the right of the window it belongs to, by the frames the metrics
// give, not over it in the corner; once closed, where it was.
TEST_F(MiniWindowTest, TheFirstTimeOpensRightOfItsWindowThenWhereItWasClosed) {
    const platform::FrameMetrics m = pf.metrics();
    QWidget worked;
    worked.setGeometry(100, 150, 300, 200);
    const Grid grid(20, 20);
    const QPoint beside(100 + 300 + m.dialogFrameWidth,
                        150 - m.captionHeight - m.dialogFrameHeight);
    {
        MiniWindow w(&worked);
        w.open(grid.view());
        EXPECT_EQ(w.pos(), beside);
        w.move(500, 60);
        w.close();
    }
    MiniWindow w(&worked);
    w.open(grid.view());
    EXPECT_EQ(w.pos(), QPoint(500, 60));
}

// The picture opens beside the window played or drawn in, which keeps the keys: a puzzle
// read into the hand window opens it again. Only a window manager hands the focus to a
// window shown.
TEST_F(MiniWindowTest, OnAFramedDisplayOpeningLeavesTheKeysWhereTheyWere) {
    if (!testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    QWidget worked;
    worked.resize(200, 100);
    worked.show();
    worked.activateWindow();
    ASSERT_TRUE(testing::waitUntilActive(worked));
    const Grid grid(10, 10);
    MiniWindow w;
    w.open(grid.view());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, testing::kManagerDeadlineMs));
    // Given the time the window manager takes to hand the focus to a window mapped.
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() != &worked; }, 500);
    EXPECT_EQ(QApplication::activeWindow(), &worked);
}

// Opened again over another grid while shown, it stays a window with a close button alone.
TEST_F(MiniWindowTest, OnAFramedDisplayItAsksForNoMinimiseOrMaximise) {
    if (!testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    const Grid grid(10, 10), other(20, 15);
    MiniWindow w;
    w.open(grid.view());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(testing::hintsWithoutMinimiseOrMaximise(w));
    w.open(other.view());
    EXPECT_TRUE(testing::hintsWithoutMinimiseOrMaximise(w));
}

TEST(MiniWindowFramed, OpeningLeavesTheKeysWhereTheyWere) {
    // The pattern has to match the name of the test above, which skips itself on other displays.
    KVOR_RUN_ON_FRAMED_DISPLAY("MiniWindowTest.OnAFramedDisplay*");
}

TEST_F(MiniWindowTest, ANarrowBoardOpensLargerAndKeepsTheStoredScale) {
    Grid narrow(10, 10);
    MiniWindow w;
    w.open(narrow.view());  // nothing stored: scale 3
    const int least = w.minimumWindowWidth();
    // The window's menu makes it wider than 10 cells at 3 and narrower than 40 at 3.
    ASSERT_GT(least, 30);
    ASSERT_LE(least, 120);
    EXPECT_EQ(w.scale(), openingScale(3, 10, least));
    EXPECT_GT(w.scale(), 3);
    EXPECT_GE(w.scale() * 10, least);
    // The scales go up in twos, so this says that the next smaller one would not fill the window.
    // If the least width were 45, scale 5 would be right: 50 is enough and 30 is not.
    EXPECT_LT((w.scale() - 2) * 10, least);
    EXPECT_EQ(checkedScale(w), w.scale());
    // The enlarged scale is for this opening alone. The chosen one stays 3, and closing stores
    // that, so a narrow board does not change the user's setting.
    EXPECT_EQ(w.chosenScale(), 3);
    w.close();
    EXPECT_EQ(stored("Size"), " 3");
    EXPECT_FALSE(w.isOpen());

    // Reopened on a wider grid, it takes its size.
    Grid wide(40, 10);
    w.open(wide.view());
    EXPECT_EQ(w.scale(), 3);
    EXPECT_EQ(w.width(), 120);

    // Too narrow for any scale: the largest, the picture on the left of the narrowest window.
    EXPECT_EQ(openingScale(3, 1, 200), 9);
    EXPECT_EQ(openingScale(9, 1, 200), 9);
    // A picture exactly as wide as the window is wide enough.
    EXPECT_EQ(openingScale(1, 200, 200), 1);
    Grid one(1, 4);
    one.at(0, 2) = Black;
    w.open(one.view());
    EXPECT_EQ(w.scale(), 9);
    EXPECT_EQ(w.windowSize().width, least);
    expectSquare(w, 0, 2, kBlack);
    // The cell's square covers columns 0 to 8 and rows 18 to 26. This pixel is the first one to
    // its right, in the part of the surface that no cell covers, and it has to be painted white
    // too.
    EXPECT_EQ(w.picture()->surface().pixel(9, 18), kWhite);
}

TEST_F(MiniWindowTest, PaintsBlackCellsAndEverythingElseWhite) {
    store("Size", " 5");
    Grid grid(25, 25);
    grid.at(0, 0) = Black;
    grid.at(24, 24) = Black;
    grid.at(3, 1) = White;
    MiniWindow w;
    w.open(grid.view());
    ASSERT_EQ(w.scale(), 5);
    expectSquare(w, 0, 0, kBlack);
    expectSquare(w, 24, 24, kBlack);
    expectSquare(w, 3, 1, kWhite);
    expectSquare(w, 1, 0, kWhite);

    // Cell by cell: black, white again, black, undecided again.
    grid.at(7, 4) = Black;
    w.cellChanged(7, 4);
    expectSquare(w, 7, 4, kBlack);
    expectSquare(w, 8, 4, kWhite);
    grid.at(0, 0) = White;
    w.cellChanged(0, 0);
    expectSquare(w, 0, 0, kWhite);
    grid.at(12, 20) = Black;
    w.cellChanged(12, 20);
    grid.at(12, 20) = Undecided;
    w.cellChanged(12, 20);
    expectSquare(w, 12, 20, kWhite);
    // Unchecked, these would read the wrong memory: with a pitch of 25, (25, 0) has the index of
    // cell (0, 1), and (0, -1) lies before the first cell.
    w.cellChanged(25, 0);  // outside: ignored
    w.cellChanged(0, -1);

    // What is shown is what was painted.
    QCoreApplication::processEvents();
    const QImage shown = w.picture()->grab().toImage();
    // Looks at the middle of the cell's square, pixel (37, 22). The mask drops the alpha byte so
    // that the colour alone is compared.
    EXPECT_EQ(shown.pixel(7 * 5 + 2, 4 * 5 + 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);

    // A new game: everything undecided.
    std::fill(grid.cells.begin(), grid.cells.end(), Undecided);
    w.allChanged();
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) expectSquare(w, x, y, kWhite);
}

// On a screen of two device pixels to a window pixel a cell's square is twice as wide in
// the surface; the window keeps its size.
TEST_F(MiniWindowTest, AtPixelRatioTwoSquaresAreDrawnInDevicePixels) {
    Grid grid(40, 10);
    grid.at(4, 2) = Black;
    MiniWindow w;
    // Set before opening, so that the surface is made at this ratio: 40 cells at scale 3 are 120
    // window pixels and 240 device pixels.
    w.picture()->setDevicePixels(2);
    w.open(grid.view());
    ASSERT_EQ(w.scale(), 3);
    EXPECT_EQ(w.picture()->width(), 120);
    EXPECT_EQ(w.picture()->surface().width(), 240);
    expectSquare(w, 4, 2, kBlack);
    expectSquare(w, 5, 2, kWhite);
    expectSquare(w, 4, 3, kWhite);
    grid.at(39, 9) = Black;
    w.cellChanged(39, 9);
    expectSquare(w, 39, 9, kBlack);
    // Device pixel 233 is the last column of cell 38, so the new square has not spilled over to
    // its left.
    EXPECT_EQ(w.picture()->surface().pixel(39 * 6 - 1, 9 * 6), kWhite);
}

TEST_F(MiniWindowTest, ReadsTheCanvasAtItsFixedPitch) {
    store("Size", " 5");
    Grid canvas(30, 20, engine::kCanvasPitch);
    canvas.at(29, 0) = Black;
    canvas.at(0, 1) = Black;
    canvas.at(5, 19) = Black;
    // Past the picture's width on a row: never shown.
    canvas.at(30, 0) = Black;
    // This stays between two rows only while the pitch is above 103. With a smaller one it would
    // land in a later row and upset the count.
    canvas.at(103, 2) = Black;
    MiniWindow w;
    w.open(canvas.view());
    // Counts cells by the middle pixel of each 5 by 5 square, which would also reveal a black cell
    // at an unexpected place.
    int blacks = 0;
    const Surface& s = w.picture()->surface();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) blacks += s.pixel(x * 5 + 2, y * 5 + 2) == kBlack;
    EXPECT_EQ(blacks, 3);
    expectSquare(w, 29, 0, kBlack);
    expectSquare(w, 0, 1, kBlack);
    expectSquare(w, 5, 19, kBlack);
}

// Records the region of every paint of the picture.
class PaintRecorder : public QObject {
public:
    QList<QRegion> painted;
    // Returning false lets the event go on to the picture, which paints as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted << static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST_F(MiniWindowTest, ACellChangeRepaintsOnlyItsSquare) {
    store("Size", " 5");
    Grid grid(25, 25);
    MiniWindow w;
    w.open(grid.view());
    PaintRecorder recorder;
    w.picture()->installEventFilter(&recorder);
    QCoreApplication::processEvents();
    // Opening has caused paints of its own. They are delivered and then forgotten, so that the
    // list holds the paints of the cell change alone.
    recorder.painted.clear();

    grid.at(4, 6) = Black;
    w.cellChanged(4, 6);
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.painted.size(), 1);
    EXPECT_EQ(recorder.painted[0], QRegion(20, 30, 5, 5));

    recorder.painted.clear();
    w.cellChanged(4, 6);
    w.cellChanged(24, 0);
    // Paints at once, without the event loop, and joins both changes into one paint event. Its
    // region is two separate squares, not the rectangle around them.
    w.picture()->flush();
    ASSERT_EQ(recorder.painted.size(), 1);
    EXPECT_EQ(recorder.painted[0], QRegion(20, 30, 5, 5) + QRegion(120, 0, 5, 5));
}

TEST_F(MiniWindowTest, TheMenuChangesTheScaleAndClosingStoresIt) {
    store("Left", " 40");
    store("Top", " 30");
    Grid grid(25, 25);
    grid.at(2, 3) = Black;
    MiniWindow w;
    w.open(grid.view());
    ASSERT_EQ(w.scale(), 3);
    ASSERT_LE(w.minimumWindowWidth(), 75);

    w.scaleAction(7)->trigger();
    EXPECT_EQ(w.scale(), 7);
    EXPECT_EQ(w.chosenScale(), 7);
    EXPECT_EQ(checkedScale(w), 7);
    EXPECT_EQ(w.width(), 175);
    EXPECT_EQ(w.picture()->surface().height(), 175);
    EXPECT_EQ(w.pos(), QPoint(40, 30));
    expectSquare(w, 2, 3, kBlack);
    expectSquare(w, 3, 3, kWhite);

    w.move(100, 120);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored("Size"), " 7");
    EXPECT_EQ(stored("Left"), " 100");
    EXPECT_EQ(stored("Top"), " 120");

    // The next opening takes them.
    MiniWindow again;
    // A second window object, so the scale and place can have come only through the stored
    // settings.
    again.open(grid.view());
    EXPECT_EQ(again.scale(), 7);
    EXPECT_EQ(again.pos(), QPoint(100, 120));
}

TEST_F(MiniWindowTest, RefusesAScaleNarrowerThanTheWindow) {
    store("Size", " 9");
    Grid grid(20, 20);
    MiniWindow w;
    w.open(grid.view());
    ASSERT_GT(w.minimumWindowWidth(), 20);
    pf.expectBox({.text = "この倍率は小さすぎます",
                  .title = "大きくしてください",
                  .icon = platform::Icon::Exclamation,
                  .buttons = platform::Buttons::Ok});
    w.scaleAction(1)->trigger();
    // No box left waiting means that the expected one was really shown.
    EXPECT_EQ(pf.pendingBoxes(), 0u);
    EXPECT_EQ(w.scale(), 9);
    EXPECT_EQ(w.chosenScale(), 9);
    // Triggering a checkable item moves the check mark by itself, so after a refusal the window
    // has to put it back on 9.
    EXPECT_EQ(checkedScale(w), 9);
    EXPECT_EQ(w.width(), 180);
    w.close();
    EXPECT_EQ(stored("Size"), " 9");
}

TEST_F(MiniWindowTest, WhileTheTestRunsNeitherPaintsNorChangesScale) {
    Grid grid(40, 40);
    bool testRunning = false;
    MiniWindow w;
    // Captures the flag by reference, so changing it below changes what the window is told without
    // setting the hook again.
    w.setTestRunning([&] { return testRunning; });
    w.open(grid.view());
    ASSERT_EQ(w.scale(), 3);

    testRunning = true;
    grid.at(1, 1) = Black;
    w.allChanged();
    expectSquare(w, 1, 1, kWhite);
    pf.expectBox({.text = "テスト中は倍率変更できません",
                  .title = "テストを終了してください",
                  .icon = platform::Icon::Question,
                  .buttons = platform::Buttons::Ok});
    w.scaleMenu()->popup(QPoint(0, 0));
    EXPECT_EQ(pf.pendingBoxes(), 0u);
    for (int k : kMiniScales) EXPECT_FALSE(w.scaleAction(k)->isEnabled()) << k;
    w.scaleMenu()->hide();
    // Goes past the disabled menu items. The scale is refused here too, and without a second box.
    w.chooseScale(5);
    EXPECT_EQ(w.scale(), 3);

    testRunning = false;
    // The items are enabled or disabled as the menu opens, so clearing the flag takes effect at
    // the next opening.
    w.scaleMenu()->popup(QPoint(0, 0));
    for (int k : kMiniScales) EXPECT_TRUE(w.scaleAction(k)->isEnabled()) << k;
    w.scaleMenu()->hide();
    // The change made during the test was not kept for later. The cell turns black because this
    // call reads the whole grid again.
    w.allChanged();
    expectSquare(w, 1, 1, kBlack);
}

}  // namespace
}  // namespace kvor::render
