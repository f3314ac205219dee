#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/board_types.h"
#include "engine/kvordll.h"

namespace kvor::engine {
namespace {

constexpr Rgb kMark = rgb(1, 2, 3);  // a target pixel nothing should write

// What cPreView makes of one source pixel: true for white, false for black.
bool whiteAfter(Rgb pixel, int channel, int t) {
    Surface source(1, 1, pixel), target(1, 1, kMark);
    cPreView(&target, &source, channel, t, 1, 1);
    EXPECT_TRUE(target.pixel(0, 0) == kWhite || target.pixel(0, 0) == kBlack);
    return target.pixel(0, 0) == kWhite;
}

TEST(PreView, EachChannelsThresholdIsInclusiveAndOneBelowT) {
    struct Case {
        int channel, t;
        Rgb pixel;
        bool white;
    };
    const Case cases[] = {
        // t = 0: everything is white, black included.
        {0, 0, kBlack, true},
        {1, 0, kBlack, true},
        {2, 0, kBlack, true},
        {3, 0, kBlack, true},
        // t = 255: grey needs a sum of 764, a colour 254.
        {0, 255, rgb(254, 255, 255), true},
        {0, 255, rgb(254, 254, 255), false},
        {0, 255, kWhite, true},
        {1, 255, rgb(254, 0, 0), true},
        {1, 255, rgb(253, 255, 255), false},
        {2, 255, rgb(0, 254, 0), true},
        {2, 255, rgb(255, 253, 255), false},
        {3, 255, rgb(0, 0, 254), true},
        {3, 255, rgb(255, 255, 253), false},
        // Mid-grey at 128: 384 >= 383, 381 is not.
        {0, 128, rgb(128, 128, 128), true},
        {0, 128, rgb(127, 127, 127), false},
        {0, 128, rgb(127, 128, 128), true},  // 383
        // Red at 128: red is white, blue is black; each channel reads its own byte.
        {1, 128, rgb(255, 0, 0), true},
        {1, 128, rgb(0, 0, 255), false},
        {1, 128, rgb(127, 0, 0), true},
        {1, 128, rgb(126, 255, 255), false},
        {2, 128, rgb(255, 126, 255), false},
        {2, 128, rgb(0, 127, 0), true},
        {3, 128, rgb(255, 255, 126), false},
        {3, 128, rgb(0, 0, 127), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(whiteAfter(c.pixel, c.channel, c.t), c.white)
            << "channel " << c.channel << " t " << c.t << " pixel " << std::hex << c.pixel;
}

TEST(PreView, OtherChannelsLeaveTheTargetAndOnlyWidthTimesHeightPixelsChange) {
    const Surface source(4, 3, kWhite);
    for (int channel : {-1, 4, 100}) {
        Surface target(4, 3, kMark);
        cPreView(&target, &source, channel, 128, 4, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(target.pixel(x, y), kMark) << channel;
    }
    // A 3 x 2 source into a larger target: the rest of the target stays; a width beyond the
    // target is cut at its edge.
    Surface small(3, 2);
    small.setPixel(0, 0, rgb(200, 10, 10));
    small.setPixel(1, 0, rgb(10, 200, 10));
    small.setPixel(2, 1, rgb(100, 100, 100));
    Surface target(5, 4, kMark);
    cPreView(&target, &small, 1, 128, 3, 2);
    const std::vector<std::vector<Rgb>> expected = {
        {kWhite, kBlack, kWhite, kMark, kMark},
        {kWhite, kWhite, kBlack, kMark, kMark},
        {kMark, kMark, kMark, kMark, kMark},
        {kMark, kMark, kMark, kMark, kMark},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(target.pixel(x, y), expected[y][x]) << x << "," << y;
    Surface narrow(2, 1, kMark);
    cPreView(&narrow, &small, 0, 0, 1000, 1000);
    EXPECT_EQ(narrow.pixel(1, 0), kWhite);
    cPreView(nullptr, &small, 0, 0, 3, 2);  // nothing to write: nothing happens
}

TEST(TransBmp, ExactlyBlackPixelsBecomeBlackCellsAtTheCanvasPitchAndTheRestKeepTheirs) {
    std::array<std::int16_t, kCanvasPitch * kCanvasPitch> canvas{};
    canvas.fill(7);  // neither value: shows which cells were written
    Surface result(3, 2, kWhite);
    result.setPixel(0, 0, kBlack);
    result.setPixel(2, 0, rgb(0, 0, 1));  // almost black is white
    result.setPixel(1, 1, kBlack);
    cTransBmp(&result, canvas.data());
    const auto at = [&](int x, int y) { return canvas[x + y * kCanvasPitch]; };
    EXPECT_EQ(at(0, 0), Black);
    EXPECT_EQ(at(1, 0), 0);
    EXPECT_EQ(at(2, 0), 0);
    EXPECT_EQ(at(0, 1), 0);
    EXPECT_EQ(at(1, 1), Black);
    EXPECT_EQ(at(2, 1), 0);
    EXPECT_EQ(at(3, 0), 7) << "beyond the result";
    EXPECT_EQ(at(0, 2), 7);

    // A result as large as the canvas fills it to its last cell and no further.
    Surface full(kCanvasPitch + 5, kCanvasPitch + 5, kBlack);
    std::vector<std::int16_t> bigger(kCanvasPitch * kCanvasPitch + 1, 7);
    cTransBmp(&full, bigger.data());
    EXPECT_EQ(bigger[kCanvasPitch * kCanvasPitch - 1], Black);
    EXPECT_EQ(bigger.back(), 7);
}

TEST(PreViewAndTransBmp, AStretchedPictureBecomesTheGridOfItsThreshold) {
    // 6 x 4 source pixels in 2 x 2 blocks onto a 3 x 2 grid: a block with one dark pixel
    // stays dark, as the reduction keeps dark pixels.
    Surface source(6, 4, rgb(220, 220, 220));
    source.setPixel(1, 1, rgb(40, 40, 40));       // block (0, 0)
    source.fill(4, 2, 2, 2, rgb(100, 100, 100));  // block (2, 1)
    source.setPixel(3, 3, rgb(250, 250, 250));    // block (1, 1) stays light
    Surface stretched(3, 2), preview(3, 2);
    stretched.stretchBlt(0, 0, 3, 2, source, 0, 0, 6, 4);
    cPreView(&preview, &stretched, 0, 128, 3, 2);
    std::array<std::int16_t, kCanvasPitch * kCanvasPitch> canvas{};
    cTransBmp(&preview, canvas.data());
    const std::int16_t expected[2][3] = {{Black, 0, 0}, {0, 0, Black}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas[x + y * kCanvasPitch], expected[y][x]);
}

}  // namespace
}  // namespace kvor::engine
