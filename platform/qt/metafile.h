// Windows metafiles (WMF) drawn into a raster in memory by libwmf.
#pragma once

#include <string_view>

#include "platform/services.h"

namespace kvor::platform {

// The largest side a metafile is drawn at: a drawing has no pixels of its own, and one
// that declares a larger frame is drawn smaller, its shape kept.
inline constexpr int kMaxMetafileSide = 2048;

// True when the bytes start as a metafile does: the placeable header's key, or a plain
// header (memory or disk type, a 9-word header, version 1 or 3).
bool looksLikeMetafile(std::string_view bytes);

// The metafile drawn at 96 dots an inch (smaller when a side would pass kMaxMetafileSide)
// on white, in a frame the placeable header gives, else the drawing's own bounds. NotAPicture
// for a damaged or empty metafile.
PictureResult readMetafile(std::string_view bytes);

}  // namespace kvor::platform
