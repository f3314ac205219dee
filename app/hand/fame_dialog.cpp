/*
 * Shows a puzzle's three fame places in a modal dialog and lets the player empty them. The
 * constructor builds the widgets, and refresh fills them from the puzzle, at first and again after
 * clearCommand. The dialog works on the caller's puzzle through a reference, so the puzzle must
 * outlive it and closing the dialog does not undo a clearing. hallOfFameCommand turns away paths
 * of other formats before it opens the dialog.
 */
#include "app/hand/fame_dialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/hand/hall_of_fame.h"
#include "platform/qt/qt_platform.h"

namespace kvor::hand {

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The width is measured from a sample text in the box's own font, with four average characters to
// spare. Without focus the box stays out of the Tab order, which leaves the buttons.
QLineEdit* readOnlyBox(QWidget* parent, const QString& name, const QString& widest) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    const QFontMetrics fm(box->font());
    box->setMinimumWidth(fm.horizontalAdvance(widest) + 4 * fm.averageCharWidth());
    return box;
}

}  // namespace

FameDialog::FameDialog(files::Puzzle& puzzle, QWidget* parent)
    // A title and nothing else in its title bar: Ok is the way out.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      puzzle_(puzzle) {
    setObjectName(QStringLiteral("Rekidai"));
    setWindowTitle(QStringLiteral("歴代スター紹介"));
    setModal(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    auto* nameHeading = new QLabel(QStringLiteral("歴 代 ス タ ー"), this);
    auto* timeHeading = new QLabel(QStringLiteral("時間"), this);
    nameHeading->setAlignment(Qt::AlignCenter);
    timeHeading->setAlignment(Qt::AlignCenter);
    grid->addWidget(nameHeading, 0, 0);
    grid->addWidget(timeHeading, 0, 1);
    // Places count from 1 and the arrays from 0. The headings take row 0 of the grid, so a place
    // is also its row number.
    for (int place = 1; place <= 3; ++place) {
        names_[place - 1] = readOnlyBox(this, QStringLiteral("txtName%1").arg(place),
                                        QStringLiteral("１位　ＭＭＭＭＭＭＭＭＭＭ"));
        // The text of an empty place's time serves as the width sample.
        times_[place - 1] = readOnlyBox(this, QStringLiteral("txtTime%1").arg(place),
                                        fromUtf8(fameTimeText(files::kEmptyFameTime)));
        grid->addWidget(names_[place - 1], place, 0);
        grid->addWidget(times_[place - 1], place, 1);
    }

    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("cmdOk"));
    ok_->setDefault(true);
    clear_ = new QPushButton(QStringLiteral("クリア(&C)"), this);
    clear_->setObjectName(QStringLiteral("cmdClear"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(clear_, &QPushButton::clicked, this, &FameDialog::clearCommand);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(clear_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog follows the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(platform::titleBarWidth(windowTitle()));
    platform::applyTitleBarHints(this);
    refresh();
    // With the focus on Ok, a stray Return or Space closes the dialog instead of starting the
    // clearing.
    ok_->setFocus();
}

void FameDialog::refresh() {
    for (int place = 1; place <= 3; ++place) {
        names_[place - 1]->setText(fromUtf8(fameNameText(place, puzzle_.fameNames[place - 1])));
        // setText leaves the cursor at the end, which would scroll a long name out of view;
        // position 0 shows the place and the start of the name.
        names_[place - 1]->setCursorPosition(0);
        times_[place - 1]->setText(fromUtf8(fameTimeText(puzzle_.fameTimes[place - 1])));
    }
}

void FameDialog::clearCommand() {
    if (platform::messageBox("歴代スターをクリアします", "クリア確認", platform::Icon::Exclamation,
                             platform::Buttons::OkCancel, 0, this) != platform::Answer::Ok)
        return;
    clearFame(puzzle_);
    // The boxes hold copies of the texts, so they show the old entries until they are filled
    // again.
    refresh();
}

void FameDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // QDialog::showEvent may position the dialog itself, so the move has to come after it.
    move(platform::centredPosition(this, nullptr));
}

void hallOfFameCommand(files::Puzzle& puzzle, const std::string& currentPath, QWidget* parent) {
    if (!fromOwnFile(currentPath)) {
        platform::messageBox("「ヌボラ V3.0」以上のファイル形式でないと歴代スターはありません",
                             "詳しくは説明ファイルをご覧下さい", platform::Icon::Exclamation,
                             platform::Buttons::Ok, 0, parent);
        return;
    }
    FameDialog dialog(puzzle, parent);
    // exec returns only when the dialog has closed, so the reference to the puzzle stays valid
    // throughout. Its result is not needed, as a clearing has already reached the puzzle.
    dialog.exec();
}

}  // namespace kvor::hand
