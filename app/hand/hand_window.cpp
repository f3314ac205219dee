#include "hand_window.h"

#include <algorithm>
#include <tuple>

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "app/cluewin/enlarged_clue_windows.h"
#include "app/common/num.h"
#include "app/files/group_file.h"
#include "app/files/puzzle_file.h"
#include "app/hand/completion.h"
#include "app/hand/fame_dialog.h"
#include "app/hand/hand_files.h"
#include "app/hand/hand_fit.h"
#include "app/hand/hint.h"
#include "app/hand/reveal.h"
#include "app/render/centred_window.h"
#include "app/render/fitting.h"
#include "app/render/frame_window.h"
#include "app/render/mini_window.h"
#include "app/sound/scene_sound.h"
#include "app/truth/truth_check.h"
#include "engine/kvordll.h"

namespace kvor::hand {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

constexpr int kStartScene = 9;   // the sound of a game starting
constexpr int kRevealScene = 0;  // the sound of a completed picture
// How long the check may search for the solution; the puzzles people play by hand take a
// small part of it.
constexpr std::uint32_t kCheckBudgetMs = 5000;

int buttonBit(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return button::kLeft;
        case Qt::RightButton:
            return button::kRight;
        case Qt::MiddleButton:
            return button::kMiddle;
        default:
            return 0;
    }
}

// A press or release names one button, but a move reports all that are held, so the bits are
// combined: left and right together give kLeft | kRight.
int buttonBits(Qt::MouseButtons held) {
    return (held & Qt::LeftButton ? button::kLeft : 0) |
           (held & Qt::RightButton ? button::kRight : 0) |
           (held & Qt::MiddleButton ? button::kMiddle : 0);
}

PlayKey playKey(int key) {
    switch (key) {
        case Qt::Key_Left:
            return PlayKey::Left;
        case Qt::Key_Up:
            return PlayKey::Up;
        case Qt::Key_Right:
            return PlayKey::Right;
        case Qt::Key_Down:
            return PlayKey::Down;
        case Qt::Key_Z:
        case Qt::Key_B:
            return PlayKey::Black;
        case Qt::Key_X:
        case Qt::Key_V:
            return PlayKey::White;
        case Qt::Key_C:
            return PlayKey::Clear;
        default:
            // Other makes keyPressEvent pass the key on to Qt instead of the marking.
            return PlayKey::Other;
    }
}

render::FitInput fitInput(const program::Program& program, int statusBarHeight) {
    return render::boardWithClues(program.puzzle(), program.cellPitch(),
                                  program.settings().optimize, statusBarHeight);
}

}  // namespace

// The board: the engine's surface, taking the pointer's events for the marking.
class HandWindow::BoardWidget : public platform::SurfaceWidget {
public:
    BoardWidget(HandWindow* window) : SurfaceWidget(window), window_(window) {
        // Without tracking, Qt sends moves only while a button is held, and the position label has
        // to follow the bare pointer too.
        setMouseTracking(true);
        setDevicePixels();  // crisp on a dense screen
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { pass(Pointer::Press, e); }
    void mouseMoveEvent(QMouseEvent* e) override { pass(Pointer::Move, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { pass(Pointer::Release, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { pass(Pointer::DoubleClick, e); }
    void leaveEvent(QEvent* e) override {
        window_->pointer(Pointer::Leave, nullptr, {});
        SurfaceWidget::leaveEvent(e);
    }
    void enterEvent(QEnterEvent* e) override {
        window_->pointer(Pointer::Enter, nullptr, pixelAt(e->position()));
        SurfaceWidget::enterEvent(e);
    }

private:
    using Pointer = ScrolledBoard::PointerEvent;
    void pass(Pointer kind, QMouseEvent* e) { window_->pointer(kind, e, pixelAt(e->position())); }

    HandWindow* window_;
};

void HandWindow::pointer(ScrolledBoard::PointerEvent kind, QMouseEvent* e, QPoint p) {
    using Pointer = ScrolledBoard::PointerEvent;
    switch (kind) {
        case Pointer::Press:
            if (revealing_) {
                hurry_ = true;
                return;
            }
            clearCheck();
            marking_.press(buttonBit(e->button()), p.x(), p.y());
            break;
        case Pointer::Move:
            if (revealing_) return;
            marking_.move(buttonBits(e->buttons()), e->modifiers() & Qt::ShiftModifier, p.x(),
                          p.y());
            break;
        case Pointer::Release:
            if (revealing_) return;
            if (marking_.release(buttonBit(e->button()))) popUpMenu(e->globalPosition().toPoint());
            break;
        // The press before it has been handled; the second press is the double click alone.
        case Pointer::DoubleClick:
            if (revealing_) {
                hurry_ = true;
            } else {
                clearCheck();
                marking_.doubleClick();
            }
            break;
        case Pointer::Leave:
            marking_.left();
            break;
        // Also when a box over the board closes: the lines and the position come back at
        // once, not at the next move.
        case Pointer::Enter:
            marking_.entered(buttonBits(QGuiApplication::mouseButtons()),
                             QGuiApplication::keyboardModifiers() & Qt::ShiftModifier, p.x(),
                             p.y());
            break;
    }
}

HandWindow* startHandPlay(program::Program& program, HandHost host) {
    program::PitchLease pitch(program);
    const render::FitInput in = fitInput(program, host.statusBarHeight);
    const bool scroll = program.settings().comforts.scrolling;
    int cell = fitHandWindow(in, host.main, scroll);
    if (cell != 0 && program.settings().comforts.largeCells)
        cell = render::growToLargePitch(in, cell);
    const bool scrolling = cell == 0 && scroll;
    if (scrolling) cell = scrollingPitch(in, host.main);
    if (cell == 0) {
        if (host.backToStart) host.backToStart();
        return nullptr;
    }
    if (host.main) host.main->hide();
    program.takeGiveUp();
    if (program.puzzle().solvedBefore &&
        !(host.confirmReplay ? host.confirmReplay() : confirmRechallenge(program.puzzle()))) {
        if (host.backToStart) host.backToStart();
        return nullptr;
    }
    pitch.set(cell);
    auto* w = new HandWindow(program, std::move(host), std::move(pitch), scrolling);
    w->show();
    return w;
}

HandWindow::HandWindow(program::Program& program, HandHost host, program::PitchLease pitch,
                       bool scrolling)
    : program_(program),
      pitch_(std::move(pitch)),
      host_(std::move(host)),
      marking_(board_),
      scrolling_(scrolling) {
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    if (host_.main) {
        setWindowTitle(host_.main->windowTitle());
        setWindowIcon(host_.main->windowIcon());
    }

    files::Puzzle& p = program_.puzzle();
    takePuzzleBoard();
    crossFlag_ = program_.settings().cross ? -1 : 0;
    board_.crossFlag = &crossFlag_;

    cHandLoad(&surface_->surface());
    SelObj(program_.settings().colours[settings::kBlackPart].rgb(),
           program_.settings().colours[settings::kWhitePart].rgb(), program_.cellPitch());
    setUp();
    const bool group = program_.group().has_value();
    for (HandItem i : {HandItem::Next, HandItem::Previous, HandItem::GroupLine})
        item(i)->setVisible(group);
    updateGroupItems();
    marking_.onCellChanged = [this](engine::CellPos c, engine::BlockState v) {
        emit cellChanged(c.x, c.y, v);
    };
    connect(this, &HandWindow::cellChanged, this,
            [this](int x, int y, int) { autoTickCell(x, y); });
    connect(this, &HandWindow::boardChanged, this, [this] {
        if (program_.settings().comforts.autoTicks) applyAutoTicks();
    });
    marking_.onLabel = [this](const std::string& text) {
        // A hint's explanation stays while its box is up, whatever the pointer does.
        if (!explaining_) label1_->setText(QString::fromStdString(text));
    };

    if (program_.settings().mini) openMini();
    if (program_.settings().kakudai) openClueWindows();
    settingsNotice_ = program_.listenToSettings(
        [this](const settings::Settings& before) { settingsChanged(before); });

    sound::playScene(program_.settings().sounds, kStartScene);
    clock_.start(static_cast<std::uint32_t>(std::max<std::int32_t>(p.elapsedMs, 0)),
                 [this] { second(); });
    lblTime_->setText(QString::fromStdString(clock_.label()));
}

HandWindow::~HandWindow() {
    // closeEvent has normally done both already, so stopping and releasing must bear a second
    // call. Here they cover a window destroyed without being closed, whose tick would still refer
    // to it.
    clock_.stop();
    board_.release();
}

// --- building ---

void HandWindow::buildUi() {
    const render::WindowFrame frame = render::frameWindow(
        *this, "Hand",
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
        true);
    setFocusPolicy(Qt::StrongFocus);
    QVBoxLayout* layout = frame.layout;
    menuBar_ = frame.menuBar;
    menu_ = menuBar_->addMenu(QStringLiteral("ﾒﾆｭｰ"));
    menu_->setObjectName(QStringLiteral("mnuMenu"));
    auto add = [this](HandItem i, const char* name, const char* text, QKeySequence key = {}) {
        QAction* a = menu_->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        // What is not part of the program yet is there, disabled.
        a->setEnabled(false);
        // Every command is the next action, which takes a check's tint away first.
        connect(a, &QAction::triggered, this, &HandWindow::clearCheck);
        items_[static_cast<int>(i)] = a;
        return a;
    };
    add(HandItem::New, "mnuNew", "新規(&N)", QKeySequence(Qt::CTRL | Qt::Key_N));
    add(HandItem::Hint, "mnuHint", "ヒント(&H)", QKeySequence(Qt::CTRL | Qt::Key_H));
    add(HandItem::GiveUp, "mnuGiveUp", "ギブアップ(&G)", QKeySequence(Qt::CTRL | Qt::Key_G));
    add(HandItem::Comment, "mnuCom", "ｺﾒﾝﾄ表示(&C)...");
    add(HandItem::Fame, "mnuRekidai", "歴代スター(&Q)...");
    menu_->addSeparator();
    add(HandItem::Next, "mnuNext", "次の問題(&7)", QKeySequence(Qt::Key_F7));
    add(HandItem::Previous, "mnuPrev", "前の問題(&6)", QKeySequence(Qt::Key_F6));
    items_[static_cast<int>(HandItem::GroupLine)] = menu_->addSeparator();
    add(HandItem::Load, "mnuLoad", "読み込み(&L)");
    add(HandItem::Save, "mnuSave", "書き込み(&O)");
    menu_->addSeparator();
    add(HandItem::Store, "mnuStore", "ストア(&S)", QKeySequence(Qt::CTRL | Qt::Key_S));
    add(HandItem::Restore, "mnuRestore", "リストア(&R)", QKeySequence(Qt::CTRL | Qt::Key_R));
    add(HandItem::TakeBack, "mnuUndo", "アンドゥ(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z));
    menu_->addSeparator();
    add(HandItem::Larger, "mnuBig", "サイズ大きく(&B)", QKeySequence(Qt::CTRL | Qt::Key_B));
    add(HandItem::Smaller, "mnuSmall", "サイズ小さく(&L)", QKeySequence(Qt::CTRL | Qt::Key_L));
    menu_->addSeparator();
    add(HandItem::Print, "mnuPrint", "印刷(&P)...", QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_->addSeparator();
    add(HandItem::Back, "mnuBack", "戻る(&X)");
    // The comforts' command comes after every classic item, so that none of them moves.
    items_[static_cast<int>(HandItem::CheckLine)] = menu_->addSeparator();
    add(HandItem::Check, "mnuCheck", "間違いチェック(&E)", QKeySequence(Qt::CTRL | Qt::Key_E));
    for (HandItem i : {HandItem::Check, HandItem::CheckLine})
        item(i)->setVisible(program_.settings().comforts.check);
    item(HandItem::Check)->setEnabled(true);
    connect(item(HandItem::Check), &QAction::triggered, this, &HandWindow::checkCommand);
    for (HandItem i : {HandItem::New, HandItem::Fame, HandItem::Load, HandItem::Save,
                       HandItem::Larger, HandItem::Smaller, HandItem::Back})
        item(i)->setEnabled(true);
    connect(item(HandItem::Save), &QAction::triggered, this, &HandWindow::saveCommand);
    connect(item(HandItem::Load), &QAction::triggered, this, &HandWindow::loadCommand);
    connect(item(HandItem::Next), &QAction::triggered, this, &HandWindow::nextPuzzle);
    connect(item(HandItem::Previous), &QAction::triggered, this, &HandWindow::previousPuzzle);
    connect(menu_, &QMenu::aboutToShow, this, &HandWindow::updateGroupItems);
    for (HandItem i : {HandItem::Hint, HandItem::GiveUp}) item(i)->setEnabled(true);
    connect(item(HandItem::Hint), &QAction::triggered, this, &HandWindow::hint);
    connect(item(HandItem::GiveUp), &QAction::triggered, this, &HandWindow::giveUp);
    connect(item(HandItem::Fame), &QAction::triggered, this,
            [this] { hallOfFameCommand(program_.puzzle(), program_.currentPath(), this); });
    connect(item(HandItem::New), &QAction::triggered, this, &HandWindow::newGame);
    connect(item(HandItem::Larger), &QAction::triggered, this, &HandWindow::larger);
    connect(item(HandItem::Smaller), &QAction::triggered, this, &HandWindow::smaller);
    connect(item(HandItem::Back), &QAction::triggered, this, &HandWindow::back);
    item(HandItem::Print)->setEnabled(static_cast<bool>(host_.print));
    connect(item(HandItem::Print), &QAction::triggered, this, [this] {
        host_.print(print::PrintPuzzle{program_.puzzle(), board_.blockGrid}, this);
    });
    // The single steps through the move history, on the menu bar itself.
    for (auto [i, name, text] : {std::tuple{HandItem::StepBack, "mnuUnDo", "<"},
                                 std::tuple{HandItem::StepAhead, "mnuToTo", ">"}}) {
        QAction* a = menuBar_->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, &HandWindow::clearCheck);
        items_[static_cast<int>(i)] = a;
    }
    buildStoreItems();

    surface_ = new BoardWidget(this);
    surface_->setObjectName(QStringLiteral("board"));

    const render::StatusBar status = render::statusBar(*this);
    picture1_ = status.bar;
    picture1_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblTime_ = status.time;
    label1_ = render::statusLabel(status, "Label1");

    layout->addWidget(surface_);
    layout->addWidget(picture1_);
}

void HandWindow::layOutStatusBar() {
    const platform::FrameMetrics m = platform::services().screen->metrics();
    const QFontMetrics fm(lblTime_->font());
    // As high as the starting window's time label.
    const int labelHeight = fm.height() + 2 * m.edgeHeight - 1;
    const int timeWidth = fm.horizontalAdvance(QStringLiteral(" 9999'59")) + 2 * m.edgeWidth;
    lblTime_->setGeometry(m.edgeWidth, m.edgeHeight, timeWidth, labelHeight);
    const files::Puzzle& p = program_.puzzle();
    const QString widest = QString::fromStdString(num(p.width) + " -" + num(p.height) + " ");
    label1_->setGeometry(m.edgeWidth + timeWidth + m.edgeWidth, m.edgeHeight,
                         fm.horizontalAdvance(widest) + 2 * m.edgeWidth, labelHeight);
    const int height =
        host_.statusBarHeight > 0 ? host_.statusBarHeight : labelHeight + 4 * m.edgeHeight;
    picture1_->setFixedHeight(height);
}

// --- set-up and drawing ---

void HandWindow::setUp() {
    const bool steps = program_.puzzle().width != 5;
    item(HandItem::StepBack)->setVisible(steps);
    item(HandItem::StepAhead)->setVisible(steps);
    Set_hDC(&surface_->surface());
    SetBitmap(program_.cellPitch());
    layOutStatusBar();
    clearCheck();
    if (program_.settings().comforts.autoTicks)
        autoTicks_.recompute(program_.puzzle(), board_.blockGrid);
    registerBoard();
    // The move history starts empty with every set-up.
    HandInit();
    marking_.reset();
    item(HandItem::Restore)->setEnabled(false);
    item(HandItem::TakeBack)->setEnabled(false);
    clearStore();
    resizeToPitch();
}

void HandWindow::registerBoard() {
    board_.setCellPitch(program_.cellPitch());
    board_.registerWithEngine();
    // The player's grid is also the saved grid the engine may draw from.
    const engine::BoardGeometry& g = board_.geometry();
    InitTable(g.width, g.height, g.yokoSlots, g.tateSlots, g.cellPitch, board_.blockGrid.data(),
              g.withClueArea, board_.blockGrid.data());
    // The tick tables registered anew have forgotten the automatic ticks.
    if (program_.settings().comforts.autoTicks &&
        autoTicks_.rows().size() == static_cast<std::size_t>(g.height) &&
        autoTicks_.columns().size() == static_cast<std::size_t>(g.width))
        SetAutoTicks(autoTicks_.rows().data(), autoTicks_.columns().data());
}

void HandWindow::resizeToPitch() {
    clearCheck();
    const engine::BoardGeometry& g = board_.geometry();
    const engine::SurfaceSize s = g.surfaceSize();
    surface_->setSurfaceSize(s.width, s.height);
    if (scrolling_) {
        if (!scrolled_) {
            scrolled_ = new ScrolledBoard(
                *surface_,
                [this](ScrolledBoard::PointerEvent kind, QMouseEvent* e, QPoint p) {
                    pointer(kind, e, p);
                },
                this);
            auto* box = static_cast<QBoxLayout*>(layout());
            box->insertWidget(box->indexOf(surface_) + 1, scrolled_);
        }
        // As much of the board as the screen has room for beside the clues.
        const platform::Size screen = platform::services().screen->size();
        const platform::FrameMetrics m = platform::services().screen->metrics();
        const QSize room(screen.width - 2 * m.dialogFrameWidth,
                         screen.height - m.captionHeight - m.menuHeight - 2 * m.dialogFrameHeight -
                             picture1_->height());
        surface_->hide();
        scrolled_->lay(QSize(g.clueColumns() * g.cellPitch, g.clueRows() * g.cellPitch), room,
                       g.cellPitch);
        scrolled_->show();
    } else if (scrolled_) {
        scrolled_->hide();
        surface_->show();
    }
    repaintBoard();
    centre();
}

void HandWindow::repaintBoard() {
    // Chosen again for each full drawing, as the engine draws on the surface it was given last.
    Set_hDC(&surface_->surface());
    platform::BusyPointer busy;
    surface_->surface().clear(kWhite);
    cPutNumber3(board_.yokoCheck.data(), board_.tateCheck.data());
    // Told last, since the clearing has also wiped whatever the marking had drawn over the board.
    marking_.repainted();
}

void HandWindow::settingsChanged(const settings::Settings& before) {
    const settings::Settings& now = program_.settings();
    crossFlag_ = now.cross ? -1 : 0;
    Set_hDC(&surface_->surface());
    SelObj(now.colours[settings::kBlackPart].rgb(), now.colours[settings::kWhitePart].rgb(),
           program_.cellPitch());
    const bool largeToggled = now.comforts.largeCells != before.comforts.largeCells;
    if (now.cellPitch != before.cellPitch || largeToggled) {
        // Fitted to the screen from the new size the program put in use; where nothing fits
        // the window keeps the size it has. The large cells turned on or off fit from the
        // size of the settings again.
        render::FitInput in = fitInput(program_, picture1_->height());
        if (largeToggled) in.cell = now.cellPitch;
        const int cell =
            scrolling_ ? scrollingPitch(in, this) : withLargeCells(in, fitHandWindow(in, this));
        pitch_.set(cell != 0 ? cell : board_.geometry().cellPitch);
        SetBitmap(program_.cellPitch());
        registerBoard();
        resizeToPitch();
    } else {
        repaintBoard();
    }
    if (now.comforts.autoTicks != before.comforts.autoTicks) {
        if (now.comforts.autoTicks) {
            applyAutoTicks();
        } else {
            SetAutoTicks(nullptr, nullptr);
            repaintBoard();
        }
    }
    for (HandItem i : {HandItem::Check, HandItem::CheckLine})
        item(i)->setVisible(now.comforts.check);
    if (!now.comforts.check) clearCheck();
    // Back from an icon with the comfort turned off meanwhile: the clock goes on.
    if (!now.comforts.pauseMinimized && clock_.paused()) clock_.resume();
    if (now.mini && !mini_) {
        openMini();
    } else if (!now.mini && mini_) {
        delete mini_;
        mini_ = nullptr;
    }
    if (now.kakudai && !clues_) {
        openClueWindows();
    } else if (!now.kakudai && clues_) {
        marking_.setClueWindowsShown(false);
        clues_.reset();  // stores where they were, as at the end of play
    }
}

void HandWindow::centre() { render::centreOnScreen(*this); }

void HandWindow::popUpMenu(const QPoint& global) { menu_->popup(global); }

// The reduced picture shows the player's grid and follows every change of it.
void HandWindow::openMini() {
    mini_ = new render::MiniWindow(this);
    const engine::BoardGeometry& g = board_.geometry();
    // The view points into the board's grid and copies its sizes, so it holds for the present
    // puzzle only; the lambda below keeps it for reopening after a minimize.
    const render::GridView grid{g.width, g.height, board_.blockGrid.data(), g.width};
    // The value is not passed on, so the grid must already hold it when the signal is sent.
    connect(this, &HandWindow::cellChanged, mini_,
            [m = mini_](int x, int y, int) { m->cellChanged(x, y); });
    connect(this, &HandWindow::boardChanged, mini_, &render::MiniWindow::allChanged);
    connect(this, &HandWindow::minimizedChanged, mini_, [m = mini_, grid](bool minimized) {
        if (minimized)
            m->hide();
        else
            m->open(grid);
    });
    mini_->open(grid);
}

// The row's and the column's clues, large, beside the board: the marking draws them as
// the pointer moves over it, once the tick tables are registered.
void HandWindow::openClueWindows() {
    clues_ = std::make_unique<cluewin::EnlargedClueWindows>(program_, this);
    clues_->open();
    marking_.setClueWindowsShown(true);
    // The minimized state arrives as the hidden state, so the clue windows vanish and return with
    // this one.
    connect(this, &HandWindow::minimizedChanged, clues_.get(),
            &cluewin::EnlargedClueWindows::setHidden);
}

// --- the clock and the completion ---

void HandWindow::second() {
    lblTime_->setText(QString::fromStdString(clock_.label()));
    if (onSecond_) onSecond_();
    if (!finished() && isComplete(program_.puzzle(), board_.blockGrid)) complete();
}

void HandWindow::complete() {
    for (HandItem i : {HandItem::StepBack, HandItem::StepAhead, HandItem::Hint, HandItem::Check})
        item(i)->setEnabled(false);
    // Stopped first, so that no later tick starts a second completion.
    clock_.stop();
    marking_.setFinished(true);
    const std::uint32_t e = clock_.elapsedMs();
    CompletionHooks hooks;
    hooks.reveal = [this, e] {
        lblTime_->setText(QString::fromStdString(hand::timeLabel(e)));
        platform::pumpEvents();
        reveal();
    };
    hooks.showHallOfFame = [this] {
        hallOfFameCommand(program_.puzzle(), program_.currentPath(), this);
    };
    completePlay(program_.puzzle(), play_, program_.currentPath(), program_.blackTotal(), e, hooks,
                 this);
    for (HandItem i : {HandItem::Save, HandItem::Load, HandItem::New, HandItem::TakeBack,
                       HandItem::Store, HandItem::Restore})
        item(i)->setEnabled(false);
}

// The effects run on the hand board with the play colours. Their pauses serve the events
// (the window repaints, a click or key hurries them on) and sleep otherwise.
void HandWindow::reveal() {
    platform::BusyPointer busy;
    sound::playScene(program_.settings().sounds, kRevealScene);
    const settings::Settings& now = program_.settings();
    const engine::BoardGeometry& g = board_.geometry();
    registerBoard();
    Set_hDC(&surface_->surface());
    SelObj(now.colours[settings::kBlackPart].rgb(), now.colours[settings::kWhitePart].rgb(),
           program_.cellPitch());
    revealing_ = true;
    hurry_ = false;
    menuBar_->setEnabled(false);
    SetRevealPace(&HandWindow::revealPace, this);
    for (Effect effect : chooseReveal(g.width, g.height, programRandom))
        runEffect(effect, now.colours[settings::kBlackPart].rgb(),
                  now.colours[settings::kWhitePart].rgb());
    SetRevealPace(nullptr, nullptr);
    menuBar_->setEnabled(true);
    revealing_ = false;
    flushBoard();
}

void HandWindow::revealPace(void* window, std::uint32_t dueTick) {
    auto* w = static_cast<HandWindow*>(window);
    if (w->hurry_) return;
    w->flushBoard();
    platform::services().pump->pumpUntil(dueTick, [w] { return w->hurry_; });
}

bool HandWindow::writeOwnPlayState() {
    const HandBoard b{board_.blockGrid, board_.yokoCheck, board_.tateCheck};
    return writePlayState(program_.currentPath(), program_.puzzle(), play_, clock_.elapsedMs(), b,
                          this);
}

// --- files and groups ---

// The board of the program's puzzle, with the game its file carried (the copy read is used
// once).
void HandWindow::takePuzzleBoard() {
    files::Puzzle& p = program_.puzzle();
    board_.reshape({.width = p.width,
                    .height = p.height,
                    .yokoSlots = p.yokoSlots,
                    .tateSlots = p.tateSlots,
                    .cellPitch = program_.cellPitch(),
                    // Play needs the clues whatever "Number" says: registered as drawn, the
                    // engine's own cell fills land in the cells the board shows.
                    .withClueArea = 1,
                    .checkTables = true});
    board_.setClues(p.yokoYouso, p.tateYouso);
    if (p.boardLoaded && p.handGrid.size() == board_.blockGrid.size() &&
        p.yokoCheck.size() == board_.yokoCheck.size() &&
        p.tateCheck.size() == board_.tateCheck.size()) {
        board_.blockGrid = p.handGrid;
        board_.yokoCheck = p.yokoCheck;
        board_.tateCheck = p.tateCheck;
    }
    p.boardLoaded = false;
}

void HandWindow::saveCommand() {
    if (confirmSave(program_.currentPath(), this)) writeOwnPlayState();
}

void HandWindow::loadCommand() {
    if (confirmLoad(program_.currentPath(), this)) readPuzzle(program_.currentPath());
}

void HandWindow::nextPuzzle() { moveInGroup(1); }
void HandWindow::previousPuzzle() { moveInGroup(-1); }

// The number moves only once the member has been read, so a member that is missing or
// unreadable leaves the group, the puzzle and the game where they were.
void HandWindow::moveInGroup(int step) {
    if (!program_.group()) return;
    const std::int64_t to = std::int64_t{program_.group()->currentNumber} + step;
    if (to < 1 || to > program_.group()->highestNumber) return;
    if (!finished()) {
        const Answer a = askSaveBeforeMove(this);
        if (a == Answer::Cancel) return;
        // A game that could not be kept is not left behind.
        if (a == Answer::Yes && !writeOwnPlayState()) return;
    }
    if (!readPuzzle(files::memberPath(*program_.group(), to))) return;
    program_.setGroupNumber(static_cast<std::int32_t>(to));
    updateGroupItems();
    if (program_.puzzle().fameNames[0] != files::kEmptyFameName)
        hallOfFameCommand(program_.puzzle(), program_.currentPath(), this);
    sound::playScene(program_.settings().sounds, kStartScene);
}

void HandWindow::updateGroupItems() {
    const auto& g = program_.group();
    item(HandItem::Next)->setEnabled(g && g->currentNumber < g->highestNumber);
    item(HandItem::Previous)->setEnabled(g && g->currentNumber > 1);
}

bool HandWindow::readPuzzle(const std::string& path) {
    // Only the own format carries a game; the loading routine reads it with all its checks.
    files::LoadResult r;
    if (fromOwnFile(path)) {
        r = files::readPuzzleFile(path);
    } else {
        r.error = files::LoadError::Invalid;
        r.path = path;
    }
    if (!r.ok()) {
        platform::messageBox(readFailureBox(r, this));
        return false;
    }
    const render::FitInput in = render::boardWithClues(
        r.puzzle, pitch_.before(), program_.settings().optimize, picture1_->height());
    int cell = withLargeCells(in, fitReadPuzzle(in, this));
    const bool scrolling = cell == 0 && program_.settings().comforts.scrolling;
    if (scrolling) cell = scrollingPitch(in, this);
    if (cell == 0) {
        // The puzzle played is still the window's: it closes on it, writing the group file
        // with its number, and the program ends.
        platform::messageBox(noRoomBox(this));
        noRoom_ = true;
        close();
        return false;
    }
    program_.setPuzzle(std::move(r.puzzle));
    program_.setCurrentPath(path);
    pitch_.set(cell);
    scrolling_ = scrolling;
    anotherPuzzle();
    return true;
}

// Another puzzle is in the window now: everything of the one before goes (board, ticks,
// settled flags, the move history, the reduced picture's and the clue windows' sizes), and
// play starts on the new one where its file left it, the clock going on from its time.
void HandWindow::anotherPuzzle() {
    clock_.stop();
    play_ = {};
    solutions_.reset();
    marking_.setFinished(false);
    program_.setBlackTotal(program_.puzzle().rowSum());
    takePuzzleBoard();
    setUp();
    // setUp has emptied the move history and the stored and backup states.
    emit puzzleReplaced();
    setWindowTitle(QString::fromStdString(
        files::windowCaption(program_.puzzle().titleComment, program_.currentPath())));
    if (mini_) {
        delete mini_;
        mini_ = nullptr;
        openMini();
    }
    if (clues_) {
        clues_->close();
        clues_->open();
    }
    for (HandItem i : {HandItem::Hint, HandItem::StepBack, HandItem::StepAhead, HandItem::Save,
                       HandItem::Load, HandItem::New, HandItem::Store, HandItem::Check})
        item(i)->setEnabled(true);
    for (HandItem i : {HandItem::TakeBack, HandItem::Restore}) item(i)->setEnabled(false);
    updateGroupItems();
    clock_.start(static_cast<std::uint32_t>(std::max<std::int32_t>(program_.puzzle().elapsedMs, 0)),
                 [this] { second(); });
    lblTime_->setText(QString::fromStdString(clock_.label()));
}

// --- commands ---

void HandWindow::newGame() {
    if (platform::messageBox("データをクリアします。", "データクリア", Icon::Exclamation,
                             Buttons::OkCancel, 0, this) != Answer::Ok)
        return;
    std::fill(board_.blockGrid.begin(), board_.blockGrid.end(), engine::Undecided);
    std::fill(board_.yokoCheck.begin(), board_.yokoCheck.end(), 0);
    std::fill(board_.tateCheck.begin(), board_.tateCheck.end(), 0);
    repaintBoard();
    emit boardChanged();
    // The move history starts empty again.
    HandInit();
    program_.puzzle().hintUsed = false;
    clock_.restart();
    lblTime_->setText(QString::fromStdString(clock_.label()));
    sound::playScene(program_.settings().sounds, kStartScene);
}

void HandWindow::smaller() {
    if (isMinimized()) return;
    if (const int large = render::smallerLargePitch(program_.cellPitch())) {
        // A large pitch steps down through the large ones (40, 32, 24) to 20.
        pitch_.set(large);
        SetBitmap(program_.cellPitch());
        registerBoard();
        resizeToPitch();
        return;
    }
    if (program_.cellPitch() <= render::kSmallestCluePitch) {
        platform::messageBox("これ以上小さくできません", "ゴメンね", Icon::Exclamation, Buttons::Ok,
                             0, this);
        return;
    }
    pitch_.set(smallerCell(program_.cellPitch(), program_.settings().optimize));
    SetBitmap(program_.cellPitch());
    render::warnIfHardToRead(program_.cellPitch(), this);
    registerBoard();
    resizeToPitch();
}

void HandWindow::larger() {
    if (isMinimized()) return;
    auto refuse = [this] {
        platform::messageBox("これ以上大きくできません", "ゴメンね", Icon::Exclamation, Buttons::Ok,
                             0, this);
    };
    int cell = 0;
    if (program_.cellPitch() >= render::kLargestPitch) {
        cell = program_.settings().comforts.largeCells
                   ? render::largerLargePitch(program_.cellPitch())
                   : 0;
        if (cell == 0) {
            refuse();
            return;
        }
    } else {
        cell = largerCell(program_.cellPitch(), program_.settings().optimize);
    }
    // A scrolled board has no screen to fit.
    if (!scrolling_ && !render::fits(fitInput(program_, picture1_->height()), cell)) {
        refuse();
        return;
    }
    pitch_.set(cell);
    SetBitmap(program_.cellPitch());
    render::warnIfHardToRead(program_.cellPitch(), this);
    registerBoard();
    resizeToPitch();
}

void HandWindow::back() { close(); }

void HandWindow::hint() {
    // While a cell is named, the status bar names the line and the technique that decided
    // it, in the position label widened for it, given back afterwards with the position the
    // pointer is at then.
    const QRect place = label1_->geometry();
    HintHooks hooks;
    hooks.registerBoard = [this] { registerBoard(); };
    hooks.explain = [this, place](const std::string& text) {
        explaining_ = !text.empty();
        if (text.empty()) {
            label1_->setGeometry(place);
            label1_->setText(QString::fromStdString(marking_.label()));
            return;
        }
        const QString t = QString::fromStdString(text);
        const int edge = platform::services().screen->metrics().edgeWidth;
        const int room = picture1_->width() - place.x() - edge;
        const int wanted = label1_->fontMetrics().horizontalAdvance(t) + 4 * edge;
        label1_->setGeometry(place.x(), place.y(), std::max(place.width(), std::min(wanted, room)),
                             place.height());
        label1_->setText(t);
    };
    hintCommand(board_, program_.puzzle().hintUsed, hooks, this);
}

// The request reaches the program once the window has closed, so that the computer run it
// starts never opens inside this window's closing questions.
void HandWindow::giveUp() {
    givingUp_ = true;
    // close() gives false when the player cancels in closeEvent. The flag is then withdrawn, or a
    // later Back would pass for a give-up.
    if (!close()) givingUp_ = false;
}

// --- the single steps, store and restore, the comment ---

void HandWindow::buildStoreItems() {
    for (HandItem i : {HandItem::StepBack, HandItem::StepAhead, HandItem::Store, HandItem::Comment})
        item(i)->setEnabled(true);
    connect(item(HandItem::StepBack), &QAction::triggered, this, &HandWindow::stepBack);
    connect(item(HandItem::StepAhead), &QAction::triggered, this, &HandWindow::stepAhead);
    connect(item(HandItem::Store), &QAction::triggered, this, &HandWindow::store);
    connect(item(HandItem::Restore), &QAction::triggered, this, &HandWindow::restore);
    connect(item(HandItem::TakeBack), &QAction::triggered, this, &HandWindow::takeBack);
    connect(item(HandItem::Comment), &QAction::triggered, this, &HandWindow::showComment);
}

// The store items wait while the title flashes, so a store is never taken twice over it.
void HandWindow::updateStoreItems() {
    // A finished game or a running flash disables all three items, whatever the store holds.
    const bool playing = !finished() && !flash_.running();
    item(HandItem::Store)->setEnabled(playing);
    item(HandItem::Restore)->setEnabled(playing && store_.canRestore());
    item(HandItem::TakeBack)->setEnabled(playing && store_.canTakeBack());
}

PlayArrays HandWindow::playArrays() {
    // These refer to the board's own arrays: restore and takeBack change the board through them,
    // which is why a repaint follows.
    return {board_.blockGrid, board_.yokoCheck, board_.tateCheck};
}

void HandWindow::clearStore() {
    // Stopped first, as updateStoreItems would otherwise find the flash running and leave Store
    // disabled.
    flash_.stop();
    store_.clear(playArrays());
    updateStoreItems();
}

void HandWindow::stepBack() {
    // A step that changes no cell gives nothing back, and then no signal goes out.
    if (const auto c = stepHistory(HistoryStep::Back, board_.blockGrid, board_.width(), this))
        emit cellChanged(c->cell.x, c->cell.y, c->value);
}

void HandWindow::stepAhead() {
    if (const auto c = stepHistory(HistoryStep::Ahead, board_.blockGrid, board_.width(), this))
        emit cellChanged(c->cell.x, c->cell.y, c->value);
}

// The state is taken at once; the flash that follows only shows it was.
void HandWindow::store() {
    if (finished() || flash_.running()) return;
    store_.store(playArrays(), program_.settings().sounds);
    // The items are updated twice: just below, to disable them while the title flashes, and from
    // this callback when it ends.
    flash_.start(this, [this] { updateStoreItems(); });
    updateStoreItems();
}

void HandWindow::restore() {
    if (finished() || flash_.running()) return;
    // False means the board was not changed, so there is nothing to repaint.
    if (!store_.restore(playArrays(), program_.settings().sounds)) return;
    repaintBoard();
    emit boardChanged();
    updateStoreItems();
}

void HandWindow::takeBack() {
    if (finished() || flash_.running()) return;
    // Restore is the result after which the board has to be drawn again. The items are updated for
    // the others too, since what can be taken back may have changed.
    if (store_.takeBack(playArrays(), program_.settings().sounds, this) == TakenBack::Restore) {
        repaintBoard();
        emit boardChanged();
    }
    updateStoreItems();
}

void HandWindow::showComment() {
    const std::string& comment = program_.puzzle().titleComment;
    if (comment.empty())
        platform::messageBox("コメントは登録されていません", "コメント未登録", Icon::Exclamation,
                             Buttons::Ok, 0, this);
    else
        platform::messageBox(comment, "コメント", Icon::Information, Buttons::Ok, 0, this);
}

// --- the comforts ---

void HandWindow::applyAutoTicks() {
    autoTicks_.recompute(program_.puzzle(), board_.blockGrid);
    if (board_.registered()) SetAutoTicks(autoTicks_.rows().data(), autoTicks_.columns().data());
    repaintBoard();
}

void HandWindow::autoTickCell(int column, int row) {
    if (!program_.settings().comforts.autoTicks || !board_.registered()) return;
    const AutoTicks::Changed changed =
        autoTicks_.update(program_.puzzle(), board_.blockGrid, column, row);
    if (!changed.row && !changed.column) return;
    Set_hDC(&surface_->surface());
    // The line's clues drawn again take its highlight away: the pointer's line gets it back.
    const std::optional<engine::CellPos> cursor = marking_.cursorCell();
    if (changed.row) {
        mmPut(-1, row);
        if (cursor && cursor->y - board_.tateSlots() == row) mmGreenOneSide(row, 1);
    }
    if (changed.column) {
        mmPut(column, -1);
        if (cursor && cursor->x - board_.yokoSlots() == column) mmGreenOneSide(column, 0);
    }
}

void HandWindow::checkCommand() {
    if (finished() || !program_.settings().comforts.check) return;
    if (!solutions_) {
        platform::BusyPointer busy;
        solutions_ = solutionsOf(program_.puzzle(), {.ms = kCheckBudgetMs});
    }
    if (solutions_->first.empty()) {
        platform::messageBox("この問題の解が求められないため、チェックできません", "間違いチェック",
                             Icon::Exclamation, Buttons::Ok, 0, this);
        return;
    }
    // What the check tells counts as a hint: no hall of fame for this game.
    program_.puzzle().hintUsed = true;
    std::vector<engine::CellPos> wrong = wrongCells(board_.blockGrid, board_.width(), *solutions_);
    if (wrong.empty()) {
        platform::messageBox("間違いはありません", "間違いチェック", Icon::Information, Buttons::Ok,
                             0, this);
        return;
    }
    auto* overlay = new truth::DifferenceOverlay(scrolling_ ? scrolled_->boardPane() : surface_,
                                                 board_.geometry(), std::move(wrong));
    overlay->setObjectName(QStringLiteral("checkOverlay"));
    if (scrolling_) scrolled_->setOverlay(overlay);
    overlay->show();
    checkOverlay_ = overlay;
}

void HandWindow::clearCheck() {
    if (scrolled_) scrolled_->setOverlay(nullptr);
    delete checkOverlay_;
    checkOverlay_ = nullptr;
}

void HandWindow::flushBoard() {
    if (scrolling_)
        scrolled_->flush();
    else
        surface_->flush();
}

int HandWindow::withLargeCells(const render::FitInput& in, int cell) const {
    return cell != 0 && program_.settings().comforts.largeCells ? render::growToLargePitch(in, cell)
                                                                : cell;
}

// --- events ---

void HandWindow::keyPressEvent(QKeyEvent* event) {
    if (revealing_) {
        hurry_ = true;
        return;
    }
    // With Ctrl or Alt a key is a menu's, even when its item is disabled.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const PlayKey k = command ? PlayKey::Other : playKey(event->key());
    if (k != PlayKey::Other) clearCheck();
    if (k == PlayKey::Other) {
        QWidget::keyPressEvent(event);
        return;
    }
    const std::optional<Pixel> to = marking_.key(k, event->modifiers() & Qt::ShiftModifier);
    if (to) {
        const QPoint global = scrolling_ ? scrolled_->showAndMapToGlobal(QPoint(to->x, to->y))
                                         : surface_->mapToGlobal(QPoint(to->x, to->y));
        platform::services().pointer->setPosition({global.x(), global.y()});
    }
}

void HandWindow::keyReleaseEvent(QKeyEvent* event) {
    marking_.keyReleased();
    QWidget::keyReleaseEvent(event);
}

void HandWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // The comfort's pause: no time counts while the window is an icon.
        if (isMinimized() && program_.settings().comforts.pauseMinimized && !finished())
            clock_.pause();
        else if (!isMinimized() && clock_.paused())
            clock_.resume();
        emit minimizedChanged(isMinimized());
    }
    QWidget::changeEvent(event);
}

void HandWindow::closeEvent(QCloseEvent* event) {
    if (revealing_) {
        event->ignore();
        return;
    }
    const bool givingUp = givingUp_ || program_.giveUpRequested();
    if (!givingUp && !noRoom_ &&
        platform::messageBox("初期メニューに戻ります", "初期メニュー", Icon::Exclamation,
                             Buttons::OkCancel, 0, this) != Answer::Ok) {
        event->ignore();
        return;
    }
    if (!noRoom_ && !finished() && fromOwnFile(program_.currentPath())) {
        const Answer a = platform::messageBox("現在のデータを保存します", "保存確認",
                                              Icon::Exclamation, Buttons::YesNoCancel, 0, this);
        if (a == Answer::Cancel) {
            program_.takeGiveUp();
            event->ignore();
            return;
        }
        if (a == Answer::Yes) {
            if (host_.savePlayState)
                host_.savePlayState();
            else
                writeOwnPlayState();
        }
    }
    clock_.stop();
    cUnloadHand();
    Set_hDC(host_.mainSurface);
    // The group resumes at this member next time.
    if (program_.group()) writeGroupFile(*program_.group(), this);
    // A large cell's sheet is not left selected for the windows that draw next.
    const bool large = program_.cellPitch() > render::kLargestPitch;
    pitch_.giveBack();
    if (large) SetBitmap(program_.cellPitch());
    settingsNotice_.stop();
    if (mini_) mini_->close();
    if (clues_) {
        marking_.setClueWindowsShown(false);
        clues_->close();
    }
    board_.release();
    emit playEnded();
    event->accept();
    // After a give-up the starting window solves the puzzle by computer.
    if (noRoom_ && host_.endProgram)
        host_.endProgram();
    else if (!givingUp && host_.backToStart)
        host_.backToStart();
    if (givingUp_) program_.requestGiveUp();
}

}  // namespace kvor::hand
