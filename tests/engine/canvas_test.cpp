#include <gtest/gtest.h>

#include <vector>

#include "engine/board_types.h"
#include "engine/kvordll.h"

namespace kvor::engine {
namespace {

TEST(CanvasReverse, EveryCellOfTheCanvasAndNothingBeyond) {
    constexpr int kCells = kCanvasPitch * kCanvasPitch;
    std::vector<std::int16_t> canvas(kCells + 1, 0);
    canvas[1] = Black;
    canvas[2] = White;       // not a canvas value, but no longer 0 either way
    canvas[kCells - 1] = 7;  // the last hidden cell
    canvas[kCells] = 42;     // past the canvas
    cRev(canvas.data());
    EXPECT_EQ(canvas[0], Black);
    EXPECT_EQ(canvas[1], 0);
    EXPECT_EQ(canvas[2], 0);
    EXPECT_EQ(canvas[kCells - 2], Black);
    EXPECT_EQ(canvas[kCells - 1], 0);
    EXPECT_EQ(canvas[kCells], 42);
    cRev(nullptr);  // nothing to invert, no fault
}

}  // namespace
}  // namespace kvor::engine
