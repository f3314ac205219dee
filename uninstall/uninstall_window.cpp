/*
 * Shows the removal as a dialog of fixed size and its questions and results as modal message
 * boxes. The constructor builds the widgets and fills hints_, the table from which eventFilter
 * takes the status line's text. The run button leads to runRemoval, which calls removeInstall
 * directly; that talks back through the Messages object given to the constructor. The dialog
 * closes with outcome_ set once a removal ran, and with it empty when the user left without one.
 */
#include "uninstall/uninstall_window.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "uninstall/texts.h"

namespace kvordel {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// The program's icon as the install put it down, while it is still there.
QIcon installedIcon(const Install& install) {
    QIcon icon;
    for (const QString& entry : install.entries)
        if (entry.startsWith(QLatin1String("share/icons/hicolor/")) &&
            entry.endsWith(QLatin1String("/apps/kvor.png"))) {
            const QString path = install.prefix + QLatin1Char('/') + entry;
            // Files no longer there are left out, so with none present the icon stays null and the
            // constructor falls back to a standard one.
            if (QFileInfo(path).isFile()) icon.addFile(path);
        }
    return icon;
}

QLabel* imageLabel(const QIcon& icon, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(32, 32));
    // Leaves 2 pixels on each side of the 32 pixel image.
    label->setFixedSize(36, 36);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

UninstallWindow::UninstallWindow(const Install& install, QString settings, Messages& messages)
    : install_(install), settings_(std::move(settings)), messages_(messages) {
    setWindowTitle(u8(kCaption));
    // A fixed border and neither maximise nor minimise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QIcon own = installedIcon(install);
    if (own.isNull()) own = style()->standardIcon(QStyle::SP_ComputerIcon);
    setWindowIcon(own);

    auto* intro = new QLabel(u8(kIntroLine1) + QLatin1Char('\n') + u8(kIntroLine2), this);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    // The 4 must agree with kListedFiles, with files_ in the header and with the grid rows the
    // buttons span below.
    for (int i = 0; i < 4; ++i) {
        files_[i] = new QLabel(u8(kListedFiles[i].label), this);
        grid->addWidget(files_[i], i, 0);
        hints_.insert(files_[i], u8(kListedFiles[i].role));
    }
    run_ = new QPushButton(u8(kRunButton), this);
    cancel_ = new QPushButton(u8(kCancelButton), this);
    // Cancel answers Enter and Escape alike.
    run_->setAutoDefault(false);
    // Buttons in a dialog are auto-default from the start and would take Enter when focused, hence
    // the line before. Escape reaches reject through QDialog itself.
    cancel_->setDefault(true);
    // Each picture and its button span two of the four label rows: the run pair rows 0 and 1, the
    // cancel pair rows 2 and 3.
    grid->addWidget(imageLabel(own, this), 0, 1, 2, 1);
    grid->addWidget(run_, 0, 2, 2, 1);
    grid->addWidget(imageLabel(style()->standardIcon(QStyle::SP_DialogCancelButton), this), 2, 1, 2,
                    1);
    grid->addWidget(cancel_, 2, 2, 2, 1);
    grid->setColumnStretch(0, 1);
    hints_.insert(run_, u8(kRunHint));
    hints_.insert(cancel_, u8(kCancelHint));

    status_ = new QLabel(u8(kWindowHint), this);
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(status_);

    // Only widgets already in hints_ are watched, so this has to come after the last insert.
    for (QObject* watched : hints_.keys()) watched->installEventFilter(this);
    connect(run_, &QPushButton::clicked, this, &UninstallWindow::runRemoval);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The size is taken from the finished layout; a widget added after this would not be counted.
    setFixedSize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect box = frameGeometry();
        box.moveCenter(screen->availableGeometry().center());
        move(box.topLeft());
    }
}

bool UninstallWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter && hints_.contains(watched))
        status_->setText(hints_.value(watched));
    else if (event->type() == QEvent::Leave && hints_.contains(watched))
        status_->setText(u8(kWindowHint));
    // The event is passed on, so labels and buttons still react to the mouse as usual.
    return QDialog::eventFilter(watched, event);
}

void UninstallWindow::runRemoval() {
    // Runs on the window's own thread and returns only after the last message box is closed.
    const Outcome outcome = removeInstall(install_, settings_, messages_);
    if (outcome == Outcome::Cancelled) return;  // the window stays
    // Stored before accept, since main reads outcome() as soon as exec returns.
    outcome_ = outcome;
    accept();
}

bool BoxMessages::confirm(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    owner_);
    box.setDefaultButton(QMessageBox::Ok);
    // Escape or closing the box yields Cancel, so only a real OK starts the removal.
    return box.exec() == QMessageBox::Ok;
}

void BoxMessages::show(Icon icon, const QString& text, const QString& title) {
    const QMessageBox::Icon shown = icon == Icon::Information   ? QMessageBox::Information
                                    : icon == Icon::Exclamation ? QMessageBox::Warning
                                                                : QMessageBox::Critical;
    // Works on a copy because `text` is const; kDoneText, with one carriage return, becomes two
    // lines.
    QString lines = text;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(shown, title, lines, QMessageBox::Ok, owner_);
    box.exec();
}

}  // namespace kvordel
