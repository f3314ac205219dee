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
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/cluewin/clue_board_window.h"
#include "app/dialogs/comment_dialog.h"
#include "app/dialogs/size_dialog.h"
#include "app/mainwin/clue_listing.h"
#include "app/mainwin/fitting.h"
#include "app/mainwin/open_request.h"
#include "app/mainwin/truth_check.h"
#include "app/render/centred_window.h"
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
constexpr int kEditorHeight = 173;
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

// The clue entry box: the window decides what each key and each text an input method
// commits does, and the selection stays as it was while the focus is elsewhere, so that a
// line just shown is seen whole.
class EntryBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<bool(QKeyEvent*)> onKey;
    std::function<void(char16_t)> onCommitted;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (onKey && onKey(event)) return;
        QLineEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        if (event->commitString().isEmpty() || !onCommitted) {
            QLineEdit::inputMethodEvent(event);
            return;
        }
        // What is still being composed stays the input method's; what it commits is typed
        // here character by character, as keys are.
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&composing);
        for (const QChar ch : event->commitString()) onCommitted(ch.unicode());
    }
    void focusOutEvent(QFocusEvent* event) override {
        const int start = selectionStart();
        const int length = selectionLength();
        QLineEdit::focusOutEvent(event);
        if (start >= 0 && length > 0 && !hasSelectedText()) setSelection(start, length);
    }
};

const QString kUntitledCaption = QString::fromUtf8(files::kUntitledCaption);

}  // namespace

std::string aboutText() {
    return "ヌボラ  Version " + std::string(KVOR_VERSION) +
           "\rお絵かきロジックをコンピュータが画面の上で解くプログラム\r\r"
           "・読み込んだ問題を「解読」で一マスずつ解いて見せ、\r"
           "　所要時間、黒マス率、難しさのレベルを知らせます\r"
           "・解けない問題は「解の検証」で、答えが複数か、一つか、ないかを調べます\r"
           "・読み込める問題: ヌボラ (KVR, PUZ)、パソ通流通 (TXT)、\r"
           "　ｱｰﾄ DE ﾛｼﾞｯｸ (MAP, DA2)、ﾉﾉｸﾞﾗﾑ (DAT)、\r"
           "　ﾛｼﾞｯｸﾏｽﾀｰ・ピムロ (LGC)、ﾛｼﾞｯｸｱｰﾄ (LAD)、\r"
           "　公開の問題集の NON と XML（白黒のみ）\r"
           "・問題集 (KGR) は、そのときの問題を開きます\r"
           "・雑誌の問題も、要素をテンキーで打ち込んで解かせられます\r"
           "・設定「ｺﾝﾋﾟｭｰﾀ解読」が切れていれば、自分の手で解けます\r"
           "　（時間の計測、完成の判定、歴代スター、縮小図、一手ずつの戻しと進め、\r"
           "　ストアとリストア、ヒント、ギブアップ、途中の書き込みと読み込み、\r"
           "　問題集を一問ずつ、コメント）\r"
           "・打ち込んだ問題も読み込んだ問題も、ヌボラの形式 (KVR) で書き込めます\r"
           "・縦横の合計が合わない問題は、数字の一覧をプリンタに印刷できます\r"
           "・ビットマップ (BMP, RLE) は壁紙になります\r\r"
           "C++20 と Qt 6 による Linux 版";
}

bool claimSingleInstance() { return claimInstance({}) == Claim::Alone; }

MainWindow::MainWindow(program::Program& program, QWidget* parent)
    : QWidget(parent), program_(program) {
    buildUi();
    SetPointer(&idleFlags_[0], &idleFlags_[1], &idleFlags_[2], &crossFlag_);
    layOutStatusBar();
    cMainLoad(&board_->surface());
    program_.setGiveUpHandler([this] { giveUp(); });
    // The size dialog's refused keys sound as the options say.
    dialogs::setSceneSoundSource([this] { return program_.settings().sounds; });
    // A later start of the program hands its file to this window.
    platform::services().instance->setMessageHandler(
        [this](const std::string& path) { openHandedOver(path); });
    enterIdle();
}

MainWindow::~MainWindow() {
    platform::services().instance->setMessageHandler({});
    program_.setGiveUpHandler({});
    dialogs::setSceneSoundSource({});
}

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
    // Joins the pop-up only while an unsolvable run's board is shown.
    actTruth_ = new QAction(QStringLiteral("解の検証(&T)..."), this);
    actTruth_->setObjectName(QStringLiteral("mnuTruth"));
    connect(actTruth_, &QAction::triggered, this, &MainWindow::truthCommand);

    editor_ = new QWidget(this);
    editor_->setObjectName(QStringLiteral("editor"));
    editor_->setFixedSize(kEditorWidth, kEditorHeight);
    lblMes_ = new QLabel(editor_);
    lblMes_->setObjectName(QStringLiteral("lblMes"));
    // Two lines: the line asked for, then what to do.
    lblMes_->setGeometry(8, 4, 394, 36);
    auto* box = new EntryBox(editor_);
    box->onKey = [this](QKeyEvent* e) { return entryKey(e); };
    box->onCommitted = [this](char16_t ch) { entryCharacter(ch); };
    text1_ = box;
    text1_->setObjectName(QStringLiteral("Text1"));
    // The selection looks the same with the focus elsewhere.
    QPalette boxPalette = text1_->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        boxPalette.setColor(QPalette::Inactive, role, boxPalette.color(QPalette::Active, role));
    text1_->setPalette(boxPalette);
    text1_->setGeometry(8, 44, 300, 24);
    cmdEnd_ = makeButton(editor_, "cmdEnd", QStringLiteral("解読(&K)"), 316, 43, 86);
    hScroll1_ = new QScrollBar(Qt::Horizontal, editor_);
    hScroll1_->setObjectName(QStringLiteral("HScroll1"));
    hScroll1_->setGeometry(8, 78, 120, 18);
    hScroll1_->setRange(0, 0);
    hScroll1_->setSingleStep(1);
    hScroll1_->setPageStep(5);
    cmdMai_ = makeButton(editor_, "cmdMai", QStringLiteral("－"), 136, 74, 26);
    lblDis_ = new QLabel(editor_);
    lblDis_->setObjectName(QStringLiteral("lblDis"));
    lblDis_->setAlignment(Qt::AlignCenter);
    // Wide enough for a line of many clues.
    lblDis_->setGeometry(166, 74, 112, 26);
    cmdPlu_ = makeButton(editor_, "cmdPlu", QStringLiteral("＋"), 282, 74, 26);
    constexpr int kCol[] = {8, 108, 208, 308};
    cmdIns_ = makeButton(editor_, "cmdIns", QStringLiteral("要素挿入(&I)"), kCol[0], 108, 94);
    cmdDel_ = makeButton(editor_, "cmdDel", QStringLiteral("要素削除(&D)"), kCol[1], 108, 94);
    cmdXYXY_ = makeButton(editor_, "cmdXYXY", QStringLiteral("縦横変更(&H)"), kCol[2], 108, 94);
    cmdHelp_ = makeButton(editor_, "cmdHelp", QStringLiteral("情報(&A)..."), kCol[3], 108, 94);
    cmdMake_ = makeButton(editor_, "cmdMake", kMakeCaption, kCol[0], 140, 94);
    cmdLoad_ = makeButton(editor_, "cmdLoad", QStringLiteral("読み込み(&L)..."), kCol[1], 140, 94);
    cmdSave_ = makeButton(editor_, "cmdSave", QStringLiteral("書き込み(&S)..."), kCol[2], 140, 94);
    cmdOpt_ = makeButton(editor_, "cmdOpt", kOptionsCaption, kCol[3], 140, 94);
    // The options dialog is not part of the program yet: the button works only as the
    // comment button of clue entry (setEditorControls).
    cmdOpt_->setEnabled(false);
    connect(cmdOpt_, &QPushButton::clicked, this, [this] {
        if (cmdOpt_->text() == kCommentCaption)
            dialogs::editComments(this, program_.puzzle.titleComment,
                                  program_.puzzle.solvedComment);
    });
    connect(cmdEnd_, &QPushButton::clicked, this, &MainWindow::startCommand);
    connect(cmdMake_, &QPushButton::clicked, this, &MainWindow::makeCommand);
    connect(cmdIns_, &QPushButton::clicked, this, &MainWindow::insertLine);
    connect(cmdDel_, &QPushButton::clicked, this, &MainWindow::deleteLine);
    connect(cmdXYXY_, &QPushButton::clicked, this, &MainWindow::switchDirection);
    connect(cmdPlu_, &QPushButton::clicked, this, &MainWindow::nextLine);
    connect(cmdMai_, &QPushButton::clicked, this, &MainWindow::previousLine);
    connect(hScroll1_, &QScrollBar::valueChanged, this, [this](int line) {
        if (entry_.active && line != entry_.line) showLine(line);
    });
    connect(cmdLoad_, &QPushButton::clicked, this, &MainWindow::openCommand);
    connect(cmdSave_, &QPushButton::clicked, this, &MainWindow::saveCommand);
    connect(cmdHelp_, &QPushButton::clicked, this, &MainWindow::aboutBox);

    board_ = new platform::SurfaceWidget(this);
    board_->setDevicePixels();  // crisp on a dense screen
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

void MainWindow::centre() { render::centreOnScreen(*this); }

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
    endEntry();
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
    cmdOpt_->setEnabled(on);
    cmdMake_->setEnabled(true);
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
    endEntry();
    program_.cluesSaved = true;
    cmdMake_->setText(kChangeCaption);
    setEditorControls(false);
    cmdEnd_->setEnabled(true);
    focusButton(cmdEnd_);
}

void MainWindow::openCommand() {
    if (ended_ || run_.state != RunState::Idle) return;
    std::array<char, PATH_MAX> buffer{};  // any path the system takes
    if (cFOpen(this, buffer.data(), static_cast<std::int32_t>(buffer.size()), dll::kPuzzleFiles) ==
        0)
        return;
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
    if (cFSave(this, buffer.data(), static_cast<std::int32_t>(buffer.size()), dll::kPuzzleFiles) ==
        0)
        return;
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
    endEntry();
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
        // Play by hand keeps the window hidden while it plays.
        if (!ended_ && !isVisible() && !handPlaying_) {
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
    endEntry();
    if (!program_.settings().computer && handPlay_) {
        handPlaying_ = true;  // until the start window is back, or a give-up's run starts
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
        handPlaying_ = false;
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
            mouMenu_->addAction(actTruth_);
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
    truth_.reset();
    mouMenu_->removeAction(actTruth_);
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

void MainWindow::truthCommand() {
    if (ended_ || run_.state != RunState::Finished || (truth_ && truth_->running())) return;
    const files::Puzzle& p = program_.puzzle;
    const engine::BoardGeometry g{.width = p.width,
                                  .height = p.height,
                                  .yokoSlots = p.yokoSlots,
                                  .tateSlots = p.tateSlots,
                                  .cellPitch = program_.cellSize,
                                  .withClueArea = run_.withClues ? 1 : 0};
    truth_ = std::make_unique<TruthCheck>(p, g, board_, this);
    truth_->start();
}

QWidget* MainWindow::waitWindow() const { return wait_ && wait_->isVisible() ? wait_ : nullptr; }

void MainWindow::closeWaitWindow() {
    if (wait_ && wait_->isVisible()) wait_->hide();
}

// --- clue entry ---

void MainWindow::makeCommand() {
    if (ended_ || run_.state != RunState::Idle) return;
    if (cmdMake_->text() == kChangeCaption) {
        // The loaded clues are edited as they are, in the direction last entered.
        cmdMake_->setText(kMakeCaption);
        beginEntry();
        return;
    }
    if (!lblMes_->text().isEmpty()) {
        if (platform::messageBox("新規に問題を作成しますか？", "新規問題作成", Icon::Question,
                                 Buttons::OkCancel, 0, this) != Answer::Ok)
            return;
        setCaption(kIdleCaption);
        endEntry();
        setEditorControls(false);
    }
    const Answer how = platform::messageBox("手入力モードで問題を作成しますか？", "打ち込み",
                                            Icon::Question, Buttons::YesNoCancel, 0, this);
    // Creation with the mouse is not part of the program yet: No says so and ends.
    if (how == Answer::No)
        platform::messageBox(kNoCreationYet, "ごめんね！", Icon::Information, Buttons::Ok, 0, this);
    if (how != Answer::Yes) return;
    endEntry();
    setEditorControls(false);

    dialogs::BoardSize current;
    const files::Puzzle& held = program_.puzzle;
    if (program_.hasPuzzle &&
        files::sizesValid(held.width, held.height, held.yokoSlots, held.tateSlots))
        current = {held.width, held.height, held.yokoSlots, held.tateSlots};
    setAcceptDrops(false);
    const std::optional<dialogs::BoardSize> size =
        dialogs::askBoardSize(this, current, dialogs::SizeFor::TypedEntry);
    // Drops are taken again once the dialog is gone, as on the idle window.
    setAcceptDrops(true);
    if (!size || !files::sizesValid(size->width, size->height, size->yokoSlots, size->tateSlots))
        return;
    program_.group.reset();
    program_.puzzle =
        files::Puzzle::blank(size->width, size->height, size->yokoSlots, size->tateSlots);
    program_.hasPuzzle = true;
    program_.currentPath.clear();
    program_.cluesSaved = false;
    setWindowTitle(kUntitledCaption);
    updateMenu();
    entry_.columns = false;
    beginEntry();
}

void MainWindow::beginEntry() {
    setEditorControls(true);
    entry_.line = 0;
    entry_.requestLine = -1;
    entry_.active = true;
    text1_->setFocus();
    program_.savedCellSize = program_.cellSize;
    hide();
    if (!clueBoard_) {
        clueBoard_ = std::make_unique<cluewin::ClueBoardWindow>(program_, this);
        connect(clueBoard_.get(), &cluewin::ClueBoardWindow::lineRequested, this,
                &MainWindow::requestLine);
        connect(clueBoard_.get(), &cluewin::ClueBoardWindow::sizeChangeRequested, this,
                &MainWindow::changeSize);
    }
    // Shown: the board window has placed this window over its grid. Declined or no room:
    // entry goes on without it, at the cell size from before.
    if (clueBoard_->open() == cluewin::OpenResult::NoRoom)
        program_.cellSize = program_.savedCellSize;
    show();
    setLineSelector();
    showLine(0);
}

void MainWindow::endEntry() {
    entry_.active = false;
    entry_.requestLine = -1;
    if (clueBoard_ && clueBoard_->isBoardShown()) clueBoard_->closeBoard();
}

int MainWindow::lineCount(bool columns) const {
    return columns ? program_.puzzle.width : program_.puzzle.height;
}

void MainWindow::setLineSelector() {
    // A new range is no move of the selector.
    const QSignalBlocker quiet(hScroll1_);
    hScroll1_->setMaximum(std::max(0, lineCount(entry_.columns) - 1));
}

void MainWindow::showLine(int line) {
    const bool columns = entry_.columns;
    const files::Puzzle& p = program_.puzzle;
    line = std::clamp(line, 0, std::max(0, lineCount(columns) - 1));
    entry_.line = line;
    const QString shown = QString::fromStdU16String(ClueEntry::lineText(p, columns, line));
    lblDis_->setText(shown);
    // A line chosen by a click in the board window leaves that window active: the keys
    // come back here with the focus.
    if (isVisible() && !isMinimized() && !isActiveWindow()) activateWindow();
    text1_->setFocus();
    const bool empty = (columns ? p.columnClue(line, 0) : p.rowClue(line, 0)) == 0;
    text1_->setText(empty ? QString() : shown);
    lblMes_->setText((columns ? QStringLiteral("縦") : QStringLiteral("横")) +
                     QString::number(line + 1) + QStringLiteral("番目の要素を\n入力して下さい。"));
    if (clueBoard_ && clueBoard_->isBoardShown()) clueBoard_->setCurrentLine(columns, line);
    text1_->selectAll();
    if (hScroll1_->value() != line) {
        const QSignalBlocker quiet(hScroll1_);
        hScroll1_->setValue(line);
    }
}

void MainWindow::playScene(int scene) { sound::playScene(program_.settings().sounds, scene); }

bool MainWindow::entryKey(QKeyEvent* event) {
    if (!entry_.active) return false;
    // Shortcuts and the box's own editing commands.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
        case Qt::Key_Backspace:
            editEntry([](ClueEntry& e) { e.backspace(); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitLine();
            return true;
        default:
            break;
    }
    const QString text = event->text();
    // Moving the caret, Delete and the like have no text to type.
    if (text.isEmpty() || text.front().unicode() < 0x20 || text.front().unicode() == 0x7f)
        return false;
    for (const QChar ch : text) entryCharacter(ch.unicode());
    return true;
}

void MainWindow::entryCharacter(char16_t ch) {
    if (!entry_.active) return;
    switch (entryKeyOf(ch)) {
        case EntryKey::Digit:
            editEntry([ch](ClueEntry& e) { e.digit(ch); });
            return;
        case EntryKey::Join:
            editEntry([](ClueEntry& e) { e.join(); });
            return;
        case EntryKey::Comma:
            editEntry([](ClueEntry& e) { e.comma(); });
            return;
        case EntryKey::Previous:
            previousLine();
            return;
        case EntryKey::Refused:
            playScene(8);
            return;
    }
}

void MainWindow::editEntry(const std::function<void(ClueEntry&)>& edit) {
    ClueEntry e(text1_->text().toStdU16String(), text1_->cursorPosition(), text1_->selectionStart(),
                text1_->selectionLength());
    edit(e);
    text1_->setText(QString::fromStdU16String(e.text()));
    text1_->setCursorPosition(e.caret());
}

void MainWindow::commitLine() {
    if (!entry_.active) return;
    const QString text = text1_->text();
    if (text.isEmpty()) {
        nextLine();
        return;
    }
    const bool columns = entry_.columns;
    files::Puzzle& p = program_.puzzle;
    const int slotCount = columns ? p.tateSlots : p.yokoSlots;
    const std::optional<std::vector<int>> values =
        ClueEntry::lineValues(text.toStdU16String(), columns ? p.height : p.width, slotCount);
    if (!values) {
        playScene(5);
        platform::messageBox("入力が間違っています。\rもう一度入力してください。", "入力ミス",
                             Icon::Question, Buttons::Ok, 0, this);
        text1_->setFocus();
        return;
    }
    for (int s = 0; s < slotCount; ++s) {
        const auto v = static_cast<std::int16_t>(
            s < static_cast<int>(values->size()) ? (*values)[static_cast<std::size_t>(s)] : 0);
        (columns ? p.columnClue(entry_.line, s) : p.rowClue(entry_.line, s)) = v;
    }
    if (clueBoard_ && clueBoard_->isBoardShown()) clueBoard_->redrawLine(columns, entry_.line);
    text1_->clear();
    if (entry_.line < lineCount(columns) - 1) {
        showLine(entry_.line + 1);
        playScene(columns ? 2 : 1);
    } else {
        wrapDirection();
    }
}

void MainWindow::nextLine() {
    if (!entry_.active) return;
    if (entry_.line < lineCount(entry_.columns) - 1)
        showLine(entry_.line + 1);
    else
        wrapDirection();
    text1_->setFocus();
}

void MainWindow::wrapDirection() {
    const bool finishedColumns = entry_.columns;
    switchDirection();
    playScene(finishedColumns ? 4 : 3);
}

void MainWindow::previousLine() {
    if (!entry_.active) return;
    if (entry_.line > 0) {
        showLine(entry_.line - 1);
    } else {
        entry_.requestColumns = !entry_.columns;
        entry_.requestLine = lineCount(entry_.requestColumns) - 1;
        playScene(entry_.requestColumns ? 4 : 3);
        serveRequest();
    }
    text1_->setFocus();
}

void MainWindow::switchDirection() {
    if (!entry_.active) return;
    if (entry_.requestLine < 0) {
        entry_.requestLine = 0;
        entry_.requestColumns = !entry_.columns;
    }
    entry_.columns = !entry_.columns;
    setLineSelector();
    text1_->setFocus();
    serveRequest();
}

void MainWindow::requestLine(bool columns, int line) {
    if (!entry_.active || line < 0 || line >= lineCount(columns)) return;
    entry_.requestLine = line;
    entry_.requestColumns = columns;
    serveRequest();
}

void MainWindow::serveRequest() {
    if (!entry_.active || entry_.requestLine < 0) return;
    if (entry_.requestColumns != entry_.columns) {
        // The request stays pending through the switch, which therefore keeps it.
        entry_.columns = entry_.requestColumns;
        setLineSelector();
    }
    const int line = entry_.requestLine;
    entry_.requestLine = -1;
    showLine(line);
}

void MainWindow::insertLine() { moveLines(true); }

void MainWindow::deleteLine() { moveLines(false); }

void MainWindow::moveLines(bool insert) {
    if (!entry_.active) return;
    const bool board = clueBoard_ && clueBoard_->isBoardShown();
    if (board) clueBoard_->setMenuEnabled(false);
    const bool columns = entry_.columns;
    const std::string question =
        std::string(columns ? "縦" : "横") + std::to_string(entry_.line + 1) +
        (insert ? "番目に挿入します。" : "番目を削除します。") + "\rよろしいですか？";
    if (platform::messageBox(question, insert ? "要素挿入" : "要素削除", Icon::Question,
                             Buttons::YesNo, 1, this) == Answer::Yes) {
        files::Puzzle& p = program_.puzzle;
        const int slotCount = columns ? p.tateSlots : p.yokoSlots;
        const int last = lineCount(columns) - 1;
        auto copyLine = [&](int from, int to) {
            for (int s = 0; s < slotCount; ++s) {
                if (columns)
                    p.columnClue(to, s) = p.columnClue(from, s);
                else
                    p.rowClue(to, s) = p.rowClue(from, s);
            }
        };
        if (insert) {
            for (int i = last - 1; i >= entry_.line; --i) copyLine(i, i + 1);
        } else {
            for (int i = entry_.line; i < last; ++i) copyLine(i + 1, i);
            showLine(entry_.line);
        }
        if (board) clueBoard_->repaintAll();
    }
    if (board) clueBoard_->setMenuEnabled(true);
    text1_->setFocus();
}

void MainWindow::changeSize() {
    if (!entry_.active) return;
    platform::WindowManager& windows = *platform::services().windows;
    windows.setTopMost(this, false);
    files::Puzzle& old = program_.puzzle;
    const std::optional<dialogs::BoardSize> size = dialogs::askBoardSize(
        this, {old.width, old.height, old.yokoSlots, old.tateSlots}, dialogs::SizeFor::TypedEntry);
    if (!size || !files::sizesValid(size->width, size->height, size->yokoSlots, size->tateSlots)) {
        windows.setTopMost(this, true);
        return;
    }
    program_.cellSize = program_.savedCellSize;
    // What fits the new tables stays where it was; the rest is dropped or empty. The
    // comments, the path and the completed flag go, as with every new size.
    files::Puzzle resized =
        files::Puzzle::blank(size->width, size->height, size->yokoSlots, size->tateSlots);
    for (int r = 0; r < std::min(old.height, resized.height); ++r)
        for (int s = 0; s < std::min(old.yokoSlots, resized.yokoSlots); ++s)
            resized.rowClue(r, s) = old.rowClue(r, s);
    for (int c = 0; c < std::min(old.width, resized.width); ++c)
        for (int s = 0; s < std::min(old.tateSlots, resized.tateSlots); ++s)
            resized.columnClue(c, s) = old.columnClue(c, s);
    program_.puzzle = std::move(resized);
    program_.currentPath.clear();
    entry_.line = 0;
    entry_.requestLine = -1;
    setLineSelector();
    windows.setTopMost(this, true);
    if (clueBoard_ && clueBoard_->isBoardShown()) clueBoard_->relayout();
    program_.cluesSaved = false;
    showLine(0);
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

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The clue-entry board window goes and comes back with this window.
    if (event->type() != QEvent::WindowStateChange || !clueBoard_ || !clueBoard_->isBoardShown())
        return;
    if (isMinimized())
        clueBoard_->followMainWindow(true);
    else if (windowState() == Qt::WindowNoState)
        clueBoard_->followMainWindow(false);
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
