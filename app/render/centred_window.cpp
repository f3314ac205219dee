/*
 * Works out the whole frame's size from the client size and the platform's metrics, centres that,
 * then steps back in to the client area to place the window.
 */
#include "app/render/centred_window.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/services.h"

namespace kvor::render {

void centreOnScreen(QWidget& window) {
    // A window not yet shown may have a stale size until its layout has run.
    if (QLayout* layout = window.layout()) layout->activate();
    const platform::FrameMetrics m = platform::services().screen->metrics();
    const platform::Size screen = platform::services().screen->size();
    QPoint origin;
    if (QScreen* s = QGuiApplication::primaryScreen()) origin = s->availableGeometry().topLeft();
    const int w = window.width() + 2 * m.dialogFrameWidth;
    const int h = window.height() + m.captionHeight + 2 * m.dialogFrameHeight;
    // Placed by the client area, which is what a hidden window is sure to be placed by.
    const int left = std::max(0, (screen.width - w) / 2),
              top = std::max(0, (screen.height - h) / 2);
    // On a screen 1000 wide, a client width of 394 with a 3-pixel frame gives w = 400 and left =
    // 300, so the client area starts at 303.
    window.setGeometry(origin.x() + left + m.dialogFrameWidth,
                       origin.y() + top + m.captionHeight + m.dialogFrameHeight, window.width(),
                       window.height());
}

}  // namespace kvor::render
