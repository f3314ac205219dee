/*
 * Uploads a picture to a pixmap on the X server in strips and makes that pixmap the root window's
 * background. Everything goes over the connection Qt already has. Connection, screen and pixel
 * layout are checked before the file is read, and the old background stays until the new pixmap
 * has been filled. Creating the pixmap, setting the background and clearing the window each wait
 * for the server's verdict, while the strips are sent without waiting.
 */
#include "platform/qt/x11_wallpaper.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <cstdlib>
#include <vector>

#include "platform/qt/qt_pictures.h"

namespace kvor::platform {

namespace {

// The screen the program's display names (":0.1" is screen 1).
xcb_screen_t* defaultScreen(xcb_connection_t* c) {
    int number = 0;
    char* host = nullptr;
    int display = 0;
    // A null name stands for $DISPLAY, and a result of 0 means it could not be parsed; the first
    // screen is taken then.
    if (xcb_parse_display(nullptr, &host, &display, &number) == 0) number = 0;
    std::free(host);
    // Counts down while stepping: for ":0.1" the first screen is passed at 1 and the second
    // returned at 0. A number beyond the last screen gives null.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem;
         xcb_screen_next(&it), --number)
        if (number == 0) return it.data;
    return nullptr;
}

// True when the root window's pixels are 8-bit red, green and blue in 32-bit units, the
// form the image is sent in.
bool rootTakesRgb32(xcb_connection_t* c, const xcb_screen_t* screen) {
    if (screen->root_depth != 24 && screen->root_depth != 32) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Depth alone does not settle the layout, since 24-bit pixels may also be packed into 3 bytes.
    bool unit32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth) unit32 = f.data->bits_per_pixel == 32;
    if (!unit32) return false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != screen->root_depth) continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id != screen->root_visual) continue;
            // Other visual classes look colours up in a map, so the numbers sent would not be the
            // colours shown.
            return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                   v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
        }
    }
    return false;
}

// Blocks until the server has dealt with the request, and needs a cookie from a _checked call. A
// null error means success.
bool succeeded(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    std::free(error);
    return error == nullptr;
}

}  // namespace

QImage readWallpaperPicture(const std::string& path) {
    // Run-length encoded files are bitmaps too; the name's extension does not say so.
    return readPicture(path, "bmp");
}

bool X11Wallpaper::setWallpaper(const std::string& path) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c)) return false;
    xcb_screen_t* screen = defaultScreen(c);
    if (!screen || !rootTakesRgb32(c, screen)) return false;

    const QImage image = readWallpaperPicture(path);
    if (image.isNull()) return false;
    const int width = image.width(), height = image.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Whole rows per request, within the server's request length (in 4-byte units).
    const std::size_t maxBytes = std::size_t{xcb_get_maximum_request_length(c)} * 4 - 64;
    // The 64 bytes held back leave room for the request's own header. With a limit of 65535 units
    // and a width of 1920, 262076 bytes hold 34 rows of 7680, so 1080 rows go out in 32 strips,
    // the last of 26 rows. A single row that does not fit gives 0 and is refused.
    const int rowsPerRequest = static_cast<int>(std::min<std::size_t>(maxBytes / rowBytes, height));
    if (rowsPerRequest < 1) return false;
    const bool msbFirst = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    if (!succeeded(c, xcb_create_pixmap_checked(c, screen->root_depth, pixmap, screen->root,
                                                static_cast<std::uint16_t>(width),
                                                static_cast<std::uint16_t>(height)))) {
        return false;
    }
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // One buffer serves all strips; a shorter last strip sends just its first rowBytes * rows
    // bytes.
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(width) * rowsPerRequest);
    for (int y = 0; y < height; y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - y);
        for (int r = 0; r < rows; ++r) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y + r));
            for (int x = 0; x < width; ++x) {
                // Clears the top byte, then stores the pixel in the server's byte order, which may
                // differ from this machine's: 0x112233 goes out as 33 22 11 00 to a server that
                // wants the lowest byte first.
                const std::uint32_t pixel = line[x] & 0xFFFFFF;
                strip[static_cast<std::size_t>(r) * width + x] =
                    msbFirst ? qToBigEndian(pixel) : qToLittleEndian(pixel);
            }
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0,
                      screen->root_depth, static_cast<std::uint32_t>(rowBytes * rows),
                      reinterpret_cast<const std::uint8_t*>(strip.data()));
    }
    xcb_free_gc(c, gc);
    const std::uint32_t background = pixmap;
    // Setting the background changes nothing on the screen yet. The clear request further down
    // paints it, its zero width and height standing for the whole window.
    bool ok = succeeded(
        c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_BACK_PIXMAP, &background));
    // The window keeps the pixels as its background; the pixmap's name is no longer needed.
    xcb_free_pixmap(c, pixmap);
    // Waits for the server to repaint, so that the picture shows when this returns.
    if (ok) ok = succeeded(c, xcb_clear_area_checked(c, 0, screen->root, 0, 0, 0, 0));
    return ok;
}

}  // namespace kvor::platform
