#include "app/dialogs/size_dialog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "app/dialogs/size_input_dialog.h"
#include "app/sound/scene_sound.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/value_bar.h"
#include "platform/services.h"

namespace kvor::dialogs {

namespace {

constexpr int kWarningScene = 8;
constexpr int kSizeStep = 5;
constexpr int kMinSize = 5;

// The client area, and the decorative board it shows: a row-clue strip on the left, a
// column-clue strip on top and the grid, drawn in twips at 15 twips a pixel.
constexpr int kClientWidth = 272;
constexpr int kClientHeight = 194;
constexpr int kTwipsPerPixel = 15;
constexpr int kFineStep = 180, kBoldStep = 900;
constexpr int kRowsLeft = 120, kRowsRight = 3900, kRowsTop = 960, kRowsBottom = 2760;
constexpr int kColumnsTop = 120, kColumnsBottom = 2772, kColumnsLeft = 1200, kColumnsRight = 3960;

int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

BoardSizeAnswerer& answerer() {
    static BoardSizeAnswerer a;
    return a;
}

std::function<SceneSounds()>& soundSource() {
    static std::function<SceneSounds()> source;
    return source;
}

void refuse() {
    const auto& source = soundSource();
    sound::playScene(source ? source() : settings::Settings{}.sounds, kWarningScene);
}

// The number a field holds: its digits, blanks skipped; an empty field is 0.
int valueOf(const QString& text) {
    int v = 0;
    for (QChar c : text) {
        if (c == u' ') continue;
        if (c < u'0' || c > u'9') break;
        v = std::min(v * 10 + (c.unicode() - u'0'), 9999);
    }
    return v;
}

QString rightAligned(int value, int width) { return QStringLiteral("%1").arg(value, width); }

}  // namespace

SizeInputDialog::SizeInputDialog(QWidget* owner, const BoardSize& current, SizeFor mode)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    build();
    BoardSize start = current;
    mouse_ = mode == SizeFor::Mouse;
    if (mouse_) {
        limit_ = kMouseLimit;
        for (int i : {kH, kV}) {
            fields_[i].label->setEnabled(false);
            fields_[i].edit->setEnabled(false);
            fields_[i].bar->setEnabled(false);
            fields_[i].edit->clear();
        }
        start.width = std::min(start.width, kMouseLimit);
        start.height = std::min(start.height, kMouseLimit);
        start.yokoSlots = start.tateSlots = 0;
    }
    fields_[kX].bar->setMaximum(limit_);
    fields_[kY].bar->setMaximum(limit_);
    const int values[kFieldCount] = {start.width, start.height, start.yokoSlots, start.tateSlots};
    for (int i = 0; i < kFieldCount; ++i)
        if (values[i] != 0) fields_[i].bar->setValue(values[i]);
}

void SizeInputDialog::build() {
    setObjectName(QStringLiteral("InputSize"));
    setWindowTitle(QString::fromUtf8(kSizeDialogTitle));
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    makeField(kX, "X", QStringLiteral("横サイズ(&X)"), true, Qt::Horizontal);
    makeField(kY, "Y", QStringLiteral("縦サイズ(&Y)"), true, Qt::Vertical);
    makeField(kH, "H", QStringLiteral("横要素数(&H)"), false, Qt::Horizontal);
    makeField(kV, "V", QStringLiteral("縦要素数(&V)"), false, Qt::Vertical);

    // Width and height sit on the grid, the slot counts on the clue strips that they size.
    fields_[kX].label->setGeometry(86, 70, 72, 20);
    fields_[kX].edit->setGeometry(160, 69, 36, 22);
    fields_[kX].bar->setGeometry(86, 96, 146, 17);
    fields_[kY].label->setGeometry(86, 124, 72, 20);
    fields_[kY].edit->setGeometry(160, 123, 36, 22);
    fields_[kY].bar->setGeometry(238, 68, 17, 112);
    fields_[kH].label->setGeometry(10, 70, 68, 20);
    fields_[kH].edit->setGeometry(12, 96, 30, 22);
    fields_[kH].bar->setGeometry(12, 124, 62, 17);
    fields_[kV].label->setGeometry(86, 12, 72, 20);
    fields_[kV].edit->setGeometry(86, 36, 30, 22);
    fields_[kV].bar->setGeometry(166, 10, 17, 50);

    // The empty corner above the row clues holds the buttons.
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("cmdOk"));
    ok_->setGeometry(12, 10, 64, 22);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->setGeometry(12, 36, 64, 22);
    // Enter chooses Cancel wherever the focus is, OK included; only a click or Space on OK
    // accepts.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    cancel_->setDefault(true);
    ok_->installEventFilter(this);
    cancel_->installEventFilter(this);
    connect(ok_, &QPushButton::clicked, this, &SizeInputDialog::okPressed);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    platform::applyTitleBarHints(this);
}

void SizeInputDialog::makeField(int which, const char* suffix, const QString& caption, bool size,
                                Qt::Orientation orientation) {
    Field& f = fields_[which];
    f.size = size;
    f.label = new QLabel(caption, this);
    f.label->setObjectName(QStringLiteral("lbl") + QLatin1String(suffix));
    // Opaque like the labels of the grid they cover.
    f.label->setAutoFillBackground(true);
    f.edit = new QLineEdit(size ? QStringLiteral(" 25") : QStringLiteral(" 7"), this);
    f.edit->setObjectName(QStringLiteral("txt") + QLatin1String(suffix));
    f.edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.edit->setMaxLength(size ? 3 : 2);
    // Digits come only from keys, which are checked: no paste, drop or input method.
    f.edit->setContextMenuPolicy(Qt::NoContextMenu);
    f.edit->setAcceptDrops(false);
    f.edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    QFont fixed = f.edit->font();
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFamily(QStringLiteral("Monospace"));
    f.edit->setFont(fixed);
    f.label->setBuddy(f.edit);
    f.bar = new platform::ValueBar(orientation, this);
    f.bar->setObjectName(QLatin1String(orientation == Qt::Horizontal ? "hsc" : "vsc") +
                         QLatin1String(suffix));
    if (size) {
        f.bar->setRange(kMinSize, kTypedLimit);
        f.bar->setSingleStep(kSizeStep);
        f.bar->setPageStep(kSizeStep);
        f.bar->setValue(25);
    } else {
        f.bar->setRange(1, kMaxSlots);
        f.bar->setValue(7);
    }
    for (QWidget* w : {static_cast<QWidget*>(f.label), static_cast<QWidget*>(f.edit),
                       static_cast<QWidget*>(f.bar)})
        w->installEventFilter(this);
    connect(f.bar, &QScrollBar::valueChanged, this, [this, &f](int v) { barMoved(f, v); });
}

BoardSize SizeInputDialog::values() const {
    return {.width = valueOf(fields_[kX].edit->text()),
            .height = valueOf(fields_[kY].edit->text()),
            .yokoSlots = valueOf(fields_[kH].edit->text()),
            .tateSlots = valueOf(fields_[kV].edit->text())};
}

void SizeInputDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    move(platform::centredPosition(this, nullptr));
    focusField(fields_[kX]);
}

// The field left is corrected before the next one takes the focus, however the focus
// moves; the focus events alone would miss a move made while the dialog is not active.
void SizeInputDialog::focusField(Field& f) {
    if (!f.edit->isEnabled()) return;
    if (current_ && current_ != &f) correct(*current_);
    current_ = &f;
    f.edit->setFocus(Qt::OtherFocusReason);
    f.edit->selectAll();
}

void SizeInputDialog::barMoved(Field& f, int value) {
    // Qt moves the focus at once, so the field left is corrected without pumping messages,
    // which in the middle of a drag would run the drag's next moves inside this one.
    focusField(f);
    f.edit->setText(f.size ? rightAligned(value / kSizeStep * kSizeStep, 3)
                           : rightAligned(value, 2));
    f.edit->selectAll();
}

void SizeInputDialog::correct(Field& f) {
    if (!f.edit->isEnabled()) return;
    int v = valueOf(f.edit->text());
    if (f.size) {
        v = std::clamp(v, kMinSize, limit_);
        v = (v + kSizeStep - 1) / kSizeStep * kSizeStep;
        f.edit->setText(rightAligned(v, 3));
    } else if (v > kMaxSlots || v < 1) {
        v = std::clamp(v, 1, kMaxSlots);
        f.edit->setText(rightAligned(v, 2));
    }
    // The bar goes on from the corrected value without rewriting the text.
    const QSignalBlocker quiet(f.bar);
    f.bar->setValue(v);
}

SizeInputDialog::Field* SizeInputDialog::fieldOf(const QObject* object) {
    for (Field& f : fields_)
        if (f.edit == object) return &f;
    return nullptr;
}

bool SizeInputDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (dialogKey(key)) return true;
            if (Field* f = fieldOf(watched)) return fieldKey(*f, key);
            return false;
        }
        case QEvent::FocusIn: {
            Field* f = fieldOf(watched);
            if (current_ && current_ != f) correct(*current_);
            current_ = f;
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            for (Field& f : fields_)
                if (f.label == watched) {
                    focusField(f);
                    return true;
                }
            // The selection pasted by the middle button would bypass the key checks.
            if (fieldOf(watched) && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
                return true;
            return false;
        }
        default:
            return false;
    }
}

// Keys the dialog takes before the focused control sees them.
bool SizeInputDialog::dialogKey(QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = key->text();
    int target = -1;
    if (t == u"x") target = kX;
    if (t == u"y") target = kY;
    if (t == u"h") target = kH;
    if (t == u"v") target = kV;
    if (target < 0 || !fields_[target].edit->isEnabled()) return false;
    focusField(fields_[target]);
    return true;
}

// A field takes digits (while it has room or a selection to replace) and Backspace; any
// other character is refused with the warning sound. Moving keys pass.
bool SizeInputDialog::fieldKey(Field& f, QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return false;
        default:
            break;
    }
    const QString t = key->text();
    if (t.isEmpty()) return false;
    if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9' &&
        (f.edit->text().size() < f.edit->maxLength() || f.edit->hasSelectedText()))
        return false;
    refuse();
    return true;
}

void SizeInputDialog::okPressed() {
    ok_->setFocus(Qt::OtherFocusReason);
    platform::pumpEvents();
    if (current_) correct(*current_);
    current_ = nullptr;
    accept();
}

void SizeInputDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // Lines leave out their end point; a dotted line paints every other pixel from its
    // start.
    std::vector<QPoint> points;
    auto line = [&](int x1, int y1, int x2, int y2, bool dotted) {
        const int n = std::max(x2 - x1, y2 - y1);
        const int dx = x2 > x1 ? 1 : 0, dy = y2 > y1 ? 1 : 0;
        for (int i = 0; i < n; i += dotted ? 2 : 1) points.emplace_back(x1 + i * dx, y1 + i * dy);
    };
    for (int y = kRowsTop; y <= kRowsBottom; y += kFineStep)
        line(px(kRowsLeft), px(y), px(kRowsRight), px(y), (y - kRowsTop) % kBoldStep != 0);
    for (int x = kColumnsLeft; x <= kColumnsRight; x += kFineStep)
        line(px(x), px(kColumnsTop), px(x), px(kColumnsBottom),
             (x - kColumnsLeft) % kBoldStep != 0);
    p.drawPoints(points.data(), static_cast<int>(points.size()));
}

std::optional<BoardSize> askBoardSize(QWidget* owner, const BoardSize& current, SizeFor mode) {
    if (answerer()) return answerer()(current, mode);
    SizeInputDialog dialog(owner, current, mode);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.values();
}

void setBoardSizeAnswerer(BoardSizeAnswerer a) { answerer() = std::move(a); }

void setSceneSoundSource(std::function<SceneSounds()> source) { soundSource() = std::move(source); }

}  // namespace kvor::dialogs
