/*
 * Lets the person edit a puzzle's two comments in a small modal box and hands the texts back to
 * the caller's strings. editComments runs the whole course: it builds the dialog with the current
 * texts, waits for its end, and reads the boxes after OK. The dialog itself never touches the
 * caller's strings, so a cancel needs no undoing. One event filter on the labels and boxes handles
 * the focus: a press on a label moves it to the box below, and a box that gains it has its text
 * selected.
 */
#include "app/dialogs/comment_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/qt_platform.h"
#include "platform/services.h"

namespace kvor::dialogs {

namespace {

constexpr int kBoxWidth = 360;

}  // namespace

bool editComments(QWidget* owner, std::string& titleComment, std::string& solvedComment) {
    CommentDialog d(owner, titleComment, solvedComment);
    if (d.exec() != QDialog::Accepted) return false;
    const std::string title = d.titleComment(), solved = d.solvedComment();
    // Compared before the assignments below, which would make both pairs equal.
    const bool changed = title != titleComment || solved != solvedComment;
    titleComment = title;
    solvedComment = solved;
    return changed;
}

CommentDialog::CommentDialog(QWidget* owner, const std::string& titleComment,
                             const std::string& solvedComment)
    // No control box: the dialog ends through its two buttons (or Esc) only.
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), owner_(owner) {
    setObjectName(QStringLiteral("Com"));
    setWindowTitle(QStringLiteral("コメント入力"));
    setModal(true);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Makes one label with its box and hands both back through the references. A pair fills two
    // grid rows, the label in `row` and the box under it, so the calls use rows 0 and 2 and the
    // buttons go in row 4.
    auto line = [&](const char* name, const char* label, const char* box, const std::string& text,
                    int row, QLabel*& l, QLineEdit*& e) {
        l = new QLabel(QString::fromUtf8(label), this);
        l->setObjectName(QString::fromLatin1(name));
        e = new QLineEdit(QString::fromStdString(text), this);
        e->setObjectName(QString::fromLatin1(box));
        e->setMinimumWidth(kBoxWidth);
        // The mnemonic and a click on the label both go to its box.
        l->setBuddy(e);
        // Both are watched by eventFilter: the label for mouse presses, the box for gaining the
        // focus.
        l->installEventFilter(this);
        e->installEventFilter(this);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row + 1, 0);
    };
    line("lblTitle", "タイトルバーに表示されるコメント(&T)", "txtTitle", titleComment, 0, lblTitle_,
         txtTitle_);
    line("lblSolved", "正解時に表示されるコメント(&C)", "txtSolved", solvedComment, 2, lblSolved_,
         txtSolved_);
    // The second label's row is kept taller than its text needs and the label sits at its bottom,
    // which leaves a gap under the first box.
    grid->setRowMinimumHeight(2, 28);
    grid->setAlignment(lblSolved_, Qt::AlignBottom);

    cmdOk_ = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Esc is the dialog's reject already: the cancel button.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 4, 0);
    connect(cmdOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The window is not active yet, so the box gets the focus when it becomes so; the FocusIn
    // event then selects the title text.
    txtTitle_->setFocus();
    platform::services().windows->setTopMost(this, true);
    platform::applyTitleBarHints(this);
}

std::string CommentDialog::titleComment() const { return txtTitle_->text().toStdString(); }

std::string CommentDialog::solvedComment() const { return txtSolved_->text().toStdString(); }

void CommentDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOverOwner();
}

void CommentDialog::centreOverOwner() {
    // Settles the layout first, so that the position is worked out from the final size.
    if (QLayout* l = layout()) l->activate();
    move(platform::centredPosition(this, owner_));
}

bool CommentDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (QLabel* l : {lblTitle_, lblSolved_})
            if (watched == l) l->buddy()->setFocus(Qt::MouseFocusReason);
    // Selected once the event that brought the focus is done: a click in the box would
    // otherwise put the caret where it fell and end the selection.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* e : {txtTitle_, txtSolved_})
            if (watched == e)
                QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
    // Nothing is swallowed: presses and focus changes go on to the label or box as usual.
    return QDialog::eventFilter(watched, event);
}

}  // namespace kvor::dialogs
