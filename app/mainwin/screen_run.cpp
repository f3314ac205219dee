/*
 * Drives a computer solve on the start window, from fitting the board to showing the result, with
 * state_ going from Idle to Active and then to Finished, or straight back to Idle. start() stays
 * inside solve_->run() for the whole solve, and the pump hook lets clicks and settings changes in
 * meanwhile. A stop or quit made then only sets a flag; start() does the closing work after run()
 * returns. Drawing goes through engine calls onto the host's board surface, so surface, cell size
 * and colours are handed to the engine before the board is drawn. A finished result stays until
 * leaveResult() clears it, and endOfRun() then hands control back to the host.
 */
#include "screen_run.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/mainwin/fitting.h"
#include "app/render/fitting.h"
#include "app/solve/report.h"
#include "app/truth/truth_check.h"
#include "engine/kvordll.h"

namespace kvor::mainwin {

using platform::Buttons;
using platform::Icon;

namespace {

// While a run draws without pumping messages, what it drew is painted at most this often.
constexpr std::uint32_t kFlushMs = 30;

}  // namespace

ScreenRun::ScreenRun(RunHost& host, QWidget& window) : host_(host), window_(window) {
    // The engine gets the addresses of these members, not their values, so this object has to stay
    // at one place in memory while the engine uses them.
    SetPointer(&idleFlags_[0], &idleFlags_[1], &idleFlags_[2], &crossFlag_);
    settingsNotice_ = host_.program().listenToSettings(
        [this](const settings::Settings& before) { settingsChanged(before); });
}

void ScreenRun::settingsChanged(const settings::Settings& before) {
    // Idle needs nothing here, because start() reads the settings afresh.
    if (state_ == RunState::Idle) return;
    program::Program& program = host_.program();
    const settings::Settings& now = program.settings();
    // The result shown is fitted again to a new cell size or with the clue area shown or
    // not, as at the run's start; a run still going keeps its shape, and a board where
    // nothing fits keeps its size.
    const bool refit = state_ == RunState::Finished &&
                       (now.cellPitch != before.cellPitch || now.number != withClues_) && solve_ &&
                       !(truth_ && truth_->running());
    if (refit) {
        // The cell size on screen is the fallback. If 16 is shown and the fit finds 12, 12 is set;
        // if nothing fits, 16 is set again.
        const int shown = solve_->arrays().geometry().cellPitch;
        withClues_ = now.number;
        solve_->arrays().setClueArea(withClues_ ? 1 : 0);
        // fitInput() reads withClues_, so the new choice has to be stored before this call.
        const render::FitInput in = fitInput();
        const FitResult fit = fitWindow(in, &window_);
        pitch_.set(fit.ok ? fit.cell : shown);
        if (withClues_) SetBitmap(program.cellPitch());
        solve_->arrays().setCellPitch(program.cellPitch());
        const engine::SurfaceSize surface =
            render::boardGeometry(in, program.cellPitch()).surfaceSize();
        host_.showBoard(surface.width, surface.height);
    }
    // What the run draws from now on, and the result shown, take the new colours and cross.
    crossFlag_ = now.cross ? -1 : 0;
    Set_hDC(&host_.board()->surface());
    SelObj(now.colours[settings::kBlackPart].rgb(), now.colours[settings::kWhitePart].rgb(),
           program.cellPitch());
    // An active run is not redrawn here; what it has already drawn keeps the old colours.
    if (state_ == RunState::Finished) {
        drawBoard();
        host_.board()->flush();
    }
}

ScreenRun::~ScreenRun() = default;

render::FitInput ScreenRun::fitInput() const {
    const program::Program& program = host_.program();
    render::FitInput in =
        render::boardWithClues(program.puzzle(), program.cellPitch(), program.settings().optimize,
                               host_.statusBarHeight());
    // The clue choice held for this run or result counts here, not the current setting, which may
    // have changed while the run was going.
    in.withClues = withClues_;
    return in;
}

void ScreenRun::start() {
    program::Program& program = host_.program();
    const files::Puzzle& p = program.puzzle();
    // Set before events are pumped below, so that a command arriving there is treated as one
    // during a run: newSolve() asks for a stop and quitWhenStopped() records the quit.
    state_ = RunState::Active;
    stopRequested_ = false;
    solve_.reset();

    platform::pumpEvents();
    withClues_ = program.settings().number;
    // While the window is still up, so that a real frame around it can be measured.
    const render::FitInput in = fitInput();
    window_.hide();
    window_.setAcceptDrops(false);
    Set_hDC(&host_.board()->surface());
    shownTime_ = " 0' 0";
    host_.showTime(shownTime_, false);
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    pitch_.take(program);
    host_.leaveEditor();
    // A quit asked for during the pump above ends the program before a board is fitted or shown.
    if (quitPending_) {
        host_.endProgram();
        return;
    }

    const FitResult fit = fitWindow(in, &window_);
    if (!fit.ok) {
        pitch_.giveBack();
        state_ = RunState::Idle;
        host_.runNotShown();
        return;
    }
    pitch_.set(fit.cell);
    if (withClues_) SetBitmap(program.cellPitch());
    cMainBrushInit();
    SelObj(program.settings().colours[settings::kBlackPart].rgb(),
           program.settings().colours[settings::kWhitePart].rgb(), program.cellPitch());

    const engine::SurfaceSize surface =
        render::boardGeometry(in, program.cellPitch()).surfaceSize();
    host_.showBoard(surface.width, surface.height);

    crossFlag_ = program.settings().cross ? -1 : 0;
    solve::RunHooks hooks;
    // The solve has the UI thread, so events such as a click on the stop command get through by
    // way of this hook.
    hooks.pump = [] { platform::pumpEvents(); };
    hooks.stopRequested = [this] { return stopRequested_; };
    hooks.stopSeen = [this] { closeWaitWindow(); };
    hooks.boardShown = [this] {
        drawBoard();
        boardShown_ = true;
        host_.boardDrawn();
        platform::pumpEvents();
    };
    hooks.elapsedSeconds = [this](std::uint32_t s) { passDrawn(s); };
    // The run gets the address of crossFlag_, the same member settingsChanged() writes, so the
    // cross setting can change mid-run.
    solve_ = std::make_unique<solve::SolveRun>(
        p,
        solve::RunOptions{program.settings().doubleCheck, withClues_ ? 1 : 0, program.cellPitch(),
                          &crossFlag_},
        std::move(hooks));
    lastFlush_ = platform::tickMs();
    const solve::RunEnd end = solve_->run();
    // Paints what passDrawn() may have held back because its interval was not yet over.
    host_.board()->flush();
    closeWaitWindow();
    // Checked before the outcome, so a pending quit brings up no report or message box.
    if (quitPending_) {
        host_.endProgram();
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
            platform::messageBox(box.text(), box.title, Icon::Exclamation, Buttons::Ok, 0,
                                 &window_);
            redrawBoard();
            host_.setNewEnabled(true);
            enterResultDisplay();
            // Offered after the state is Finished, since truthCommand() refuses in any other
            // state.
            host_.offerTruth(true);
            return;
        }
    }
}

void ScreenRun::drawBoard() {
    host_.board()->surface().clear(kWhite);
    if (withClues_)
        cPutNumber2();
    else
        NormalReDraw();
}

void ScreenRun::redrawBoard() {
    Set_hDC(&host_.board()->surface());
    drawBoard();
}

void ScreenRun::passDrawn(std::uint32_t seconds) {
    const std::string text = solve::timeLabel(seconds);
    if (text != shownTime_) {
        shownTime_ = text;
        host_.showTime(text, true);
    }
    const std::uint32_t now = platform::tickMs();
    // With the last flush at tick 1000, a pass at 1029 stays unpainted and one at 1030 is painted.
    if (now - lastFlush_ >= kFlushMs) {
        host_.board()->flush();
        lastFlush_ = now;
    }
}

void ScreenRun::showReport(bool accepted) {
    files::Puzzle& p = host_.program().puzzle();
    if (accepted) {
        solve_->arrays().quietFlag = 0;
        redrawBoard();
    }
    const solve::Report report = solve::makeReport(
        solve_->reportInput(accepted ? solve::RunEnd::Accepted : solve::RunEnd::Solved,
                            platform::tickMs() - solve_->solveStartTick(), p.solvedComment));
    shownTime_ = report.timeLabel;
    host_.showTime(shownTime_, false);
    // Filled in after the report was made from the old value. A comment already there is kept, so
    // solving again does not replace it.
    if (p.solvedComment.empty()) p.solvedComment = report.title;
    platform::messageBox(report.text(), report.title, Icon::Information, Buttons::Ok, 0, &window_);
}

void ScreenRun::enterResultDisplay() {
    state_ = RunState::Finished;
    window_.setAcceptDrops(true);
    host_.offerPrint(true);
}

void ScreenRun::leaveResult() {
    host_.board()->surface().clear(kWhite);
    pitch_.giveBack();
    endOfRun();
}

void ScreenRun::endOfRun() {
    closeWaitWindow();
    truth_.reset();
    host_.offerTruth(false);
    host_.offerPrint(false);
    pitch_.giveBack();
    // Read and cleared before runOver(), so that the request serves one run only and state_ is
    // already Idle when the host takes over.
    const bool next = nextQueued_;
    nextQueued_ = false;
    state_ = RunState::Idle;
    stopRequested_ = false;
    // A puzzle dropped on the result is solved at once, on a run of its own.
    if (!next) solve_.reset();
    host_.runOver(next);
}

// True means a run or result was dealt with here; false leaves the command to the caller. During a
// run this only asks for the stop, and a repeated call changes nothing.
bool ScreenRun::newSolve() {
    switch (state_) {
        case RunState::Active:
            if (!stopRequested_) {
                stopRequested_ = true;
                host_.setNewEnabled(false);
                // The window appears only while the run's quietFlag is set; otherwise the stop is
                // awaited without it.
                if (solve_ && solve_->arrays().quietFlag) showWaitWindow();
            }
            return true;
        case RunState::Finished:
            leaveResult();
            return true;
        case RunState::Idle:
            break;
    }
    return false;
}

// True tells the caller to wait: start() ends the program once the run has returned, not from
// within it.
bool ScreenRun::quitWhenStopped() {
    if (state_ != RunState::Active) return false;
    quitPending_ = true;
    stopRequested_ = true;
    return true;
}

void ScreenRun::solveNextAfterResult() {
    // Set first, because leaveResult() goes on to endOfRun(), which reads it.
    nextQueued_ = true;
    leaveResult();
}

void ScreenRun::closeForExit() {
    quitPending_ = false;
    closeWaitWindow();
}

void ScreenRun::showWaitWindow() {
    // Built at the first need and then only hidden and shown again; as a child of the window it is
    // deleted with it.
    if (!wait_) {
        // A title and nothing else in its title bar: it closes itself when the run stops.
        wait_ = new QWidget(&window_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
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
    // Shown without waiting for an answer, since the run has to go on to reach the point where it
    // sees the stop.
    wait_->show();
    wait_->raise();
    ++waitShowings_;
}

void ScreenRun::truthCommand() {
    if (state_ != RunState::Finished || (truth_ && truth_->running())) return;
    const program::Program& program = host_.program();
    const files::Puzzle& p = program.puzzle();
    // Takes the cell size and clue area of the result as now shown, including a refit made by
    // settingsChanged(), so that the check matches the board it is given.
    const engine::BoardGeometry g{.width = p.width,
                                  .height = p.height,
                                  .yokoSlots = p.yokoSlots,
                                  .tateSlots = p.tateSlots,
                                  .cellPitch = program.cellPitch(),
                                  .withClueArea = withClues_ ? 1 : 0};
    truth_ = std::make_unique<truth::TruthCheck>(p, g, host_.board(), &window_);
    truth_->start();
}

// The hidden window is kept for reuse, so it counts as none here.
QWidget* ScreenRun::waitWindow() const { return wait_ && wait_->isVisible() ? wait_ : nullptr; }

void ScreenRun::closeWaitWindow() {
    if (wait_ && wait_->isVisible()) wait_->hide();
}

}  // namespace kvor::mainwin
