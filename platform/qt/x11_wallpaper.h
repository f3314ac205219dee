// The wallpaper on X11: the picture becomes the root window's background, tiled by the
// server, for as long as the X session runs (nothing is stored for the next one). Refused
// where Qt does not run on X11 (offscreen, Wayland without XWayland for this program), for
// a file Qt cannot read as a bitmap, and for a screen whose pixels are not 24-bit colour.
#pragma once

#include <QImage>
#include <string>

#include "platform/services.h"

namespace kvor::platform {

// The picture of a bitmap file (plain or run-length encoded, bottom-up or top-down) in
// 32-bit RGB; a null image when the file is no regular file or no bitmap, is wider or
// higher than an X server takes (32767 pixels), or its pixels would take over 256 MB.
QImage readWallpaperPicture(const std::string& path);

class X11Wallpaper final : public Wallpaper {
public:
    bool setWallpaper(const std::string& path) override;
};

}  // namespace kvor::platform
