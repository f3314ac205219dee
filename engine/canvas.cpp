// The creation canvas's one engine routine: the whole picture inverted.
#include "engine/board_types.h"
#include "engine/kvordll.h"

using namespace kvor::engine;

// At file scope, as every export: a definition inside a namespace would not carry the
// declaration's visibility, and libkvordll would not export it.
extern "C" {

void cRev(std::int16_t* canvas) {
    if (!canvas) return;
    // The hidden cells too: they reappear when the grid grows and must be inverted alike.
    for (int i = 0; i < kCanvasPitch * kCanvasPitch; ++i) canvas[i] = canvas[i] == 0 ? Black : 0;
}

}  // extern "C"
