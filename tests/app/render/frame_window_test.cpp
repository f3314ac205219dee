/*
 * Builds windows with frameWindow, deviceSurface, statusBar and statusLabel, then checks how the
 * parts are stacked and which Motif hints the native window carries. The layout test never shows
 * its window and forces the layout instead. The hint test needs a framed display and skips itself
 * elsewhere; the last test names it by a pattern to have it run there.
 */
#include "app/render/frame_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#include "tests/support/framed_display.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"

namespace kvor::render {
namespace {

// The hints on the window are the ones its flags ask for, not Qt's.
void expectOwnHints(QWidget& w, const char* what) {
    const platform::TitleBarHints want = platform::titleBarHints(w.windowFlags());
    const std::vector<std::uint32_t> h = testing::motifHints(w);
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test goes
    // on. The last two of the five values are not compared.
    ASSERT_EQ(h.size(), 5u) << what;
    EXPECT_EQ(h[0], want.flags) << what;
    EXPECT_EQ(h[1], want.functions) << what;
    EXPECT_EQ(h[2], want.decorations) << what;
}

TEST(FrameWindowTest, ABoardWindowHasItsMenuSurfaceAndStatusBarWithoutMargins) {
    testing::qtApp();
    testing::Scripted pf;
    QWidget w;
    const WindowFrame frame = frameWindow(w, "Hand", Qt::Window | Qt::CustomizeWindowHint, true);
    platform::SurfaceWidget* surface = deviceSurface(w, "board");
    const StatusBar status = statusBar(w);
    QLabel* position = statusLabel(status, "Label1");
    frame.layout->addWidget(surface);
    frame.layout->addWidget(status.bar);
    surface->setSurfaceSize(50, 40);
    status.bar->setFixedHeight(20);
    frame.menuBar->addMenu(QStringLiteral("ﾒﾆｭｰ"));
    frame.menuBar->setFixedHeight(19);
    // The window is not shown, so the layout has to be carried out here before positions and sizes
    // can be read.
    frame.layout->activate();

    EXPECT_EQ(w.objectName(), QStringLiteral("Hand"));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(w.autoFillBackground());
    // The window is exactly its menu bar, its surface and its status bar.
    EXPECT_EQ(surface->pos(), QPoint(0, 19));
    // 19 of menu bar and 40 of surface put the bar at 59, and its own 20 make the window 79 high.
    EXPECT_EQ(status.bar->pos(), QPoint(0, 59));
    EXPECT_EQ(w.size(), QSize(50, 79));
    EXPECT_EQ(status.bar->objectName(), QStringLiteral("Picture1"));
    EXPECT_EQ(status.time->objectName(), QStringLiteral("lblTime"));
    EXPECT_EQ(status.time->parentWidget(), status.bar);
    EXPECT_EQ(position->parentWidget(), status.bar);
    EXPECT_EQ(position->frameStyle(), status.time->frameStyle());
}

// Qt writes hints of its own whenever it makes the native window: a frame shown, hidden,
// given new flags and shown again carries the hints of its flags each time.
TEST(FrameWindowTest, OnAFramedDisplayTheHintsAreTheFlagsOwnEachTimeItIsShown) {
    if (!testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    testing::qtApp();
    const Qt::WindowFlags titled = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    QWidget board, tool;
    const WindowFrame frames[] = {
        frameWindow(board, "main",
                    Qt::Window | titled | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint,
                    true),
        frameWindow(tool, "PreNum", Qt::Tool | titled, true)};
    for (const WindowFrame& f : frames) {
        // The layout is installed on its window, so its parent widget is the window that
        // frameWindow was given.
        QWidget* w = f.layout->parentWidget();
        f.layout->addWidget(deviceSurface(*w, "board"));
        w->findChild<platform::SurfaceWidget*>()->setSurfaceSize(120, 80);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        expectOwnHints(*w, qPrintable(w->objectName()));
    }
    EXPECT_TRUE(testing::hintsWithoutMinimiseOrMaximise(tool));
    tool.hide();
    // Changed flags make Qt create the native window anew on the next show, which is when its own
    // hints could replace the frame's. The expected hints are worked out again from the new flags.
    tool.setWindowFlag(Qt::WindowCloseButtonHint);
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
    expectOwnHints(tool, "shown again");
}

TEST(FrameWindowFramed, TheHintsAreTheFlagsOwnEachTimeItIsShown) {
    // The pattern has to go on matching the test's name above, which otherwise only skips on an
    // ordinary display.
    KVOR_RUN_ON_FRAMED_DISPLAY("FrameWindowTest.OnAFramedDisplay*");
}

}  // namespace
}  // namespace kvor::render
