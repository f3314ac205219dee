/*
 * Drives the main window between its editor, where a puzzle is loaded or made, and the board on
 * which a run is shown. The puzzle, its path and its saved mark live in program_; the run and the
 * puzzle makers work on them and call back into this class as their host. Commands that load,
 * start or make a puzzle first test ended_ and the run's state. Starts that come from a drop, a
 * give-up or a finished run are queued on the event loop, so that the handler that asked for them
 * returns first. maker_ holds the maker last given control, and endEntry() tells it to stop.
 */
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

#include "app/cluewin/clue_board_window.h"
#include "app/dialogs/comment_dialog.h"
#include "app/dialogs/options_dialog.h"
#include "app/dialogs/size_dialog.h"
#include "app/files/creation_file.h"
#include "app/mainwin/clue_listing.h"
#include "app/mainwin/open_request.h"
#include "app/render/centred_window.h"
#include "app/render/frame_window.h"
#include "app/solve/report.h"
#include "app/sound/scene_sound.h"
#include "engine/kvordll.h"
#include "platform/qt/value_bar.h"

namespace kvor::mainwin {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// The editor's client area below the menu bar.
constexpr int kEditorWidth = 410;
// The children are placed by fixed coordinates against this size: the last button row starts at
// 140 and is 26 high, so it ends at 166 and leaves 7 below it.
constexpr int kEditorHeight = 173;

// These captions also hold state. The code compares the text of cmdOpt_ and cmdMake_ with them to
// decide what a click does, so a button's caption must be set from these constants and from
// nothing else.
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

// The length is passed along, so a zero byte inside the string does not cut the text short.
QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

const QString kUntitledCaption = QString::fromUtf8(files::kUntitledCaption);

}  // namespace

// Only the version varies; the rest is fixed text, with \r as the line break, as in the other
// message boxes here.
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
           "・入門から上級まで、ヌボラ自身の問題集 (puzzles) がついています\r"
           "・雑誌の問題も、要素をテンキーで打ち込んで解かせられます\r"
           "・設定「ｺﾝﾋﾟｭｰﾀ解読」が切れていれば、自分の手で解けます\r"
           "　（時間の計測、完成の判定、歴代スター、縮小図、一手ずつの戻しと進め、\r"
           "　ストアとリストア、ヒント、ギブアップ、途中の書き込みと読み込み、\r"
           "　問題集を一問ずつ、コメント）\r"
           "・打ち込んだ問題も読み込んだ問題も、ヌボラの形式 (KVR) で書き込めます\r"
           "・問題も答えも、プリンタか PDF ファイルに印刷できます（「印刷」）\r"
           "・絵を描いて、または画像から問題を作り、答えが一つに決まるか調べられます\r"
           "　（マウスによる作成、mou ファイル、自動作成）\r"
           "・色、マスの大きさ、場面ごとの音を選べます（「ｵﾌﾟｼｮﾝ」）\r"
           "・縦横の合計が合わない問題は、数字の一覧をプリンタに印刷できます\r"
           "・ビットマップ (BMP, RLE) は壁紙になります\r\r"
           "C++20 と Qt 6 による Linux 版";
}

// Any answer other than Alone counts as a failed claim.
bool claimSingleInstance() { return claimInstance({}) == Claim::Alone; }

// The order matters. buildUi() makes the controls whose pointers typed entry receives, the label
// that layOutStatusBar() measures and the board whose surface cMainLoad() is given. run_ must
// exist before enterIdle(), because resetting the window calls forgetBoard(), and setting the
// caption asks run_ whether it is stopping.
MainWindow::MainWindow(program::Program& program, QWidget* parent)
    : QWidget(parent), program_(program) {
    buildUi();
    run_ = std::make_unique<ScreenRun>(*this, *this);
    entry_ =
        std::make_unique<TypedEntry>(*this, EntryControls{text1_, lblMes_, lblDis_, hScroll1_});
    layOutStatusBar();
    cMainLoad(&board_->surface());
    program_.setGiveUpHandler([this] { giveUp(); });
    // The size dialog's refused keys sound as the options say.
    dialogs::setSceneSoundSource([this] { return program_.settings().sounds; });
    // A later start of the program hands its file to this window.
    platform::services().instance->setMessageHandler(
        [this](const std::string& path) { openHandedOver(path); });
    // Shows the window as well, so construction ends with it on the screen and ready for drops.
    enterIdle();
}

// The handlers set in the constructor capture this window, and the services that hold them can
// outlive it. Each is replaced by an empty one, so that no later call reaches a destroyed object.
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

// Stacks the editor, the board and the status bar in one layout; the last two start hidden, and
// showBoardLayout() and showEditorLayout() swap them with the editor later. run_ and entry_ do not
// exist yet, so nothing in here may set off a handler that uses them.
void MainWindow::buildUi() {
    const render::WindowFrame frame = render::frameWindow(
        *this, "main",
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
        true);
    QVBoxLayout* layout = frame.layout;
    menuBar_ = frame.menuBar;
    menu_ = menuBar_->addMenu(QStringLiteral("ﾒﾆｭｰ"));
    menu_->setObjectName(QStringLiteral("mnuMenu"));
    actNew_ = menu_->addAction(QStringLiteral("新規解読(&N)"), this, &MainWindow::newSolve);
    actNew_->setObjectName(QStringLiteral("mnuNew"));
    actNew_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    menu_->addSeparator();
    // The solved grid is copied when the dialog opens.
    actPrint_ = menu_->addAction(QStringLiteral("印刷(&P)..."), this, [this] {
        const solve::SolveRun* run = run_->solve();
        // offerPrint() governs whether the action is enabled, but the handler still tests for a
        // print callback and a finished run before it reads the run's grid.
        if (!printing_ || !run || run_->state() != RunState::Finished) return;
        printing_(print::PrintPuzzle{program_.puzzle(), run->arrays().blockGrid}, this);
    });
    actPrint_->setObjectName(QStringLiteral("mnuPrint"));
    actPrint_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPrint_->setEnabled(false);
    menu_->addSeparator();
    actOpt_ = menu_->addAction(kOptionsCaption, this, &MainWindow::optionsCommand);
    actOpt_->setObjectName(QStringLiteral("mnuOpt"));
    actOpt_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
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
    // The actions depend on a button's caption, the window title and the run, which can change
    // without the menu being told, so they are worked out afresh at each opening.
    connect(menu_, &QMenu::aboutToShow, this, &MainWindow::updateMenu);

    // Only ever a pop-up, over a finished board.
    mouMenu_ = new QMenu(this);
    mouMenu_->setObjectName(QStringLiteral("mnuMou"));
    mouMenu_->addAction(QStringLiteral("mouﾌｧｲﾙの作成"), this, &MainWindow::exportCommand)
        ->setObjectName(QStringLiteral("mnuMouMake"));
    // Joins the pop-up only while an unsolvable run's board is shown.
    actTruth_ = new QAction(QStringLiteral("解の検証(&T)..."), this);
    actTruth_->setObjectName(QStringLiteral("mnuTruth"));
    connect(actTruth_, &QAction::triggered, this, &MainWindow::truthCommand);

    editor_ = new QWidget(this);
    editor_->setObjectName(QStringLiteral("editor"));
    // The fixed size keeps the layout from stretching the editor, whose children would not move
    // along with it.
    editor_->setFixedSize(kEditorWidth, kEditorHeight);
    lblMes_ = new QLabel(editor_);
    lblMes_->setObjectName(QStringLiteral("lblMes"));
    // Two lines: the line asked for, then what to do.
    lblMes_->setGeometry(8, 4, 394, 36);
    text1_ = new EntryBox(editor_);
    text1_->setObjectName(QStringLiteral("Text1"));
    // The selection looks the same with the focus elsewhere.
    QPalette boxPalette = text1_->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        boxPalette.setColor(QPalette::Inactive, role, boxPalette.color(QPalette::Active, role));
    text1_->setPalette(boxPalette);
    text1_->setGeometry(8, 44, 300, 24);
    cmdEnd_ = makeButton(editor_, "cmdEnd", QStringLiteral("解読(&K)"), 316, 43, 86);
    hScroll1_ = new platform::ValueBar(Qt::Horizontal, editor_);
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
    // Columns 100 apart with buttons 94 wide leave gaps of 6. The last column ends at 308 + 94 =
    // 402, which leaves the same margin of 8 on the right as on the left.
    constexpr int kCol[] = {8, 108, 208, 308};
    cmdIns_ = makeButton(editor_, "cmdIns", QStringLiteral("要素挿入(&I)"), kCol[0], 108, 94);
    cmdDel_ = makeButton(editor_, "cmdDel", QStringLiteral("要素削除(&D)"), kCol[1], 108, 94);
    cmdXYXY_ = makeButton(editor_, "cmdXYXY", QStringLiteral("縦横変更(&H)"), kCol[2], 108, 94);
    cmdHelp_ = makeButton(editor_, "cmdHelp", QStringLiteral("情報(&A)..."), kCol[3], 108, 94);
    cmdMake_ = makeButton(editor_, "cmdMake", kMakeCaption, kCol[0], 140, 94);
    cmdLoad_ = makeButton(editor_, "cmdLoad", QStringLiteral("読み込み(&L)..."), kCol[1], 140, 94);
    cmdSave_ = makeButton(editor_, "cmdSave", QStringLiteral("書き込み(&S)..."), kCol[2], 140, 94);
    cmdOpt_ = makeButton(editor_, "cmdOpt", kOptionsCaption, kCol[3], 140, 94);
    // The comment button while clue entry runs (setEditorControls).
    connect(cmdOpt_, &QPushButton::clicked, this, [this] {
        if (cmdOpt_->text() == kCommentCaption)
            dialogs::editComments(this, program_.puzzle().titleComment,
                                  program_.puzzle().solvedComment);
        else
            optionsCommand();
    });
    // A single dialog object serves every call of optionsCommand(); as a child of the window it is
    // deleted with it.
    options_ = new dialogs::OptionsDialog(program_, this);
    connect(cmdEnd_, &QPushButton::clicked, this, &MainWindow::startCommand);
    connect(cmdMake_, &QPushButton::clicked, this, &MainWindow::makeCommand);
    connect(cmdIns_, &QPushButton::clicked, this, &MainWindow::insertLine);
    connect(cmdDel_, &QPushButton::clicked, this, &MainWindow::deleteLine);
    connect(cmdXYXY_, &QPushButton::clicked, this, &MainWindow::switchDirection);
    connect(cmdPlu_, &QPushButton::clicked, this, &MainWindow::nextLine);
    connect(cmdMai_, &QPushButton::clicked, this, &MainWindow::previousLine);
    // Connected after the range above is set, since a change of value at that point would call
    // entry_ before it has been made.
    connect(hScroll1_, &QScrollBar::valueChanged, this,
            [this](int line) { entry_->selectorMoved(line); });
    connect(cmdLoad_, &QPushButton::clicked, this, &MainWindow::openCommand);
    connect(cmdSave_, &QPushButton::clicked, this, &MainWindow::saveCommand);
    connect(cmdHelp_, &QPushButton::clicked, this, &MainWindow::aboutBox);

    board_ = render::deviceSurface(*this, "board");
    board_->hide();

    const render::StatusBar status = render::statusBar(*this);
    picture1_ = status.bar;
    lblTime_ = status.time;
    picture1_->hide();

    layout->addWidget(editor_);
    layout->addWidget(board_);
    layout->addWidget(picture1_);
}

// Derives the bar from the font and the system's edge sizes. With a font 15 high and edges of 2,
// the label is 15 + 4 - 1 = 18 high and the bar 18 + 8 = 26. The label is as wide as the sample
// text plus an edge on each side, so a time longer than the sample would not fit.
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

// updateMenu() compares the title with the idle caption, so a change of title has to be followed
// by it. newBlankPuzzle(), which sets the title directly, makes the same call itself.
void MainWindow::setCaption(const std::string& caption) {
    setWindowTitle(qs(caption));
    updateMenu();
}

void MainWindow::centre() { render::centreOnScreen(*this); }

void MainWindow::showEditorLayout() {
    board_->hide();
    picture1_->hide();
    editor_->show();
    // Makes the layout take in the hidden and shown parts now rather than on a later event, so
    // that a centre() right after this works with the new size.
    layout()->activate();
}

void MainWindow::showBoardLayout(int surfaceWidth, int surfaceHeight) {
    editor_->hide();
    // The surface gets its size before the layout is activated, because the layout reckons with
    // it.
    board_->setSurfaceSize(surfaceWidth, surfaceHeight);
    board_->show();
    picture1_->show();
    layout()->activate();
}

// --- idle ---

void MainWindow::enterIdle() {
    // runNotShown() takes the same steps and also switches from the board back to the editor; here
    // the layout is left as it is.
    resetForNewPuzzle();
    discardClueSet();
    centre();
    show();
    setAcceptDrops(true);
}

// Clears the window but not the puzzle, which stays in program_ until discardClueSet() drops it.
// The maker is told to end first, while the controls still hold what it left in them.
void MainWindow::resetForNewPuzzle() {
    endEntry();
    run_->forgetBoard();
    program_.setCluesSaved(false);
    lblMes_->clear();
    text1_->clear();
    setEditorControls(false);
    setCaption(kIdleCaption);
}

// Without a puzzle there is nothing to solve or to change, so the start button goes off and the
// make button returns to making a new one.
void MainWindow::discardClueSet() {
    program_.discardPuzzle();
    cmdEnd_->setEnabled(false);
    cmdMake_->setText(kMakeCaption);
}

// On means that clues are being typed. The labels and the text box are emptied either way, so text
// meant to stay must be set after this call. Off also disables cmdEnd_, which callers that hold a
// finished puzzle have to enable again.
void MainWindow::setEditorControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSave_, cmdDel_, cmdIns_, cmdEnd_, cmdXYXY_,
                                                      cmdPlu_, cmdMai_, hScroll1_, text1_})
        w->setEnabled(on);
    lblMes_->clear();
    lblDis_->clear();
    text1_->clear();
    cmdOpt_->setText(on ? kCommentCaption : kOptionsCaption);
    // These three come back enabled in both cases, which also undoes what boardDrawn() did to the
    // options button.
    cmdOpt_->setEnabled(true);
    cmdMake_->setEnabled(true);
    cmdLoad_->setEnabled(true);
}

// Only a finished run has a grid to export, so the creation-file menu is given in that state
// alone; in the others a right click brings up the menu bar's own menu.
QMenu* MainWindow::popupMenu() const {
    return run_->state() == RunState::Finished ? mouMenu_ : menu_;
}

// Options are offered only while the button stands for them, not for the comment. The idle window
// is recognised by its title; there, and while a run is stopping, there is nothing to begin anew.
void MainWindow::updateMenu() {
    actOpt_->setEnabled(cmdOpt_->isEnabled() && cmdOpt_->text() == kOptionsCaption);
    const bool stopping = run_->stopping();
    actNew_->setEnabled(windowTitle() != QString::fromUtf8(kIdleCaption) && !stopping);
}

// --- loading and saving ---

bool MainWindow::loadFile(const std::string& path) {
    // Any load ends group mode; a group file starts it again.
    program_.setGroup(std::nullopt);
    // A load that fails returns after its messages, before setPuzzle(), so the puzzle held until
    // then stays in place although group mode has ended.
    files::LoadResult r = files::readPuzzleFile(path);
    files::makeWallpaper(r);
    files::showLoadMessages(r, this);
    if (!r.ok()) return false;
    // The puzzle and the group are moved out of the result; its path is not, and is still read
    // below.
    program_.setPuzzle(std::move(r.puzzle));
    program_.setGroup(std::move(r.group));
    // A group's member is the puzzle now.
    if (!r.path.empty()) program_.setCurrentPath(r.path);
    setCaption(
        files::windowCaption(program_.puzzle().titleComment, r.path.empty() ? path : r.path));
    return true;
}

// Puts a loaded puzzle in place, ready to solve. It counts as saved, so startCommand() will not
// ask about it, and the make button now edits these clues instead of starting new ones. cmdEnd_
// has to be enabled after setEditorControls(false), which turns it off.
void MainWindow::afterLoad() {
    endEntry();
    program_.setCluesSaved(true);
    cmdMake_->setText(kChangeCaption);
    setEditorControls(false);
    cmdEnd_->setEnabled(true);
    focusButton(cmdEnd_);
}

void MainWindow::openCommand() {
    if (ended_ || run_->state() != RunState::Idle) return;
    std::array<char, PATH_MAX> buffer{};  // any path the system takes
    // A result of 0 is taken as no file chosen, and puzzle and path stay as they were.
    if (cFOpen(this, buffer.data(), static_cast<std::int32_t>(buffer.size()), dll::kPuzzleFiles) ==
        0)
        return;
    program_.setCurrentPath(std::string(buffer.data()));
    if (loadFile(program_.currentPath())) afterLoad();
}

void MainWindow::saveCommand() {
    if (ended_ || !program_.hasPuzzle() || run_->state() != RunState::Idle) return;
    // Both sums count the black cells of the same picture, so rows adding up to 120 and columns to
    // 118 cannot both be right. Such clues may still be written, but only after an Ok.
    if (program_.puzzle().rowSum() != program_.puzzle().columnSum() &&
        platform::messageBox("問題に矛盾がありますが書き込みを行います", "確認", Icon::Exclamation,
                             Buttons::OkCancel, 0, this) != Answer::Ok)
        return;
    std::array<char, PATH_MAX> buffer{};  // any path the system takes
    if (cFSave(this, buffer.data(), static_cast<std::int32_t>(buffer.size()), dll::kPuzzleFiles) ==
        0)
        return;
    program_.setCurrentPath(files::cutAfterExtension(buffer.data()));
    // The comparison is in upper case, so a name ending in "kvr" passes too. Any other extension
    // brings the message for an invalid file, and nothing is written.
    if (files::upperExtension(program_.currentPath()) != "KVR") {
        const files::FileMessage m = files::loadMessage(files::LoadError::Invalid);
        platform::messageBox(m.text, m.title, m.icon, Buttons::Ok, 0, this);
        return;
    }
    // After an error the saved mark keeps its old value, so clues that were unsaved still bring up
    // the question when a run is started.
    if (files::saveMainWindowFile(program_.currentPath(), program_.puzzle(), this) !=
        files::SaveError::None)
        return;
    setCaption(files::windowCaption(program_.puzzle().titleComment, program_.currentPath()));
    program_.setCluesSaved(true);
    cmdEnd_->setEnabled(true);
    focusButton(cmdEnd_);
}

// Writes the grid the finished run arrived at, together with the puzzle's size and comments, as a
// creation file. It needs the solve run itself, so a state of Finished without one is turned away
// as well.
void MainWindow::exportCommand() {
    const solve::SolveRun* solved = run_->solve();
    if (ended_ || run_->state() != RunState::Finished || !solved) return;
    std::array<char, PATH_MAX> buffer{};  // any path the system takes
    if (cFSave(this, buffer.data(), static_cast<std::int32_t>(buffer.size()),
               dll::kCreationFiles) == 0)
        return;
    const std::string path(buffer.data());
    if (files::upperExtension(path) != "MOU") {
        files::showFileMessage(files::loadMessage(files::LoadError::Invalid), this);
        return;
    }
    const files::Puzzle& p = program_.puzzle();
    files::CreationWriteResult written;
    {
        // The scope ends the busy pointer before the messages are shown, so it does not hang over
        // a box that waits for an answer.
        platform::BusyPointer busy;
        written = files::exportCreationFile(path, solved->arrays().blockGrid, p.width, p.height,
                                            p.titleComment, p.solvedComment);
    }
    files::showFileMessages(written.messages(), this);
    // Only a name that took the picture becomes the current one.
    if (written.ok()) program_.setCurrentPath(path);
}

// Loads a dropped file and goes straight on to solving it, so the controls are not set up for
// editing as afterLoad() does. An active run refuses the file without a word, a minimised window
// with a box.
void MainWindow::dropFile(const std::string& path) {
    if (ended_ || run_->state() == RunState::Active) return;
    if (isMinimized()) {
        platform::messageBox("アイコン化の時はＤ＆Ｄを受け付けません", "元のサイズに戻してね",
                             Icon::Exclamation, Buttons::Ok, 0, this);
        return;
    }
    if (!loadFile(path)) return;
    endEntry();
    // Drops stay off from here on; enterIdle(), runNotShown() and a runOver() without a next
    // puzzle are among the places that turn them on again.
    setAcceptDrops(false);
    program_.setCluesSaved(true);
    cmdEnd_->setEnabled(true);
    program_.setCurrentPath(path);
    // A finished run still holds the board and moves on to the new puzzle itself; startCommand()
    // would return at once, as it accepts only the idle state.
    if (run_->state() == RunState::Finished) {
        run_->solveNextAfterResult();
    } else {
        queueStart();
    }
}

// The state is tested when the timer fires, not when the start is queued, since it may have
// changed in between. runOver() hides the window before it comes here, so if startCommand()
// returns without showing it, for instance because a question was cancelled, it is brought back
// below.
void MainWindow::queueStart() {
    QTimer::singleShot(0, this, [this] {
        if (ended_ || run_->state() != RunState::Idle || !program_.hasPuzzle()) return;
        startCommand();
        // Play by hand keeps the window hidden while it plays.
        if (!ended_ && !isVisible() && !handPlaying_) {
            centre();
            show();
        }
    });
}

// Anything with a URL is welcome at this stage; whether it is a local file is settled in
// dropEvent().
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    event->acceptProposedAction();
    // Only the first of several dropped files is used. A URL that is not a local file gives an
    // empty string and is ignored.
    const QString local = urls.front().toLocalFile();
    if (local.isEmpty()) return;
    // After the drop has completed, so that the source is not kept waiting by a box or a
    // run.
    const std::string path = local.toStdString();
    // The path is captured by value, because the event and its data are gone when the timer fires.
    QTimer::singleShot(0, this, [this, path] { dropFile(path); });
}

// --- the run ---

void MainWindow::startCommand() {
    // The checks run in a fixed order: unsaved clues, then unequal sums, and only then play by
    // hand or a computer run. Leaving at either check keeps the puzzle.
    if (ended_ || !program_.hasPuzzle() || run_->state() != RunState::Idle) return;
    if (!program_.cluesSaved()) {
        if (platform::messageBox("ファイルの保存がされていません。\r強制描画します。",
                                 "保存しましょう", Icon::Exclamation, Buttons::OkCancel, 1,
                                 this) != Answer::Ok)
            return;
        // From here on the clues need not match the file that the current path names, so the path
        // is dropped and the caption says untitled.
        program_.setCurrentPath({});
        setCaption("ヌボラ (無題)");
    }
    // Unequal sums never lead to a run: Yes prints the listing first, and after either answer the
    // window is shown again for the clues to be corrected.
    if (program_.puzzle().rowSum() != program_.puzzle().columnSum()) {
        const solve::BoxText box = solve::mismatchBox();
        if (platform::messageBox(box.text(), box.title, Icon::Question, Buttons::YesNo, 1, this) ==
            Answer::Yes)
            printClueListing(program_.puzzle(), this);
        // The box is enabled only while clues are being typed; after a load it is disabled and
        // could not take the focus.
        if (text1_->isEnabled()) text1_->setFocus();
        show();
        return;
    }
    // Either sum would do, since the two are equal at this point.
    program_.setBlackTotal(program_.puzzle().rowSum());
    if (program_.blackTotal() != 0) program_.setCluesSaved(true);
    endEntry();
    // With no play-by-hand callback set, the computer run starts even when the setting asks for
    // play by hand.
    if (!program_.settings().computer && handPlay_) {
        handPlaying_ = true;  // until the start window is back, or a give-up's run starts
        handPlay_(*this);
        return;
    }
    run_->start();
}

// Lets the computer take over a puzzle that was being played by hand. takeGiveUp() stands last in
// the test, so it is not called at all when an earlier condition already rules the run out.
void MainWindow::giveUp() {
    // After the giving window's own handler has returned, as a dropped puzzle's start is.
    QTimer::singleShot(0, this, [this] {
        if (ended_ || run_->state() != RunState::Idle || !program_.hasPuzzle() ||
            !program_.takeGiveUp())
            return;
        // This path does not go through startCommand(), so the total has to be set here too.
        program_.setBlackTotal(program_.puzzle().rowSum());
        handPlaying_ = false;
        run_->start();
    });
}

// --- making a puzzle ---

void MainWindow::makeCommand() {
    // With the change caption the held clues go back to typed entry. Otherwise up to three
    // questions follow: whether to give up the clues now being typed, how to make the puzzle, and
    // how large it should be. Cancelling at any of them starts no maker.
    if (ended_ || run_->state() != RunState::Idle) return;
    if (cmdMake_->text() == kChangeCaption) {
        // The loaded clues are edited as they are, in the direction last entered.
        cmdMake_->setText(kMakeCaption);
        handOver(*entry_, false);
        return;
    }
    // Text in this label is the sign that clue entry is under way, since setEditorControls()
    // empties it whenever entry is switched off.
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
    // Yes picks typed entry and No the creation window. Cancel gives null, as does No when
    // creation_ is not set, and the command ends there.
    PuzzleMaker* maker = how == Answer::Yes  ? entry_.get()
                         : how == Answer::No ? creation_.get()
                                             : nullptr;
    if (!maker) return;
    endEntry();
    setEditorControls(false);
    if (!newBlankPuzzle(maker == entry_.get() ? dialogs::SizeFor::TypedEntry
                                              : dialogs::SizeFor::Mouse))
        return;
    handOver(*maker, true);
}

// Asks for the size and installs an empty puzzle. A cancelled dialog or sizes that are not valid
// return false before program_ is touched, so the held puzzle survives. The dialog starts from
// that puzzle's sizes if they are valid, otherwise from the defaults of BoardSize.
bool MainWindow::newBlankPuzzle(dialogs::SizeFor form) {
    dialogs::BoardSize current;
    const files::Puzzle& held = program_.puzzle();
    if (program_.hasPuzzle() &&
        files::sizesValid(held.width, held.height, held.yokoSlots, held.tateSlots))
        current = {held.width, held.height, held.yokoSlots, held.tateSlots};
    // dropFile() refuses only an active run or a minimised window, so a file dropped now would
    // replace the puzzle behind the open dialog.
    setAcceptDrops(false);
    const std::optional<dialogs::BoardSize> size = dialogs::askBoardSize(this, current, form);
    // Drops are taken again once the dialog is gone, as on the idle window.
    setAcceptDrops(true);
    if (!size) return false;
    // The mouse form asks for no slot counts: the creation window derives them from its
    // picture, one each until then.
    const bool typed = form == dialogs::SizeFor::TypedEntry;
    const int yokoSlots = typed ? size->yokoSlots : 1;
    const int tateSlots = typed ? size->tateSlots : 1;
    if (!files::sizesValid(size->width, size->height, yokoSlots, tateSlots)) return false;
    program_.setGroup(std::nullopt);
    program_.setPuzzle(files::Puzzle::blank(size->width, size->height, yokoSlots, tateSlots));
    program_.setCurrentPath({});
    program_.setCluesSaved(false);
    setWindowTitle(kUntitledCaption);
    updateMenu();
    return true;
}

void MainWindow::handOver(PuzzleMaker& maker, bool fresh) {
    // Set before begin(), so that an endEntry() called while the maker starts up already reaches
    // the right one.
    maker_ = &maker;
    maker.begin(fresh);
}

// Without clues the window goes back to idle and the puzzle is dropped. With them it ends up as
// after a load, except that the saved mark is left alone, so clues not yet written still bring up
// the question in startCommand().
void MainWindow::makerClosed(bool cluesTaken) {
    // A maker that closes during the exit must not bring the hidden window back.
    if (ended_) return;
    if (!cluesTaken) {
        enterIdle();
        return;
    }
    // The picture's clues are the puzzle now: solved next, or changed as typed clues.
    cmdMake_->setText(kChangeCaption);
    setEditorControls(false);
    cmdEnd_->setEnabled(true);
    centre();
    show();
    setAcceptDrops(true);
    focusButton(cmdEnd_);
}

void MainWindow::endEntry() {
    // maker_ is not cleared here, so the same maker can be told to end more than once, and its
    // end() has to bear that.
    if (maker_) maker_->end();
}

// --- the run's and the makers' host ---

void MainWindow::showTime(const std::string& text, bool paintNow) {
    lblTime_->setText(qs(text));
    // setText() alone only schedules a paint for the event loop; repaint() draws the new time
    // before it returns.
    if (paintNow) lblTime_->repaint();
}

void MainWindow::leaveEditor() { text1_->clear(); }

void MainWindow::showBoard(int surfaceWidth, int surfaceHeight) {
    showBoardLayout(surfaceWidth, surfaceHeight);
    centre();
    setCaption(files::windowCaption(program_.puzzle().titleComment, program_.currentPath()));
    show();
}

void MainWindow::optionsCommand() {
    // The menu item follows the button only when the menu opens; its shortcut may be older.
    if (!cmdOpt_->isEnabled() || cmdOpt_->text() != kOptionsCaption) return;
    platform::services().windows->setTopMost(this, false);
    options_->ask();
}

// This blocks the menu item and its shortcut too, because optionsCommand() tests the button before
// it opens the dialog.
void MainWindow::boardDrawn() { cmdOpt_->setEnabled(false); }

void MainWindow::setNewEnabled(bool on) { actNew_->setEnabled(on); }

// The window owns the action, so removing it from the pop-up does not delete it. Adding one that
// is already there only moves it to the end, so repeated calls leave a single entry.
void MainWindow::offerTruth(bool on) {
    if (on)
        mouMenu_->addAction(actTruth_);
    else
        mouMenu_->removeAction(actTruth_);
}

// Without a print callback the action stays disabled even over a finished board.
void MainWindow::offerPrint(bool on) { actPrint_->setEnabled(on && printing_); }

void MainWindow::runNotShown() {
    resetForNewPuzzle();
    discardClueSet();
    showEditorLayout();
    centre();
    show();
    setAcceptDrops(true);
}

// Leaves the board, with the window hidden while the layout changes. With solveNext the puzzle,
// its caption and its saved mark are kept for the queued start; otherwise everything is reset and
// the idle window is shown.
void MainWindow::runOver(bool solveNext) {
    if (!solveNext) resetForNewPuzzle();
    actNew_->setEnabled(true);
    hide();
    showEditorLayout();
    centre();
    // Needed for the solveNext path, which skips the reset that would have made this call.
    run_->forgetBoard();
    if (solveNext) {
        queueStart();
        return;
    }
    show();
    discardClueSet();
    setAcceptDrops(true);
}

void MainWindow::newSolve() {
    // A true answer from the run ends the command here; only on false are the controls cleared and
    // the puzzle dropped from this side.
    if (ended_ || run_->newSolve()) return;
    resetForNewPuzzle();
    discardClueSet();
}

void MainWindow::truthCommand() {
    if (!ended_) run_->truthCommand();
}

// --- forwarded to typed entry ---

void MainWindow::insertLine() { entry_->insertLine(); }
// entry_ is used without a test in these forwards, as the constructor makes it before the window
// is shown and a button can be pressed.
void MainWindow::deleteLine() { entry_->deleteLine(); }
void MainWindow::changeSize() { entry_->changeSize(); }
void MainWindow::nextLine() { entry_->nextLine(); }
void MainWindow::previousLine() { entry_->previousLine(); }
void MainWindow::switchDirection() { entry_->switchDirection(); }
void MainWindow::commitLine() { entry_->commitLine(); }
void MainWindow::requestLine(bool columns, int line) { entry_->requestLine(columns, line); }

// --- other commands ---

void MainWindow::exitCommand() {
    // The menu item and closeEvent() both come through here, so the user is asked whichever way
    // the program is closed.
    if (ended_) return;
    if (platform::messageBox("ヌボラを終了します。", "終了確認", Icon::Information,
                             Buttons::OkCancel, 1, this) != Answer::Ok)
        return;
    // Inside a run the engine is still at work: the run stops first and ends the program
    // when it has returned.
    if (run_->quitWhenStopped()) return;
    finishExit();
}

void MainWindow::finishExit() {
    // Set first, so that commands and callbacks arriving during the steps below find the program
    // ended and do nothing. The signal goes out last, when the run, the help, the surface and the
    // program have been closed.
    ended_ = true;
    run_->closeForExit();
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
    // Reached after either answer, since the program is still running when the request for
    // power-off has returned.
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
    // The window's own set-up sends such events before typed entry exists.
    cluewin::ClueBoardWindow* board = entry_ ? entry_->clueBoard() : nullptr;
    // Other change events are ignored, and so are state changes while the clue board is not shown.
    if (event->type() != QEvent::WindowStateChange || !board || !board->isBoardShown()) return;
    if (isMinimized())
        board->followMainWindow(true);
    else if (windowState() == Qt::WindowNoState)
        board->followMainWindow(false);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ended_) {
        event->accept();
        return;
    }
    // A close request is turned into the exit question. The window goes away through finishExit(),
    // and only a close that arrives after that is accepted.
    event->ignore();
    exitCommand();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    updateMenu();
    // popup() returns at once, so this handler is not held up while the menu is open, and the
    // chosen command runs later from the event loop.
    popupMenu()->popup(event->globalPosition().toPoint());
}

}  // namespace kvor::mainwin
