// The window behind askBoardSize ("InputSize"), open for tests that drive its controls.
//
// Its controls carry the names the program's other windows use for them: txtX / hscX
// (width), txtY / vscY (height), txtH / hscH (row slots), txtV / vscV (column slots),
// cmdOk, cmdCancel, and the labels lblX, lblY, lblH, lblV.
#pragma once

#include <QDialog>

#include "app/dialogs/size_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kvor::dialogs {

inline constexpr char kSizeDialogTitle[] = "サイズ入力ダイアログ";
inline constexpr int kTypedLimit = 180;
inline constexpr int kMouseLimit = 100;
inline constexpr int kMaxSlots = 30;

class SizeInputDialog : public QDialog {
    Q_OBJECT
public:
    // Set up from the nonzero values of `current`, centred on the screen, the width field
    // focused with its text selected once shown.
    SizeInputDialog(QWidget* owner, const BoardSize& current, SizeFor mode);

    // What the four fields hold (an empty field gives 0).
    BoardSize values() const;
    int limit() const { return limit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Field {
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QScrollBar* bar = nullptr;
        bool size = true;  // width or height, else a slot count
    };
    enum { kX, kY, kH, kV, kFieldCount };

    void build();
    void makeField(int which, const char* suffix, const QString& caption, bool size,
                   Qt::Orientation orientation);
    void focusField(Field& f);
    void barMoved(Field& f, int value);
    void correct(Field& f);
    Field* fieldOf(const QObject* object);
    bool dialogKey(QKeyEvent* key);
    bool fieldKey(Field& f, QKeyEvent* key);
    void okPressed();

    Field fields_[kFieldCount];
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int limit_ = kTypedLimit;
    bool mouse_ = false;
    // The field that had the focus last: the one that is still to be corrected.
    Field* current_ = nullptr;
};

}  // namespace kvor::dialogs
