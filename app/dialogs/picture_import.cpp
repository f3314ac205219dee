/*
 * Takes a picture from a file or the clipboard to black and white cells in the creation canvas.
 * The file and clipboard entries only obtain a Surface and hand it to importPicture, which checks
 * picture and grid, runs the modal dialog and writes the canvas after acceptance alone. The dialog
 * shrinks the source once, to one pixel a cell; each change of channel or threshold then works
 * from that kept copy into a separate result, which is both enlarged for display and, on Ok,
 * turned into cells. What was last previewed is therefore what is imported.
 */
#include "app/dialogs/picture_import.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include "app/common/num.h"
#include "engine/kvordll.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/value_bar.h"
#include "platform/services.h"

namespace kvor::dialogs {

namespace {

constexpr int kInitialThreshold = 128;
constexpr int kThresholdPage = 8;
constexpr int kResultSide = 256;  // the "変 更 後" box, border included
constexpr int kMargin = 8;
constexpr int kClientWidth = 400, kClientHeight = 350;

// One inch of the screen: 96 pixels at 96 dots an inch, 120 at any other resolution.
int inchPixels() {
    // Having no primary screen also gives 120.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && qRound(screen->logicalDotsPerInch()) == 96 ? 96 : 120;
}

// A negative width from the platform counts as 0, as the box sizes below add and subtract twice
// this value.
int edgeWidth() { return std::max(0, platform::services().screen->metrics().edgeWidth); }

std::string upperExtension(const std::string& path) {
    // A dot before the last slash belongs to a directory: "/pics.v2/scan" has no extension, while
    // "/pics.v2/scan.Jpeg" gives "JPEG".
    const std::size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // toupper is undefined for negative values, which the bytes of a non-ASCII name can be where
    // char is signed; hence the cast to unsigned char first.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

std::string reasonOf(const platform::PictureResult& r) {
    switch (r.problem) {
        case platform::PictureProblem::Unreadable:
            return std::string("読み込めません: ") + std::strerror(r.error);
        case platform::PictureProblem::TooLarge:
            return "画像が大き過ぎます";
        // Also reached when the loader reports no problem but the picture is null, since the
        // caller treats that as a failure too.
        default:
            return "読み込める画像の形式ではありません";
    }
}

// Both sides must lie in 1 to kCanvasPitch: the canvas has that many rows and columns, and the
// dialog itself raises sizes below 1 but sets no upper limit.
bool gridFits(int width, int height) {
    return width >= 1 && height >= 1 && width <= engine::kCanvasPitch &&
           height <= engine::kCanvasPitch;
}

}  // namespace

bool isPictureFileName(const std::string& path) {
    const std::string ext = upperExtension(path);
    for (const char* known : {"BMP", "RLE", "WMF", "PNG", "JPG", "JPEG", "GIF", "WEBP"})
        if (ext == known) return true;
    return false;
}

void showInvalidPicture(QWidget* owner, const std::string& details) {
    platform::messageBox({.text = "不正なファイルです",
                          .title = "不正ファイル",
                          .icon = platform::Icon::Exclamation,
                          .buttons = platform::Buttons::Ok,
                          .owner = owner,
                          .details = details});
}

ImportOutcome importPictureFile(QWidget* owner, const std::string& path, int width, int height,
                                CanvasCells canvas) {
    platform::PictureResult loaded;
    {
        // The inner scope ends the busy pointer before a message box or the dialog waits for the
        // user.
        platform::BusyPointer busy;
        loaded = platform::services().pictures->load(path);
    }
    if (loaded.problem != platform::PictureProblem::None || loaded.picture.isNull()) {
        showInvalidPicture(owner, path + "\r" + reasonOf(loaded));
        return ImportOutcome::Refused;
    }
    return importPicture(owner, loaded.picture, width, height, canvas);
}

ImportOutcome importClipboardPicture(QWidget* owner, int width, int height, CanvasCells canvas) {
    Surface picture;
    {
        platform::BusyPointer busy;
        picture = platform::services().clipboard->picture();
    }
    // A null picture needs no check here: importPicture refuses it, showing the box without
    // details.
    return importPicture(owner, picture, width, height, canvas);
}

ImportOutcome importPicture(QWidget* owner, const Surface& source, int width, int height,
                            CanvasCells canvas) {
    if (source.isNull() || !gridFits(width, height)) {
        showInvalidPicture(owner);
        return ImportOutcome::Refused;
    }
    // The stretches run before the dialog shows, under the busy pointer.
    const auto dialog = [&] {
        // The pointer lasts only for the construction; it is gone when exec starts to wait for
        // input.
        platform::BusyPointer busy;
        return std::make_unique<PreviewDialog>(owner, source, width, height);
    }();
    if (dialog->exec() != QDialog::Accepted) return ImportOutcome::Cancelled;
    platform::BusyPointer busy;
    // The one place where the canvas is handed on for writing, so a refusal or a cancel leaves its
    // cells alone. result() is the dialog's Surface and hides QDialog::result(), which is why the
    // test above uses the value of exec.
    cTransBmp(&dialog->result(), canvas.data());
    return ImportOutcome::Accepted;
}

PictureBox::PictureBox(QWidget* parent, int innerWidth, int innerHeight)
    : QFrame(parent), picture_(std::max(1, innerWidth), std::max(1, innerHeight)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const int edge = edgeWidth();
    // The panel's frame is as thick as the line width, so contentsRect is exactly the picture's
    // size: with an edge of 2, an inner width of 96 makes a box of 100 with the picture from 2 to
    // 97.
    setLineWidth(edge);
    setFixedSize(picture_.width() + 2 * edge, picture_.height() + 2 * edge);
}

QSize PictureBox::innerSize() const { return {picture_.width(), picture_.height()}; }

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Drawn after the frame and unscaled, from the current pixels; whoever changes the picture
    // while the box is visible must call update().
    painter.drawImage(contentsRect().topLeft(), platform::imageOf(picture_));
}

PreviewDialog::PreviewDialog(QWidget* owner, const Surface& source, int width, int height)
    // Fixed border and no control box: the dialog ends through its two buttons (or Esc).
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      stretched_(std::max(1, width), std::max(1, height)),
      result_(stretched_.width(), stretched_.height()) {
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(QStringLiteral("図のインポート"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    // Shrinking keeps the darkest pixel of each block, so that thin lines survive; the AND
    // of the pixels would keep them too, but turns light colours dark by their bits (128
    // and 127 make black), and with them the sky of a photograph.
    stretched_.stretchBlt(0, 0, stretched_.width(), stretched_.height(), source, 0, 0,
                          source.width(), source.height(), StretchMode::Darkest);

    fraColor_ = new QGroupBox(QStringLiteral("色選択"), this);
    fraColor_->setObjectName(QStringLiteral("fraColor"));
    fraColor_->setGeometry(kMargin, kMargin, 116, 128);
    const char* names[4] = {"optGray", "optRed", "optGreen", "optBlue"};
    const char* texts[4] = {"灰色(&H)", "赤色(&R)", "緑色(&G)", "青色(&B)"};
    for (int i = 0; i < 4; ++i) {
        options_[i] = new QRadioButton(QString::fromUtf8(texts[i]), fraColor_);
        options_[i]->setObjectName(QString::fromLatin1(names[i]));
        options_[i]->setGeometry(12, 22 + 25 * i, 96, 22);
        // clicked comes from the user's choice and not from setChecked, so checking the first
        // option below does not run preview() while the slider and the result box are still null.
        connect(options_[i], &QRadioButton::clicked, this, &PreviewDialog::preview);
    }
    options_[0]->setChecked(true);

    const int inch = inchPixels();
    lblSource_ = new QLabel(QStringLiteral("原  図"), this);
    lblSource_->setObjectName(QStringLiteral("lblSource"));
    lblSource_->setGeometry(kMargin, 146, 116, 18);
    picSource_ = new PictureBox(this, inch, inch);
    picSource_->setObjectName(QStringLiteral("picSource"));
    picSource_->move(kMargin, 166);
    // Drawn straight into the box's own surface. The source fills the square whatever its
    // proportions, so a wide picture looks narrowed here.
    Surface& squeezed = picSource_->picture();
    squeezed.stretchBlt(0, 0, squeezed.width(), squeezed.height(), source, 0, 0, source.width(),
                        source.height(), StretchMode::Darkest);

    const int edge = edgeWidth();
    // The column starts at 8 + 116 + 12 = 136 and, being 256 wide, ends at 392, one margin short
    // of the client width of 400.
    const int resultLeft = kMargin + 116 + 12;
    lblResult_ = new QLabel(QStringLiteral("変 更 後"), this);
    lblResult_->setObjectName(QStringLiteral("lblResult"));
    lblResult_->setGeometry(resultLeft, kMargin, kResultSide, 18);
    // The edges are taken off here because PictureBox adds them again: the outer side stays 256
    // for any edge width.
    picResult_ = new PictureBox(this, kResultSide - 2 * edge, kResultSide - 2 * edge);
    picResult_->setObjectName(QStringLiteral("picResult"));
    picResult_->move(resultLeft, kMargin + 20);

    const int sliderTop = kMargin + 20 + kResultSide + 8;
    hscThreshold_ = new platform::ValueBar(Qt::Horizontal, this);
    hscThreshold_->setObjectName(QStringLiteral("hscThreshold"));
    hscThreshold_->setRange(0, 255);
    hscThreshold_->setPageStep(kThresholdPage);
    // Set before valueChanged is connected; otherwise it would reach the label before that exists.
    hscThreshold_->setValue(kInitialThreshold);
    hscThreshold_->setGeometry(resultLeft, sliderTop, kResultSide - 48, 17);
    lblThreshold_ = new QLabel(QString::fromStdString(num(kInitialThreshold)), this);
    lblThreshold_->setObjectName(QStringLiteral("lblThreshold"));
    lblThreshold_->setGeometry(resultLeft + kResultSide - 40, sliderTop, 40, 17);
    lblThreshold_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // valueChanged comes during a drag too, as the slider tracks the pointer.
    connect(hscThreshold_, &QScrollBar::valueChanged, this, [this](int value) {
        lblThreshold_->setText(QString::fromStdString(num(value)));
        preview();
    });

    const int buttonTop = kClientHeight - kMargin - 24;
    cmdOk_ = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setGeometry(kClientWidth - kMargin - 2 * 80 - 8, buttonTop, 80, 24);
    cmdCancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setGeometry(kClientWidth - kMargin - 80, buttonTop, 80, 24);
    // Enter is Cancel wherever the focus is; only a click or Space on Ok accepts.
    cmdOk_->setAutoDefault(false);
    cmdCancel_->setAutoDefault(false);
    cmdCancel_->setDefault(true);
    connect(cmdOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Shown right away, not only once the dialog is first activated.
    preview();
    platform::applyTitleBarHints(this);
}

int PreviewDialog::channel() const {
    for (int i = 0; i < 4; ++i)
        if (options_[i]->isChecked()) return i;
    // The buttons share a parent and exclude each other, and the first starts checked, so this is
    // only a fallback to grey.
    return 0;
}

int PreviewDialog::threshold() const { return hscThreshold_->value(); }

void PreviewDialog::preview() {
    platform::BusyPointer busy;
    // Always computed from stretched_, never from the previous result, so moving the threshold
    // back and forth loses nothing.
    cPreView(&result_, &stretched_, channel(), threshold(), result_.width(), result_.height());
    Surface& shown = picResult_->picture();
    // The grid fills the square box whatever its shape: a cell of a 20 x 10 grid appears twice as
    // high as wide. Only the display is enlarged; result_ keeps one pixel a cell.
    shown.stretchBlt(0, 0, shown.width(), shown.height(), result_, 0, 0, result_.width(),
                     result_.height());
    picResult_->update();
}

void PreviewDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs at every show event, so a position set before the showing is overridden.
    move(platform::centredPosition(this, nullptr));
}

void PreviewDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The event comes both on gaining and on losing activation; only the gain draws the preview
    // again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) preview();
}

}  // namespace kvor::dialogs
