// The comforts dialog "便利機能", opened by the options dialog's "便利機能(&U)...": the
// conveniences beyond the classic play, each off until the person turns it on. Like the
// options dialog it puts every change in effect at once through Program::setSettings; its
// Cancel sets the comforts found at its showing back, and the options dialog's OK stores
// them with the other options (its Cancel sets them back too).
#pragma once

#include <array>

#include <QDialog>

#include "app/program/program.h"
#include "app/settings/settings.h"

class QCheckBox;
class QPushButton;

namespace kvor::dialogs {

class ComfortDialog : public QDialog {
    Q_OBJECT
public:
    ComfortDialog(program::Program& program, QWidget* owner = nullptr);

    // Shows the dialog modally; true when it ended with OK.
    bool ask();

    static constexpr int kBoxCount = 5;

protected:
    // A showing (not one of the window system's own) remembers the comforts in effect.
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    program::Program& program_;
    settings::Comforts backup_;
    std::array<QCheckBox*, kBoxCount> boxes_{};
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace kvor::dialogs
