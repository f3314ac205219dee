/*
 * Cuts one drawn surface into four panes and keeps them in step with two scroll bars. origin gives
 * the surface point at a pane's top left, and painting, pointer events, repaint areas and screen
 * positions all convert through it. A bar's change reaches scrolled, which repaints the panes that
 * move; drawing on the source reaches drawn, which repaints the panes that show it. lay has to run
 * before the view is used, since it sets the clue size and bar ranges origin relies on.
 */
#include "app/hand/scrolled_board.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "platform/qt/qt_platform.h"

namespace kvor::hand {

// One part of the surface, shown from a point that the scrolling moves.
class ScrolledBoard::Pane : public QWidget {
public:
    Pane(ScrolledBoard* owner, int index) : QWidget(owner), owner_(owner), index_(index) {
        // Qt clears no background for a pane marked so; paintEvent has to cover the whole region
        // it is given.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const Surface& s = owner_->source_.surface();
        const QImage image = platform::imageOf(s);
        const int k = s.pixelRatio();
        const QPoint at = owner_->origin(index_);
        for (const QRect& r : event->region()) {
            // r is in pane pixels, the image in device pixels. With origin (100, 40) and ratio 2,
            // a 20 × 20 rectangle at (10, 5) is read from (220, 90), 40 × 40.
            const QRect from = r.translated(at);
            painter.drawImage(
                QRectF(r), image,
                QRectF(from.x() * k, from.y() * k, from.width() * k, from.height() * k));
        }
    }
    void mousePressEvent(QMouseEvent* e) override { pass(PointerEvent::Press, e); }
    void mouseMoveEvent(QMouseEvent* e) override { pass(PointerEvent::Move, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { pass(PointerEvent::Release, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { pass(PointerEvent::DoubleClick, e); }
    void enterEvent(QEnterEvent* e) override {
        // Enter and Leave carry no QMouseEvent, so the handler must expect null; Leave also gives
        // (0, 0) rather than a real position.
        owner_->handler_(PointerEvent::Enter, nullptr,
                         platform::SurfaceWidget::pixelAt(e->position()) + owner_->origin(index_));
        QWidget::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        owner_->handler_(PointerEvent::Leave, nullptr, {});
        QWidget::leaveEvent(e);
    }
    // The wheel scrolls the board: down and up, or across with Shift.
    void wheelEvent(QWheelEvent* e) override {
        const bool across = e->modifiers() & Qt::ShiftModifier;
        QScrollBar* bar = across ? owner_->across_ : owner_->down_;
        // Qt counts 120 to a common wheel notch, so one notch moves three cells; the bar clamps
        // the result to its range.
        const int steps = (e->angleDelta().y() + e->angleDelta().x()) / 120;
        bar->setValue(bar->value() - steps * bar->singleStep() * 3);
        e->accept();
    }

private:
    void pass(PointerEvent kind, QMouseEvent* e) {
        owner_->handler_(kind, e,
                         platform::SurfaceWidget::pixelAt(e->position()) + owner_->origin(index_));
    }

    ScrolledBoard* owner_;
    int index_;
};

ScrolledBoard::ScrolledBoard(platform::SurfaceWidget& source, Handler handler, QWidget* parent)
    : QWidget(parent), source_(source), handler_(std::move(handler)) {
    setObjectName(QStringLiteral("scrolledBoard"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const char* names[] = {"paneCorner", "paneColumnClues", "paneRowClues", "paneBoard"};
    for (int i = 0; i < 4; ++i) {
        panes_[i] = new Pane(this, i);
        panes_[i]->setObjectName(QString::fromLatin1(names[i]));
        grid->addWidget(panes_[i], i / 2, i % 2);
    }
    across_ = new QScrollBar(Qt::Horizontal, this);
    down_ = new QScrollBar(Qt::Vertical, this);
    grid->addWidget(across_, 2, 1);
    grid->addWidget(down_, 1, 2);
    for (QScrollBar* bar : {across_, down_})
        connect(bar, &QScrollBar::valueChanged, this, &ScrolledBoard::scrolled);
    source_.setDrawnListener([this](const QRect& r) { drawn(r); });
}

void ScrolledBoard::lay(QSize clues, QSize room, int cell) {
    clues_ = clues;
    // A cell a step, a view a page.
    across_->setSingleStep(cell);
    down_->setSingleStep(cell);
    const QSize whole = source_.size();
    const QSize board(whole.width() - clues.width(), whole.height() - clues.height());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize view(std::min(board.width(), room.width() - clues.width()),
               std::min(board.height(), room.height() - clues.height()));
    // A bar for one direction takes room from the other.
    const bool acrossNeeded = view.width() < board.width();
    const bool downNeeded = view.height() < board.height();
    // With a board of 800 × 600, clues 100 × 80, room 500 × 400 and bars 16 thick, the first fit
    // of 400 × 320 needs both bars. The view becomes 384 × 304 and the ranges end at 416 and 296.
    if (acrossNeeded)
        view.setHeight(std::min(board.height(), room.height() - clues.height() - bar));
    if (downNeeded) view.setWidth(std::min(board.width(), room.width() - clues.width() - bar));
    view = view.expandedTo(QSize(1, 1));
    panes_[kCorner]->setFixedSize(clues);
    panes_[kTop]->setFixedSize(view.width(), clues.height());
    panes_[kLeft]->setFixedSize(clues.width(), view.height());
    panes_[kBoard]->setFixedSize(view);
    across_->setRange(0, std::max(0, board.width() - view.width()));
    down_->setRange(0, std::max(0, board.height() - view.height()));
    across_->setPageStep(view.width());
    down_->setPageStep(view.height());
    across_->setVisible(across_->maximum() > 0);
    down_->setVisible(down_->maximum() > 0);
    // The size hint below has to count the new pane sizes and the bars just shown or hidden, so
    // the layout is brought up to date first.
    if (QLayout* l = layout()) l->activate();
    setFixedSize(layout()->sizeHint());
    // The bars signal only a changed value, so a new layout at the same position needs this call
    // to repaint.
    scrolled();
}

QPoint ScrolledBoard::origin(int i) const {
    const int x = i == kTop || i == kBoard ? clues_.width() + across_->value() : 0;
    const int y = i == kLeft || i == kBoard ? clues_.height() + down_->value() : 0;
    return {x, y};
}

QPoint ScrolledBoard::boardOrigin() const { return origin(kBoard); }

QPoint ScrolledBoard::showAndMapToGlobal(QPoint p) {
    const QSize view = panes_[kBoard]->size();
    QPoint o = origin(kBoard);
    if (p.x() >= clues_.width()) {
        if (p.x() < o.x()) across_->setValue(p.x() - clues_.width());
        // With clues 100 wide, a view of 300 and the bar at 50, pixels 150 to 449 are in sight;
        // pixel 460 sets the bar to 61, which makes it the last one shown.
        if (p.x() >= o.x() + view.width())
            across_->setValue(p.x() - clues_.width() - view.width() + 1);
    }
    if (p.y() >= clues_.height()) {
        if (p.y() < o.y()) down_->setValue(p.y() - clues_.height());
        if (p.y() >= o.y() + view.height())
            down_->setValue(p.y() - clues_.height() - view.height() + 1);
    }
    const int pane = (p.x() >= clues_.width() ? 1 : 0) + (p.y() >= clues_.height() ? 2 : 0);
    return panes_[pane]->mapToGlobal(p - origin(pane));
}

void ScrolledBoard::drawn(const QRect& r) {
    for (int i = 0; i < 4; ++i) {
        const QRect shown(origin(i), panes_[i]->size());
        const QRect part = shown.intersected(r);
        // Parts scrolled out of sight need nothing: they are read from the surface when they come
        // into view.
        if (!part.isEmpty()) panes_[i]->update(part.translated(-origin(i)));
    }
}

void ScrolledBoard::flush() {
    for (QWidget* pane : panes_)
        if (pane->isVisible()) pane->repaint();
}

void ScrolledBoard::setOverlay(QWidget* overlay) {
    overlay_ = overlay;
    // The overlay lies in the board pane's coordinates; shifting it back by the pane's origin
    // makes its own pixels match the surface's.
    if (overlay_) overlay_->setGeometry(QRect(-origin(kBoard), source_.size()));
}

void ScrolledBoard::scrolled() {
    // Starts past the corner, whose origin stays at (0, 0).
    for (int i = kTop; i <= kBoard; ++i) panes_[i]->update();
    if (overlay_) overlay_->move(-origin(kBoard));
}

}  // namespace kvor::hand
