// The hall of fame dialog (form Rekidai): the three places of the puzzle's hall of fame,
// with the clearing of them, and the menu command that opens it.
#pragma once

#include <array>
#include <string>

#include <QDialog>

#include "app/files/puzzle.h"

class QLineEdit;
class QPushButton;

namespace kvor::hand {

class FameDialog : public QDialog {
    Q_OBJECT
public:
    // Shows `puzzle`'s places; "クリア(&C)" empties them in the puzzle itself, and the
    // next write of the play state takes them into the file.
    explicit FameDialog(files::Puzzle& puzzle, QWidget* parent = nullptr);

    QLineEdit* nameBox(int place) const { return names_[place - 1]; }
    QLineEdit* timeBox(int place) const { return times_[place - 1]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* clearButton() const { return clear_; }

    // Asks, then empties all three places and shows them.
    void clearCommand();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    files::Puzzle& puzzle_;
    std::array<QLineEdit*, 3> names_{};
    std::array<QLineEdit*, 3> times_{};
    QPushButton* ok_ = nullptr;
    QPushButton* clear_ = nullptr;
};

// "歴代スター(&Q)...": the dialog, modal, for a puzzle of the program's own file; for any
// other the message that only that format keeps a hall of fame.
void hallOfFameCommand(files::Puzzle& puzzle, const std::string& currentPath,
                       QWidget* parent = nullptr);

}  // namespace kvor::hand
