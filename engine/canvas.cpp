// The creation canvas's one engine routine: the whole picture inverted.
#include "engine/board_types.h"
#include "engine/kvordll.h"

namespace kvor::engine {

extern "C" {

void cRev(std::int16_t* canvas) {
    if (!canvas) return;
    // The hidden cells too: they reappear when the grid grows and must be inverted alike.
    for (int i = 0; i < kCanvasPitch * kCanvasPitch; ++i) canvas[i] = canvas[i] == 0 ? Black : 0;
}

}  // extern "C"

}  // namespace kvor::engine
