#include "platform/raster/surface.h"

#include <gtest/gtest.h>

namespace kvor {
namespace {

TEST(Surface, NewSurfaceIsWhite) {
    Surface s(3, 2);
    EXPECT_EQ(s.pixel(2, 1), kWhite);
}

}  // namespace
}  // namespace kvor
