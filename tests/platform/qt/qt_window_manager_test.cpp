/*
 * Checks how the desktop's window-move setting is read from configuration files, and how the
 * window manager class flashes titles and keeps windows on top. The tests named OnAFramedDisplay
 * need a real window manager and skip themselves elsewhere; another test starts them on a framed
 * display. The last test covers what can be seen offscreen, without a window manager.
 */
#include "platform/qt/qt_window_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QWidget>
#include <QWindow>

#include "tests/support/framed_display.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

TEST(DragShowsContents, OnlyAKnownDesktopsOutlineSettingSaysNo) {
    testing::TempDir dir;
    const std::string xfwm = dir.path() + "/xfce4/xfconf/xfce-perchannel-xml";
    std::filesystem::create_directories(xfwm);
    // Each call rewrites the whole file, so the checks that follow see only the latest value.
    auto xfce = [&](const char* value) {
        testing::writeBytes(xfwm + "/xfwm4.xml",
                            std::string("<channel name=\"xfwm4\">\n<property name=\"general\" "
                                        "type=\"empty\">\n  <property name=\"box_move\" "
                                        "type=\"bool\" value=\"") +
                                value + "\"/>\n</property>\n</channel>\n");
    };
    // The [Other] group holds Transparent whatever the mode is, so a reader that ignores groups
    // would go wrong once [Windows] says Opaque.
    auto kwin = [&](const char* mode) {
        testing::writeBytes(
            dir.file("kwinrc"),
            std::string("[Other]\nMoveMode=Transparent\n[Windows]\nMoveMode=") + mode + "\n");
    };
    EXPECT_TRUE(readDragShowsContents("XFCE", dir.path()));  // nothing written yet
    EXPECT_TRUE(readDragShowsContents("KDE", dir.path()));
    xfce("true");
    kwin("Transparent");
    // The sense is inverted: box_move "true" means that an outline is moved, so the contents are
    // not shown.
    EXPECT_FALSE(readDragShowsContents("XFCE", dir.path()));
    // The desktop name may be a colon-separated list, of which one entry is enough to match.
    EXPECT_FALSE(readDragShowsContents("ubuntu:KDE", dir.path()));
    // Both files still ask for an outline here, but an unknown or empty desktop name must not
    // consult them.
    EXPECT_TRUE(readDragShowsContents("GNOME", dir.path()));
    EXPECT_TRUE(readDragShowsContents("", dir.path()));
    xfce("false");
    kwin("Opaque");
    EXPECT_TRUE(readDragShowsContents("XFCE", dir.path()));
    EXPECT_TRUE(readDragShowsContents("KDE", dir.path()));
}

// The window in use flashes its title, since a window manager shows "demands attention" on
// other windows only; a window in the background asks the window manager.
TEST(QtWindowManager, OnAFramedDisplayTheActiveWindowFlashesItsTitle) {
    if (!testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    testing::qtApp();
    QtWindowManager windows;
    QWidget active, behind;
    active.setWindowTitle(QStringLiteral("盤"));
    behind.setWindowTitle(QStringLiteral("裏"));
    behind.show();
    active.show();
    active.activateWindow();
    // Activation is granted by the window manager some time after the request. Flashing treats
    // active and background windows differently, so going on too early would test the wrong
    // branch.
    ASSERT_TRUE(testing::waitUntilActive(active));
    windows.setFlashed(&active, true);
    EXPECT_EQ(active.windowTitle(), QString::fromUtf8(kFlashMark) + QStringLiteral("盤"));
    windows.setFlashed(&active, false);
    EXPECT_EQ(active.windowTitle(), QStringLiteral("盤"));
    windows.setFlashed(&behind, true);
    EXPECT_EQ(behind.windowTitle(), QStringLiteral("裏"));
    windows.setFlashed(&behind, false);
    EXPECT_EQ(behind.windowTitle(), QStringLiteral("裏"));
}

// Qt writes a window's hints anew when its flags change: a window shown with a title alone
// keeps it when it goes to the top and back.
TEST(QtWindowManager, OnAFramedDisplayTopMostKeepsTheTitleBarHints) {
    if (!testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    testing::qtApp();
    QtWindowManager windows;
    QWidget wait(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    wait.resize(200, 60);
    // Applied before the window is first shown, and checked below once it is exposed, so that a
    // later failure can be put down to setTopMost.
    ASSERT_TRUE(applyTitleBarHints(&wait));
    wait.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wait));
    ASSERT_TRUE(testing::hintsWithoutMinimiseOrMaximise(wait));
    for (bool topMost : {true, false}) {
        windows.setTopMost(&wait, topMost);
        EXPECT_TRUE(testing::hintsWithoutMinimiseOrMaximise(wait)) << topMost;
    }
}

// The pattern picks the two tests above by name. This test is in a suite of another name, so it
// does not select itself.
TEST(QtWindowManagerFramed, TheActiveWindowFlashesItsTitle) {
    KVOR_RUN_ON_FRAMED_DISPLAY("QtWindowManager.OnAFramedDisplay*");
}

TEST(QtWindowManager, FlashAlternatesTheTitleAndTopMostKeepsTheWindowShown) {
    testing::qtApp();  // offscreen: no X11 window manager to ask
    QtWindowManager windows;
    QWidget window;
    window.setWindowTitle(QStringLiteral("盤"));
    window.show();
    QWidget child(&window);
    windows.setFlashed(&child, true);  // a widget stands for its window
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(kFlashMark) + QStringLiteral("盤"));
    // The window is already flashed through its child. A second request must not add a second mark
    // or take the marked title for the original, as the single reset below has to bring back the
    // plain title.
    windows.setFlashed(&window, true);
    windows.setFlashed(&window, false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("盤"));
    windows.setFlashed(&window, false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("盤"));

    windows.setTopMost(&window, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The flag is checked on the native window as well as on the widget, since both keep their own
    // flags.
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing a widget's window flags through Qt hides it, so a visible window has to be shown
    // again.
    EXPECT_TRUE(window.isVisible());
    windows.setTopMost(&window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    // The reverse case: a window that was not visible must not appear just because its flags
    // changed.
    QWidget hidden;
    windows.setTopMost(&hidden, true);
    EXPECT_TRUE(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(hidden.isVisible());
}

}  // namespace
}  // namespace kvor::platform
