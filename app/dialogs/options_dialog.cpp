/*
 * Edits the program's settings live: a control makes a changed copy of them and passes it to put,
 * which sets it and repaints a small sample. A showing first takes a snapshot; Cancel puts it back
 * except for the sounds, and OK writes the options out. The three colour sliders serve whichever
 * part is chosen and store into the entry selected_ names, so that index must be set before they
 * are loaded. The sample is painted through the engine's global drawing state, so OK and Cancel
 * hand the settings over again afterwards.
 */
#include "app/dialogs/options_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/dialogs/comfort_dialog.h"
#include "app/dialogs/sound_dialog.h"
#include "engine/board_types.h"
#include "engine/kvordll.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/value_bar.h"
#include "platform/services.h"

namespace kvor::dialogs {

namespace {

using settings::Settings;

// Bounds of the cell pitch in pixels on the size slider. The upper one is also the pitch "標準" sets
// and the one at which the sample starts at the box's corner.
constexpr int kMinSize = 3;
constexpr int kMaxSize = 20;
constexpr int kColourPage = 12;
constexpr int kSizePage = 4;

// The member pointer lets one loop and one handler serve all these flags.
struct FlagBox {
    const char* name;
    const char* caption;
    bool Settings::*flag;
};

// In the order the frame shows them.
constexpr FlagBox kFlagBoxes[] = {
    {"chkComputer", "ｺﾝﾋﾟｭｰﾀ解読(&C)", &Settings::computer},
    {"chkCross", "マス目表示(&M)", &Settings::cross},
    {"chkNumber", "要素表示(&Y)", &Settings::number},
    {"chkDouble", "重解を厳しく(&J)", &Settings::doubleCheck},
    {"chkOptimize", "ﾌｫﾝﾄ最適化(&O)", &Settings::optimize},
    {"chkKakudai", "要素拡大表示(&A)", &Settings::kakudai},
    {"chkMini", "画像縮小表示(&I)", &Settings::mini},
};
// The index of chkOptimize in the table above; it has to follow if rows are moved.
constexpr int kOptimizeBox = 4;

// Holds the replacement for the sound dialog. While it is empty, the button opens the built-in
// one.
std::function<void(QWidget*)>& soundEditor() {
    static std::function<void(QWidget*)> editor;
    return editor;
}

// The sample's cell (x, y) of the creation colours: a small figure in black.
bool creationBlack(int x, int y) { return x == 2 || y == 2 || (y == 1 && (x == 1 || x == 3)); }

// (20 - size) × 2.5, rounded half to even: the sample's distance from the box's corner.
int previewOffset(int size) {
    // Counted in tenths to stay in integers. Size 17 gives 75: 7 with a remainder of 5, and as 7
    // is odd the result is 8. Size 15 gives 125, and 12 is even, so it stays 12.
    const int tenths = (kMaxSize - size) * 25;
    int offset = tenths / 10;
    if (tenths % 10 == 5 && offset % 2 != 0) ++offset;
    return offset;
}

// Double-clicks swap the black and white part.
class PreviewBox : public platform::SurfaceWidget {
public:
    using SurfaceWidget::SurfaceWidget;
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
    }
};

}  // namespace

// Brings a size from the slider's range to 10, 12, 16 or 20, going down to the nearest of them: 19
// becomes 16, 15 becomes 12 and 11 becomes 10. Sizes below 10 go up to 10.
int optimizedSize(int size) {
    if (size >= 17 && size <= 19) return 16;
    if (size >= 13 && size <= 15) return 12;
    if (size < 12 && size != 10) return 10;
    return size;
}

// Snaps a slider move from `before` to `after`. Rounding down alone would trap an arrow step
// upwards: 12 to 13 would fall back to 12. So upward moves that land on 11, 13 or 17 go on to 12,
// 16 or 20. Other moves round as usual: a page step from 10 to 14 gives 12, and a step from 16
// down to 15 gives 12.
int optimizedStep(int before, int after) {
    if (before == 12 && after == 11) return 10;
    if (after > before) {
        if (after == 11) return 12;
        if (after == 13) return 16;
        if (after == 17) return 20;
    }
    return optimizedSize(after);
}

// Paints the sample at the real cell pitch on a surface of its own and copies it into the box. For
// creation it is a framed 5 x 5 picture; for play it is a 3 x 3 picture at the lower right with
// clue cells above and to its left. The engine's drawing surface, colours and pitch are all
// changed here.
void paintPreview(Surface& box, const Settings& s, bool creation) {
    const int p = s.cellPitch;
    const auto& c = s.colours;
    // Five cells and one more pixel for the closing line: a pitch of 12 gives 61 pixels a side.
    Surface sample(5 * p + 1, 5 * p + 1);
    Set_hDC(&sample);
    if (creation) {
        SelObj(c[settings::kCreationBlack].rgb(), c[settings::kCreationWhite].rgb(), p);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                PutBlock2(x, y, creationBlack(x, y) ? engine::Black : engine::White);
        for (int at : {0, 5 * p}) {
            sample.line(at, 0, at, 5 * p + 1);
            sample.line(0, at, 5 * p + 1, at);
        }
    } else {
        SelObj(c[settings::kBlackPart].rgb(), c[settings::kWhitePart].rgb(), p);
        for (int y = 2; y < 5; ++y)
            for (int x = 2; x < 5; ++x) {
                // White where x + y is odd, save for (3, 2). The rows come out as three black,
                // then white-black-white, then black-white-black.
                const bool white = (x + y) % 2 != 0 && !(x == 3 && y == 2);
                PutBlock2(x, y, white ? engine::White : engine::Black);
            }
        // The clue cells of the middle column and row, tinted as the board tints them.
        for (auto [x, y] : {std::pair{3, 0}, {3, 1}, {0, 3}, {1, 3}}) mmGreenOne(x, y);
        // The dotted lines part the picture's cells and run on through the clue area; the short
        // ones below mark off the clue cells of the middle column and row.
        if (s.cross) {
            const Pen before = sample.selectPen(dottedPen());
            for (int i : {3, 4}) {
                sample.line(i * p, 0, i * p, 5 * p);
                sample.line(0, i * p, 5 * p, i * p);
            }
            for (int i : {0, 1}) {
                sample.line(3 * p, i * p, 4 * p, i * p);
                sample.line(i * p, 3 * p, i * p, 4 * p);
            }
            // The frame lines that follow need the earlier pen, not the dotted one.
            sample.selectPen(before);
        }
        // Frames the picture: the lines at 2p part it from the clues, those at 5p close it.
        for (int at : {2 * p, 5 * p}) {
            sample.line(at, 0, at, 5 * p + 1);
            sample.line(0, at, 5 * p + 1, at);
        }
    }
    // The engine draws on no surface of ours once the sample is done.
    Set_hDC(nullptr);
    // A smaller sample does not cover a larger one painted before it, so the whole box is wiped
    // first.
    box.clear(kWhite);
    const int at = previewOffset(p);
    box.blt(at, at, sample.width(), sample.height(), &sample, 0, 0, Rop::SrcCopy);
}

// An empty function brings the built-in sound dialog back.
void setSoundEditor(std::function<void(QWidget* owner)> editor) {
    soundEditor() = std::move(editor);
}

OptionsDialog::OptionsDialog(program::Program& program, QWidget* owner)
    // No control box: the dialog ends through OK or Cancel (Esc).
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      program_(program) {
    setObjectName(QStringLiteral("Opt"));
    setWindowTitle(QStringLiteral("オプション設定"));
    setModal(true);
    buildUi();
    platform::applyTitleBarHints(this);
}

OptionsDialog::~OptionsDialog() = default;

// Creates the controls first and connects their handlers at the end, so the starting states set on
// the way store nothing in the program. The real values come with prepare at each showing.
void OptionsDialog::buildUi() {
    auto* top = new QHBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Left: the part, its colour and the size.
    auto* left = new QVBoxLayout;
    auto* parts = new QGroupBox(QStringLiteral("部分選択"), this);
    parts->setObjectName(QStringLiteral("fraPart"));
    auto* partLayout = new QVBoxLayout(parts);
    chkMouse_ = new QCheckBox(QStringLiteral("マウス部分(&Z)"), parts);
    chkMouse_->setObjectName(QStringLiteral("chkMouse"));
    optKuro_ = new QRadioButton(QStringLiteral("黒部分(&K)"), parts);
    optKuro_->setObjectName(QStringLiteral("optKuro"));
    optKuro_->setChecked(true);
    optShiro_ = new QRadioButton(QStringLiteral("白部分(&W)"), parts);
    optShiro_->setObjectName(QStringLiteral("optShiro"));
    optYouso_ = new QRadioButton(QStringLiteral("要素部分(&X)"), parts);
    optYouso_->setObjectName(QStringLiteral("optYouso"));
    cmdHls_ = new QPushButton(QStringLiteral("&HLSで色選択..."), parts);
    cmdHls_->setObjectName(QStringLiteral("cmdHLS"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkMouse_, optKuro_, optShiro_, optYouso_, cmdHls_})
        partLayout->addWidget(w);
    left->addWidget(parts);

    auto* sliders = new QGridLayout;
    // Makes one row of caption, bar and value label, and gives the bar and the label back through
    // the last two references.
    auto slider = [&](int row, const char* caption, const char* name, const char* valueName, int lo,
                      int hi, int page, QScrollBar*& bar, QLabel*& value) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        bar = new platform::ValueBar(Qt::Horizontal, this);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setRange(lo, hi);
        bar->setSingleStep(1);
        bar->setPageStep(page);
        bar->setMinimumWidth(140);
        label->setBuddy(bar);
        value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(valueName));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for the widest number, so that the fixed-size dialog does not change its width as
        // the digits change.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral(" 255")));
        sliders->addWidget(label, row, 0);
        sliders->addWidget(bar, row, 1);
        sliders->addWidget(value, row, 2);
    };
    slider(0, "赤(&R)", "hscColor0", "lblColor0", 0, 255, kColourPage, hscColor_[0], lblColor_[0]);
    slider(1, "緑(&G)", "hscColor1", "lblColor1", 0, 255, kColourPage, hscColor_[1], lblColor_[1]);
    slider(2, "青(&B)", "hscColor2", "lblColor2", 0, 255, kColourPage, hscColor_[2], lblColor_[2]);
    slider(3, "ｻｲｽﾞ(&S)", "hscSize", "lblSize", kMinSize, kMaxSize, kSizePage, hscSize_, lblSize_);
    {
        const QSignalBlocker quiet(hscSize_);
        hscSize_->setValue(12);
    }
    left->addLayout(sliders);
    left->addStretch();
    top->addLayout(left);

    // Middle: the option flags.
    auto* flags = new QGroupBox(QStringLiteral("起動時選択"), this);
    flags->setObjectName(QStringLiteral("fraFlags"));
    auto* flagLayout = new QVBoxLayout(flags);
    // The table needs at least as many rows as flagBoxes_ has slots, since both are read with the
    // same index.
    for (std::size_t i = 0; i < flagBoxes_.size(); ++i) {
        flagBoxes_[i] = new QCheckBox(QString::fromUtf8(kFlagBoxes[i].caption), flags);
        flagBoxes_[i]->setObjectName(QString::fromLatin1(kFlagBoxes[i].name));
        flagLayout->addWidget(flagBoxes_[i]);
    }
    // Not in the table, because it stands for a desktop setting and not for a flag in Settings.
    chkMov_ = new QCheckBox(QStringLiteral("画像表示移動((&P)"), flags);
    chkMov_->setObjectName(QStringLiteral("chkMov"));
    flagLayout->addWidget(chkMov_);
    flagLayout->addStretch();
    top->addWidget(flags);

    // Right: the sample above the buttons, their right edges in line.
    auto* right = new QVBoxLayout;
    auto* preview = new PreviewBox(this);
    preview->setObjectName(QStringLiteral("picPreview"));
    preview->setSurfaceSize(kPreviewSide, kPreviewSide);
    preview->onDoubleClick = [this] { swapColours(); };
    preview_ = preview;
    right->addWidget(preview_, 0, Qt::AlignRight);
    auto button = [&](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Focus on one of these buttons therefore does not take Enter from the default button,
        // which is Cancel in this dialog.
        b->setAutoDefault(false);
        right->addWidget(b, 0, Qt::AlignRight);
        return b;
    };
    cmdOk_ = button("OK", "cmdOk");
    cmdCancel_ = button("ｷｬﾝｾﾙ", "cmdCancel");
    cmdCancel_->setDefault(true);
    cmdNormal_ = button("標準(&N)", "cmdNormal");
    cmdSound_ = button("ｻｳﾝﾄﾞ(&E)...", "cmdSound");
    // The comforts have a dialog of their own, below the classic buttons, so that none of
    // the classic controls moves.
    cmdComfort_ = button("便利機能(&U)...", "cmdComfort");
    // Built once and owned by this dialog; it loads its boxes anew at each showing.
    comfort_ = new ComfortDialog(program_, this);
    right->addStretch();
    top->addLayout(right);

    // R, G, B and S reach the sliders whatever has the focus.
    const std::pair<Qt::Key, QScrollBar*> keys[] = {{Qt::Key_R, hscColor_[0]},
                                                    {Qt::Key_G, hscColor_[1]},
                                                    {Qt::Key_B, hscColor_[2]},
                                                    {Qt::Key_S, hscSize_}};
    for (auto [key, bar] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, bar,
                [bar] { bar->setFocus(Qt::ShortcutFocusReason); });
    }

    // Creation has no clue colour, so the clue choice is disabled and a current one falls back to
    // black. The black button is kept quiet meanwhile, so that selectPart runs once, at the end,
    // with both choices settled.
    connect(chkMouse_, &QCheckBox::toggled, this, [this](bool on) {
        optYouso_->setEnabled(!on);
        if (on && optYouso_->isChecked()) {
            const QSignalBlocker quiet(optKuro_);
            optKuro_->setChecked(true);
        }
        selectPart();
    });
    for (QRadioButton* o : {optKuro_, optShiro_, optYouso_})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice toggles two buttons, one off and one on; acting on the second
            // alone loads the sliders once.
            if (on) selectPart();
        });
    connect(cmdHls_, &QPushButton::clicked, this, &OptionsDialog::chooseColour);
    for (QScrollBar* bar : hscColor_)
        connect(bar, &QScrollBar::valueChanged, this, &OptionsDialog::storeColour);
    connect(hscSize_, &QScrollBar::valueChanged, this, &OptionsDialog::sizeMoved);
    for (std::size_t i = 0; i < flagBoxes_.size(); ++i)
        connect(flagBoxes_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            Settings s = program_.settings();
            s.*kFlagBoxes[i].flag = on;
            put(s);
        });
    // Only a click of the person's snaps the size, never the box set as the dialog opens.
    connect(flagBoxes_[kOptimizeBox], &QCheckBox::clicked, this, &OptionsDialog::optimizeClicked);
    connect(chkMov_, &QCheckBox::toggled, this, [this](bool on) { mov_ = on; });
    connect(cmdOk_, &QPushButton::clicked, this, &OptionsDialog::ok);
    connect(cmdCancel_, &QPushButton::clicked, this, &OptionsDialog::reject);
    connect(cmdNormal_, &QPushButton::clicked, this, &OptionsDialog::standard);
    // The answer is not needed: the boxes have already changed the settings, and the comforts
    // dialog undoes its own Cancel.
    connect(cmdComfort_, &QPushButton::clicked, this, [this] { comfort_->ask(); });
    connect(cmdSound_, &QPushButton::clicked, this, [this] {
        if (soundEditor()) {
            soundEditor()(this);
            return;
        }
        // The sound dialog stores its choices itself; they are put in use at once.
        settings::Settings s = program_.settings();
        if (editSounds(this, s)) program_.setSettings(s);
    });
}

bool OptionsDialog::ask() { return exec() == QDialog::Accepted; }

void OptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // prepare takes the snapshot for Cancel. Running it when the window system restores the dialog
    // would replace that with settings already changed.
    if (event->spontaneous()) return;
    prepare();
    if (QLayout* l = layout()) l->activate();
    move(platform::centredPosition(this, nullptr));
}

void OptionsDialog::prepare() {
    {
        // With the signal blocked its handler does not run, so the clue button is enabled by hand.
        // The sliders are loaded later, by showSettings.
        const QSignalBlocker quiet(chkMouse_);
        chkMouse_->setChecked(false);
        optYouso_->setEnabled(true);
    }
    // Must come before showSettings, which ends by storing the slider values into the live
    // settings.
    backup_ = program_.snapshotSettings();
    showSettings();
    flagBoxes_[0]->setEnabled(true);
    // The desktop's setting, changeable only where asking for the other value is heeded.
    platform::WindowManager& windows = *platform::services().windows;
    mov_ = windows.showsContentsWhileDragging();
    // A probe: the opposite value is asked for and read back. If it took, the first value is put
    // back at once; if not, there is nothing to restore and the box is disabled below. mov_ holds
    // the first value throughout.
    windows.setShowsContentsWhileDragging(!mov_);
    const bool changeable = windows.showsContentsWhileDragging() != mov_;
    if (changeable) windows.setShowsContentsWhileDragging(mov_);
    {
        const QSignalBlocker quiet(chkMov_);
        chkMov_->setChecked(mov_);
    }
    chkMov_->setEnabled(changeable);
    paintPreview(preview_->surface(), program_.settings(), creationPart());
}

// Loads the controls from the settings in effect, with their signals blocked so that no handler
// writes back or snaps the size. selectPart comes last and fills the colour sliders for the part
// now chosen.
void OptionsDialog::showSettings() {
    const Settings& s = program_.settings();
    {
        const QSignalBlocker quiet(hscSize_);
        hscSize_->setValue(s.cellPitch);
    }
    // Taken from the settings and not from the bar, which holds its value within 3 to 20.
    size_ = s.cellPitch;
    lblSize_->setText(QString::fromStdString(settings::numberText(size_)));
    for (std::size_t i = 0; i < flagBoxes_.size(); ++i) {
        const QSignalBlocker quiet(flagBoxes_[i]);
        flagBoxes_[i]->setChecked(s.*kFlagBoxes[i].flag);
    }
    selectPart();
}

// Resets the choice without running any handler, so the sliders still show the former part:
// callers go on to showSettings.
void OptionsDialog::selectBlackPart() {
    const QSignalBlocker quiet(chkMouse_), kuro(optKuro_);
    chkMouse_->setChecked(false);
    optYouso_->setEnabled(true);
    optKuro_->setChecked(true);
}

bool OptionsDialog::creationPart() const { return chkMouse_->isChecked(); }

void OptionsDialog::selectPart() {
    const int part = optShiro_->isChecked()   ? settings::kWhitePart
                     : optYouso_->isChecked() ? settings::kCluePart
                                              : settings::kBlackPart;
    // The creation entries lie three places after their play counterparts; the clue part has none.
    // selected_ has to change before setSliders, which ends in a store: with the old index, the
    // new part's colour would overwrite the old part's entry.
    selected_ = creationPart() && part != settings::kCluePart ? part + 3 : part;
    setSliders(program_.settings().colours[selected_]);
}

void OptionsDialog::setSliders(const settings::ColourEntry& c) {
    // All three first, then one store: a slider's own notice would store the other two
    // sliders' old values into the entry.
    const int values[] = {c.red, c.green, c.blue};
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker quiet(hscColor_[i]);
        hscColor_[i]->setValue(values[i]);
    }
    storeColour();
}

void OptionsDialog::showColourValues() {
    for (int i = 0; i < 3; ++i)
        lblColor_[i]->setText(QString::fromStdString(settings::numberText(hscColor_[i]->value())));
}

// Also runs when the sliders have merely been loaded. The entry then gets the values it already
// had, and put gives the program no notice.
void OptionsDialog::storeColour() {
    showColourValues();
    Settings s = program_.settings();
    s.colours[selected_] = {hscColor_[0]->value(), hscColor_[1]->value(), hscColor_[2]->value()};
    put(s);
}

// size_ is still the size before the move, which optimizedStep needs to tell the direction. With
// snapping on, an arrow from 12 to 13 gives 16: the bar is moved there quietly, as an unblocked
// setValue would enter this method again, and 16 is stored.
void OptionsDialog::sizeMoved(int value) {
    if (program_.settings().optimize) {
        const int snapped = optimizedStep(size_, value);
        if (snapped != value) {
            const QSignalBlocker quiet(hscSize_);
            hscSize_->setValue(snapped);
            value = snapped;
        }
    }
    size_ = value;
    lblSize_->setText(QString::fromStdString(settings::numberText(size_)));
    Settings s = program_.settings();
    s.cellPitch = size_;
    put(s);
}

void OptionsDialog::optimizeClicked(bool checked) {
    // Moving the bar runs sizeMoved, which stores the size: 14 becomes 12. At 10, 12, 16 or 20
    // nothing moves.
    if (checked && optimizedSize(size_) != size_) hscSize_->setValue(optimizedSize(size_));
}

void OptionsDialog::chooseColour() {
    const settings::ColourEntry& e = program_.settings().colours[selected_];
    Rgb colour = e.rgb();
    // On 0 the entry and the sliders stay as they were.
    if (SelectColor(this, &colour) == 0) return;
    setSliders({redOf(colour), greenOf(colour), blueOf(colour)});
}

void OptionsDialog::swapColours() {
    Settings s = program_.settings();
    const int black = creationPart() ? settings::kCreationBlack : settings::kBlackPart;
    // A white entry directly follows its black one, in the play colours and in the creation
    // colours alike.
    std::swap(s.colours[black], s.colours[black + 1]);
    put(s);
    // Reloads the sliders from the swapped entries; left alone, their next move would store the
    // colour from before the swap.
    selectPart();
}

// Starts from the current settings, so what is not reset here, such as the sounds, stays. Nothing
// is written out: Cancel can still undo it. The part is reset before put, so that the sample is
// the play one, and showSettings follows put because it reads the program's settings.
void OptionsDialog::standard() {
    Settings s = program_.settings();
    s.colours = settings::kDefaultColours;
    s.cellPitch = kMaxSize;
    const Settings defaults;
    for (const FlagBox& f : kFlagBoxes) s.*f.flag = defaults.*f.flag;
    s.comforts = defaults.comforts;
    selectBlackPart();
    put(s);
    showSettings();
    // The desktop setting has no standard value here: the box goes back to what is in force,
    // dropping a choice not yet applied.
    mov_ = platform::services().windows->showsContentsWhileDragging();
    const QSignalBlocker quiet(chkMov_);
    chkMov_->setChecked(mov_);
}

// Writes the options out, then applies the desktop setting if its box could be changed. The last
// setSettings is called directly, because put would skip settings equal to those in effect.
void OptionsDialog::ok() {
    settings::writeOptionsAndComforts(program_.settings());
    if (chkMov_->isEnabled()) platform::services().windows->setShowsContentsWhileDragging(mov_);
    // Hands the highlight colour to the engine, and the windows draw with their own surfaces
    // again after the sample's.
    program_.setSettings(program_.settings());
    accept();
}

void OptionsDialog::reject() {
    // Hidden first, so that no repaint of the sample touches the engine's drawing state after the
    // windows have taken the old settings back.
    hide();
    selectBlackPart();
    // The size exactly as it was, without snapping; the windows follow the notice. The
    // sounds are the sound dialog's, stored by its own OK: they stay as it left them.
    Settings back = backup_;
    back.sounds = program_.settings().sounds;
    program_.setSettings(back);
    showSettings();  // hidden: the sample is drawn at the next showing
    QDialog::reject();
}

// The path by which this dialog's controls change the settings. Equal settings cause no notice,
// but the sample is repainted all the same: switching between play and creation changes the
// picture and not the settings.
void OptionsDialog::put(const Settings& s) {
    if (!(s == program_.settings())) program_.setSettings(s);
    repaintPreview();
}

// Only while shown: the windows that follow a Cancel or OK draw last, on their own
// surfaces.
void OptionsDialog::repaintPreview() {
    if (isVisible()) paintPreview(preview_->surface(), program_.settings(), creationPart());
}

}  // namespace kvor::dialogs
