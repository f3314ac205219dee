/*
 * Runs the modal print dialog around one shared state, options_: the controls write their values
 * into it, and the preview, the stored settings, the paper and the PDF are made from it. The
 * constructor builds the widgets, loads the stored settings into options_ and the controls, then
 * lets the printer's answer correct the font. After that a change in a control updates options_,
 * the labels or enabling that depend on it, and the preview. Code that sets a control itself
 * blocks that control's signals first, so that the handlers run for the user's changes and not for
 * its own.
 */
#include "print_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>

#include "app/common/num.h"
#include "app/print/print_settings.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "platform/surface_printer.h"

namespace kvor::printwin {

namespace {

using platform::Icon;
using platform::LineStyle;

// The index is the number of the radio button: kStyleNames must keep this order, since buildUi
// maps button i to kStyles[i] and readSettings maps back through indexOf.
constexpr LineStyle kStyles[4] = {LineStyle::Solid, LineStyle::Dash, LineStyle::Dot,
                                  LineStyle::None};
constexpr const char* kStyleNames[4] = {"実線", "鎖線", "点線", "なし"};
// Paired by index with kMarkNames in the same way. Blank must stay first, as buildUi checks button
// 0 at the start.
constexpr print::WhiteMark kMarks[4] = {print::WhiteMark::Blank, print::WhiteMark::Cross,
                                        print::WhiteMark::Dot, print::WhiteMark::Star};
constexpr const char* kMarkNames[4] = {"空白", "×", "・", "＊"};

// The preview's box: a page taller than wide keeps the height, a wider one the width.
constexpr int kPreviewSide = 400;

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Looked up anew at each call, and dereferenced unchecked: the services must hold a printer object
// even when no real printer stands behind it. hasSheet tells those two cases apart.
platform::Printer& paper() { return *platform::services().printer; }

// One dimension of zero or less is enough to count as no printer. buildUi divides by the page's
// height or width, so such a sheet must not become previewPage_.
bool hasSheet(const platform::PrinterMetrics& m) {
    return m.pageWidth > 0 && m.pageHeight > 0 && m.printableWidth > 0 && m.printableHeight > 0;
}

// A style that is not in the table gives 0, the solid line, so the result can always be used as a
// button index.
int indexOf(LineStyle s) {
    for (int i = 0; i < 4; ++i)
        if (kStyles[i] == s) return i;
    return 0;
}

QSlider* slider(QWidget* parent, const char* name, int lo, int hi, QRect at) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    // A click beside the handle or a Page key moves by one, which suits ranges as short as 1 to 7;
    // the grey slider sets its own larger step.
    s->setPageStep(1);
    s->setGeometry(at);
    return s;
}

QLabel* label(QWidget* parent, const char* name, QRect at) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(at);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect at) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(at);
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would then take the Enter key. Switched off, Enter stays with cmdPrint, the dialog's default
    // button.
    b->setAutoDefault(false);
    return b;
}

// Four exclusive buttons, one under the other in `frame`, named `prefix` and 0 .. 3.
void radios(QWidget* frame, const char* prefix, const char* const (&captions)[4], int top,
            QAbstractButton* (&out)[4]) {
    // The group belongs to `frame` and is deleted with it. The buttons stand 20 pixels apart: with
    // top 62 they begin at 62, 82, 102 and 122 and end at 142, inside the 150 pixels of fraTh.
    auto* group = new QButtonGroup(frame);
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(captions[i]), frame);
        r->setObjectName(QString::fromLatin1(prefix) + QString::number(i));
        r->setGeometry(10, top + 20 * i, 80, 20);
        group->addButton(r, i);
        out[i] = r;
    }
}

// Clicks on the font's name open the font dialog, as its button does.
class ClickableLabel final : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    // Reacts to the press of any mouse button, not to its release. The callback may run a whole
    // modal dialog before this handler returns, so nothing should be done after it.
    void mousePressEvent(QMouseEvent* event) override {
        QLabel::mousePressEvent(event);
        if (clicked) clicked();
    }
};

}  // namespace

// The lines are separated by "\r", not "\n"; the message box is handed the text as it is.
std::string printerErrorText(Opener opener) {
    if (opener == Opener::Main) return "プリンタのエラーです";
    return "プリンタのエラーです。\rプリンタが設定されていない可能性があります。\r"
           "コントロールパネルで設定してください。";
}

// The dialog lives on the stack, and exec() blocks until it is accepted or rejected. It keeps its
// own copy of the request.
void openPrintDialog(const PrintRequest& request, QWidget* owner) {
    PrintDialog dialog(request, owner);
    dialog.exec();
}

PrintDialog::PrintDialog(const PrintRequest& request, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      request_(request) {
    setObjectName(QStringLiteral("prt"));
    setWindowTitle(QStringLiteral("ヌボラ 印刷"));
    // The sheet shown: the printer's; without a printer the PDF file's, the one page that
    // can be printed then.
    const platform::PrinterMetrics sheet = paper().metrics();
    previewPage_ = hasSheet(sheet) ? sheet : platform::QtPdfPrinter::page();
    // The order matters. buildUi sizes the preview from previewPage_, readSettings fills the
    // widgets buildUi made, and applyFont may replace the face and style just read, so the labels
    // and the first preview come after it.
    buildUi();
    readSettings();
    applyFont();
    updateLabels();
    updateEnabling();
    redrawPreview();
    platform::applyTitleBarHints(this);
}

// Lays everything out at fixed pixel positions. Each widget gets a parent here, so Qt deletes it
// with the dialog and the member pointers own nothing.
void PrintDialog::buildUi() {
    auto* font = new QGroupBox(QStringLiteral("ﾌｫﾝﾄ"), this);
    font->setGeometry(8, 4, 250, 100);
    auto* name = new ClickableLabel(font);
    name->setObjectName(QStringLiteral("lblFontName"));
    name->setGeometry(10, 20, 140, 22);
    name->setFrameShape(QFrame::Panel);
    name->setFrameShadow(QFrame::Sunken);
    name->clicked = [this] { chooseFont(); };
    lblFontName_ = name;
    QPushButton* cmdFont = button(font, "cmdFont", "ﾌｫﾝﾄ(&F)...", QRect(156, 19, 86, 24));
    connect(cmdFont, &QPushButton::clicked, this, &PrintDialog::chooseFont);
    hscFontSize_ = slider(font, "hscFontSize", 4, 36, QRect(10, 48, 160, 20));
    lblFontSize_ = label(font, "lblFontSize", QRect(176, 48, 70, 20));
    chkBold_ = new QCheckBox(QStringLiteral("ﾎﾞｰﾙﾄﾞ(&B)"), font);
    chkBold_->setObjectName(QStringLiteral("chkBold"));
    chkBold_->setGeometry(10, 72, 110, 22);
    chkItalic_ = new QCheckBox(QStringLiteral("ｲﾀﾘｯｸ(&I)"), font);
    chkItalic_->setObjectName(QStringLiteral("chkItalic"));
    chkItalic_->setGeometry(126, 72, 110, 22);

    auto* thin = new QGroupBox(QStringLiteral("細いライン"), this);
    thin->setObjectName(QStringLiteral("fraTh"));
    thin->setGeometry(8, 108, 120, 150);
    hscTh_ = slider(thin, "hscTh", 1, 7, QRect(10, 20, 100, 20));
    lblTh_ = label(thin, "lblTh", QRect(10, 42, 100, 18));
    radios(thin, "optTh", kStyleNames, 62, thStyles_);

    auto* bold = new QGroupBox(QStringLiteral("太いライン"), this);
    bold->setObjectName(QStringLiteral("fraBold"));
    bold->setGeometry(136, 108, 122, 64);
    hscBold_ = slider(bold, "hscBold", 1, 13, QRect(10, 20, 102, 20));
    lblBold_ = label(bold, "lblBold", QRect(10, 42, 100, 18));

    auto* separators = new QGroupBox(QStringLiteral("要素区切り"), this);
    separators->setObjectName(QStringLiteral("fraSep"));
    separators->setGeometry(136, 176, 122, 106);
    radios(separators, "optSep", kStyleNames, 20, sepStyles_);

    lblCV_ = label(this, "lblCV", QRect(16, 264, 110, 18));
    hscCV_ = slider(this, "hscCV", 0, 255, QRect(16, 284, 200, 20));
    // Replaces the step of 1 set by slider(): 256 greys are crossed in 16 page steps instead of
    // 255.
    hscCV_->setPageStep(16);
    // The grey slider's access key; its label shows the value instead.
    auto* toGrey = new QShortcut(QKeySequence(QStringLiteral("Alt+N")), this);
    connect(toGrey, &QShortcut::activated, this, [this] { hscCV_->setFocus(); });
    picCV_ = label(this, "picCV", QRect(224, 282, 34, 24));
    // Without this a child label does not paint its palette's Window colour, which is how
    // updateLabels shows the grey.
    picCV_->setAutoFillBackground(true);
    picCV_->setFrameShape(QFrame::Box);

    chkPrt_ = new QCheckBox(QStringLiteral("問題形式で印刷(&M)"), this);
    chkPrt_->setObjectName(QStringLiteral("chkPrt"));
    chkPrt_->setGeometry(16, 310, 200, 22);

    auto* white = new QGroupBox(QStringLiteral("白部分表示"), this);
    white->setObjectName(QStringLiteral("fraWhite"));
    white->setGeometry(266, 4, 100, 106);
    fraWhite_ = white;
    radios(white, "optWhite", kMarkNames, 20, marks_);
    // Checked before the handlers are connected, so this does not write options_.whiteMark; the
    // option has to start as Blank on its own.
    marks_[0]->setChecked(true);  // never stored: blank at every opening

    QPushButton* cmdSave = button(this, "cmdSave", "設定の保存(&S)", QRect(266, 120, 100, 26));
    QPushButton* cmdPrint = button(this, "cmdPrint", "印刷開始(&P)", QRect(266, 160, 100, 26));
    cmdPrint->setDefault(true);
    QPushButton* cmdPdf = button(this, "cmdPdf", "PDFに保存(&D)...", QRect(266, 192, 100, 26));
    QPushButton* cmdCancel = button(this, "cmdCancel", "ｷｬﾝｾﾙ", QRect(266, 232, 100, 26));
    QPushButton* cmdHelp = button(this, "cmdHelp", "ﾍﾙﾌﾟ(&H)", QRect(266, 264, 100, 26));
    cmdHelp->setEnabled(false);
    connect(cmdSave, &QPushButton::clicked, this, &PrintDialog::saveSettings);
    connect(cmdPrint, &QPushButton::clicked, this, &PrintDialog::printOnPaper);
    connect(cmdPdf, &QPushButton::clicked, this, &PrintDialog::printToPdf);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    picPrt_ = new platform::SurfaceWidget(this);
    picPrt_->setObjectName(QStringLiteral("picPrt"));
    picPrt_->setDevicePixels();
    const platform::PrinterMetrics& m = previewPage_;
    // The longer side gets kPreviewSide and the other follows in proportion, multiplied before
    // dividing so that the integers keep their precision. A page of 2100 x 2970 gives 400 * 2100 /
    // 2970 = 282 by 400; a square page counts as tall. The max(1, ...) below covers a page so
    // narrow that the division yields 0.
    const bool tall = m.pageHeight >= m.pageWidth;
    const int w = tall ? kPreviewSide * m.pageWidth / m.pageHeight : kPreviewSide;
    const int h = tall ? kPreviewSide : kPreviewSide * m.pageHeight / m.pageWidth;
    picPrt_->setSurfaceSize(std::max(1, w), std::max(1, h));
    picPrt_->move(376, 8);
    // The preview starts at x = 376 with 8 pixels around it: a 282 x 400 preview makes a dialog of
    // 666 x 416. A low preview still leaves 340 pixels, because the lowest control, chkPrt_, ends
    // at 332.
    setFixedSize(376 + std::max(w, 1) + 8, std::max(340, h + 16));

    // Connected only after the widgets are set up. setRange(4, 36) has already moved the new
    // slider from 0 to 4, and a handler attached before that would have written the 4 over
    // options_.fontSize.
    connect(hscFontSize_, &QSlider::valueChanged, this, [this](int v) {
        options_.fontSize = v;
        applyFont();
        updateLabels();
        redrawPreview();
    });
    // fontStyle is a bit set, 1 for bold and 2 for italic. Clearing bold in 3 gives 3 & ~1 = 2, so
    // italic stays. applyFont may then undo the choice if the printer's font comes back without
    // it.
    for (auto [box, bit] : {std::pair{chkBold_, 1}, std::pair{chkItalic_, 2}})
        connect(box, &QCheckBox::toggled, this, [this, bit = bit](bool on) {
            options_.fontStyle = on ? options_.fontStyle | bit : options_.fontStyle & ~bit;
            applyFont();
            redrawPreview();
        });
    connect(hscTh_, &QSlider::valueChanged, this, [this](int v) {
        options_.thickLineWidth = v;
        updateLabels();
        // The thin line's style buttons are usable at width 1 only, so this slider, unlike the
        // bold one, also has to refresh the enabling.
        updateEnabling();
        redrawPreview();
    });
    connect(hscBold_, &QSlider::valueChanged, this, [this](int v) {
        options_.boldLineWidth = v;
        updateLabels();
        redrawPreview();
    });
    connect(hscCV_, &QSlider::valueChanged, this, [this](int v) {
        options_.colorVal = v;
        updateLabels();
        redrawPreview();
    });
    connect(chkPrt_, &QCheckBox::toggled, this, [this](bool on) {
        options_.qStyle = on;
        updateEnabling();
        redrawPreview();
    });
    // A choice among four buttons sets its option and redraws the preview.
    const auto choice = [this](QAbstractButton* const(&buttons)[4], auto set) {
        for (int i = 0; i < 4; ++i)
            connect(buttons[i], &QAbstractButton::toggled, this, [this, i, set](bool on) {
                // One click toggles two buttons, the old one off and the new one on. Only the
                // second sets the option, so the preview is drawn once.
                if (!on) return;
                set(i);
                redrawPreview();
            });
    };
    choice(thStyles_, [this](int i) { options_.thickDrawStyle = kStyles[i]; });
    choice(sepStyles_, [this](int i) { options_.drawStyle = kStyles[i]; });
    choice(marks_, [this](int i) { options_.whiteMark = kMarks[i]; });
}

void PrintDialog::readSettings() {
    // Filled from the current options first, so a key that fails to read leaves the default in
    // place. readPrinter runs once, in the loop's initialiser, and its result only sets the number
    // of messages.
    settings::PrinterSettings stored = print::settingsOf(options_);
    // Each key that cannot be read (out of its range, not a number) is one failed step: its
    // default stays.
    for (std::size_t i = 0, n = settings::readPrinter(stored).size(); i < n; ++i)
        platform::messageBox("プリンタの設定で失敗した箇所があります", "デフォルト設定します",
                             Icon::Exclamation, platform::Buttons::Ok, 0, this);
    options_ = print::optionsOf(stored);
    // The blockers last to the end of the function. Otherwise each setValue would run its handler
    // and redraw the preview from half-loaded controls; the constructor does that work once,
    // afterwards.
    const QSignalBlocker a(hscFontSize_), b(hscTh_), c(hscBold_), d(hscCV_), e(chkPrt_);
    hscFontSize_->setValue(options_.fontSize);
    hscTh_->setValue(options_.thickLineWidth);
    hscBold_->setValue(options_.boldLineWidth);
    hscCV_->setValue(options_.colorVal);
    chkPrt_->setChecked(options_.qStyle);
    for (auto [buttons, style] : {std::pair{&thStyles_, options_.thickDrawStyle},
                                  std::pair{&sepStyles_, options_.drawStyle}}) {
        // Blocking the button being checked is enough: one that goes off as a result sends
        // toggled(false), which the handler ignores.
        const QSignalBlocker f((*buttons)[indexOf(style)]);
        (*buttons)[indexOf(style)]->setChecked(true);
    }
}

// Sends the options' font to the printer and reads back what it took, so an unavailable face or
// style is replaced in options_ too. The size is not read back and stays as chosen.
void PrintDialog::applyFont() {
    platform::Printer& p = paper();
    p.setFont(options_.font());
    const platform::PrinterFont taken = p.font();
    // What is stored and printed is the face the printer really has.
    options_.fontName = taken.name;
    options_.fontStyle = (taken.bold ? 1 : 0) + (taken.italic ? 2 : 0);
    lblFontName_->setText(qs(taken.name + " "));
    // Correcting a box would otherwise fire its toggled handler, which calls applyFont again from
    // inside this call.
    const QSignalBlocker a(chkBold_), b(chkItalic_);
    chkBold_->setChecked(taken.bold);
    chkItalic_->setChecked(taken.italic);
}

void PrintDialog::updateLabels() {
    lblFontSize_->setText(qs(num(options_.fontSize) + " pts."));
    lblTh_->setText(qs("幅：" + num(options_.thickLineWidth)));
    lblBold_->setText(qs("幅：" + std::to_string(options_.boldLineWidth)));
    lblCV_->setText(qs("色の濃さ" + num(options_.colorVal)));
    // The palette is copied, changed and set again. The three equal components give a grey: 128
    // becomes (128, 128, 128).
    QPalette swatch = picCV_->palette();
    swatch.setColor(QPalette::Window,
                    QColor(options_.colorVal, options_.colorVal, options_.colorVal));
    picCV_->setPalette(swatch);
}

// Brings the controls in line with two options: the width of the thin line and the question form,
// in which the grey and the white marks cannot be chosen. Disabled controls keep their values in
// options_.
void PrintDialog::updateEnabling() {
    for (QAbstractButton* b : thStyles_) b->setEnabled(options_.thickLineWidth == 1);
    const bool answer = !options_.qStyle;
    for (QWidget* w : {static_cast<QWidget*>(hscCV_), static_cast<QWidget*>(lblCV_), fraWhite_})
        w->setEnabled(answer);
    picCV_->setEnabled(answer);
    // updateLabels sets the swatch's colour for the disabled state as well, so disabling alone
    // would not show; it is hidden instead.
    picCV_->setVisible(answer);
}

// Draws the whole page again through a temporary printer on the widget's surface, so the real
// printer is not involved. The page size is the one found at construction. `text` is declared
// before `preview`, which holds a pointer to it, and is therefore destroyed after it.
void PrintDialog::redrawPreview() {
    platform::QtSurfaceText text;
    platform::SurfacePrinter preview(picPrt_->surface(), previewPage_, &text);
    preview.begin();
    print::drawPreview(preview, request_.puzzle, options_);
    preview.end();
    picPrt_->update();
}

void PrintDialog::chooseFont() {
    platform::FontRequest r;
    r.owner = this;
    r.printer = paper().handle();
    r.initial = {.faceName = options_.fontName,
                 .pointSizeTenths = options_.fontSize * 10,
                 .bold = (options_.fontStyle & 1) != 0,
                 .italic = (options_.fontStyle & 2) != 0,
                 .fontType = 0};
    const std::optional<platform::FontChoice> c = platform::services().fonts->chooseFont(r);
    // Cancelled: options_ and the printer's font have not been touched yet.
    if (!c) return;
    options_.fontName = c->faceName;
    // Tenths of a point are cut off, not rounded: 125 becomes 12. The limits apply to the cut
    // value, so 368 passes as 36 and 39 fails as 3. A refused size keeps the old one, while the
    // new face and style are still taken.
    const int points = c->pointSizeTenths / 10;
    if (points >= 4 && points <= 36) {
        options_.fontSize = points;
        // The slider's handler would call applyFont at once, with the new face but the old style,
        // and that would overwrite the face with the printer's answer too early.
        const QSignalBlocker block(hscFontSize_);
        hscFontSize_->setValue(points);
    } else {
        platform::messageBox("フォントサイズは 4～36ポイントにしてください。",
                             "ポイントサイズエラー", Icon::Exclamation, platform::Buttons::Ok, 0,
                             this);
    }
    options_.fontStyle = (c->bold ? 1 : 0) + (c->italic ? 2 : 0);
    applyFont();
    updateLabels();
    redrawPreview();
}

// Stores the options as they stand and leaves the dialog open; a later cancel does not take this
// back.
void PrintDialog::saveSettings() { settings::writePrinter(print::settingsOf(options_)); }

void PrintDialog::printOnPaper() {
    // A printer without a sheet is no printer: the page could not be laid out on it.
    bool printed = false;
    if (hasSheet(paper().metrics())) {
        // The scope ends the busy pointer before a message box can open.
        const platform::BusyPointer busy;
        printed = print::printPuzzle(paper(), request_.puzzle, options_);
    }
    if (!printed) {
        platform::messageBox(printerErrorText(request_.opener), "プリンタエラー", Icon::Exclamation,
                             platform::Buttons::Ok, 0, this);
        // After a failure the dialog stays open with its options, so the user can try again or
        // choose the PDF.
        return;
    }
    accept();
}

// Needs no sheet from the real printer, so it works where printOnPaper only reports an error. The
// font's face and style are still those applyFont got from the default printer.
void PrintDialog::printToPdf() {
    platform::FileDialogRequest r;
    r.kind = platform::FileDialogKind::Save;
    r.owner = this;
    r.title = "PDFに保存";
    r.filters = {{"PDF ファイル (*.pdf)", "*.pdf"}};
    r.defaultExtension = "pdf";
    r.initialFileName = request_.pdfName;
    r.flags = platform::file_flags::kConfirmOverwrite | platform::file_flags::kHideReadOnly |
              platform::file_flags::kPathMustExist;
    const std::optional<platform::FileChoice> choice = platform::services().files->chooseFile(r);
    if (!choice) return;
    bool printed = false;
    {
        const platform::BusyPointer busy;
        // The PDF printer lives in this block only: it is destroyed, and the pointer restored,
        // before the outcome is reported or the dialog closes.
        platform::QtPdfPrinter pdf(choice->path);
        printed = print::printPuzzle(pdf, request_.puzzle, options_);
    }
    if (!printed) {
        platform::messageBox("PDFファイルを書き込めませんでした。\r" + choice->path, "PDFエラー",
                             Icon::Exclamation, platform::Buttons::Ok, 0, this);
        return;
    }
    accept();
}

void PrintDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done when shown, after buildUi has fixed the size the centring depends on.
    move(platform::centredPosition(this, nullptr));
}

}  // namespace kvor::printwin
