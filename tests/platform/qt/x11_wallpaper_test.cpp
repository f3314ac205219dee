/*
 * Reads bitmap files as wallpaper and sets them as the background of an X11 root window. Reading
 * is tested on the offscreen platform, where setting must fail. Setting needs a real server, so
 * the last test starts a private one and runs this same program again on it, with an environment
 * variable that unlocks the child test. The child sets pictures in turn and reads the root window
 * back through its own connection, so it sees what the server shows.
 */
#include "platform/qt/x11_wallpaper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/qt/qt_platform.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/fifo.h"
#include "tests/support/private_x_server.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

using testing::bitmap;
using testing::le;
using testing::plainBitmap;
using testing::runLengthBitmap;

// The same picture stored top-down, as a negative height says: top row first.
std::string topDownBitmap() {
    std::string rows;
    // Three bytes, lowest first, give the blue, green, red order of a 24-bit bitmap: 0x0000FF is
    // written as FF 00 00.
    for (std::uint32_t rgb : {0x0000FFu, 0xFFFFFFu}) le(rows, rgb, 3);
    // Bitmap rows are padded to a multiple of four bytes: two pixels take 6, so 2 more make 8.
    rows += std::string(2, '\0');
    for (std::uint32_t rgb : {0xFF0000u, 0x00FF00u}) le(rows, rgb, 3);
    rows += std::string(2, '\0');
    return bitmap(2, -2, 24, 0, {}, rows);
}

TEST(X11Wallpaper, RefusedWithoutAnX11Display) {
    testing::qtApp();  // the offscreen platform
    QtPlatform pf;
    testing::TempDir dir;
    testing::writeBytes(dir.file("sky.bmp"), plainBitmap());
    // The picture itself is readable, so the missing X11 display is what makes this fail.
    EXPECT_FALSE(setWallpaper(dir.file("sky.bmp")));
}

TEST(WallpaperPicture, ReadsBitmapsOfEitherRowOrder) {
    testing::qtApp();
    testing::TempDir dir;
    // Both files hold the same picture, so one set of expected pixels serves for both; a reader
    // that ignored the sign of the height would show one of them upside down.
    for (const auto& [name, bytes] :
         {std::pair{"up.bmp", plainBitmap()}, std::pair{"down.bmp", topDownBitmap()}}) {
        SCOPED_TRACE(name);
        testing::writeBytes(dir.file(name), bytes);
        const QImage image = readWallpaperPicture(dir.file(name));
        ASSERT_EQ(image.size(), QSize(2, 2));
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);  // top row: blue, white
        EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(image.pixel(0, 1) & 0xFFFFFF, 0xFF0000u);  // bottom row: red, green
        EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
    }
    testing::writeBytes(dir.file("runs.RLE"), runLengthBitmap());
    EXPECT_EQ(readWallpaperPicture(dir.file("runs.RLE")).pixel(3, 0) & 0xFFFFFF, 0xABCDEFu);
}

TEST(WallpaperPicture, RefusesWhatIsNoBitmapFileOfAServersSize) {
    testing::qtApp();
    testing::TempDir dir;
    testing::Fifo fifo(dir.file("pipe.bmp"));
    testing::writeBytes(dir.file("text.bmp"), "not a picture");
    // Headers only: the sizes are refused before any pixel is looked for.
    testing::writeBytes(dir.file("wide.bmp"), bitmap(0x8000, 1, 24, 0, {}, {}));
    // The height is negative, so a check of the plain value against an upper limit would let it
    // through.
    testing::writeBytes(dir.file("high.bmp"), bitmap(1, -0x8000, 24, 0, {}, {}));
    for (const char* name : {"pipe.bmp", "text.bmp", "wide.bmp", "high.bmp", "missing.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readWallpaperPicture(dir.file(name)).isNull());
    }
    // A directory can be opened like a file on Linux, yet it must give a null image as well.
    EXPECT_TRUE(readWallpaperPicture(dir.path()).isNull());
    EXPECT_FALSE(fifo.opened());
}

// Run in a child process on a private X server by the test below; skipped otherwise.
TEST(X11WallpaperOnXvfb, RootBackgroundShowsThePictureTiled) {
    // Only the parent test sets this variable, so an ordinary run does not touch the wallpaper of
    // the user's desktop.
    if (!std::getenv("KVOR_WALLPAPER_CHILD")) GTEST_SKIP() << "runs on a private X server";
    testing::qtApp();
    testing::TempDir dir;
    testing::writeBytes(dir.file("sky.bmp"), plainBitmap());
    testing::writeBytes(dir.file("runs.RLE"), runLengthBitmap());
    testing::writeBytes(dir.file("down.bmp"), topDownBitmap());
    testing::writeBytes(dir.file("text.bmp"), "not a picture");
    testing::Fifo fifo(dir.file("pipe.bmp"));
    X11Wallpaper wallpaper;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Fetches one pixel of the root window and drops the unused top byte. The reply is allocated
    // by xcb and freed here. Without a reply the result is 1, which matches none of the colours
    // expected below, so the comparison fails instead of reading through null.
    auto pixel = [&](int x, int y) {
        auto* reply = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, ~0u),
            nullptr);
        std::uint32_t v = reply ? *reinterpret_cast<std::uint32_t*>(xcb_get_image_data(reply)) : 1;
        std::free(reply);
        return v & 0xFFFFFF;
    };
    ASSERT_TRUE(wallpaper.setWallpaper(dir.file("sky.bmp")));
    EXPECT_EQ(pixel(0, 0), 0x0000FFu);  // top row: blue, white
    EXPECT_EQ(pixel(1, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(0, 1), 0xFF0000u);  // bottom row: red, green
    // The picture is 2 by 2, so (3, 5) falls on its pixel (1, 1), the green one.
    EXPECT_EQ(pixel(3, 5), 0x00FF00u);  // tiled
    ASSERT_TRUE(wallpaper.setWallpaper(dir.file("runs.RLE")));
    EXPECT_EQ(pixel(1, 0), 0x123456u);
    EXPECT_EQ(pixel(6, 3), 0xABCDEFu);
    // This looks the same as sky.bmp, but the run-length picture was set in between, so the
    // colours cannot be left over from the first one.
    ASSERT_TRUE(wallpaper.setWallpaper(dir.file("down.bmp")));
    EXPECT_EQ(pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(pixel(1, 1), 0x00FF00u);
    // Text, a FIFO and a missing file must each be refused on a working server too, and the FIFO
    // without being opened.
    EXPECT_FALSE(wallpaper.setWallpaper(dir.file("text.bmp")));
    EXPECT_FALSE(wallpaper.setWallpaper(fifo.path()));
    EXPECT_FALSE(fifo.opened());
    EXPECT_FALSE(wallpaper.setWallpaper(dir.file("missing.bmp")));
    xcb_disconnect(c);
}

// Starts Xvfb on a display it picks itself and runs the test above in a child process on it.
TEST(X11Wallpaper, SetsTheRootBackgroundOnARealServer) {
    // Keeps a child process from starting a server and a child of its own.
    if (std::getenv("KVOR_WALLPAPER_CHILD")) GTEST_SKIP();
    if (!testing::PrivateXServer::installed()) GTEST_SKIP() << "Xvfb is not installed";
    // The server has to live until the child has finished, so it stays in scope past the system()
    // call. Its depth of 24 suits the child, which reads each pixel as 0xRRGGBB.
    const testing::PrivateXServer server("64x64x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    // The path names this process by number because system() runs a shell, where /proc/self/exe
    // would mean the shell or what it starts. The filter limits the child to the one test, and its
    // output is dropped, leaving the exit status as the result.
    const std::string command =
        "KVOR_WALLPAPER_CHILD=1 QT_QPA_PLATFORM=xcb DISPLAY=" + server.display() + " /proc/" +
        std::to_string(::getpid()) + "/exe --gtest_filter=X11WallpaperOnXvfb.* >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the child test failed on " << server.display();
}

}  // namespace
}  // namespace kvor::platform
