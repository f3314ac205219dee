// The hand board too large for the screen even at the smallest cell size, played in a
// scrolling view (the comfort "Scroll"): four panes over the one surface the engine draws
// on, the clue areas kept in sight. The row clues scroll up and down with the board, the
// column clues left and right; the corner stays. Pointer events on any pane reach the
// window in the surface's own pixels, as from the unscrolled board.
#pragma once

#include <array>
#include <functional>

#include <QPoint>
#include <QSize>
#include <QWidget>

class QMouseEvent;
class QScrollBar;

namespace kvor::platform {
class SurfaceWidget;
}

namespace kvor::hand {

class ScrolledBoard : public QWidget {
    Q_OBJECT
public:
    enum class PointerEvent { Press, Move, Release, DoubleClick, Enter, Leave };
    // `p`: the pixel of the surface (in widget pixels) under the pointer.
    using Handler = std::function<void(PointerEvent, QMouseEvent* event, QPoint p)>;

    ScrolledBoard(platform::SurfaceWidget& source, Handler handler, QWidget* parent);

    // Lays the panes out for the source's size now: the clue areas `clues` (the row clues'
    // width, the column clues' height), the board in at most `room` with them, scroll bars
    // where it does not fit, stepping a `cell` at a time.
    void lay(QSize clues, QSize room, int cell);
    // Scrolls the least that brings surface pixel `p` into the board pane; its position on
    // the screen.
    QPoint showAndMapToGlobal(QPoint p);
    // Paints what was drawn since the last paint now (the reveal's steps).
    void flush();
    // A child of the board pane laid over the whole surface, following the scrolling (a
    // check's tint); null for none.
    void setOverlay(QWidget* overlay);
    // The surface pixel at the board pane's top-left corner.
    QPoint boardOrigin() const;
    QWidget* boardPane() const { return panes_[kBoard]; }
    QScrollBar* horizontalBar() const { return across_; }
    QScrollBar* verticalBar() const { return down_; }

private:
    class Pane;
    enum { kCorner, kTop, kLeft, kBoard };

    // Where pane `i` starts on the surface.
    QPoint origin(int i) const;
    void drawn(const QRect& r);
    void scrolled();

    platform::SurfaceWidget& source_;
    Handler handler_;
    QSize clues_;
    std::array<QWidget*, 4> panes_{};
    QScrollBar* across_ = nullptr;
    QScrollBar* down_ = nullptr;
    QWidget* overlay_ = nullptr;
};

}  // namespace kvor::hand
