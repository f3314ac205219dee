#include "clue_board_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "app/program/program.h"
#include "app/render/fitting.h"
#include "app/render/frame_window.h"
#include "engine/kvordll.h"
#include "platform/qt/qt_platform.h"

namespace kvor::cluewin {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// The board window and everything around it as the fitting sees it: always with its clue
// areas, never with a status bar.
render::FitInput fitInput(const program::Program& program) {
    return render::boardWithClues(program.puzzle(), program.cellPitch(),
                                  program.settings().optimize);
}

// The corner of the primary screen's usable area, past any task bar or panel at its top or left.
// place() computes from 0, 0 and adds this; without a screen it adds nothing.
QPoint screenOrigin() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry().topLeft();
    return {};
}

}  // namespace

ClueBoardWindow::ClueBoardWindow(program::Program& program, QWidget* mainWindow)
    : QWidget(nullptr), program_(program), main_(mainWindow) {
    // A new cell size lays the board out again from it; cross and numbers are drawn anew.
    settingsNotice_ = program_.listenToSettings([this](const settings::Settings& before) {
        if (program_.settings().cellPitch != before.cellPitch)
            relayout();
        else
            repaintAll();
    });
    // A title alone: no minimise, maximise or system menu, and as a tool window it stays
    // out of the task bar. No parent, so that the main window can float above it.
    const render::WindowFrame frame = render::frameWindow(
        *this, "PreNum", Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint, true);
    setWindowTitle(QStringLiteral("要素表示"));
    menuBar_ = frame.menuBar;
    menu_ = menuBar_->addMenu(QStringLiteral("ﾒﾆｭｰ"));
    menu_->setObjectName(QStringLiteral("mnuMenu"));
    menu_->addAction(QStringLiteral("要素数変更(&C)"), this, &ClueBoardWindow::sizeChangeRequested)
        ->setObjectName(QStringLiteral("mnuSize"));
    menu_->addAction(QStringLiteral("非表示(&X)"), this, &ClueBoardWindow::closeBoard)
        ->setObjectName(QStringLiteral("mnuHide"));

    surface_ = render::deviceSurface(*this, "picBoard");
    surface_->installEventFilter(this);
    frame.layout->addWidget(surface_);
}

// The engine holds pointers to the surface, a child that is destroyed after this body, so they are
// withdrawn first.
ClueBoardWindow::~ClueBoardWindow() { releaseEngine(); }

// In widget pixels at the cell size last laid out: the layout and the clicks use this one, the
// drawing uses drawnGeometry().
engine::BoardGeometry ClueBoardWindow::boardGeometry() const {
    return render::boardGeometry(fitInput(program_), cell_);
}

engine::BoardGeometry ClueBoardWindow::drawnGeometry() const {
    engine::BoardGeometry g = boardGeometry();
    // With a ratio of 2, a 16-pixel cell is drawn 32 surface pixels wide.
    g.cellPitch *= surface_->pixelRatio();
    return g;
}

bool ClueBoardWindow::isBoardShown() const { return shown_; }

// --- opening and layout ---

OpenResult ClueBoardWindow::open() {
    const render::FitInput in = fitInput(program_);
    int cell = program_.cellPitch();
    if (!render::fits(in, cell)) {
        cell = render::largestFitting(in, render::kLargestPitch, render::kSmallestPitch);
        if (cell == 0) {
            platform::messageBox(
                "現在お使いの画像モードでは\r最も小さなサイズを使用しても\r"
                "要素を表示することはできません。\rもっと広い解像度でお願いします。",
                "ごめんね！", Icon::Exclamation, Buttons::Ok, 0, main_);
            return OpenResult::NoRoom;
        }
    }
    if (cell < render::kReadablePitch &&
        platform::messageBox(render::kHardToReadQuestion, render::kHardToReadTitle, Icon::Question,
                             Buttons::YesNo, 0, main_) != Answer::Yes)
        return OpenResult::Declined;
    pitch_.take(program_);
    pitch_.set(cell);

    platform::services().windows->setTopMost(main_, true);
    shown_ = true;
    hiddenWithMain_ = false;
    layOut(cell);
    show();
    return OpenResult::Shown;
}

int ClueBoardWindow::layoutCell(int cell) const {
    render::FitInput in = fitInput(program_);
    // The window may lose its last grid line off the screen's edge.
    in.screen.width += 1;
    in.screen.height += 1;
    auto snapped = [&](int c) { return in.optimize ? render::snapCell(c) : c; };
    cell = snapped(cell);
    if (!render::fits(in, cell)) {
        const int largest =
            render::largestFitting(in, render::kLargestPitch, render::kSmallestPitch);
        // Nothing fits: the smallest size, even if the window sticks out.
        cell = largest ? snapped(largest) : render::kSmallestPitch;
    }
    return cell;
}

void ClueBoardWindow::layOut(int fromPitch) {
    cell_ = layoutCell(fromPitch);
    pitch_.set(cell_);
    render::warnIfHardToRead(cell_, main_);
    // The menu bar as tall as the fitting counts it, so the grid lies where it computed.
    menuBar_->setFixedHeight(platform::services().screen->metrics().menuHeight);
    const engine::SurfaceSize size = boardGeometry().surfaceSize();
    surface_->setSurfaceSize(size.width, size.height);
    layout()->activate();
    place();
    paint();
}

void ClueBoardWindow::place() {
    const render::FitInput in = fitInput(program_);
    const platform::FrameMetrics& m = in.metrics;
    const platform::Size screen = in.screen;
    const platform::Size board = render::windowSize(in, cell_);
    // The main window as it is framed, and where its top-left lies from this window's.
    const int mainWidth = main_->width() + 2 * m.dialogFrameWidth;
    const int mainHeight = main_->height() + m.captionHeight + 2 * m.dialogFrameHeight;
    // The main window's corner goes one cell beyond the clue slots: 5 slots at 16 pixels give 6 *
    // 16 = 96.
    const int cornerX = (in.yokoSlots + 1) * cell_;
    const int cornerY = (in.tateSlots + 1) * cell_;
    const int belowTop = 2 * m.dialogFrameHeight + m.captionHeight + m.menuHeight + cornerY;

    // Centred, unless the main window over the grid would stick out: then the pair is.
    int left = (screen.width - board.width) / 2;
    int top = (screen.height - board.height) / 2;
    // On a screen 1000 wide with a board of 400, a framed main window of 406, frames of 3 and
    // cornerX 96, the sum 406 + 6 + 96 = 508 exceeds 400, so left becomes (1000 - 406 - 96) / 2 =
    // 249 instead of 300.
    if (mainWidth + 2 * m.dialogFrameWidth + cornerX > board.width)
        left = (screen.width - mainWidth - cornerX) / 2;
    if (mainHeight + belowTop > board.height) top = (screen.height - mainHeight - belowTop) / 2;
    // A pair larger than the screen sticks out at the right and bottom, so the title bar and the
    // menu stay within reach.
    left = std::max(0, left);
    top = std::max(0, top);

    // Both placed by their client areas, as a hidden window is sure to be placed by.
    const QPoint origin = screenOrigin();
    setGeometry(origin.x() + left + m.dialogFrameWidth,
                origin.y() + top + m.captionHeight + m.dialogFrameHeight, width(), height());
    // Frame corners again, turned into client corners below: left 249, frames of 3 and cornerX 96
    // give 249 + 6 + 96 = 351, and the client area starts at 354.
    const int mainLeft = left + 2 * m.dialogFrameWidth + cornerX;
    const int mainTop = top + belowTop;
    main_->setGeometry(origin.x() + mainLeft + m.dialogFrameWidth,
                       origin.y() + mainTop + m.captionHeight + m.dialogFrameHeight, main_->width(),
                       main_->height());
}

void ClueBoardWindow::relayout() {
    if (shown_) layOut(pitch_.before());
}

// --- the engine ---

void ClueBoardWindow::bindEngine() {
    files::Puzzle& p = program_.puzzle();
    // This window has no cells: the geometry and the clue tables alone.
    Set_hDC(&surface_->surface());
    InitTable(p.width, p.height, p.yokoSlots, p.tateSlots, cell_, nullptr,
              program_.settings().number ? 1 : 0, nullptr);
    Set_YT_Pointer(p.yokoYouso.data(), p.tateYouso.data(), nullptr, nullptr);
    SetCHECHE(nullptr, nullptr);
    SetBitmap(cell_);
    SetRegistrant(this);
}

void ClueBoardWindow::releaseEngine() {
    if (GetRegistrant() != this) return;
    const files::Puzzle& p = program_.puzzle();
    InitTable(0, 0, p.yokoSlots, p.tateSlots, cell_, nullptr, program_.settings().number ? 1 : 0,
              nullptr);
    Set_YT_Pointer(nullptr, nullptr, nullptr, nullptr);
    SetCHECHE(nullptr, nullptr);
    Set_hDC(nullptr);
    SetRegistrant(nullptr);
}

// --- painting ---

bool ClueBoardWindow::validLine(bool columns, int line) const {
    const files::Puzzle& p = program_.puzzle();
    return line >= 0 && line < (columns ? p.width : p.height);
}

void ClueBoardWindow::drawLine(bool columns, int line) {
    const files::Puzzle& p = program_.puzzle();
    const engine::BoardGeometry g = drawnGeometry();
    Surface& dc = surface_->surface();
    const int positions = columns ? p.tateSlots : p.yokoSlots;
    auto cellOf = [&](int position) {
        return columns ? g.columnClueCell(line, position) : g.rowClueCell(line, position);
    };
    auto value = [&](int slot) {
        return columns ? p.columnClue(line, slot) : p.rowClue(line, slot);
    };
    // Blanked whole: a tile smaller than the cell would leave the highlight at its edges.
    for (int pos = 0; pos < positions; ++pos) {
        const engine::CellInterior r = g.interior(cellOf(pos));
        dc.fill(r.x, r.y, r.side, r.side, kWhite);
    }
    int last = -1;
    for (int slot = positions - 1; slot >= 0 && last < 0; --slot)
        if (value(slot) != 0) last = slot;
    if (last < 0) {
        const engine::CellPos c = cellOf(positions - 1);
        cLoadBitmap(c.x, c.y, 0);
    } else {
        for (int slot = 0; slot <= last; ++slot) {
            if (value(slot) == 0) continue;
            const engine::CellPos c = cellOf(engine::clueDisplayPosition(positions, last, slot));
            cLoadBitmap(c.x, c.y, value(slot));
        }
    }
    if (columns == currentColumns_ && line == currentLine_) mmGreenOneSide(line, columns ? 0 : 1);
}

void ClueBoardWindow::paint() {
    platform::BusyPointer busy;
    bindEngine();
    const files::Puzzle& p = program_.puzzle();
    const engine::BoardGeometry g = drawnGeometry();
    const int P = g.cellPitch;
    const int right = g.surfaceColumns() * P, bottom = g.surfaceRows() * P;
    const int clueRight = g.clueColumns() * P, clueBottom = g.clueRows() * P;
    Surface& dc = surface_->surface();
    dc.clear(kWhite);
    const Pen oldPen = dc.selectPen(stock::kBlackPen);
    for (int y : g.fifthLinesY()) dc.line(0, y, right, y);
    for (int x : g.fifthLinesX()) dc.line(x, 0, x, bottom + 1);

    for (int r = 0; r < p.height; ++r)
        if (!(!currentColumns_ && r == currentLine_)) drawLine(false, r);
    for (int c = 0; c < p.width; ++c)
        if (!(currentColumns_ && c == currentLine_)) drawLine(true, c);

    if (program_.settings().cross) {
        // Every cell boundary of the two clue areas, none across the grid.
        dc.selectPen(dottedPen(kBlack));
        for (int i = 0; i <= p.height; ++i)
            dc.line(0, clueBottom + i * P, clueRight, clueBottom + i * P);
        for (int i = 0; i <= p.yokoSlots; ++i) dc.line(i * P, clueBottom, i * P, bottom);
        for (int i = 0; i <= p.tateSlots; ++i) dc.line(clueRight, i * P, right, i * P);
        for (int i = 0; i <= p.width; ++i)
            dc.line(clueRight + i * P, 0, clueRight + i * P, clueBottom);
    }
    dc.selectPen(oldPen);

    if (validLine(currentColumns_, currentLine_)) drawLine(currentColumns_, currentLine_);
}

void ClueBoardWindow::repaintAll() {
    if (shown_) paint();
}

// While the board is closed the line is only remembered, and the paint() of the next open()
// highlights it.
void ClueBoardWindow::setCurrentLine(bool columns, int line) {
    const bool oldColumns = currentColumns_;
    const int oldLine = currentLine_;
    // Stored before drawing, because drawLine() highlights whichever line equals the current one:
    // the old line must no longer match when it is redrawn.
    currentColumns_ = columns;
    currentLine_ = line;
    if (!shown_) return;
    bindEngine();
    // Setting the same line again skips this, so it is drawn once and not twice.
    if (validLine(oldColumns, oldLine) && (oldColumns != columns || oldLine != line))
        drawLine(oldColumns, oldLine);
    if (validLine(columns, line)) drawLine(columns, line);
}

void ClueBoardWindow::redrawLine(bool columns, int line) {
    if (!shown_ || !validLine(columns, line)) return;
    bindEngine();
    drawLine(columns, line);
}

// --- menu, clicks, closing ---

void ClueBoardWindow::setMenuEnabled(bool on) { menu_->menuAction()->setEnabled(on); }

// Takes widget pixels, hence boardGeometry(). It only asks for the line: the highlight moves when
// setCurrentLine() is called. Clicks outside the two clue areas do nothing.
void ClueBoardWindow::click(int x, int y) {
    const engine::SurfaceHit hit = boardGeometry().hit(x, y);
    if (hit.area == engine::SurfaceArea::RowClues) emit lineRequested(false, hit.cell.y);
    if (hit.area == engine::SurfaceArea::ColumnClues) emit lineRequested(true, hit.cell.x);
}

bool ClueBoardWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_ && event->type() == QEvent::MouseButtonPress && shown_) {
        // The widget pixel under the pointer: its cell is the one drawn under it.
        const QPoint at =
            platform::SurfaceWidget::pixelAt(static_cast<QMouseEvent*>(event)->position());
        click(at.x(), at.y());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ClueBoardWindow::closeBoard() {
    if (!shown_) return;
    pitch_.giveBack();
    platform::services().windows->setTopMost(main_, false);
    shown_ = false;
    hiddenWithMain_ = false;
    hide();
    releaseEngine();
    emit boardClosed();
}

void ClueBoardWindow::closeEvent(QCloseEvent* event) {
    // Closed by the desktop (there is no close button) as by "非表示(&X)".
    closeBoard();
    event->accept();
}

void ClueBoardWindow::followMainWindow(bool minimised) {
    if (!shown_) return;
    if (minimised) {
        // Remembers whether the window was really visible, so that restoring shows only what
        // minimising hid. shown_ stays true: the board still counts as open while hidden.
        hiddenWithMain_ = isVisible();
        hide();
    } else if (hiddenWithMain_) {
        hiddenWithMain_ = false;
        show();
    }
}

}  // namespace kvor::cluewin
