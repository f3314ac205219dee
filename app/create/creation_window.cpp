/*
 * Runs the window in which a puzzle's picture is drawn with pointer or keys, edited by blocks,
 * rows and columns, opened, saved and tested for a unique solution. Pointer presses and the
 * drawing keys meet in press(), which paints a cell or, while an edit command is pending, passes
 * the cell to click(), then confirm() and finishEdit(). The engine draws from the surface and
 * tables last given to it, so painting code selects and registers its own first. Three pieces of
 * state decide what a command may do: the program's test flag, state_, and the window caption,
 * whose trailing marker is the record of unsaved changes.
 */
#include "app/create/creation_window.h"

#include <algorithm>

#include <climits>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "app/create/generate_command.h"
#include "app/dialogs/comment_dialog.h"
#include "app/dialogs/picture_import.h"
#include "app/render/centred_window.h"
#include "app/render/frame_window.h"
#include "app/render/mini_window.h"
#include "app/solve/uniqueness.h"
#include "app/truth/truth_check.h"
#include "engine/board_geometry.h"
#include "engine/kvordll.h"

namespace kvor::create {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// While the test draws without pumping for long, what it drew is painted at most this often.
constexpr std::uint32_t kFlushMs = 30;

// The caption every edit leaves, confirmed or not.
std::string editedCaption() { return std::string(kCaption) + kMarker; }

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The title of our own box about lines with too many runs.
constexpr char kLongLinesTitle[] = "要素が多すぎます";

}  // namespace

// The canvas: the engine's surface, taking the pointer's presses and drags.
class CreationWindow::CanvasWidget : public platform::SurfaceWidget {
public:
    explicit CanvasWidget(CreationWindow* window) : SurfaceWidget(window), window_(window) {
        // Without tracking, Qt sends moves only while a button is held. The drawing keys need the
        // pointer's place at other times too, because keyPoint_ is filled from these moves.
        setMouseTracking(true);
        setDevicePixels();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The point is stored before press() runs, so a drag that follows starts its path here and
        // the keys carry on from the same cell.
        last_ = pixelAt(e->position());
        window_->keyPoint_ = last_;
        window_->press(e->button(), *last_);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // A move takes the keys over from the arrow frame: keyPoint_ becomes the pointer's place
        // and the frame is hidden, whether or not a button is held. With a button held, the path
        // from the last point is painted. At pitch 10 a jump from x 5 to x 35 starts in column 0
        // and passes columns 1 and 2 before it ends in 3.
        const QPoint p = pixelAt(e->position());
        window_->keyPoint_ = p;
        window_->showKeyCursor(false);
        const Qt::MouseButtons held = e->buttons();
        if (held != Qt::NoButton) {
            const int pitch = window_->cellPitch();
            if (last_) {
                // Moves that came merged still paint every cell the path crossed.
                engine::forEachCellEntered(
                    last_->x(), last_->y(), p.x(), p.y(), pitch,
                    [&](engine::CellPos c) { window_->dragCell(held, c.x, c.y); });
            } else {
                // There is no earlier point when the pointer comes in from outside with a button
                // already down, so the cell under it is painted and no path is drawn.
                window_->drag(held, p);
            }
        }
        last_ = p;
    }
    void mouseReleaseEvent(QMouseEvent*) override {}
    void leaveEvent(QEvent* e) override {
        // Forgetting the point keeps a drag that leaves the canvas and comes back elsewhere from
        // painting a straight line between the two places. While the arrow frame is shown the keys
        // keep their cell, since they no longer follow the pointer.
        last_.reset();
        // The keys act where the pointer is; off the canvas that is nowhere on the grid.
        if (!window_->keyCursorShown_) window_->keyPoint_.reset();
        SurfaceWidget::leaveEvent(e);
    }

private:
    CreationWindow* window_;
    // The previous pointer position in canvas pixels, the start of the next stretch of a drag. It
    // is empty before the first event and after the pointer has left.
    std::optional<QPoint> last_;
};

// A thin frame around the cell the keys act on, for desktops where a program cannot move
// the pointer: the arrows move this frame instead of (or besides) the pointer.
class CreationWindow::KeyCursor : public QWidget {
public:
    explicit KeyCursor(QWidget* parent) : QWidget(parent) {
        // The frame lies on top of the canvas, so presses and moves must pass through it to the
        // cell below. A child hidden explicitly also stays hidden when its parent is shown, until
        // showKeyCursor() asks for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(QColor(255, 0, 0), 1));
        // A one-pixel pen draws the right and bottom edges one pixel past the rectangle's size,
        // hence the -1. At pitch 10 the widget is 11 pixels square and the outline runs on pixels
        // 0 to 10.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Opens the window at a pitch that fits the screen, or returns null after a message. In that case
// the pitch lease is given back before the host hears closed(false), so that the main window
// returns with its own pitch. On success the window owns the lease and deletes itself when closed,
// so the caller must not delete the pointer or use it after that.
CreationWindow* startCreation(program::Program& program, CreationHost host) {
    program::PitchLease pitch(program);
    if (host.main) host.main->hide();
    const files::Puzzle& p = program.puzzle();
    const std::optional<int> cell =
        openingPitch(platform::services().screen->metrics(), platform::services().screen->size(),
                     p.width, p.height, program.cellPitch());
    if (!cell) {
        platform::messageBox("このメッセージを見たら、報告を", "ごめんね！", Icon::Question,
                             Buttons::Ok, 0, host.main);
        // The window could not be used: the starting window comes back at once.
        pitch.giveBack();
        if (host.closed) host.closed(false);
        return nullptr;
    }
    // The pitch is settled before the window is built, because the constructor already lays out
    // and draws the grid with the program's cell pitch.
    pitch.set(*cell);
    auto* w = new CreationWindow(program, std::move(host), std::move(pitch));
    w->show();
    w->openMini();
    return w;
}

CreationWindow::CreationWindow(program::Program& program, CreationHost host,
                               program::PitchLease pitch)
    : program_(program), pitch_(std::move(pitch)), host_(std::move(host)) {
    // The order below matters. buildUi() makes the surface and the menu items that the later steps
    // use, the grid size must be known before setUp() sizes the window from it, and the engine is
    // given the surface before anything is drawn.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    if (host_.main) setWindowIcon(host_.main->windowIcon());
    setWindowTitle(QString::fromUtf8(kCaption));
    width_ = program_.puzzle().width;
    height_ = program_.puzzle().height;
    program_.setCreationOpen(true);
    program_.setTestRunning(false);
    // A new creation starts without comments or a file.
    program_.puzzle().titleComment.clear();
    program_.puzzle().solvedComment.clear();
    program_.setCurrentPath({});
    if (host_.counters) host_.counters->hairiGained = false;
    cMouseLoad(&surface_->surface());
    setUp();
    updateItems();
}

CreationWindow::~CreationWindow() {
    // This comes first because the check was given the surface and this window, and both must
    // still exist while it winds down.
    truth_.reset();  // a search still running is stopped and waited for
    // closeEvent() clears this flag, so after an accepted close the block is skipped and the
    // surface is not unloaded a second time.
    if (program_.creationOpen()) {
        // Gone without closing (the program ends): the engine forgets the surface.
        cUnloadMouse();
        if (host_.mainSurface) Set_hDC(host_.mainSurface);
        program_.setCreationOpen(false);
        program_.setTestRunning(false);
    }
}

// --- building ---

void CreationWindow::buildUi() {
    const render::WindowFrame frame = render::frameWindow(
        *this, "Mouse",
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
        true);
    // The frame may be dragged: the grid follows in fives.
    frame.layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFocusPolicy(Qt::StrongFocus);
    menuBar_ = frame.menuBar;
    menu_ = menuBar_->addMenu(QStringLiteral("ﾒﾆｭｰ"));
    menu_->setObjectName(QStringLiteral("mnuMenu"));
    // Makes one menu item and files it in items_ under its CreateItem, which is how updateItems()
    // and the connections below find it. Without a key the item has no shortcut.
    auto add = [this](QMenu* m, CreateItem i, const char* name, const char* text,
                      QKeySequence key = {}) {
        QAction* a = m->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        items_[static_cast<int>(i)] = a;
        return a;
    };
    const auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };
    add(menu_, CreateItem::New, "mnuNew", "新規作成(&N)", ctrl(Qt::Key_N));
    menu_->addSeparator();
    editMenu_ = menu_->addMenu(QStringLiteral("編集(&E)"));
    editMenu_->setObjectName(QStringLiteral("mnuEdit"));
    // This entry is a submenu, so its menu action stands in items_. updateItems() can then switch
    // the whole submenu off like an ordinary item.
    items_[static_cast<int>(CreateItem::Edit)] = editMenu_->menuAction();
    add(editMenu_, CreateItem::Cut, "mnuCut", "切り取り(&T)", ctrl(Qt::Key_X));
    add(editMenu_, CreateItem::Copy, "mnuCopy", "コピー(&C)", ctrl(Qt::Key_C));
    add(editMenu_, CreateItem::Paste, "mnuPaste", "貼り付け(&P)", ctrl(Qt::Key_V));
    editMenu_->addSeparator();
    add(editMenu_, CreateItem::InsertRow, "mnuInsRow", "行(横)挿入(&I)");
    add(editMenu_, CreateItem::DeleteRow, "mnuDelRow", "行(横)削除(&J)");
    add(editMenu_, CreateItem::InsertColumn, "mnuInsCol", "列(縦)挿入(&K)");
    add(editMenu_, CreateItem::DeleteColumn, "mnuDelCol", "列(縦)削除(&L)");
    menu_->addSeparator();
    add(menu_, CreateItem::Open, "mnuOpen", "開く(&O)...", ctrl(Qt::Key_O));
    add(menu_, CreateItem::Save, "mnuSave", "上書き保存(&S)", ctrl(Qt::Key_S));
    add(menu_, CreateItem::SaveAs, "mnuSaveAs", "名前をつけて保存(&A)...");
    menu_->addSeparator();
    add(menu_, CreateItem::ImagePaste, "mnuImage", "画像貼り付け(&P)...", ctrl(Qt::Key_B));
    add(menu_, CreateItem::Invert, "mnuRev", "白黒反転(&W)", ctrl(Qt::Key_W));
    menu_->addSeparator();
    add(menu_, CreateItem::Comment, "mnuCom", "コメント(&C)...", ctrl(Qt::Key_M));
    add(menu_, CreateItem::Info, "mnuInfo", "パズル情報(&I)...", QKeySequence(Qt::Key_F12));
    menu_->addSeparator();
    add(menu_, CreateItem::TestStart, "mnuTest", "問題テスト開始(&T)", ctrl(Qt::Key_T));
    add(menu_, CreateItem::TestStop, "mnuStop", "問題テスト停止(&Q)", ctrl(Qt::Key_Q));
    add(menu_, CreateItem::Back, "mnuBack", "戻る(&R)", ctrl(Qt::Key_R));
    // Below every item of the menu's own, so that none of theirs moves.
    menu_->addSeparator();
    add(menu_, CreateItem::Generate, "mnuGenerate", "自動作成(&G)...");
    // The shortcuts work while the menu is closed, in this window alone.
    for (QAction* a : items_)
        if (a) a->setShortcutContext(Qt::WindowShortcut);
    // An action's shortcut works through the widgets it has been added to, so the window gets the
    // actions as well as the menus. The submenu's items need a call of their own, because the
    // menu's list holds the submenu as a single entry.
    addActions(menu_->actions());
    addActions(editMenu_->actions());

    connect(item(CreateItem::New), &QAction::triggered, this, &CreationWindow::newPicture);
    // These commands do not touch the picture when chosen. begin() records what is pending, and
    // the next presses on the canvas name the cells it applies to.
    const std::pair<CreateItem, EditState> twoClick[] = {
        {CreateItem::Cut, EditState::CutFrom},
        {CreateItem::Copy, EditState::CopyFrom},
        {CreateItem::Paste, EditState::PasteAt},
        {CreateItem::InsertRow, EditState::InsertRow},
        {CreateItem::DeleteRow, EditState::DeleteRow},
        {CreateItem::InsertColumn, EditState::InsertColumn},
        {CreateItem::DeleteColumn, EditState::DeleteColumn}};
    for (auto [i, s] : twoClick)
        connect(item(i), &QAction::triggered, this, [this, s] { begin(s); });
    connect(item(CreateItem::Invert), &QAction::triggered, this, &CreationWindow::invertPicture);
    connect(item(CreateItem::Comment), &QAction::triggered, this, &CreationWindow::commentCommand);
    connect(item(CreateItem::Info), &QAction::triggered, this, &CreationWindow::infoCommand);
    connect(item(CreateItem::TestStart), &QAction::triggered, this, &CreationWindow::startTest);
    connect(item(CreateItem::TestStop), &QAction::triggered, this, &CreationWindow::stopTest);
    connect(item(CreateItem::Back), &QAction::triggered, this, &CreationWindow::back);
    connect(item(CreateItem::Open), &QAction::triggered, this, &CreationWindow::openCommand);
    connect(item(CreateItem::Save), &QAction::triggered, this, &CreationWindow::saveCommand);
    connect(item(CreateItem::SaveAs), &QAction::triggered, this, &CreationWindow::saveAsCommand);
    connect(item(CreateItem::ImagePaste), &QAction::triggered, this,
            &CreationWindow::imagePasteCommand);
    // "画像貼り付け(&P)..." follows the clipboard: at every change, and again as the menu
    // opens in case a change was not announced.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &CreationWindow::updateItems);
    connect(menu_, &QMenu::aboutToShow, this, &CreationWindow::updateItems);
    connect(item(CreateItem::Generate), &QAction::triggered, this,
            &CreationWindow::generateCommand);

    surface_ = new CanvasWidget(this);
    surface_->setObjectName(QStringLiteral("canvas"));
    // As a child of the surface, the frame is placed in canvas pixels and is clipped at the canvas
    // edge.
    keyCursor_ = new KeyCursor(surface_);
    frame.layout->addWidget(surface_, 0, Qt::AlignLeft | Qt::AlignTop);
}

// --- set-up and drawing ---

void CreationWindow::setUp() {
    const settings::Settings& s = program_.settings();
    // Surface, colours and pitch go to the engine before sizeToGrid(), because that call ends by
    // drawing the canvas. Clearing the cells first means the new window opens on a white picture.
    Set_hDC(&surface_->surface());
    SelObj(s.colours[settings::kCreationBlack].rgb(), s.colours[settings::kCreationWhite].rgb(),
           program_.cellPitch());
    canvas_.clear();
    sizeToGrid();
    render::centreOnScreen(*this);
}

void CreationWindow::registerCanvas() {
    // The canvas window has no clue area; rows lie 104 cells apart whatever the grid.
    const files::Puzzle& p = program_.puzzle();
    // A puzzle without clues has zero slots, which is raised to 1 here. The test and the generator
    // register boards of their own, so this is repeated before drawing and not done once at the
    // start.
    InitTable(width_, height_, std::max(1, p.yokoSlots), std::max(1, p.tateSlots),
              program_.cellPitch(), canvas_.data(), 0, canvas_.data());
}

platform::Size CreationWindow::computedSize() const {
    return windowSize(platform::services().screen->metrics(), width_, height_,
                      program_.cellPitch());
}

// The window's outer size as the sizing rules count it, from the client area Qt reports.
platform::Size CreationWindow::outerSize() const {
    // Gives a size that can be compared with computedSize(). The menu bar's real height is taken
    // out and the metrics' menu height put in, because windowSize() counts with the metrics. For
    // 15 rows at pitch 10 and a 24 pixel menu bar, the client is 175 high: 175 - 24 leaves 151,
    // which is the H*P + 1 of the rule.
    const platform::FrameMetrics m = platform::services().screen->metrics();
    // Before the window is shown the bar has not been laid out, so its size hint stands in for its
    // height.
    const int menu = menuBar_->isVisible() ? menuBar_->height() : menuBar_->sizeHint().height();
    return {width() + 2 * m.frameWidth,
            height() - menu + m.menuHeight + m.captionHeight + 2 * m.frameHeight};
}

// The surface and the window at the grid's size; the frame steps in fives of cells.
void CreationWindow::sizeToGrid() {
    const int pitch = program_.cellPitch();
    surface_->setSurfaceSize(width_ * pitch + 1, height_ * pitch + 1);
    const int menu = menuBar_->sizeHint().height();
    const QSize client(width_ * pitch + 1, menu + height_ * pitch + 1);
    // The size calls below can cause resize events. The flag makes resizeEvent() ignore them,
    // which would otherwise take them for the user dragging the frame and change the grid.
    resizing_ = true;
    // A window manager that honours these hints steps the client through base + n * increment. At
    // pitch 10 the widths are 1, 51, 101 and so on, each a grid of whole fives.
    setBaseSize(1, menu + 1);
    setSizeIncrement(kSideStep * pitch, kSideStep * pitch);
    if (testView_) {
        // A fixed size sets both the minimum and the maximum. Leaving the test view therefore
        // needs both set again, which the other branch does.
        setFixedSize(client);
    } else {
        const platform::Size screen = platform::services().screen->size();
        const platform::FrameMetrics m = platform::services().screen->metrics();
        setMinimumSize(kSmallestSide * pitch + 1, menu + kSmallestSide * pitch + 1);
        // The largest number of columns that fits between the frames, at most 100. On a screen
        // 1920 wide with a frame of 8 and pitch 20 that is (1920 - 16 - 1) / 20 = 95.
        const int wide = std::min(kLargestSide, (screen.width - 2 * m.frameWidth - 1) / pitch);
        const int high = std::min(
            kLargestSide,
            (screen.height - m.captionHeight - m.menuHeight - 2 * m.frameHeight - 1) / pitch);
        // The limit is not set below the grid in use, so a grid larger than the screen allows is
        // not cut down by its own maximum.
        setMaximumSize(std::max(wide, width_) * pitch + 1,
                       menu + std::max(high, height_) * pitch + 1);
    }
    resize(client);
    resizing_ = false;
    // The test draws its own grid once its arrays are registered.
    if (testView_ && !test_) return;
    // During a running test repaintCanvas() registers the test's board again after this call, so
    // the engine does not keep the canvas's tables.
    registerCanvas();
    repaintCanvas();
}

void CreationWindow::repaintCanvas() {
    // Draws one of two things. In the test view the running test registers its own board and
    // NormalReDraw() paints it; the canvas and its highlight are left alone. Otherwise the canvas
    // is registered again, since another user of the engine may have left its tables there, and
    // MouseReDraw() paints it.
    Set_hDC(&surface_->surface());
    if (testView_) {
        if (test_) test_->registerWithEngine();
        NormalReDraw();
        return;
    }
    registerCanvas();
    platform::BusyPointer busy;
    // The highlight inverts what lies under it: drawn on a clean canvas, once.
    if (state_ == EditState::Confirming) surface_->surface().clear(kWhite);
    MouseReDraw();
    if (state_ == EditState::Confirming) invertHighlight();
}

void CreationWindow::invertHighlight() {
    if (!highlighted_) return;
    const int p = program_.cellPitch();
    Surface& s = surface_->surface();
    const int x0 = highlight_.x0 * p, y0 = highlight_.y0 * p;
    // The extra pixel takes in the line that closes the last cell: columns 2 to 4 at pitch 10
    // cover x 20 up to but not including 51. The area is cut to the surface because a block to be
    // pasted may reach past the grid. Inverting the same area twice would put it back, so this
    // must run once for each clean drawing.
    const int x1 = std::min((highlight_.x1 + 1) * p + 1, s.width());
    const int y1 = std::min((highlight_.y1 + 1) * p + 1, s.height());
    if (x1 > x0 && y1 > y0) s.blt(x0, y0, x1 - x0, y1 - y0, nullptr, 0, 0, Rop::DstInvert);
}

void CreationWindow::openMini() {
    // The small window is made at the first opening and used again later. It asks for the test
    // flag through a function, so it sees the present value and not the one at its creation.
    if (!mini_) {
        mini_ = new render::MiniWindow(this);
        mini_->setTestRunning([this] { return program_.testRunning(); });
    }
    // It is given the size of the grid and the canvas's cells with rows 104 apart. A change of
    // grid size therefore needs a new open(), while changed cells need just cellChanged() or
    // allChanged().
    mini_->open({width_, height_, canvas_.data(), kCanvasSide});
}

void CreationWindow::closeMini() {
    if (mini_) mini_->close();
}

void CreationWindow::setCell(int column, int row, bool black) {
    // Paints one cell on the surface and in the canvas. It does no range check, so callers must
    // pass a cell inside the grid.
    Set_hDC(&surface_->surface());
    registerCanvas();
    PutBlock2(column, row, black ? engine::Black : engine::White);
    // The engine is told White, but a white canvas cell must hold 0: inverting turns 0 to black
    // and any other value to 0, so a stored White would stay white. The value is written after the
    // engine call, so 0 is what remains, and before the small window is told, so that it finds the
    // new cell.
    canvas_.at(column, row) = black ? engine::Black : 0;
    if (mini_ && mini_->isOpen()) mini_->cellChanged(column, row);
}

void CreationWindow::mark() {
    // The tint showed where another solution differs from the picture as it was.
    if (truth_ && !truth_->running()) truth_->clearOverlay();
    // The caption is the record that the picture has changed: opening, saving under a name and
    // closing look for the marker at its end. withMarker() leaves a caption that has it alone, so
    // repeated edits add it once.
    setWindowTitle(qs(withMarker(windowTitle().toStdString())));
}

// Every item follows the state at once, so that a shortcut does what its item shows.
void CreationWindow::updateItems() {
    const bool testing = program_.testRunning();
    // False from the moment a command is pending until finishEdit() has run, which keeps a second
    // command or a file from starting in between. The handlers test the same conditions
    // themselves, so the greyed item is not their sole guard.
    const bool drawing = state_ == EditState::Drawing && !testing;
    for (CreateItem i : {CreateItem::Edit, CreateItem::Cut, CreateItem::Copy, CreateItem::InsertRow,
                         CreateItem::DeleteRow, CreateItem::InsertColumn, CreateItem::DeleteColumn,
                         CreateItem::New, CreateItem::Invert, CreateItem::Comment,
                         CreateItem::TestStart, CreateItem::Generate})
        item(i)->setEnabled(drawing);
    item(CreateItem::Paste)->setEnabled(drawing && clip_.hasData);
    // Usable during the test too.
    item(CreateItem::Info)->setEnabled(state_ == EditState::Drawing);
    for (CreateItem i : {CreateItem::Open, CreateItem::Save, CreateItem::SaveAs})
        item(i)->setEnabled(drawing);
    item(CreateItem::ImagePaste)
        ->setEnabled(drawing && platform::services().clipboard->hasPicture());
    item(CreateItem::TestStop)->setEnabled(testing);
    item(CreateItem::Back)->setEnabled(!testing);
}

// --- the pointer and the keys ---

void CreationWindow::press(Qt::MouseButton button, QPoint at) {
    if (program_.testRunning()) return;
    if (truth_ && !truth_->running()) truth_->clearOverlay();
    const int p = program_.cellPitch();
    // Negative points must go before the division. Integer division rounds toward zero, so x = -3
    // at pitch 10 would give column 0 and paint a cell the pointer is not on.
    if (at.x() < 0 || at.y() < 0) return;
    const int c = at.x() / p, r = at.y() / p;
    // The surface is one pixel larger than its cells. With 20 columns at pitch 10 the last pixel
    // is x 200, which gives column 20 and is turned away here.
    if (c >= width_ || r >= height_) return;
    currentColumn_ = c;
    currentRow_ = r;
    // While a command is pending a press names a cell for it and paints nothing, whichever button
    // was used.
    if (state_ != EditState::Drawing) {
        click(c, r);
        return;
    }
    // The left button makes the cell black, any other button white.
    setCell(c, r, button == Qt::LeftButton);
    program_.setCluesSaved(false);
    mark();
}

void CreationWindow::drag(Qt::MouseButtons buttons, QPoint at) {
    const int p = program_.cellPitch();
    // As in press(), points left of or above the canvas are dropped before the division could
    // round them into the first column or row.
    if (at.x() < 0 || at.y() < 0) return;
    dragCell(buttons, at.x() / p, at.y() / p);
}

void CreationWindow::dragCell(Qt::MouseButtons buttons, int column, int row) {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    // A held button keeps sending moves from outside the canvas, and a path between two points can
    // cross cells beyond the grid. Both are stopped here, before setCell(), which does not check.
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return;
    const bool black = canvas_.black(column, row);
    bool changed = false;
    // The comparison is exact, so holding both buttons paints nothing. A cell that already has the
    // wanted colour is left alone, so small moves inside one cell do not redraw it or notify the
    // small window.
    if (buttons == Qt::LeftButton && !black) {
        setCell(column, row, true);
        changed = true;
    } else if (buttons == Qt::RightButton && black) {
        setCell(column, row, false);
        changed = true;
    }
    // A drag that began off the grid had no press to mark the picture changed.
    if (changed) {
        program_.setCluesSaved(false);
        mark();
    }
}

std::optional<QPoint> CreationWindow::pointerInCanvas() const {
    // The result is always filled, but the point may lie outside the canvas and have negative
    // coordinates, so callers must check it against the grid.
    const platform::Point g = platform::services().pointer->position();
    return surface_->mapFromGlobal(QPoint(g.x, g.y));
}

void CreationWindow::showKeyCursor(bool on) {
    // The flag keeps what was asked for, even where the frame cannot be placed. The canvas reads
    // it when the pointer leaves, to decide whether the keys keep their cell.
    keyCursorShown_ = on;
    if (!on) {
        keyCursor_->hide();
        return;
    }
    if (!keyPoint_) return;
    const int p = program_.cellPitch();
    const int c = keyPoint_->x() / p, r = keyPoint_->y() / p;
    // A key point may sit on the closing line, which belongs to no cell: x 200 with 20 columns at
    // pitch 10 gives column 20. The frame is hidden there.
    if (c >= width_ || r >= height_) {
        keyCursor_->hide();
        return;
    }
    keyCursor_->setGeometry(c * p, r * p, p + 1, p + 1);
    keyCursor_->show();
    keyCursor_->raise();
}

// The arrows step a cell's width inside the canvas, edges included. The pointer follows
// where the desktop lets a program move it; the frame of the key cursor shows the cell
// where it does not.
void CreationWindow::keyMove(int dx, int dy) {
    const int p = program_.cellPitch();
    // The rectangle runs from 1 to the closing line, so with 20 columns at pitch 10 x may be 1 to
    // 200. A step from 185 reaches 195, and the next one, to 205, is refused and leaves everything
    // as it was.
    const QRect inside(1, 1, width_ * p, height_ * p);
    std::optional<QPoint> from = keyPoint_;
    if (!from && inside.contains(*pointerInCanvas())) from = pointerInCanvas();
    // Where the pointer is off the canvas (or is not where the program put it), the keys
    // begin at the first cell.
    const QPoint to = from ? *from + QPoint(dx * p, dy * p) : QPoint(p / 2, p / 2);
    if (!inside.contains(to)) return;
    keyPoint_ = to;
    const QPoint global = surface_->mapToGlobal(to);
    // Where the desktop moves the pointer, the canvas gets a move event that takes the point over
    // and hides the frame again. Where it does not, no event comes and the frame stays as the sign
    // of the current cell. keyPoint_ is set beforehand so that it is right in both cases.
    platform::services().pointer->setPosition({global.x(), global.y()});
    showKeyCursor(true);
}

void CreationWindow::keyPressEvent(QKeyEvent* event) {
    // With Ctrl or Alt a key is a menu's.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (command || program_.testRunning()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Z:
        case Qt::Key_C:
        case Qt::Key_X:
        case Qt::Key_V: {
            // The keys go through press() like the mouse: Z and C as the left button, X and V as
            // the right. They therefore also answer a pending command, for example by naming the
            // corner of a block.
            const std::optional<QPoint> at = keyPoint_ ? keyPoint_ : pointerInCanvas();
            const bool left = event->key() == Qt::Key_Z || event->key() == Qt::Key_C;
            if (at) press(left ? Qt::LeftButton : Qt::RightButton, *at);
            return;
        }
        case Qt::Key_Left:
            keyMove(-1, 0);
            return;
        case Qt::Key_Right:
            keyMove(1, 0);
            return;
        case Qt::Key_Up:
            keyMove(0, -1);
            return;
        case Qt::Key_Down:
            keyMove(0, 1);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

// --- the editing commands ---

void CreationWindow::begin(EditState pending) {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    if (pending == EditState::PasteAt && !clip_.hasData) return;
    // The command is now waiting for a cell. Inserting a row or column has no prompt, so the
    // caption stays as it is until finishEdit(). The prompts end in the marker, so closing the
    // window while one is shown asks first, as for a changed picture.
    state_ = pending;
    const char* prompt = nullptr;
    switch (pending) {
        case EditState::CutFrom:
            prompt = "切り取り始点を指定(更新)";
            break;
        case EditState::CopyFrom:
            prompt = "コピー始点を指定(更新)";
            break;
        case EditState::PasteAt:
            prompt = "貼り付け始点を指定(更新)";
            break;
        case EditState::DeleteRow:
            prompt = "削除する行を指定(更新)";
            break;
        case EditState::DeleteColumn:
            prompt = "削除する列を指定(更新)";
            break;
        default:
            break;
    }
    if (prompt) setWindowTitle(QString::fromUtf8(prompt));
    updateItems();
}

void CreationWindow::click(int column, int row) {
    switch (state_) {
        case EditState::CutFrom:
            // The first of two clicks stores a corner and moves on to the second state. The menu
            // items need no update, since state_ was not Drawing before and is not now.
            fromColumn_ = column;
            fromRow_ = row;
            state_ = EditState::CutTo;
            setWindowTitle(QStringLiteral("切り取り終点を指定(更新)"));
            return;
        case EditState::CopyFrom:
            fromColumn_ = column;
            fromRow_ = row;
            state_ = EditState::CopyTo;
            setWindowTitle(QStringLiteral("コピー終点を指定(更新)"));
            return;
        case EditState::CutTo:
        case EditState::CopyTo:
        case EditState::PasteAt:
        case EditState::InsertRow:
        case EditState::InsertColumn:
        case EditState::DeleteRow:
        case EditState::DeleteColumn: {
            const EditState pending = state_;
            finishEdit(confirm(pending, column, row));
            return;
        }
        default:
            // Confirming has no case above, so a press that came in while the question is open
            // would end here and leave the picture alone.
            platform::messageBox("Error", "", Icon::None, Buttons::Ok, 0, this);
    }
}

// Shows the area inverted and asks; true when the picture changed.
bool CreationWindow::confirm(EditState pending, int column, int row) {
    switch (pending) {
        case EditState::CutTo:
        case EditState::CopyTo:
            // The two corners may be clicked in any order, because spanning() sorts them.
            highlight_ = CellRect::spanning(fromColumn_, fromRow_, column, row);
            break;
        case EditState::PasteAt:
            // The area has the size of the clip block: 5 x 2 cells placed at column 3, row 4 cover
            // columns 3 to 7 and rows 4 to 5. It may go past the grid, where the highlight is cut
            // at the surface and the paste skips cells off the canvas.
            highlight_ = {column, row, column + clip_.width - 1, row + clip_.height - 1};
            break;
        case EditState::InsertRow:
        case EditState::DeleteRow:
            highlight_ = {0, row, width_ - 1, row};
            break;
        default:
            highlight_ = {column, 0, column, height_ - 1};
            break;
    }
    // Both values must be set before the repaint, which draws the inverted area only in this state
    // and with highlighted_ true. The user then sees the area while the question is open.
    state_ = EditState::Confirming;
    highlighted_ = true;
    updateItems();
    repaintCanvas();
    const auto ask = [this](const char* text, const char* title, Icon icon, Buttons buttons,
                            int defaultButton = 0) {
        return platform::messageBox(text, title, icon, buttons, defaultButton, this);
    };
    bool changed = false;
    switch (pending) {
        case EditState::CutTo: {
            const Answer a =
                ask("切り取り後　選択範囲を白マスにしますか", "白マス...はい　黒マス...いいえ",
                    Icon::Question, Buttons::YesNoCancel);
            // Yes leaves white cells behind and No black ones, and both fill the clip block. Any
            // other answer leaves the picture and the clip block untouched.
            if (a == Answer::Yes || a == Answer::No) {
                cutBlock(canvas_, highlight_, a == Answer::Yes, clip_);
                changed = true;
            }
            break;
        }
        case EditState::CopyTo:
            // Copying fills the clip block but does not alter the picture, so changed stays false.
            if (ask("選択範囲をコピーします", "コピー確認", Icon::Question, Buttons::OkCancel) ==
                Answer::Ok)
                copyBlock(canvas_, highlight_, clip_);
            break;
        case EditState::PasteAt: {
            const Answer a =
                ask("選択範囲を合成貼り付けしますか", "はい...合成貼り付け　いいえ...単純貼り付け",
                    Icon::Question, Buttons::YesNoCancel, 1);
            if (a == Answer::Yes || a == Answer::No) {
                pasteBlock(canvas_, clip_, column, row,
                           a == Answer::Yes ? PasteMode::Merge : PasteMode::Plain);
                changed = true;
            }
            break;
        }
        case EditState::InsertRow:
            // The assignment inside the condition is meant: the answer decides whether the row is
            // inserted and is also the value returned. The three cases after this one work the
            // same way.
            if ((changed = ask("この位置に行を挿入します", "行挿入確認", Icon::Exclamation,
                               Buttons::OkCancel) == Answer::Ok))
                insertRow(canvas_, row, width_);
            break;
        case EditState::InsertColumn:
            if ((changed = ask("この位置に列を挿入します", "列挿入確認", Icon::Exclamation,
                               Buttons::OkCancel) == Answer::Ok))
                insertColumn(canvas_, column, height_);
            break;
        case EditState::DeleteRow:
            if ((changed = ask("この位置の行を削除します", "行削除確認", Icon::Exclamation,
                               Buttons::OkCancel) == Answer::Ok))
                deleteRow(canvas_, row, width_);
            break;
        default:
            if ((changed = ask("この位置の列を削除します", "列削除確認", Icon::Exclamation,
                               Buttons::OkCancel) == Answer::Ok))
                deleteColumn(canvas_, column, height_);
            break;
    }
    return changed;
}

void CreationWindow::finishEdit(bool changed) {
    // The highlight and the state are reset before the repaint, or it would draw the inverted area
    // again. The surface is cleared first so that no inverted pixels remain from the question.
    highlighted_ = false;
    state_ = EditState::Drawing;
    // This replaces the prompt and also any file name the caption carried. The marker is set even
    // after a refused question, whereas the clues count as unsaved only when the picture really
    // changed.
    setWindowTitle(qs(editedCaption()));
    if (changed) program_.setCluesSaved(false);
    surface_->surface().clear(kWhite);
    repaintCanvas();
    if (changed && mini_ && mini_->isOpen()) mini_->allChanged();
    updateItems();
}

void CreationWindow::invertPicture() {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    invert(canvas_);
    repaintCanvas();
    if (mini_ && mini_->isOpen()) mini_->allChanged();
    program_.setCluesSaved(false);
    mark();
}

void CreationWindow::infoCommand() {
    if (state_ != EditState::Drawing) return;
    platform::messageBox(puzzleInfo(canvas_, width_, height_), "パズル情報", Icon::Information,
                         Buttons::Ok, 0, this);
}

void CreationWindow::commentCommand() {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    files::Puzzle& p = program_.puzzle();
    if (dialogs::editComments(this, p.titleComment, p.solvedComment)) mark();
}

void CreationWindow::newPicture() {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    if (platform::messageBox("現在のデータは全て無効になります。\rよろしいですか？", "新規作成確認",
                             Icon::Question, Buttons::YesNo, 0, this) != Answer::Yes)
        return;
    // The caption is set without a marker, so the empty picture counts as having nothing to lose.
    // The comments and the path go with the old picture, and the grid keeps its size.
    canvas_.clear();
    setWindowTitle(QString::fromUtf8(kCaption));
    program_.puzzle().titleComment.clear();
    program_.puzzle().solvedComment.clear();
    program_.setCurrentPath({});
    surface_->surface().clear(kWhite);
    repaintCanvas();
    if (mini_ && mini_->isOpen()) mini_->allChanged();
    program_.setCluesSaved(true);
}

// --- the files ---

namespace {

// The name a file dialog left in `buffer`, up to its first zero.
std::string chosenName(const std::array<char, PATH_MAX>& buffer) {
    return std::string(buffer.data());
}

}  // namespace

// True when nothing unsaved is lost, or the user lets it go.
bool CreationWindow::mayDropPicture() {
    if (!hasMarker(windowTitle().toStdString())) return true;
    return platform::messageBox(kOpenQuestion, kOpenQuestionTitle, Icon::Question, Buttons::YesNo,
                                1, this) == Answer::Yes;
}

// Both captions name the picture: by its title comment, else by the file in lower case.
void CreationWindow::showFileCaptions(const std::string& path) {
    const std::string main = files::windowCaption(program_.puzzle().titleComment, path);
    if (host_.main) host_.main->setWindowTitle(qs(main));
    // "ヌボラ [name]" becomes "マウスによる作成 [name]".
    setWindowTitle(qs(kCaption + main.substr(main.find(" ["))));
}

void CreationWindow::openCommand() {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    std::array<char, PATH_MAX> buffer{};  // any path the system takes
    if (cFOpen(this, buffer.data(), static_cast<std::int32_t>(buffer.size()),
               dll::kCreationFiles) == 0)
        return;
    // The name as chosen: on this system another case is another file.
    const std::string path = chosenName(buffer);
    if (dialogs::isPictureFileName(path)) {
        importImage(path);
        return;
    }
    // Read aside: a refused or broken file leaves the picture as it was.
    const files::CreationReadResult read = files::readCreationFile(path);
    if (!read.ok()) {
        files::showFileMessages(read.messages(), this);
        return;
    }
    const files::CreationGrid grid = files::creationGrid(read.picture.width, read.picture.height);
    // The size is checked at the present pitch, which is not made smaller for a large file. The
    // question about unsaved changes comes after this check and after reading, so the user is
    // asked only when there is a picture ready to take over.
    const platform::Size need = windowSize(platform::services().screen->metrics(), grid.width,
                                           grid.height, program_.cellPitch());
    const platform::Size screen = platform::services().screen->size();
    if (need.width > screen.width || need.height > screen.height) {
        platform::messageBox(
            "このファイルは大き過ぎて画面に表示し切れません。\r"
            "オプションでもっと小さなサイズに変更してください。",
            "大き過ぎるよ!", Icon::Question, Buttons::Ok, 0, this);
        return;
    }
    if (!mayDropPicture()) return;
    takePicture(read.picture, path);
}

// The picture read becomes the window's, on the grid its size rounds up to.
void CreationWindow::takePicture(const files::CreationPicture& picture, const std::string& path) {
    const files::CreationGrid grid = files::creationGrid(picture.width, picture.height);
    const bool resized = grid.width != width_ || grid.height != height_;
    width_ = grid.width;
    height_ = grid.height;
    files::Puzzle& p = program_.puzzle();
    // The puzzle's size and comments are set before the captions are built, because the title
    // comment goes into them. The new grid size must likewise be in place before sizeToGrid().
    p.width = width_;
    p.height = height_;
    p.titleComment = picture.titleComment;
    p.solvedComment = picture.solvedComment;
    // The cells read replace those already on the canvas, including cells outside the grid. The
    // source must not hold more than the canvas's 104 x 104 cells, since copy() does not check the
    // target.
    std::copy(picture.cells.begin(), picture.cells.end(), canvas_.data());
    surface_->surface().clear(kWhite);
    sizeToGrid();
    render::centreOnScreen(*this);
    program_.setCurrentPath(path);
    showFileCaptions(path);
    program_.setCluesSaved(true);
    repaintCanvas();
    if (mini_ && mini_->isOpen()) {
        // The small window learned the grid size when it was opened, so a new size means opening
        // it again. With the same size it is enough to say that the cells have changed.
        if (resized)
            openMini();
        else
            mini_->allChanged();
    }
    updateItems();
}

void CreationWindow::importImage(const std::string& path) {
    // An empty path means the clipboard, otherwise the picture file is read. The question comes
    // first because the import works on the canvas's own cells. The grid size is passed in and is
    // not changed here.
    if (!mayDropPicture()) return;
    const dialogs::ImportOutcome outcome =
        path.empty() ? dialogs::importClipboardPicture(
                           this, width_, height_,
                           dialogs::CanvasCells(canvas_.data(), dialogs::kCanvasCells))
                     : dialogs::importPictureFile(
                           this, path, width_, height_,
                           dialogs::CanvasCells(canvas_.data(), dialogs::kCanvasCells));
    if (outcome != dialogs::ImportOutcome::Accepted) return;
    // The picture's file is no creation file: "上書き保存(&S)" asks for a name.
    if (!path.empty()) program_.setCurrentPath(path);
    // A new picture means new clues, unsaved ones.
    program_.setCluesSaved(false);
    mark();
    repaintCanvas();
    if (mini_ && mini_->isOpen()) mini_->allChanged();
}

void CreationWindow::imagePasteCommand() {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    importImage({});
}

void CreationWindow::saveCommand() {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    // The current path may be that of an imported picture, or empty. Neither has this extension,
    // so both go on to ask for a name. Saving to a known creation file does not look at the
    // marker, unlike saveAsCommand().
    if (files::upperExtension(program_.currentPath()) == "MOU")
        writeFiles(program_.currentPath());
    else
        saveAsCommand();
}

void CreationWindow::saveAsCommand() {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    if (!hasMarker(windowTitle().toStdString())) {
        platform::messageBox("更新されていません。", "更新されてないよ！", Icon::Exclamation,
                             Buttons::Ok, 0, this);
        return;
    }
    std::array<char, PATH_MAX> buffer{};  // any path the system takes
    if (cFSave(this, buffer.data(), static_cast<std::int32_t>(buffer.size()),
               dll::kCreationFiles) == 0)
        return;
    const std::string path = files::cutAfterExtension(chosenName(buffer));
    if (files::upperExtension(path) != "MOU") {
        // A refused name is nobody's file: a later completion must not write into it.
        program_.setCurrentPath({});
        files::showFileMessage(files::loadMessage(files::LoadError::Invalid), this);
        return;
    }
    writeFiles(path);
}

// The creation file, then its puzzle beside it. The captions and the marker say "saved"
// only once both are written, or the user chose to keep the puzzle file there.
void CreationWindow::writeFiles(const std::string& path) {
    files::CreationPicture picture;
    picture.width = width_;
    picture.height = height_;
    std::copy(canvas_.data(), canvas_.data() + dialogs::kCanvasCells, picture.cells.begin());
    picture.titleComment = program_.puzzle().titleComment;
    picture.solvedComment = program_.puzzle().solvedComment;

    const std::string companion = files::companionPath(path);
    // The neighbouring puzzle file is checked before anything is written. The question is put only
    // when writing would lose something in it, and any answer but Yes keeps that file and writes
    // the creation file alone.
    const files::CompanionCheck check = files::checkCompanion(companion);
    const bool keepCompanion =
        check.wouldLose() && files::showFileMessage(files::companionQuestion(companion, check),
                                                    this, Buttons::YesNo) != Answer::Yes;
    files::CreationSaveResult saved;
    {
        platform::BusyPointer busy;
        if (keepCompanion)
            saved.creation = files::writeCreationFile(path, picture);
        else
            saved = files::saveCreation(path, picture);
    }
    files::showFileMessages(saved.messages(), this);
    // If the creation file could not be written, path, caption and marker stay as they were, so
    // the picture still counts as unsaved.
    if (!saved.creation.ok()) return;
    // From here the creation file exists, so later saves go to it even when the puzzle file
    // failed. In that case the return below leaves the marker on, and closing still asks.
    program_.setCurrentPath(path);
    if (keepCompanion) {
        showFileCaptions(path);
        return;
    }
    if (!saved.ok()) return;
    // The saved puzzle is the program's now, its hall of fame empty.
    program_.setPuzzle(saved.companion->puzzle);
    // This follows setPuzzle() because the captions are built from the title comment of the
    // program's puzzle.
    showFileCaptions(path);
    program_.setCluesSaved(true);
}

// --- the generator ---

void CreationWindow::generateCommand() {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    Generation made = generatePicture(this, width_, height_);
    // The generator's boards were the engine's meanwhile.
    Set_hDC(&surface_->surface());
    if (made.canvas) {
        // The whole canvas, as a file read replaces it: nothing of the old picture stays
        // beyond the grid.
        canvas_ = *made.canvas;
        surface_->surface().clear(kWhite);
        program_.setCluesSaved(false);
        mark();
        if (mini_ && mini_->isOpen()) mini_->allChanged();
    }
    // Done even when no picture was taken, because the generator has used the engine for its own
    // boards and the canvas must be registered and drawn again.
    repaintCanvas();
}

// --- the uniqueness test ---

void CreationWindow::startTest() {
    if (program_.testRunning() || state_ != EditState::Drawing) return;
    Derived derived = deriveClues(canvas_, width_, height_);
    if (!derived.ok()) {
        // Such clues cannot be registered: nothing runs.
        platform::messageBox(longLinesText(derived), kLongLinesTitle, Icon::Exclamation,
                             Buttons::Ok, 0, this);
        return;
    }
    closeMini();
    // The flag goes up before the items are updated, so that stopping becomes possible and editing
    // does not. It also turns away presses, keys and closing, which can arrive in the middle of
    // the test because its pump handles events.
    program_.setTestRunning(true);
    testStop_ = false;
    updateItems();
    // The clues now describe the picture; the comments stay the puzzle's.
    files::Puzzle& held = program_.puzzle();
    // Derived clues come with empty comments, so the held ones are copied over before setPuzzle()
    // replaces the puzzle they are in.
    derived.puzzle.titleComment = held.titleComment;
    derived.puzzle.solvedComment = held.solvedComment;
    program_.setPuzzle(std::move(derived.puzzle));
    // Set before sizeToGrid(), which then fixes the window's size and returns without drawing, as
    // there is no test object yet. The caption is kept aside, marker included, and put back at the
    // end.
    testView_ = true;
    const QString caption = windowTitle();
    sizeToGrid();  // held at its size while the test shows
    setWindowTitle(QString::fromUtf8(kTestingCaption));

    crossFlag_ = program_.settings().cross ? -1 : 0;
    // Serves when the host supplies no counters. It lives as long as this call, so its counts are
    // then dropped.
    solve::SearchCounters fallback = solve::freshUniquenessCounters();
    solve::UniquenessHooks hooks;
    // Called by the running search. What it has drawn is painted once 30 ms have passed, but
    // events are handled on every call, so that the stop command and window repaints get through.
    hooks.pump = [this] {
        if (platform::tickMs() - lastFlush_ >= kFlushMs) {
            surface_->flush();
            lastFlush_ = platform::tickMs();
        }
        platform::pumpEvents();
    };
    hooks.stopRequested = [this] { return testStop_; };
    hooks.boardShown = [this] {
        Set_hDC(&surface_->surface());
        surface_->surface().clear(kWhite);
        NormalReDraw();
        surface_->flush();
    };
    Set_hDC(&surface_->surface());
    solve::UniquenessTest test(program_.puzzle(), program_.cellPitch(), &crossFlag_,
                               host_.counters ? *host_.counters : fallback, std::move(hooks));
    // Lets repaintCanvas() redraw the test's board when events are handled during the run. It
    // points to a local object, so it must be cleared before this function returns.
    test_ = &test;
    lastFlush_ = platform::tickMs();
    const solve::UniqueEnd end = test.run();
    surface_->flush();
    // An end that is neither of these two, such as a stopped test, brings no message.
    if (end == solve::UniqueEnd::Unique)
        platform::messageBox("ユニークな解が得られました", "問題テスト完成", Icon::Information,
                             Buttons::Ok, 0, this);
    else if (end == solve::UniqueEnd::NotValid)
        platform::messageBox("残念ながら、この問題は不成立です。", "Oh, My God!!",
                             Icon::Exclamation, Buttons::Ok, 0, this);
    // Cleared before endTest(), whose repaint must show the canvas again and no longer the test's
    // board.
    test_ = nullptr;
    endTest();
    setWindowTitle(caption);
    // Asked after the canvas is back on the surface, because the check that may follow is given
    // that surface to show its result on.
    if (end == solve::UniqueEnd::NotValid) whereOpen();
}

void CreationWindow::whereOpen() {
    if (truth_ && truth_->running()) return;
    if (platform::messageBox(kWhereOpenQuestion, "問題テスト", Icon::Question, Buttons::YesNo, 0,
                             this) != Answer::Yes)
        return;
    const files::Puzzle& p = program_.puzzle();
    const engine::BoardGeometry g{.width = width_,
                                  .height = height_,
                                  .yokoSlots = p.yokoSlots,
                                  .tateSlots = p.tateSlots,
                                  .cellPitch = program_.cellPitch(),
                                  .withClueArea = 0};
    // The check gets the grid packed, with rows width_ apart instead of 104. In a grid 20 wide,
    // column 3 of row 2 goes from canvas index 2 * 104 + 3 = 211 to 2 * 20 + 3 = 43.
    std::vector<engine::BlockState> picture(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            picture[static_cast<std::size_t>(y) * width_ + x] = canvas_.at(x, y);
    // This replaces an earlier finished check; a running one has already made the function return
    // above. The clues are those startTest() derived from the picture.
    truth_ = std::make_unique<truth::TruthCheck>(p, g, surface_, this);
    truth_->setReference(std::move(picture));
    truth_->start();
}

// The picture back: the flag cleared first, so that the reduced picture paints again.
void CreationWindow::endTest() {
    program_.setTestRunning(false);
    // Cleared before sizeToGrid(), which otherwise would fix the size again and not draw the
    // canvas.
    testView_ = false;
    sizeToGrid();  // the canvas registered and drawn again, the frame free again
    openMini();
    updateItems();
}

// --- resizing, minimising, closing ---

void CreationWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizes made by the window itself, those before the creation is open or after it has closed,
    // and those of a minimised window say nothing about the grid and are passed over.
    if (resizing_ || !program_.creationOpen() || isMinimized()) return;
    if (testView_) {
        // The test grid keeps its size: the window goes back to it.
        QTimer::singleShot(0, this, [this] {
            // The correction waits until this event has been dealt with. The test may have ended
            // by then, so the view is checked again.
            if (testView_) sizeToGrid();
        });
        return;
    }
    const platform::FrameMetrics m = platform::services().screen->metrics();
    // The grid moves in fives: from 20 columns, a frame dragged to the width of 18 gives 15, and
    // one dragged to the width of 23 gives 25.
    const GridSize now = resizedGrid(m, platform::services().screen->size(), {width_, height_},
                                     program_.cellPitch(), outerSize());
    if (now == GridSize{width_, height_}) return;
    // The grid size changes but the canvas is not cleared, so cells cut off by a smaller frame
    // come back when it is enlarged. The puzzle's size is kept in step with the window's.
    width_ = now.width;
    height_ = now.height;
    files::Puzzle& p = program_.puzzle();
    p.width = width_;
    p.height = height_;
    surface_->setSurfaceSize(width_ * program_.cellPitch() + 1, height_ * program_.cellPitch() + 1);
    surface_->setMinimumSize(0, 0);
    registerCanvas();
    repaintCanvas();
    mark();
    if (mini_ && mini_->isOpen()) openMini();
    // A size between the steps (no window manager keeps to them) comes to the grid's.
    QTimer::singleShot(0, this, [this] {
        const platform::Size want = computedSize();
        const platform::Size have = outerSize();
        // The comparison is made in outer sizes, while resize() takes the client size, hence the
        // two calculations. A test may have started since this was queued, and its view sets its
        // own size.
        if (!testView_ && want != have) {
            const int menu = menuBar_->sizeHint().height();
            resizing_ = true;
            resize(width_ * program_.cellPitch() + 1, menu + height_ * program_.cellPitch() + 1);
            resizing_ = false;
        }
    });
}

void CreationWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Before the first openMini() there is no small window to hide or show. It is hidden together
    // with this one. On return it is opened with the present grid, but not during a test, when
    // endTest() does it later.
    if (event->type() != QEvent::WindowStateChange || !mini_) return;
    if (isMinimized())
        mini_->hide();
    else if (!program_.testRunning())
        openMini();
}

void CreationWindow::closeEvent(QCloseEvent* event) {
    // The test is a local object in startTest(), further up the call stack. Closing now would
    // delete the window while that function still has work to do on it.
    if (program_.testRunning()) {
        platform::messageBox("問題テスト中は終了できません\r問題テスト停止してからにしてください",
                             "問題テスト中です", Icon::Exclamation, Buttons::Ok, 0, this);
        event->ignore();
        return;
    }
    if (hasMarker(windowTitle().toStdString()) &&
        platform::messageBox(
            "データの変更が必要ならば、保存を行ってください。\rマウスによる作成を終了します。",
            "マウスによる作成終了", Icon::Question, Buttons::OkCancel, 1, this) != Answer::Ok) {
        event->ignore();
        return;
    }
    Derived derived = deriveClues(canvas_, width_, height_);
    const bool taken = derived.ok();
    // The picture's clues become the program's puzzle and keep the comments held so far. With too
    // many runs in a line the window still closes, but the puzzle stays as it was and the host is
    // told so through the flag.
    if (taken) {
        files::Puzzle& held = program_.puzzle();
        derived.puzzle.titleComment = held.titleComment;
        derived.puzzle.solvedComment = held.solvedComment;
        program_.setPuzzle(std::move(derived.puzzle));
    } else {
        platform::messageBox(longLinesText(derived), kLongLinesTitle, Icon::Exclamation,
                             Buttons::Ok, 0, this);
    }
    // The engine lets go of this surface and gets the main one back while both still exist.
    // Clearing the creation flag afterwards tells the destructor that this has been done.
    cUnloadMouse();
    if (host_.mainSurface) Set_hDC(host_.mainSurface);
    pitch_.giveBack();
    closeMini();
    program_.setCreationOpen(false);
    program_.setTestRunning(false);
    event->accept();
    // Called last, when surface, pitch and flags are back in order, because the host may show the
    // main window and draw from within this call.
    if (host_.closed) host_.closed(taken);
}

}  // namespace kvor::create
