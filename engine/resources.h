// The engine's built-in pictures: the four digit sheets and the highlight tile, and the
// digit sheets of the denser screens.
#pragma once

#include "platform/raster/surface.h"

namespace kvor::engine {

// Decodes a netpbm picture (P1/P4 black and white, P3/P6 colour with maxval 255) held in
// memory. Returns false and leaves `out` unchanged when the data is not such a picture.
bool decodeNetpbm(const unsigned char* data, std::size_t size, Surface& out);

// The built-in picture with the given resource number (925, 926, 927, 101 or 928); a
// null surface for any other number.
Surface loadResource(int id);

// The digit sheet for tiles of `tileSize` device pixels, for surfaces of several device
// pixels to a window pixel (one of kDeviceTileSizes); a null surface for any other size.
Surface loadDeviceSheet(int tileSize);

}  // namespace kvor::engine
