// Typed clue entry: the clues typed line by line into the start window's entry box, the
// line chosen with the selector, "＋" and "－" or a click in the clue-entry board window,
// and the clue list edited (a line inserted or deleted, the board's size changed).
#pragma once

#include <functional>
#include <memory>

#include <QLineEdit>

#include "app/mainwin/clue_entry.h"
#include "app/mainwin/puzzle_maker.h"

class QKeyEvent;
class QLabel;
class QScrollBar;

namespace kvor::cluewin {
class ClueBoardWindow;
}

namespace kvor::mainwin {

// The clue entry box: typed entry decides what each key and each text an input method
// commits does, and the selection stays as it was while the focus is elsewhere, so that a
// line just shown is seen whole.
class EntryBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<bool(QKeyEvent*)> onKey;
    std::function<void(char16_t)> onCommitted;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The start window's controls typed entry works with.
struct EntryControls {
    EntryBox* box = nullptr;
    QLabel* message = nullptr;    // the line asked for, then what to do
    QLabel* lineShown = nullptr;  // the stored clues of the line
    QScrollBar* selector = nullptr;
};

class TypedEntry : public PuzzleMaker {
public:
    TypedEntry(EntryHost& host, EntryControls controls);
    ~TypedEntry() override;

    void begin(bool fresh) override;
    void end() override;

    void commitLine();       // Enter in the entry box
    void nextLine();         // "＋"
    void previousLine();     // "－"
    void switchDirection();  // "縦横変更(&H)"
    void insertLine();       // "要素挿入(&I)"
    void deleteLine();       // "要素削除(&D)"
    void changeSize();       // "要素数変更(&C)" of the clue-entry board window
    // A line asked for by a click in the clue-entry board window.
    void requestLine(bool columns, int line);
    // The selector moved to `line`.
    void selectorMoved(int line);

    bool active() const { return active_; }
    bool columns() const { return columns_; }
    int line() const { return line_; }
    cluewin::ClueBoardWindow* clueBoard() const { return clueBoard_.get(); }

private:
    bool key(QKeyEvent* event);
    void character(char16_t ch);
    void edit(const std::function<void(ClueEntry&)>& change);
    int lineCount(bool columns) const;
    void setLineSelector();
    void showLine(int line);
    void wrapDirection();
    void serveRequest();
    void moveLines(bool insert);
    void playScene(int scene);
    bool boardShown() const;

    EntryHost& host_;
    EntryControls c_;
    // The line being edited and a line asked for, served as soon as it is made.
    bool active_ = false;
    bool columns_ = false;  // entering column clues
    int line_ = 0;
    int requestLine_ = -1;  // none
    bool requestColumns_ = false;
    std::unique_ptr<cluewin::ClueBoardWindow> clueBoard_;
};

}  // namespace kvor::mainwin
