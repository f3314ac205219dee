/*
 * Turns a chosen difficulty and grid size into a new picture for the canvas. generatePicture asks
 * for the difficulty, takes a seed, and calls the generator while a small progress window is up.
 * The generator calls back through two hooks that pump window events, so the stop button works
 * during that call; the button only sets a flag that the generator is given. The last difficulty,
 * a replacement for the dialog and a replacement seed source are kept for the program's life.
 */
#include "app/create/generate_command.h"

#include <atomic>
#include <random>
#include <string>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/kvordll.h"
#include "platform/qt/qt_platform.h"

namespace kvor::create {

namespace {

// Empty until setDifficultyAnswerer fills it, and while it is empty the dialog is shown. A static
// inside the function is built on first use, so start-up order doesn't matter.
DifficultyAnswerer& answerer() {
    static DifficultyAnswerer a;
    return a;
}

std::function<std::uint32_t()>& seedSource() {
    static std::function<std::uint32_t()> s;
    return s;
}

// The difficulty the next dialog opens with. A cancelled question leaves it alone.
gen::Difficulty& lastChoice() {
    static gen::Difficulty d = gen::Difficulty::Easy;
    return d;
}

// The inner pumps come from every trial of the contradiction search: at most this often,
// so that the events cost the search little.
constexpr std::uint32_t kPumpMs = 15;

// "1.5" as the report prints a level from tenths: ".8", "10.0".
std::string levelOf(int tenths) {
    // Expects zero or more. Below 10 the whole part is left out: 8 gives ".8", while 15 gives
    // "1.5".
    return (tenths >= 10 ? std::to_string(tenths / 10) : std::string()) + "." +
           std::to_string(tenths % 10);
}

// Equal bounds print as one number, and INT_MAX as the upper bound means no upper limit. So 0 to 0
// gives "0" and 2 to 5 gives "2～5".
std::string provedText(gen::ProvedRange r) {
    if (r.lo == r.hi) return std::to_string(r.lo);
    if (r.hi == INT_MAX) return std::to_string(r.lo) + " 以上";
    return std::to_string(r.lo) + "～" + std::to_string(r.hi);
}

QString progressText(int candidates) {
    return QString::fromStdString("問題を作っています... (" + std::to_string(candidates) +
                                  " 枚目の絵を調べました)");
}

// Closing it is the stop button.
class WaitWindow : public QWidget {
public:
    // Keeps a reference to the flag, so the flag must outlive the window.
    WaitWindow(QWidget* owner, std::atomic<bool>& stop)
        : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), stop_(stop) {
        setObjectName(QStringLiteral("GenerateWait"));
        setWindowTitle(QStringLiteral("お待ちください"));
        // The canvas stays as it is until the picture comes.
        setWindowModality(Qt::WindowModal);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(24, 16, 24, 16);
        progress_ = new QLabel(this);
        l->addWidget(progress_);
        auto* stopButton = new QPushButton(QStringLiteral("中止(&C)"), this);
        stopButton->setObjectName(QStringLiteral("cmdGenerateStop"));
        l->addWidget(stopButton, 0, Qt::AlignHCenter);
        connect(stopButton, &QPushButton::clicked, this, [this] { stop_.store(true); });
        // Wide enough for the most candidates there are, so that the window keeps its size.
        progress_->setMinimumWidth(
            progress_->fontMetrics().horizontalAdvance(progressText(gen::kAttempts)));
        tried(0);
        setMinimumWidth(platform::titleBarWidth(windowTitle()));
        platform::applyTitleBarHints(this);
    }
    void tried(int candidates) { progress_->setText(progressText(candidates)); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Closing hides the window but doesn't end the search; generatePicture goes on only when
        // generateOne returns.
        stop_.store(true);
        QWidget::closeEvent(event);
    }

private:
    std::atomic<bool>& stop_;
    QLabel* progress_ = nullptr;
};

class DifficultyDialog : public QDialog {
public:
    DifficultyDialog(QWidget* owner, int width, int height)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint),
          owner_(owner) {
        setObjectName(QStringLiteral("GenerateDialog"));
        setWindowTitle(QString::fromUtf8(kGenerateTitle));
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QString::fromStdString(
            std::to_string(width) + " × " + std::to_string(height) +
            " マスの絵を作ります。\n解が一つだけで、解読の手筋で解ける問題です。\n"
            "今の絵は作った絵に置き換わります。")));
        for (gen::Difficulty d : gen::kDifficulties) {
            auto* b = new QRadioButton(QString::fromUtf8(difficultyLabel(d)), this);
            b->setObjectName(QStringLiteral("optDifficulty%1").arg(static_cast<int>(d)));
            b->setChecked(d == lastChoice());
            // The button's id is the enum value, which choice() casts back. checkedId() is -1 with
            // nothing checked, so kDifficulties has to contain lastChoice().
            group_.addButton(b, static_cast<int>(d));
            l->addWidget(b);
            const gen::LevelRange levels = gen::levelRange(d, width, height);
            auto* note = new QLabel(QString::fromStdString(
                "　　背理法による決定数 " + provedText(gen::provedRange(d)) + "、Level " +
                levelOf(levels.lo) + "～" + levelOf(levels.hi)));
            note->setEnabled(false);
            l->addWidget(note);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* ok = new QPushButton(QStringLiteral("作成(&O)"), this);
        ok->setObjectName(QStringLiteral("cmdOk"));
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        l->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        setMinimumWidth(platform::titleBarWidth(windowTitle()));
        platform::applyTitleBarHints(this);
    }
    gen::Difficulty choice() const { return static_cast<gen::Difficulty>(group_.checkedId()); }

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // Settles the layout first, so that the position is worked out from the final size.
        if (QLayout* l = layout()) l->activate();
        move(platform::centredPosition(this, owner_));
    }

private:
    QWidget* owner_;
    QButtonGroup group_;
};

}  // namespace

const char* difficultyLabel(gen::Difficulty d) {
    switch (d) {
        case gen::Difficulty::Easy:
            return "やさしい (ラインだけで解ける)";
        case gen::Difficulty::Medium:
            return "ふつう (背理法が少し必要)";
        case gen::Difficulty::Hard:
            // Leaves the switch for the return below, which gives every path a result.
            break;
    }
    return "むずかしい (背理法が必要)";
}

void setDifficultyAnswerer(DifficultyAnswerer a) { answerer() = std::move(a); }

void setGeneratorSeedSource(std::function<std::uint32_t()> source) {
    seedSource() = std::move(source);
}

// Empty when the dialog is cancelled or the answerer gives no choice. An answerer's choice is
// remembered just like the dialog's.
std::optional<gen::Difficulty> askDifficulty(QWidget* owner, int width, int height) {
    std::optional<gen::Difficulty> chosen;
    if (answerer()) {
        chosen = answerer()(width, height);
    } else {
        DifficultyDialog d(owner, width, height);
        if (d.exec() == QDialog::Accepted) chosen = d.choice();
    }
    if (chosen) lastChoice() = *chosen;
    return chosen;
}

// The canvas in the result is set only when a picture was made. The seed is filled in once a
// difficulty is chosen, even if the search then fails.
Generation generatePicture(QWidget* owner, int width, int height) {
    Generation out;
    const std::optional<gen::Difficulty> d = askDifficulty(owner, width, height);
    if (!d) return out;
    out.seed = seedSource() ? seedSource()() : std::random_device{}();

    // Declared before the window and the hooks that refer to it, so it is destroyed after them.
    std::atomic<bool> stop{false};
    WaitWindow wait(owner, stop);
    wait.adjustSize();
    wait.move(platform::centredPosition(&wait, owner));
    wait.show();
    wait.raise();
    // Lets the window appear before the search takes over.
    platform::pumpEvents();

    // The candidates are graded on boards of their own: drawn nowhere.
    Set_hDC(nullptr);
    std::uint32_t lastPump = platform::tickMs();
    gen::GenerateHooks hooks;
    hooks.grade.stop = &stop;
    hooks.grade.pump = [&] {
        // With the last pump at 100, a call at 110 returns and one at 115 pumps. The unsigned
        // difference stays right when the tick count wraps.
        if (platform::tickMs() - lastPump < kPumpMs) return;
        platform::pumpEvents();
        // Read again after pumping, so that time spent on events doesn't count towards the next
        // interval.
        lastPump = platform::tickMs();
    };
    hooks.tried = [&](int attempt) {
        // Attempts count from 0, so the first shows as 1. This hook pumps without the time limit,
        // so the new number is painted at once.
        wait.tried(attempt + 1);
        platform::pumpEvents();
        lastPump = platform::tickMs();
    };
    const std::optional<gen::Generated> made =
        gen::generateOne(gen::difficultyRequest(*d, width, height, out.seed), hooks, &out.end);
    // Hidden before the box below, because this window blocks the same owner while it is shown.
    wait.hide();
    if (made) {
        Canvas c;
        // The picture is stored row by row: with a width of 10, column 3 of row 2 is index 23.
        // Only black cells are written; the others keep the new Canvas's initial value.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (made->picture[static_cast<std::size_t>(x + y * width)])
                    c.at(x, y) = engine::Black;
        out.canvas = c;
    } else if (out.end == gen::GenerateEnd::Exhausted) {
        // Only running out of candidates is reported; a search that ends otherwise without a
        // picture returns silently.
        platform::messageBox(kNoneFound, kGenerateTitle, platform::Icon::Exclamation,
                             platform::Buttons::Ok, 0, owner);
    }
    return out;
}

}  // namespace kvor::create
