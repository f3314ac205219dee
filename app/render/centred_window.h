// Placing a top-level window centred on the screen by its whole frame, as the platform's
// metrics give the frame, before the window manager has told where it put it.
#pragma once

class QWidget;

namespace kvor::render {

// Centres `window` (laid out first) on the primary screen's available area.
void centreOnScreen(QWidget& window);

}  // namespace kvor::render
