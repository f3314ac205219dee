/*
 * Picks the top-left corner for a small frame beside an anchor frame in two steps: the switch
 * chooses a side along one axis, then both axes are clamped to the area.
 */
#include "app/render/placement.h"

#include <algorithm>

namespace kvor::render {

platform::Point placeBeside(const FrameRect& anchor, platform::Size size, Beside side,
                            const FrameRect& area) {
    const int right = anchor.x + anchor.width, bottom = anchor.y + anchor.height;
    const int areaRight = area.x + area.width, areaBottom = area.y + area.height;
    platform::Point p{anchor.x, anchor.y};
    switch (side) {
        case Beside::Right:
            // The asked side is also kept when neither side has room, leaving the clamp below to
            // pull the frame back over the anchor.
            p.x = right + size.width <= areaRight || anchor.x - size.width < area.x
                      ? right
                      : anchor.x - size.width;
            break;
        case Beside::Left:
            p.x = anchor.x - size.width >= area.x || right + size.width > areaRight
                      ? anchor.x - size.width
                      : right;
            break;
        case Beside::Below:
            p.y = bottom + size.height <= areaBottom || anchor.y - size.height < area.y
                      ? bottom
                      : anchor.y - size.height;
            break;
    }
    // The max comes last, so a frame wider than the area starts at its left edge.
    p.x = std::max(area.x, std::min(p.x, areaRight - size.width));
    p.y = std::max(area.y, std::min(p.y, areaBottom - size.height));
    return p;
}

}  // namespace kvor::render
