#include "main_window.h"

#include <algorithm>
#include <climits>
#include <system_error>

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/mainwin/clue_listing.h"
#include "app/mainwin/fitting.h"
#include "app/solve/report.h"
#include "app/sound/scene_sound.h"
#include "engine/kvordll.h"

namespace kvor::mainwin {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// The editor's client area below the menu bar.
constexpr int kEditorWidth = 410;
constexpr int kEditorHeight = 157;
// While a run draws without pumping messages, what it drew is painted at most this often.
constexpr std::uint32_t kFlushMs = 30;

const QString kOptionsCaption = QStringLiteral("ｵﾌﾟｼｮﾝ(&O)...");
const QString kCommentCaption = QStringLiteral("ｺﾒﾝﾄ(&C)...");
const QString kMakeCaption = QStringLiteral("作成(&M)...");
const QString kChangeCaption = QStringLiteral("要素変更(&Y)");

// Gives a button the focus and shows it, as the style shows it only after the keyboard
// moved the focus.
void focusButton(QPushButton* button) {
    button->setFocus();
    button->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

std::string aboutText() {
    return "ヌボラ  Version " + std::string(KVOR_VERSION) +
           "\rお絵かきロジックをコンピュータが画面の上で解くプログラム\r\r"
           "・読み込んだ問題を「解読」で一マスずつ解いて見せ、\r"
           "　所要時間、黒マス率、難しさのレベルを知らせます\r"
           "・読み込める問題: ヌボラ (KVR, PUZ)、パソ通流通 (TXT)、\r"
           "　ｱｰﾄ DE ﾛｼﾞｯｸ (MAP, DA2)、ﾉﾉｸﾞﾗﾑ (DAT)、\r"
           "　ﾛｼﾞｯｸﾏｽﾀｰ・ピムロ (LGC)、ﾛｼﾞｯｸｱｰﾄ (LAD)\r"
           "・問題集 (KGR) は、そのときの問題を開きます\r"
           "・読み込んだ問題はヌボラの形式 (KVR) で書き込めます\r"
           "・縦横の合計が合わない問題は、数字の一覧をプリンタに印刷できます\r"
           "・ビットマップ (BMP, RLE) は壁紙になります\r\r"
           "C++20 と Qt 6 による Linux 版";
}

bool claimSingleInstance() {
    const platform::Services& s = platform::services();
    if (s.instance->acquire(kInstanceName)) return true;
    s.sound->beep();
    platform::messageBox("ヌボラは、すでに起動されています。", "複数起動", Icon::Stop);
    return false;
}

MainWindow::MainWindow(program::Program& program, QWidget* parent)
    : QWidget(parent), program_(program) {
    buildUi();
    SetPointer(&idleFlags_[0], &idleFlags_[1], &idleFlags_[2], &crossFlag_);
    layOutStatusBar();
    cMainLoad(&board_->surface());
    program_.setGiveUpHandler([this] { giveUp(); });
    enterIdle();
}

MainWindow::~MainWindow() { program_.setGiveUpHandler({}); }

// --- building ---

QPushButton* MainWindow::makeButton(QWidget* parent, const char* name, const QString& caption,
                                    int x, int y, int w) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 26);
    // Return and Enter press the focused button, as Space does.
    b->setAutoDefault(true);
    return b;
}

void MainWindow::buildUi() {
    setObjectName(QStringLiteral("main"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);
    menu_ = menuBar_->addMenu(QStringLiteral("ﾒﾆｭｰ"));
    menu_->setObjectName(QStringLiteral("mnuMenu"));
    actNew_ = menu_->addAction(QStringLiteral("新規解読(&N)"), this, &MainWindow::newSolve);
    actNew_->setObjectName(QStringLiteral("mnuNew"));
    actNew_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    menu_->addSeparator();
    // The print dialog is not part of the program yet.
    actPrint_ = menu_->addAction(QStringLiteral("印刷(&P)..."));
    actPrint_->setObjectName(QStringLiteral("mnuPrint"));
    actPrint_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPrint_->setEnabled(false);
    menu_->addSeparator();
    // Neither is the options dialog.
    actOpt_ = menu_->addAction(kOptionsCaption);
    actOpt_->setObjectName(QStringLiteral("mnuOpt"));
    actOpt_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actOpt_->setEnabled(false);
    QMenu* help = menu_->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(QStringLiteral("目次(&C)"), this, &MainWindow::helpContents)
        ->setObjectName(QStringLiteral("mnuContents"));
    help->addAction(QStringLiteral("キーワードで検索(&S)..."), this, &MainWindow::helpSearch)
        ->setObjectName(QStringLiteral("mnuSearch"));
    help->addSeparator();
    help->addAction(QStringLiteral("バージョン情報(&A)..."), this, &MainWindow::aboutBox)
        ->setObjectName(QStringLiteral("mnuAbout"));
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("ヌボラの終了(&X)"), this, &MainWindow::exitCommand)
        ->setObjectName(QStringLiteral("mnuEnd"));
    menu_->addAction(QStringLiteral("Windowsの終了(&Q)"), this, &MainWindow::shutdownCommand)
        ->setObjectName(QStringLiteral("mnuWinEnd"));
    connect(menu_, &QMenu::aboutToShow, this, &MainWindow::updateMenu);

    // Only ever a pop-up, over a finished board. Creation files are not part of the program
    // yet.
    mouMenu_ = new QMenu(this);
    mouMenu_->setObjectName(QStringLiteral("mnuMou"));
    mouMenu_->addAction(QStringLiteral("mouﾌｧｲﾙの作成"))->setEnabled(false);

    editor_ = new QWidget(this);
    editor_->setObjectName(QStringLiteral("editor"));
    editor_->setFixedSize(kEditorWidth, kEditorHeight);
    lblMes_ = new QLabel(editor_);
    lblMes_->setObjectName(QStringLiteral("lblMes"));
    lblMes_->setGeometry(8, 6, 394, 18);
    text1_ = new QLineEdit(editor_);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(8, 28, 300, 24);
    cmdEnd_ = makeButton(editor_, "cmdEnd", QStringLiteral("解読(&K)"), 316, 27, 86);
    hScroll1_ = new QScrollBar(Qt::Horizontal, editor_);
    hScroll1_->setObjectName(QStringLiteral("HScroll1"));
    hScroll1_->setGeometry(8, 62, 180, 18);
    cmdMai_ = makeButton(editor_, "cmdMai", QStringLiteral("－"), 196, 58, 26);
    lblDis_ = new QLabel(editor_);
    lblDis_->setObjectName(QStringLiteral("lblDis"));
    lblDis_->setAlignment(Qt::AlignCenter);
    lblDis_->setGeometry(226, 58, 52, 26);
    cmdPlu_ = makeButton(editor_, "cmdPlu", QStringLiteral("＋"), 282, 58, 26);
    constexpr int kCol[] = {8, 108, 208, 308};
    cmdIns_ = makeButton(editor_, "cmdIns", QStringLiteral("要素挿入(&I)"), kCol[0], 92, 94);
    cmdDel_ = makeButton(editor_, "cmdDel", QStringLiteral("要素削除(&D)"), kCol[1], 92, 94);
    cmdXYXY_ = makeButton(editor_, "cmdXYXY", QStringLiteral("縦横変更(&H)"), kCol[2], 92, 94);
    cmdHelp_ = makeButton(editor_, "cmdHelp", QStringLiteral("情報(&A)..."), kCol[3], 92, 94);
    cmdMake_ = makeButton(editor_, "cmdMake", kMakeCaption, kCol[0], 124, 94);
    cmdLoad_ = makeButton(editor_, "cmdLoad", QStringLiteral("読み込み(&L)..."), kCol[1], 124, 94);
    cmdSave_ = makeButton(editor_, "cmdSave", QStringLiteral("書き込み(&S)..."), kCol[2], 124, 94);
    cmdOpt_ = makeButton(editor_, "cmdOpt", kOptionsCaption, kCol[3], 124, 94);
    // The clue editor, clue creation and the options and comment dialogs are not part of
    // the program yet: their controls are there and stay disabled.
    cmdMake_->setEnabled(false);
    cmdOpt_->setEnabled(false);
    connect(cmdEnd_, &QPushButton::clicked, this, &MainWindow::startCommand);
    connect(cmdLoad_, &QPushButton::clicked, this, &MainWindow::openCommand);
    connect(cmdSave_, &QPushButton::clicked, this, &MainWindow::saveCommand);
    connect(cmdHelp_, &QPushButton::clicked, this, &MainWindow::aboutBox);

    board_ = new platform::SurfaceWidget(this);
    board_->setObjectName(QStringLiteral("board"));
    board_->hide();

    picture1_ = new QFrame(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The 3-D edges need the grey of a panel to be seen.
    QPalette bar = picture1_->palette();
    bar.setColor(QPalette::Window, bar.color(QPalette::Button));
    picture1_->setPalette(bar);
    picture1_->setAutoFillBackground(true);
    lblTime_ = new QLabel(picture1_);
    lblTime_->setObjectName(QStringLiteral("lblTime"));
    lblTime_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblTime_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    picture1_->hide();

    layout->addWidget(editor_);
    layout->addWidget(board_);
    layout->addWidget(picture1_);
}

void MainWindow::layOutStatusBar() {
    const platform::FrameMetrics m = platform::services().screen->metrics();
    const QFontMetrics fm(lblTime_->font());
    const int labelHeight = fm.height() + 2 * m.edgeHeight - 1;
    statusBarHeight_ = labelHeight + 4 * m.edgeHeight;
    lblTime_->setGeometry(m.edgeWidth, m.edgeHeight,
                          fm.horizontalAdvance(QStringLiteral(" 9999'59")) + 2 * m.edgeWidth,
                          labelHeight);
    picture1_->setFixedHeight(statusBarHeight_);
}

void MainWindow::setCaption(const std::string& caption) {
    setWindowTitle(qs(caption));
    updateMenu();
}

void MainWindow::centre() {
    layout()->activate();
    const platform::FrameMetrics m = platform::services().screen->metrics();
    const platform::Size screen = platform::services().screen->size();
    QPoint origin;
    if (QScreen* s = QGuiApplication::primaryScreen()) origin = s->availableGeometry().topLeft();
    const int w = width() + 2 * m.dialogFrameWidth;
    const int h = height() + m.captionHeight + 2 * m.dialogFrameHeight;
    // Placed by the client area, which is what a hidden window is sure to be placed by.
    const int left = std::max(0, (screen.width - w) / 2),
              top = std::max(0, (screen.height - h) / 2);
    setGeometry(origin.x() + left + m.dialogFrameWidth,
                origin.y() + top + m.captionHeight + m.dialogFrameHeight, width(), height());
}

void MainWindow::showEditorLayout() {
    board_->hide();
    picture1_->hide();
    editor_->show();
    layout()->activate();
}

void MainWindow::showBoardLayout(int surfaceWidth, int surfaceHeight) {
    editor_->hide();
    board_->setSurfaceSize(surfaceWidth, surfaceHeight);
    board_->show();
    picture1_->show();
    layout()->activate();
}

// --- idle ---

void MainWindow::enterIdle() {
    resetForNewPuzzle();
    discardClueSet();
    centre();
    show();
    setAcceptDrops(true);
}

void MainWindow::resetForNewPuzzle() {
    run_.boardShown = false;
    program_.cluesSaved = false;
    lblMes_->clear();
    text1_->clear();
    setEditorControls(false);
    setCaption(kIdleCaption);
}

void MainWindow::discardClueSet() {
    program_.discardPuzzle();
    cmdEnd_->setEnabled(false);
    cmdMake_->setText(kMakeCaption);
}

void MainWindow::setEditorControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSave_, cmdDel_, cmdIns_, cmdEnd_, cmdXYXY_,
                                                      cmdPlu_, cmdMai_, hScroll1_, text1_})
        w->setEnabled(on);
    lblMes_->clear();
    lblDis_->clear();
    text1_->clear();
    cmdOpt_->setText(on ? kCommentCaption : kOptionsCaption);
    cmdLoad_->setEnabled(true);
}

QMenu* MainWindow::popupMenu() const { return run_.state == RunState::Finished ? mouMenu_ : menu_; }

void MainWindow::updateMenu() {
    actOpt_->setEnabled(cmdOpt_->isEnabled() && cmdOpt_->text() == kOptionsCaption);
    const bool stopping = run_.state == RunState::Active && run_.stopRequested;
    actNew_->setEnabled(windowTitle() != QString::fromUtf8(kIdleCaption) && !stopping);
}

// --- loading and saving ---

bool MainWindow::loadFile(const std::string& path) {
    // Any load ends group mode; a group file starts it again.
    program_.group.reset();
    files::LoadResult r = files::readPuzzleFile(path);
    files::makeWallpaper(r);
    files::showLoadMessages(r, this);
    if (!r.ok()) return false;
    program_.puzzle = std::move(r.puzzle);
    program_.hasPuzzle = true;
    program_.group = std::move(r.group);
    // A group's member is the puzzle now.
    if (!r.path.empty()) program_.currentPath = r.path;
    setCaption(files::windowCaption(program_.puzzle.titleComment, r.path.empty() ? path : r.path));
    return true;
}

void MainWindow::afterLoad() {
    program_.cluesSaved = true;
    cmdMake_->setText(kChangeCaption);
    setEditorControls(false);
    cmdEnd_->setEnabled(true);
    focusButton(cmdEnd_);
}

void MainWindow::openCommand() {
    if (ended_ || run_.state != RunState::Idle) return;
    std::array<char, PATH_MAX> buffer{};  // any path the system takes
    if (cFOpen(this, buffer.data(), static_cast<std::int32_t>(buffer.size()), -1) == 0) return;
    program_.currentPath = std::string(buffer.data());
    if (loadFile(program_.currentPath)) afterLoad();
}

void MainWindow::saveCommand() {
    if (ended_ || !program_.hasPuzzle || run_.state != RunState::Idle) return;
    if (program_.puzzle.rowSum() != program_.puzzle.columnSum() &&
        platform::messageBox("問題に矛盾がありますが書き込みを行います", "確認", Icon::Exclamation,
                             Buttons::OkCancel, 0, this) != Answer::Ok)
        return;
    std::array<char, PATH_MAX> buffer{};  // any path the system takes
    if (cFSave(this, buffer.data(), static_cast<std::int32_t>(buffer.size()), -1) == 0) return;
    program_.currentPath = files::cutAfterExtension(buffer.data());
    if (files::upperExtension(program_.currentPath) != "KVR") {
        const files::FileMessage m = files::loadMessage(files::LoadError::Invalid);
        platform::messageBox(m.text, m.title, m.icon, Buttons::Ok, 0, this);
        return;
    }
    if (files::saveMainWindowFile(program_.currentPath, program_.puzzle, this) !=
        files::SaveError::None)
        return;
    setCaption(files::windowCaption(program_.puzzle.titleComment, program_.currentPath));
    program_.cluesSaved = true;
    cmdEnd_->setEnabled(true);
    focusButton(cmdEnd_);
}

void MainWindow::dropFile(const std::string& path) {
    if (ended_ || run_.state == RunState::Active) return;
    if (isMinimized()) {
        platform::messageBox("アイコン化の時はＤ＆Ｄを受け付けません", "元のサイズに戻してね",
                             Icon::Exclamation, Buttons::Ok, 0, this);
        return;
    }
    if (!loadFile(path)) return;
    setAcceptDrops(false);
    program_.cluesSaved = true;
    cmdEnd_->setEnabled(true);
    program_.currentPath = path;
    if (run_.state == RunState::Finished) {
        run_.nextQueued = true;
        leaveResult();
    } else {
        queueStart();
    }
}

void MainWindow::queueStart() {
    QTimer::singleShot(0, this, [this] {
        if (ended_ || run_.state != RunState::Idle || !program_.hasPuzzle) return;
        startCommand();
        if (!ended_ && !isVisible()) {
            centre();
            show();
        }
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    event->acceptProposedAction();
    const QString local = urls.front().toLocalFile();
    if (local.isEmpty()) return;
    // After the drop has completed, so that the source is not kept waiting by a box or a
    // run.
    const std::string path = local.toStdString();
    QTimer::singleShot(0, this, [this, path] { dropFile(path); });
}

// --- the run ---

void MainWindow::startCommand() {
    if (ended_ || !program_.hasPuzzle || run_.state != RunState::Idle) return;
    if (!program_.cluesSaved) {
        if (platform::messageBox("ファイルの保存がされていません。\r強制描画します。",
                                 "保存しましょう", Icon::Exclamation, Buttons::OkCancel, 1,
                                 this) != Answer::Ok)
            return;
        program_.currentPath.clear();
        setCaption("ヌボラ (無題)");
    }
    if (program_.puzzle.rowSum() != program_.puzzle.columnSum()) {
        const solve::BoxText box = solve::mismatchBox();
        if (platform::messageBox(box.text(), box.title, Icon::Question, Buttons::YesNo, 1, this) ==
            Answer::Yes)
            printClueListing(program_.puzzle, this);
        if (text1_->isEnabled()) text1_->setFocus();
        show();
        return;
    }
    program_.blackTotal = program_.puzzle.rowSum();
    if (program_.blackTotal != 0) program_.cluesSaved = true;
    if (!program_.settings().computer && handPlay_) {
        handPlay_(*this);
        return;
    }
    computerRun();
}

void MainWindow::giveUp() {
    // After the giving window's own handler has returned, as a dropped puzzle's start is.
    QTimer::singleShot(0, this, [this] {
        if (ended_ || run_.state != RunState::Idle || !program_.hasPuzzle || !program_.takeGiveUp())
            return;
        program_.blackTotal = program_.puzzle.rowSum();
        computerRun();
    });
}

void MainWindow::computerRun() {
    const files::Puzzle& p = program_.puzzle;
    run_.state = RunState::Active;
    run_.stopRequested = false;
    run_.solve.reset();

    platform::pumpEvents();
    // While the window is still up, so that a real frame around it can be measured.
    const platform::FrameMetrics metrics = platform::services().screen->metrics();
    hide();
    setAcceptDrops(false);
    Set_hDC(&board_->surface());
    run_.shownTime = " 0' 0";
    lblTime_->setText(qs(run_.shownTime));
    setWindowState(windowState() & ~Qt::WindowMinimized);
    program_.savedCellSize = program_.cellSize;
    text1_->clear();
    if (run_.quitPending) {
        finishExit();
        return;
    }

    run_.withClues = program_.settings().number;
    render::FitInput in;
    in.boardWidth = p.width;
    in.boardHeight = p.height;
    in.yokoSlots = p.yokoSlots;
    in.tateSlots = p.tateSlots;
    in.cell = program_.cellSize;
    in.withClues = run_.withClues;
    in.optimize = program_.settings().optimize;
    in.screen = platform::services().screen->size();
    in.metrics = metrics;
    in.statusBarHeight = statusBarHeight_;
    const FitResult fit = fitWindow(in, this);
    if (!fit.ok) {
        program_.cellSize = program_.savedCellSize;
        run_.state = RunState::Idle;
        resetForNewPuzzle();
        discardClueSet();
        showEditorLayout();
        centre();
        show();
        setAcceptDrops(true);
        return;
    }
    program_.cellSize = fit.cell;
    if (run_.withClues) SetBitmap(program_.cellSize);
    cMainBrushInit();
    SelObj(program_.settings().colours[settings::kBlackPart].rgb(),
           program_.settings().colours[settings::kWhitePart].rgb(), program_.cellSize);

    const engine::SurfaceSize surface = render::boardGeometry(in, program_.cellSize).surfaceSize();
    showBoardLayout(surface.width, surface.height);
    centre();
    setCaption(files::windowCaption(p.titleComment, program_.currentPath));
    show();

    crossFlag_ = program_.settings().cross ? -1 : 0;
    solve::RunHooks hooks;
    hooks.pump = [] { platform::pumpEvents(); };
    hooks.stopRequested = [this] { return run_.stopRequested; };
    hooks.stopSeen = [this] { closeWaitWindow(); };
    hooks.boardShown = [this] {
        drawBoard();
        run_.boardShown = true;
        cmdOpt_->setEnabled(false);
        platform::pumpEvents();
    };
    hooks.elapsedSeconds = [this](std::uint32_t s) { passDrawn(s); };
    run_.solve = std::make_unique<solve::SolveRun>(
        p,
        solve::RunOptions{program_.settings().doubleCheck, run_.withClues ? 1 : 0,
                          program_.cellSize, &crossFlag_},
        std::move(hooks));
    run_.lastFlush = platform::tickMs();
    const solve::RunEnd end = run_.solve->run();
    board_->flush();
    closeWaitWindow();
    if (run_.quitPending) {
        finishExit();
        return;
    }
    switch (end) {
        case solve::RunEnd::Stopped:
            endOfRun();
            return;
        case solve::RunEnd::Solved:
        case solve::RunEnd::Accepted:
            showReport(end == solve::RunEnd::Accepted);
            enterResultDisplay();
            return;
        case solve::RunEnd::Unsolvable: {
            const solve::BoxText box = solve::unsolvableBox();
            platform::messageBox(box.text(), box.title, Icon::Exclamation, Buttons::Ok, 0, this);
            redrawBoard();
            actNew_->setEnabled(true);
            enterResultDisplay();
            return;
        }
    }
}

void MainWindow::drawBoard() {
    board_->surface().clear(kWhite);
    if (run_.withClues)
        cPutNumber2();
    else
        NormalReDraw();
}

void MainWindow::redrawBoard() {
    Set_hDC(&board_->surface());
    drawBoard();
}

void MainWindow::passDrawn(std::uint32_t seconds) {
    const std::string text = solve::timeLabel(seconds);
    if (text != run_.shownTime) {
        run_.shownTime = text;
        lblTime_->setText(qs(text));
        lblTime_->repaint();
    }
    const std::uint32_t now = platform::tickMs();
    if (now - run_.lastFlush >= kFlushMs) {
        board_->flush();
        run_.lastFlush = now;
    }
}

void MainWindow::showReport(bool accepted) {
    if (accepted) {
        run_.solve->arrays().quietFlag = 0;
        redrawBoard();
    }
    const solve::Report report = solve::makeReport(run_.solve->reportInput(
        accepted ? solve::RunEnd::Accepted : solve::RunEnd::Solved,
        platform::tickMs() - run_.solve->solveStartTick(), program_.puzzle.solvedComment));
    run_.shownTime = report.timeLabel;
    lblTime_->setText(qs(run_.shownTime));
    if (program_.puzzle.solvedComment.empty()) program_.puzzle.solvedComment = report.title;
    platform::messageBox(report.text(), report.title, Icon::Information, Buttons::Ok, 0, this);
}

void MainWindow::enterResultDisplay() {
    run_.state = RunState::Finished;
    setAcceptDrops(true);
}

void MainWindow::leaveResult() {
    board_->surface().clear(kWhite);
    program_.cellSize = program_.savedCellSize;
    endOfRun();
}

void MainWindow::endOfRun() {
    closeWaitWindow();
    program_.cellSize = program_.savedCellSize;
    const bool next = run_.nextQueued;
    run_.nextQueued = false;
    run_.state = RunState::Idle;
    run_.stopRequested = false;
    if (!next) resetForNewPuzzle();
    actNew_->setEnabled(true);
    hide();
    showEditorLayout();
    centre();
    run_.boardShown = false;
    // A puzzle dropped on the result is solved at once.
    if (next) {
        queueStart();
        return;
    }
    show();
    run_.solve.reset();
    discardClueSet();
    setAcceptDrops(true);
}

void MainWindow::newSolve() {
    if (ended_) return;
    switch (run_.state) {
        case RunState::Active:
            if (!run_.stopRequested) {
                run_.stopRequested = true;
                actNew_->setEnabled(false);
                if (run_.solve && run_.solve->arrays().quietFlag) showWaitWindow();
            }
            return;
        case RunState::Finished:
            leaveResult();
            return;
        case RunState::Idle:
            resetForNewPuzzle();
            discardClueSet();
            return;
    }
}

void MainWindow::showWaitWindow() {
    if (!wait_) {
        // A title and nothing else in its title bar: it closes itself when the run stops.
        wait_ = new QWidget(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        wait_->setObjectName(QStringLiteral("HairiMes"));
        wait_->setWindowTitle(QStringLiteral("ちょっと待ってね！"));
        auto* l = new QVBoxLayout(wait_);
        l->setContentsMargins(24, 16, 24, 16);
        l->addWidget(new QLabel(QStringLiteral("ただいまデータの初期化中です"), wait_));
        l->addWidget(new QLabel(QStringLiteral("しばらくお待ちください..."), wait_));
        wait_->setMinimumWidth(platform::titleBarWidth(wait_->windowTitle()));
        platform::applyTitleBarHints(wait_);
    }
    wait_->adjustSize();
    wait_->move(platform::centredPosition(wait_, nullptr));
    wait_->show();
    wait_->raise();
    ++waitShowings_;
}

QWidget* MainWindow::waitWindow() const { return wait_ && wait_->isVisible() ? wait_ : nullptr; }

void MainWindow::closeWaitWindow() {
    if (wait_ && wait_->isVisible()) wait_->hide();
}

// --- other commands ---

void MainWindow::exitCommand() {
    if (ended_) return;
    if (platform::messageBox("ヌボラを終了します。", "終了確認", Icon::Information,
                             Buttons::OkCancel, 1, this) != Answer::Ok)
        return;
    // Inside a run the engine is still at work: the run stops first and ends the program
    // when it has returned.
    if (run_.state == RunState::Active) {
        run_.quitPending = true;
        run_.stopRequested = true;
        return;
    }
    finishExit();
}

void MainWindow::finishExit() {
    ended_ = true;
    run_.quitPending = false;
    closeWaitWindow();
    platform::services().help->close(program_.helpFile());
    // The window's surface first: the engine it was loaded into goes with the program.
    cUnloadMain();
    program_.end();
    hide();
    emit programEnded();
}

void MainWindow::shutdownCommand() {
    if (ended_) return;
    sound::playScene(program_.settings().sounds, 8);
    if (platform::messageBox("Windowsを終了します。", "Windowsの終了", Icon::Information,
                             Buttons::OkCancel, 1, nullptr) == Answer::Ok)
        platform::services().shutdown->requestPowerOff();
    platform::messageBox("Windowsの終了を拒否されました。", "Windows 続行", Icon::Exclamation,
                         Buttons::Ok, 0, this);
}

void MainWindow::helpContents() { platform::services().help->showContents(program_.helpFile()); }

void MainWindow::helpSearch() { platform::services().help->showIndex(program_.helpFile(), ""); }

void MainWindow::aboutBox() {
    platform::messageBox(aboutText(), "バージョン情報", Icon::Information, Buttons::Ok, 0, this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ended_) {
        event->accept();
        return;
    }
    event->ignore();
    exitCommand();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    updateMenu();
    popupMenu()->popup(event->globalPosition().toPoint());
}

}  // namespace kvor::mainwin
