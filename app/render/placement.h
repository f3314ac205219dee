// Where a small window of a board window goes when it has no stored position: next to the
// board window's frame, on the side asked for, else on the opposite one, and on the screen.
#pragma once

#include "platform/services.h"

namespace kvor::render {

// A window's whole frame, or the screen's available area, in screen pixels.
struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};

enum class Beside { Right, Left, Below };

// The top-left corner of a frame of `size` next to `anchor` on `side`: aligned with the
// anchor's top edge to the right or left, with its left edge below. Where that side has no
// room the opposite side is taken (left for right, above for below); then the frame is kept
// inside `area`, its top-left corner first where it is larger than the area.
platform::Point placeBeside(const FrameRect& anchor, platform::Size size, Beside side,
                            const FrameRect& area);

}  // namespace kvor::render
