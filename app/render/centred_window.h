// Placing a top-level window by its whole frame, as the platform's metrics give the frame,
// before the window manager has told where it put it: centred on the screen, or next to
// another window.
#pragma once

#include "app/render/placement.h"

class QWidget;

namespace kvor::render {

// Centres `window` (laid out first) on the primary screen's available area.
void centreOnScreen(QWidget& window);

// Moves `window`, not shown yet and `client` large inside its frame, next to `anchor`'s
// frame on `side` (see placeBeside), on the primary screen's available area. Both frames
// are the anchor's once the window manager has put one round it, else the dialog frame
// the metrics give.
void placeBeside(QWidget& window, platform::Size client, const QWidget& anchor, Beside side);

}  // namespace kvor::render
