// The comment dialog "コメント入力": the two comments a puzzle carries, the one its window
// captions show and the one that titles the completion message. The main window's comment
// button opens it on the puzzle held; creation opens it on its own puzzle.
#pragma once

#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvor::dialogs {

// Opens the modal dialog over `owner` (on the screen's centre without one) with the two
// comments. On Ok both take the texts typed; on Cancel neither changes. True when either
// text differs afterwards.
bool editComments(QWidget* owner, std::string& titleComment, std::string& solvedComment);

class CommentDialog : public QDialog {
    Q_OBJECT
public:
    CommentDialog(QWidget* owner, const std::string& titleComment,
                  const std::string& solvedComment);

    std::string titleComment() const;
    std::string solvedComment() const;

    QLineEdit* titleBox() const { return txtTitle_; }
    QLineEdit* solvedBox() const { return txtSolved_; }
    QPushButton* okButton() const { return cmdOk_; }
    QPushButton* cancelButton() const { return cmdCancel_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreOverOwner();

    QWidget* owner_;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblSolved_ = nullptr;
    QLineEdit* txtTitle_ = nullptr;
    QLineEdit* txtSolved_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace kvor::dialogs
