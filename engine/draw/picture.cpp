// The image import's two conversions: a picture to pure black and white by one colour
// channel's threshold, and that black and white picture into the creation canvas.
#include <algorithm>

#include "engine/board_types.h"
#include "engine/kvordll.h"

namespace {

// The thresholds are inclusive and one below t, so t = 0 makes every pixel white.
bool passes(kvor::Rgb c, std::int32_t channel, std::int32_t t) {
    switch (channel) {
        case 0:
            return kvor::redOf(c) + kvor::greenOf(c) + kvor::blueOf(c) >= 3 * t - 1;
        case 1:
            return kvor::redOf(c) >= t - 1;
        case 2:
            return kvor::greenOf(c) >= t - 1;
        default:
            return kvor::blueOf(c) >= t - 1;
    }
}

}  // namespace

extern "C" {

void cPreView(kvor::Surface* target, const kvor::Surface* source, std::int32_t channel,
              std::int32_t threshold, std::int32_t width, std::int32_t height) {
    if (!target || !source || channel < 0 || channel > 3) return;
    // Only the target's pixels can change; a source pixel outside its surface reads black.
    const int w = std::min(width, target->width()), h = std::min(height, target->height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            target->setPixel(
                x, y,
                passes(source->pixel(x, y), channel, threshold) ? kvor::kWhite : kvor::kBlack);
}

void cTransBmp(const kvor::Surface* result, std::int16_t* canvas) {
    if (!result || !canvas) return;
    constexpr int side = kvor::engine::kCanvasPitch;
    const int w = std::min(result->width(), side), h = std::min(result->height(), side);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            canvas[x + y * side] = (result->pixel(x, y) & 0xFFFFFFu) == kvor::kBlack
                                       ? kvor::engine::Black
                                       : kvor::engine::BlockState{0};
}

}  // extern "C"
