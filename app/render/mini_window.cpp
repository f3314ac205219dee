/*
 * Shows a grid in miniature, one square per cell, at a scale chosen from the menu. Opening reads
 * the stored scale and position, raises the scale for a narrow board, sizes the surface and places
 * the window before showing it. From then on cellChanged and allChanged repaint from the grid. The
 * scale in use and the scale chosen are kept apart, and the chosen one is written back with the
 * position when the window closes, is opened again or is destroyed while open.
 */
#include "app/render/mini_window.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/render/centred_window.h"
#include "app/render/frame_window.h"
#include "app/settings/settings.h"

namespace kvor::render {

namespace {

// Takes the last entry as the largest, so the table must stay in ascending order.
constexpr int kLargestScale = kMiniScales[std::size(kMiniScales) - 1];

}  // namespace

platform::Size miniWindowSize(const platform::FrameMetrics& m, int boardWidth, int boardHeight,
                              int scale) {
    return {scale * boardWidth + 2 * m.dialogFrameWidth,
            m.captionHeight + m.menuHeight + boardHeight * scale + 2 * m.dialogFrameHeight};
}

// With 2 stored, a board 20 wide and a minimum of 100, the widths 40 and 80 are too narrow and 6
// is returned, if the table goes that far. Steps of 2 must land on entries of kMiniScales, or
// applyScale checks no menu item.
int openingScale(int stored, int boardWidth, int minimumWidth) {
    int s = stored;
    // A board so narrow that even the largest scale is narrower than the window shows at
    // the largest scale, on the left of a wider window.
    while (minimumWidth > s * boardWidth && s < kLargestScale) s += 2;
    return s;
}

MiniWindow::MiniWindow(QWidget* parent) : QWidget(parent) {
    const WindowFrame frame = frameWindow(
        *this, "Mini",
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
        false);
    // It opens beside the window played or drawn in, which keeps the keys.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString::fromUtf8(kMiniCaption));
    menuBar_ = frame.menuBar;
    menu_ = menuBar_->addMenu(QStringLiteral("倍率設定"));
    menu_->setObjectName(QStringLiteral("mnuScale"));
    for (std::size_t i = 0; i < std::size(kMiniScales); ++i) {
        const int k = kMiniScales[i];
        QAction* a = menu_->addAction(QStringLiteral("x%1(&%1)").arg(k));
        a->setObjectName(QStringLiteral("mnuX%1").arg(k));
        a->setCheckable(true);
        // triggered is not emitted by setChecked, so applyScale can move the check mark without
        // coming back here.
        connect(a, &QAction::triggered, this, [this, k] { chooseScale(k); });
        items_[i] = a;
    }
    connect(menu_, &QMenu::aboutToShow, this, &MiniWindow::menuOpening);

    picture_ = deviceSurface(*this, "picMini");
    frame.layout->addWidget(picture_);
}

MiniWindow::~MiniWindow() {
    // Covers destruction without a close; closeEvent clears open_, so nothing is written twice.
    if (open_) store();
}

QAction* MiniWindow::scaleAction(int k) const {
    for (std::size_t i = 0; i < std::size(kMiniScales); ++i)
        if (kMiniScales[i] == k) return items_[i];
    return nullptr;
}

void MiniWindow::open(const GridView& grid) {
    // Written first because the settings are read back below; otherwise an open window would jump
    // to its last stored place.
    if (open_) store();
    grid_ = grid;
    // Set before applyScale, whose repaint does nothing while the window is not open.
    open_ = true;

    // The narrowest the window may be: as wide as its menu needs, in its frame.
    const platform::FrameMetrics m = platform::services().screen->metrics();
    // The size hint depends on the style and font, which polishing settles before the window is
    // first shown.
    menuBar_->ensurePolished();
    minimumWidth_ = menuBar_->sizeHint().width() + 2 * m.dialogFrameWidth;

    platform::services().windows->setTopMost(this, true);
    settings::Settings s;
    settings::readMini(s);  // a key that cannot be read keeps its default
    chosenScale_ = s.miniSize;
    scale_ = openingScale(chosenScale_, grid_.width, minimumWidth_);
    applyScale();
    // The first time, to the right of the window it shows the grid of.
    if (!settings::miniPositionStored() && parentWidget()) {
        const platform::FrameMetrics m = platform::services().screen->metrics();
        // placeBeside wants the size inside the frame, so the borders and caption are taken off
        // again; the menu bar stays counted, being part of the client area.
        const platform::Size outer = windowSize();
        placeBeside(*this,
                    {outer.width - 2 * m.dialogFrameWidth,
                     outer.height - m.captionHeight - 2 * m.dialogFrameHeight},
                    *parentWidget(), Beside::Right);
    } else {
        move(s.miniPos.x, s.miniPos.y);
    }
    show();
}

platform::Size MiniWindow::windowSize() const {
    platform::Size size =
        miniWindowSize(platform::services().screen->metrics(), grid_.width, grid_.height, scale_);
    size.width = std::max(size.width, minimumWidth_);
    return size;
}

void MiniWindow::applyScale() {
    for (std::size_t i = 0; i < std::size(kMiniScales); ++i)
        items_[i]->setChecked(kMiniScales[i] == scale_);
    const int dialogFrames = 2 * platform::services().screen->metrics().dialogFrameWidth;
    // The minimum is for the whole window, so its borders come off to compare with the surface. On
    // a narrow board the surface is wider than the grid, which keeps to the left.
    picture_->setSurfaceSize(std::max(scale_ * grid_.width, minimumWidth_ - dialogFrames),
                             scale_ * grid_.height);
    // Makes the fixed-size layout resize the window now, before open places and shows it.
    layout()->activate();
    allChanged();
}

void MiniWindow::menuOpening() {
    const bool refused = testing();
    // Set at each opening, so the items become usable again once a test has ended.
    for (QAction* a : items_) a->setEnabled(!refused);
    if (refused)
        platform::messageBox("テスト中は倍率変更できません", "テストを終了してください",
                             platform::Icon::Question, platform::Buttons::Ok, 0, this);
}

void MiniWindow::chooseScale(int k) {
    // The enabled state is refreshed only when the menu opens, so the test is checked here as
    // well.
    if (testing()) return;
    if (minimumWidth_ > k * grid_.width) {
        platform::messageBox("この倍率は小さすぎます", "大きくしてください",
                             platform::Icon::Exclamation, platform::Buttons::Ok, 0, this);
        // Choosing the item checked it.
        for (std::size_t i = 0; i < std::size(kMiniScales); ++i)
            items_[i]->setChecked(kMiniScales[i] == scale_);
        return;
    }
    // Only a choice accepted here replaces the scale that will be stored; one raised by
    // openingScale does not.
    scale_ = chosenScale_ = k;
    applyScale();
}

void MiniWindow::paintCell(int x, int y) {
    // At scale 4 and a pixel ratio of 2 a side is 8, so cell (3, 1) starts at (24, 8).
    const int side = scale_ * picture_->pixelRatio();  // in the surface's device pixels
    picture_->surface().fill(x * side, y * side, side, side,
                             grid_.at(x, y) == engine::Black ? kBlack : kWhite);
}

void MiniWindow::cellChanged(int x, int y) {
    // Cells outside the grid are ignored, so callers need not check the range.
    if (!open_ || x < 0 || y < 0 || x >= grid_.width || y >= grid_.height) return;
    paintCell(x, y);
}

void MiniWindow::allChanged() {
    if (!open_ || testing()) return;
    Surface& surface = picture_->surface();
    // Clearing also whitens the strip beside a narrow board and leaves just the black cells to
    // paint.
    surface.clear(kWhite);
    for (int y = 0; y < grid_.height; ++y)
        for (int x = 0; x < grid_.width; ++x)
            if (grid_.at(x, y) == engine::Black) paintCell(x, y);
}

void MiniWindow::store() {
    settings::Settings s;
    // pos() includes the frame, as move() does in open, so the window returns to the same place.
    s.miniPos = {pos().x(), pos().y()};
    s.miniSize = chosenScale_;
    settings::writeMini(s);
}

void MiniWindow::closeEvent(QCloseEvent* event) {
    if (open_) store();
    open_ = false;
    event->accept();
}

}  // namespace kvor::render
