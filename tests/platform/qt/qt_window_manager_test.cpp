#include "platform/qt/qt_window_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QWidget>
#include <QWindow>

#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

TEST(DragShowsContents, OnlyAKnownDesktopsOutlineSettingSaysNo) {
    testing::TempDir dir;
    const std::string xfwm = dir.path() + "/xfce4/xfconf/xfce-perchannel-xml";
    std::filesystem::create_directories(xfwm);
    auto xfce = [&](const char* value) {
        testing::writeBytes(xfwm + "/xfwm4.xml",
                            std::string("<channel name=\"xfwm4\">\n<property name=\"general\" "
                                        "type=\"empty\">\n  <property name=\"box_move\" "
                                        "type=\"bool\" value=\"") +
                                value + "\"/>\n</property>\n</channel>\n");
    };
    auto kwin = [&](const char* mode) {
        testing::writeBytes(
            dir.file("kwinrc"),
            std::string("[Other]\nMoveMode=Transparent\n[Windows]\nMoveMode=") + mode + "\n");
    };
    EXPECT_TRUE(readDragShowsContents("XFCE", dir.path()));  // nothing written yet
    EXPECT_TRUE(readDragShowsContents("KDE", dir.path()));
    xfce("true");
    kwin("Transparent");
    EXPECT_FALSE(readDragShowsContents("XFCE", dir.path()));
    EXPECT_FALSE(readDragShowsContents("ubuntu:KDE", dir.path()));
    EXPECT_TRUE(readDragShowsContents("GNOME", dir.path()));
    EXPECT_TRUE(readDragShowsContents("", dir.path()));
    xfce("false");
    kwin("Opaque");
    EXPECT_TRUE(readDragShowsContents("XFCE", dir.path()));
    EXPECT_TRUE(readDragShowsContents("KDE", dir.path()));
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
    windows.setFlashed(&window, true);
    windows.setFlashed(&window, false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("盤"));
    windows.setFlashed(&window, false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("盤"));

    windows.setTopMost(&window, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    windows.setTopMost(&window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    QWidget hidden;
    windows.setTopMost(&hidden, true);
    EXPECT_TRUE(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(hidden.isVisible());
}

}  // namespace
}  // namespace kvor::platform
