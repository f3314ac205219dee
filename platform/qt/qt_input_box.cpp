/*
 * Asks the user for one line of text in a modal dialog. ask() builds an InputDialog, whose exec()
 * first waits for the owner to be placed; showing it then runs showEvent(), which centres it on
 * that owner. An accepted dialog gives its text as UTF-8, possibly empty, while a cancelled or
 * closed one gives no value.
 */
#include "platform/qt/qt_input_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/qt/qt_platform.h"

namespace kvor::platform {

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

InputDialog::InputDialog(const InputRequest& request, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      owner_(owner) {
    setWindowTitle(request.title.empty() ? QString::fromUtf8(kProgramName)
                                         : fromUtf8(request.title));
    auto* layout = new QVBoxLayout(this);
    QString prompt = fromUtf8(request.prompt);
    // The pair goes first, or each "\r\n" would turn into two line breaks.
    prompt.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    prompt.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto* label = new QLabel(prompt, this);
    // Keeps a prompt holding something like "<b>" from being shown as rich text.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    edit_ = new QLineEdit(fromUtf8(request.defaultText), this);
    edit_->setAttribute(Qt::WA_InputMethodEnabled);
    edit_->selectAll();
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edit_->setFocus();
}

QString InputDialog::text() const { return edit_->text(); }

int InputDialog::exec() {
    waitUntilPlaced(owner_);
    return QDialog::exec();
}

void InputDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done on showing and not in the constructor, as the layout has settled the size by now.
    move(centredPosition(this, owner_));
}

std::optional<std::string> QtInputBox::ask(const InputRequest& request) {
    InputDialog dialog(request, static_cast<QWidget*>(request.owner));
    // Set before exec(), as changing a window's flags hides it.
    if (!request.owner) dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.text().toStdString();
}

}  // namespace kvor::platform
