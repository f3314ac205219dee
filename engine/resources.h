// The engine's built-in pictures: the four digit sheets and the highlight tile.
#pragma once

#include "platform/raster/surface.h"

namespace kvor::engine {

// Decodes a netpbm picture (P1/P4 black and white, P3/P6 colour with maxval 255) held in
// memory. Returns false and leaves `out` unchanged when the data is not such a picture.
bool decodeNetpbm(const unsigned char* data, std::size_t size, Surface& out);

// The built-in picture with the given resource number (925, 926, 927, 101 or 928); a
// null surface for any other number.
Surface loadResource(int id);

}  // namespace kvor::engine
