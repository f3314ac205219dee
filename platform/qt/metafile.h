// Windows metafiles (WMF) drawn into a raster in memory by libwmf.
#pragma once

#include <string>
#include <string_view>

#include "platform/services.h"

namespace kvor::platform {

// The largest side a metafile is drawn at: a drawing has no pixels of its own, and one
// that declares a larger frame is drawn smaller, its shape kept.
inline constexpr int kMaxMetafileSide = 2048;

// True when the bytes start as a metafile does: the placeable header's key, or a plain
// header (memory or disk type, a 9-word header, version 1 or 3).
bool looksLikeMetafile(std::string_view bytes);

// A metafile drawn at 96 dots an inch (smaller when a side would pass kMaxMetafileSide) on
// white, in the frame the placeable header gives, else the drawing's own bounds; the raster
// comes as a PNG file in memory, as the library hands it over whole (its own raster it keeps
// to itself and cannot be asked to free). NotAPicture for a damaged or empty metafile.
struct MetafileRaster {
    PictureProblem problem = PictureProblem::NotAPicture;
    int width = 0, height = 0;
    std::string png;
};
MetafileRaster drawMetafile(std::string_view bytes);

}  // namespace kvor::platform
