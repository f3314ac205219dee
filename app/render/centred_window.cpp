/*
 * Places a top-level window by its outer frame, centred or next to another window. The frame's
 * thickness comes from the platform's metrics or from the anchor, and results are offset by the
 * origin of the primary screen's available area. The rectangle overload of placeBeside picks the
 * spot; the one here gathers its input and applies its answer.
 */
#include "app/render/centred_window.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/services.h"

namespace kvor::render {

namespace {

QPoint areaOrigin() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().topLeft() : QPoint();
}

}  // namespace

void centreOnScreen(QWidget& window) {
    // A pending layout must take effect before width and height are read.
    if (QLayout* layout = window.layout()) layout->activate();
    const platform::FrameMetrics m = platform::services().screen->metrics();
    const platform::Size screen = platform::services().screen->size();
    const QPoint origin = areaOrigin();
    const int w = window.width() + 2 * m.dialogFrameWidth;
    const int h = window.height() + m.captionHeight + 2 * m.dialogFrameHeight;
    // Placed by the client area, which is what a hidden window is sure to be placed by.
    const int left = std::max(0, (screen.width - w) / 2),
              top = std::max(0, (screen.height - h) / 2);
    // setGeometry takes the area inside the frame: 400 wide with borders of 5 on a 1000 wide
    // screen gives w 410, left 295, client x 300.
    window.setGeometry(origin.x() + left + m.dialogFrameWidth,
                       origin.y() + top + m.captionHeight + m.dialogFrameHeight, window.width(),
                       window.height());
}

void placeBeside(QWidget& window, platform::Size client, const QWidget& anchor, Beside side) {
    const platform::FrameMetrics m = platform::services().screen->metrics();
    const platform::Size screen = platform::services().screen->size();
    const QPoint origin = areaOrigin();
    const QRect inner = anchor.geometry();
    QRect frame = anchor.frameGeometry();
    if (!anchor.isVisible() || frame == inner)
        frame = inner.adjusted(-m.dialogFrameWidth, -(m.captionHeight + m.dialogFrameHeight),
                               m.dialogFrameWidth, m.dialogFrameHeight);
    const platform::Size outer{client.width + frame.width() - inner.width(),
                               client.height + frame.height() - inner.height()};
    const platform::Point at =
        render::placeBeside({frame.x(), frame.y(), frame.width(), frame.height()}, outer, side,
                            {origin.x(), origin.y(), screen.width, screen.height});
    // move places the frame's corner, so no border is added here.
    window.move(at.x, at.y);
}

}  // namespace kvor::render
