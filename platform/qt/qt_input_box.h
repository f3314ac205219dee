// The input box on Qt: a small modal dialog with the prompt, one line of text (typed or
// composed through the desktop's input method) and OK and Cancel, centred on its owner.
#pragma once

#include <QDialog>

#include "platform/services.h"

class QLineEdit;

namespace kvor::platform {

class InputDialog : public QDialog {
    Q_OBJECT
public:
    InputDialog(const InputRequest& request, QWidget* owner);
    QString text() const;
    QLineEdit* edit() const { return edit_; }
    // Waits for a just shown owner to be placed, then runs the dialog.
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* owner_;
    QLineEdit* edit_;
};

class QtInputBox final : public InputBox {
public:
    std::optional<std::string> ask(const InputRequest& request) override;
};

}  // namespace kvor::platform
