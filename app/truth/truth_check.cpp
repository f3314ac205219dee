/*
 * Looks for the solutions of a clue set on a worker thread, then reports the verdict in a message
 * box and tints the cells where two solutions differ. start() shows the wait window and launches
 * the thread, which posts its result back as a queued call; that call stores the result and runs
 * finish() on this object's own thread. Widgets and result_ are therefore touched only there, and
 * stop_ is what reaches the worker while it runs. An event loop must be running for the result to
 * arrive.
 */
#include "app/truth/truth_check.h"

#include <functional>

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/num.h"
#include "platform/qt/qt_platform.h"

namespace kvor::truth {

namespace {

// Closing it is the stop button.
class WaitWindow : public QWidget {
public:
    // CustomizeWindowHint drops the default title bar buttons, but a close can still come from the
    // keyboard or the window manager.
    WaitWindow(QWidget* owner, std::function<void()> onClose)
        : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          onClose_(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        onClose_();
        QWidget::closeEvent(event);
    }

private:
    std::function<void()> onClose_;
};

}  // namespace

// `differs` is used for Multiple only; the other verdicts ignore it.
platform::MessageBoxRequest truthBox(engine::truth::Verdict verdict, int differs) {
    platform::MessageBoxRequest box;
    box.title = "解の検証";
    box.icon = platform::Icon::Information;
    switch (verdict) {
        case engine::truth::Verdict::Multiple:
            box.text = "この問題には複数の解があります。\r二つの解で違うマス" + num(differs) +
                       "個に色を付けました。";
            break;
        case engine::truth::Verdict::Unique:
            box.text = "この問題の解は一つだけです。\r解読の手筋ではたどり着けない解です。";
            break;
        case engine::truth::Verdict::None:
            box.text = "この問題には解がありません。";
            break;
        case engine::truth::Verdict::Undecided:
            box.text =
                "解がいくつあるか、" + num(kTruthBudgetMs / 1000) + "秒では決められませんでした。";
            box.icon = platform::Icon::Exclamation;
            break;
    }
    return box;
}

// A child of the board that covers the rectangle the board has now; it does not follow a later
// resize. Mouse events go through to the board, and with no background of its own only the tinted
// cells hide anything.
DifferenceOverlay::DifferenceOverlay(QWidget* board, const engine::BoardGeometry& geometry,
                                     std::vector<engine::CellPos> cells)
    : QWidget(board), geometry_(geometry), cells_(std::move(cells)) {
    setObjectName(QStringLiteral("truthOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(board->rect());
}

void DifferenceOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Orange that lets the cell's own colour through.
    const QColor tint(255, 112, 0, 200);
    for (const engine::CellPos& c : cells_) {
        const engine::CellInterior in = geometry_.interior(geometry_.surfaceCell(c.x, c.y));
        p.fillRect(in.x, in.y, in.side, in.side, tint);
    }
}

TruthCheck::TruthCheck(const ClueSet& clues, const engine::BoardGeometry& geometry, QWidget* board,
                       QWidget* owner)
    : clues_(clues), geometry_(geometry), board_(board), owner_(owner) {}

// The worker uses clues_ and stop_ through this object, so it must have ended before the members
// go. The stop is requested first to keep the join short, and a result still queued is dropped by
// Qt together with its receiver.
TruthCheck::~TruthCheck() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    delete overlay_;
    delete wait_;
}

// The pointer is cleared because both the next start() and the destructor delete it again.
void TruthCheck::clearOverlay() {
    delete overlay_;
    overlay_ = nullptr;
}

void TruthCheck::start() {
    // Assigning to a std::thread that is still joinable would terminate the program; running_
    // turns false only after finish() has joined.
    if (running_) return;
    clearOverlay();
    // Built on the first start and reused: finish() only hides it, and closing it does not delete
    // it.
    if (!wait_) {
        wait_ = new WaitWindow(owner_, [this] { stop(); });
        wait_->setObjectName(QStringLiteral("TruthWait"));
        wait_->setWindowTitle(QStringLiteral("お待ちください"));
        // The board cannot be left while the search still reads its clues.
        wait_->setWindowModality(Qt::WindowModal);
        auto* l = new QVBoxLayout(wait_);
        l->setContentsMargins(24, 16, 24, 16);
        l->addWidget(new QLabel(QStringLiteral("解をすべて調べています..."), wait_));
        auto* cancel = new QPushButton(QStringLiteral("中止(&C)"), wait_);
        cancel->setObjectName(QStringLiteral("cmdTruthStop"));
        l->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(cancel, &QPushButton::clicked, this, [this] { stop(); });
        wait_->setMinimumWidth(platform::titleBarWidth(wait_->windowTitle()));
        platform::applyTitleBarHints(wait_);
    }
    // The size is settled before the position, since centring depends on it.
    wait_->adjustSize();
    wait_->move(platform::centredPosition(wait_, owner_));
    wait_->show();
    wait_->raise();

    running_ = true;
    done_ = false;
    // Cleared before the thread exists, or a stop left from the previous check would end this one
    // at once.
    stop_.store(false);
    // The search gets pointers into clues_, not copies, so the clues must stay unchanged until the
    // join.
    thread_ = std::thread([this] {
        const engine::truth::Result r = engine::truth::findSolutions(
            {clues_.width, clues_.height, clues_.yokoSlots, clues_.tateSlots,
             clues_.yokoYouso.data(), clues_.tateYouso.data()},
            {.nodes = 0, .ms = kTruthBudgetMs, .stop = &stop_});
        // The lambda carries its own copy of the result, since r dies with the thread's function.
        QMetaObject::invokeMethod(
            this,
            [this, r] {
                result_ = r;
                finish();
            },
            Qt::QueuedConnection);
    });
}

std::vector<engine::CellPos> TruthCheck::differingCells() const {
    const std::size_t n = static_cast<std::size_t>(clues_.width) * clues_.height;
    // Against the reference, the solution that is not the picture (the other one may be);
    // else the two the search found.
    std::vector<engine::BlockState> picture;
    const std::vector<engine::BlockState>* a = &result_.first;
    const std::vector<engine::BlockState>* b = &result_.second;
    // A reference of any other size, an empty one included, is ignored and the two found solutions
    // are compared.
    if (reference_.size() == n) {
        picture.resize(n);
        // Everything that is not Black counts as White, so a cell left undecided in the reference
        // compares equal to a white one.
        for (std::size_t i = 0; i < n; ++i)
            picture[i] = reference_[i] == engine::Black ? engine::Black : engine::White;
        a = &picture;
        // If the first solution is the picture, the second is the one that differs; otherwise the
        // first already does, whether or not the second is the picture.
        b = result_.first == picture ? &result_.second : &result_.first;
    }
    std::vector<engine::CellPos> cells;
    for (int y = 0; y < clues_.height; ++y)
        for (int x = 0; x < clues_.width; ++x) {
            // Rows are stored one after another: at width 10, cell (3, 2) is 3 + 2 * 10 = 23.
            const std::size_t i = static_cast<std::size_t>(x) + y * clues_.width;
            if ((*a)[i] != (*b)[i]) cells.push_back({x, y});
        }
    return cells;
}

void TruthCheck::finish() {
    // The worker posts this call as its last step, so the join hardly waits.
    if (thread_.joinable()) thread_.join();
    running_ = false;
    wait_->hide();
    // A stop silences only an undecided search. A verdict reached before the stop took effect is
    // still shown, and Undecided without a stop means no answer was found within the limits, which
    // gets its own box.
    const bool stopped = stop_.load() && result_.verdict == engine::truth::Verdict::Undecided;
    if (!stopped) {
        int differs = 0;
        if (result_.verdict == engine::truth::Verdict::Multiple) {
            std::vector<engine::CellPos> cells = differingCells();
            differs = static_cast<int>(cells.size());
            overlay_ = new DifferenceOverlay(board_, geometry_, std::move(cells));
            // A child added to a visible parent stays hidden until shown; doing it before the box
            // lets the tinted cells be seen along with the message.
            overlay_->show();
        }
        platform::MessageBoxRequest box = truthBox(result_.verdict, differs);
        platform::messageBox(box.text, box.title, box.icon, platform::Buttons::Ok, 0, owner_);
    }
    // Set last, so done_ turns true only after the message box call has returned, or straight away
    // when there was none.
    done_ = true;
}

}  // namespace kvor::truth
