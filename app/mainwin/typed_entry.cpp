/*
 * Turns key presses and text committed by an input method into edits of one clue line, stores each
 * accepted line in the program's puzzle and moves on to the next. The box hands its input over
 * through two callbacks, and a short-lived ClueEntry carries out each edit. Line changes end in
 * showLine, which brings labels, box, selector and board window to the same line, while
 * requestLine_ holds the target across a change of direction. begin has to come first: the entry
 * commands return at once while active_ is false.
 */
#include "typed_entry.h"

#include <algorithm>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/cluewin/clue_board_window.h"
#include "app/dialogs/size_dialog.h"
#include "app/sound/scene_sound.h"

namespace kvor::mainwin {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

// --- the box ---

void EntryBox::keyPressEvent(QKeyEvent* event) {
    // A key the callback declines goes on to QLineEdit, which is how shortcuts, caret movement and
    // Delete keep working.
    if (onKey && onKey(event)) return;
    QLineEdit::keyPressEvent(event);
}

void EntryBox::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || !onCommitted) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // What is still being composed stays the input method's; what it commits is typed
    // here character by character, as keys are.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    // The copy carries no commit string. With the original event QLineEdit would insert the
    // committed text itself, and it would be entered a second time below.
    QLineEdit::inputMethodEvent(&composing);
    for (const QChar ch : event->commitString()) onCommitted(ch.unicode());
}

void EntryBox::focusOutEvent(QFocusEvent* event) {
    // Read before the base handler runs, since QLineEdit can drop the selection when the focus
    // leaves.
    const int start = selectionStart();
    const int length = selectionLength();
    QLineEdit::focusOutEvent(event);
    if (start >= 0 && length > 0 && !hasSelectedText()) setSelection(start, length);
}

// --- entry ---

TypedEntry::TypedEntry(EntryHost& host, EntryControls controls) : host_(host), c_(controls) {
    // Both callbacks capture this object, so the box must not deliver input after it is gone.
    c_.box->onKey = [this](QKeyEvent* e) { return key(e); };
    c_.box->onCommitted = [this](char16_t ch) { character(ch); };
}

// Defined here because the unique_ptr member needs the complete ClueBoardWindow type to delete it.
TypedEntry::~TypedEntry() = default;

bool TypedEntry::boardShown() const { return clueBoard_ && clueBoard_->isBoardShown(); }

void TypedEntry::begin(bool fresh) {
    if (fresh) columns_ = false;
    program::Program& program = host_.program();
    QWidget& window = host_.startWindow();
    host_.setEditorControls(true);
    line_ = 0;
    requestLine_ = -1;
    // Set before the board window opens, because requestLine and changeSize ignore its signals
    // while this is false.
    active_ = true;
    c_.box->setFocus();
    window.hide();
    // Created on the first call and kept afterwards, so the signals are connected just once.
    if (!clueBoard_) {
        clueBoard_ = std::make_unique<cluewin::ClueBoardWindow>(program, &window);
        QObject::connect(clueBoard_.get(), &cluewin::ClueBoardWindow::lineRequested, &window,
                         [this](bool columns, int line) { requestLine(columns, line); });
        QObject::connect(clueBoard_.get(), &cluewin::ClueBoardWindow::sizeChangeRequested, &window,
                         [this] { changeSize(); });
    }
    // Shown: the board window has placed the start window over its grid. Declined or no
    // room: entry goes on without it, at the cell size from before.
    clueBoard_->open();
    window.show();
    // The range has to fit the direction before showLine sets the selector's value, which Qt would
    // otherwise clamp to the old maximum.
    setLineSelector();
    showLine(0);
}

// The flag goes first, so that a signal sent while the board window closes is ignored.
void TypedEntry::end() {
    active_ = false;
    requestLine_ = -1;
    if (boardShown()) clueBoard_->closeBoard();
}

int TypedEntry::lineCount(bool columns) const {
    const files::Puzzle& p = host_.program().puzzle();
    return columns ? p.width : p.height;
}

void TypedEntry::setLineSelector() {
    // A new range is no move of the selector.
    const QSignalBlocker quiet(c_.selector);
    // Lines count from 0: 20 rows give a maximum of 19.
    c_.selector->setMaximum(std::max(0, lineCount(columns_) - 1));
}

void TypedEntry::selectorMoved(int line) {
    if (active_ && line != line_) showLine(line);
}

void TypedEntry::showLine(int line) {
    const bool columns = columns_;
    const files::Puzzle& p = host_.program().puzzle();
    QWidget& window = host_.startWindow();
    line = std::clamp(line, 0, std::max(0, lineCount(columns) - 1));
    line_ = line;
    const QString shown = QString::fromStdU16String(ClueEntry::lineText(p, columns, line));
    c_.lineShown->setText(shown);
    // A line chosen by a click in the board window leaves that window active: the keys
    // come back here with the focus.
    if (window.isVisible() && !window.isMinimized() && !window.isActiveWindow())
        window.activateWindow();
    c_.box->setFocus();
    // A 0 in the first slot counts as an empty line. The box is then left empty, so Enter moves on
    // without storing, while the label still shows the stored text.
    const bool empty = (columns ? p.columnClue(line, 0) : p.rowClue(line, 0)) == 0;
    c_.box->setText(empty ? QString() : shown);
    c_.message->setText((columns ? QStringLiteral("縦") : QStringLiteral("横")) +
                        QString::number(line + 1) +
                        QStringLiteral("番目の要素を\n入力して下さい。"));
    if (boardShown()) clueBoard_->setCurrentLine(columns, line);
    c_.box->selectAll();
    if (c_.selector->value() != line) {
        const QSignalBlocker quiet(c_.selector);
        c_.selector->setValue(line);
    }
}

void TypedEntry::playScene(int scene) {
    sound::playScene(host_.program().settings().sounds, scene);
}

// True means the key was dealt with here; false leaves it to QLineEdit.
bool TypedEntry::key(QKeyEvent* event) {
    if (!active_) return false;
    // Shortcuts and the box's own editing commands.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
        case Qt::Key_Backspace:
            edit([](ClueEntry& e) { e.backspace(); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitLine();
            return true;
        default:
            break;
    }
    const QString text = event->text();
    // Moving the caret, Delete and the like have no text to type.
    if (text.isEmpty() || text.front().unicode() < 0x20 || text.front().unicode() == 0x7f)
        return false;
    // Typed text takes the same path as committed text. The key counts as handled even when a
    // character is refused, so QLineEdit does not insert it.
    for (const QChar ch : text) character(ch.unicode());
    return true;
}

void TypedEntry::character(char16_t ch) {
    if (!active_) return;
    switch (entryKeyOf(ch)) {
        case EntryKey::Digit:
            edit([ch](ClueEntry& e) { e.digit(ch); });
            return;
        case EntryKey::Join:
            edit([](ClueEntry& e) { e.join(); });
            return;
        case EntryKey::Comma:
            edit([](ClueEntry& e) { e.comma(); });
            return;
        case EntryKey::Previous:
            previousLine();
            return;
        case EntryKey::Refused:
            playScene(8);
            return;
    }
}

// Runs one change on a copy of the box's text, caret and selection and writes text and caret back.
// The caret must be set last, because setText moves it to the end. Without a selection Qt reports
// start -1 and length 0.
void TypedEntry::edit(const std::function<void(ClueEntry&)>& change) {
    QLineEdit& box = *c_.box;
    ClueEntry e(box.text().toStdU16String(), box.cursorPosition(), box.selectionStart(),
                box.selectionLength());
    change(e);
    box.setText(QString::fromStdU16String(e.text()));
    box.setCursorPosition(e.caret());
}

void TypedEntry::commitLine() {
    if (!active_) return;
    const QString text = c_.box->text();
    // Enter in an empty box skips the line and leaves its stored clues as they are.
    if (text.isEmpty()) {
        nextLine();
        return;
    }
    const bool columns = columns_;
    files::Puzzle& p = host_.program().puzzle();
    const int slotCount = columns ? p.tateSlots : p.yokoSlots;
    // The limit is the length of the line itself: on a board 20 wide and 15 high, a row is checked
    // against 20 and a column against 15.
    const std::optional<std::vector<int>> values =
        ClueEntry::lineValues(text.toStdU16String(), columns ? p.height : p.width, slotCount);
    if (!values) {
        // Nothing has been stored yet, and the rejected text stays in the box to be corrected.
        playScene(5);
        platform::messageBox("入力が間違っています。\rもう一度入力してください。", "入力ミス",
                             Icon::Question, Buttons::Ok, 0, &host_.startWindow());
        c_.box->setFocus();
        return;
    }
    // Every slot is written, those past the typed values with 0, so that no clue of a longer old
    // line survives: the values 3 and 2 in a line of four slots store 3, 2, 0, 0.
    for (int s = 0; s < slotCount; ++s) {
        const auto v = static_cast<std::int16_t>(
            s < static_cast<int>(values->size()) ? (*values)[static_cast<std::size_t>(s)] : 0);
        (columns ? p.columnClue(line_, s) : p.rowClue(line_, s)) = v;
    }
    if (boardShown()) clueBoard_->redrawLine(columns, line_);
    c_.box->clear();
    if (line_ < lineCount(columns) - 1) {
        showLine(line_ + 1);
        playScene(columns ? 2 : 1);
    } else {
        wrapDirection();
    }
}

// Moves on without storing what the box holds; after the last line, entry continues in the other
// direction.
void TypedEntry::nextLine() {
    if (!active_) return;
    if (line_ < lineCount(columns_) - 1)
        showLine(line_ + 1);
    else
        wrapDirection();
    c_.box->setFocus();
}

void TypedEntry::wrapDirection() {
    // Taken before the switch flips columns_, since the sound depends on the direction just
    // finished.
    const bool finishedColumns = columns_;
    switchDirection();
    playScene(finishedColumns ? 4 : 3);
}

void TypedEntry::previousLine() {
    if (!active_) return;
    if (line_ > 0) {
        showLine(line_ - 1);
    } else {
        // Before the first line comes the last line of the other direction: from row 1 of a board
        // with 20 columns, entry goes to column 20.
        requestColumns_ = !columns_;
        requestLine_ = lineCount(requestColumns_) - 1;
        playScene(requestColumns_ ? 4 : 3);
        serveRequest();
    }
    c_.box->setFocus();
}

void TypedEntry::switchDirection() {
    if (!active_) return;
    if (requestLine_ < 0) {
        requestLine_ = 0;
        requestColumns_ = !columns_;
    }
    columns_ = !columns_;
    setLineSelector();
    c_.box->setFocus();
    serveRequest();
}

void TypedEntry::requestLine(bool columns, int line) {
    // The range is that of the requested direction, which may differ from the current one.
    if (!active_ || line < 0 || line >= lineCount(columns)) return;
    requestLine_ = line;
    requestColumns_ = columns;
    serveRequest();
}

void TypedEntry::serveRequest() {
    if (!active_ || requestLine_ < 0) return;
    if (requestColumns_ != columns_) {
        // The request stays pending through the switch, which therefore keeps it.
        columns_ = requestColumns_;
        setLineSelector();
    }
    const int line = requestLine_;
    // Cleared before the line is shown, so that one request is not served twice.
    requestLine_ = -1;
    showLine(line);
}

void TypedEntry::insertLine() { moveLines(true); }

void TypedEntry::deleteLine() { moveLines(false); }

void TypedEntry::moveLines(bool insert) {
    if (!active_) return;
    const bool board = boardShown();
    // The board window's menu is off while the question is open. The state read above also decides
    // whether it is turned on again, whatever the answer.
    if (board) clueBoard_->setMenuEnabled(false);
    const bool columns = columns_;
    const std::string question = std::string(columns ? "縦" : "横") + std::to_string(line_ + 1) +
                                 (insert ? "番目に挿入します。" : "番目を削除します。") +
                                 "\rよろしいですか？";
    if (platform::messageBox(question, insert ? "要素挿入" : "要素削除", Icon::Question,
                             Buttons::YesNo, 1, &host_.startWindow()) == Answer::Yes) {
        files::Puzzle& p = host_.program().puzzle();
        const int slotCount = columns ? p.tateSlots : p.yokoSlots;
        const int last = lineCount(columns) - 1;
        auto copyLine = [&](int from, int to) {
            for (int s = 0; s < slotCount; ++s) {
                if (columns)
                    p.columnClue(to, s) = p.columnClue(from, s);
                else
                    p.rowClue(to, s) = p.rowClue(from, s);
            }
        };
        if (insert) {
            for (int i = last - 1; i >= line_; --i) copyLine(i, i + 1);
        } else {
            for (int i = line_; i < last; ++i) copyLine(i + 1, i);
            showLine(line_);
        }
        if (board) clueBoard_->repaintAll();
    }
    if (board) clueBoard_->setMenuEnabled(true);
    c_.box->setFocus();
}

void TypedEntry::changeSize() {
    if (!active_) return;
    program::Program& program = host_.program();
    QWidget* window = &host_.startWindow();
    platform::WindowManager& windows = *platform::services().windows;
    // The start window gives up its topmost place while the size dialog is open, and both ways out
    // below restore it.
    windows.setTopMost(window, false);
    files::Puzzle& old = program.puzzle();
    const std::optional<dialogs::BoardSize> size =
        dialogs::askBoardSize(window, {old.width, old.height, old.yokoSlots, old.tateSlots},
                              dialogs::SizeFor::TypedEntry);
    if (!size || !files::sizesValid(size->width, size->height, size->yokoSlots, size->tateSlots)) {
        windows.setTopMost(window, true);
        return;
    }
    // What fits the new tables stays where it was; the rest is dropped or empty. The
    // comments, the path and the completed flag go, as with every new size.
    files::Puzzle resized =
        files::Puzzle::blank(size->width, size->height, size->yokoSlots, size->tateSlots);
    // Each bound is the smaller of the old and new sizes: going from 20 rows to 15 copies rows 0
    // to 14, and going back up leaves the added rows blank.
    for (int r = 0; r < std::min(old.height, resized.height); ++r)
        for (int s = 0; s < std::min(old.yokoSlots, resized.yokoSlots); ++s)
            resized.rowClue(r, s) = old.rowClue(r, s);
    for (int c = 0; c < std::min(old.width, resized.width); ++c)
        for (int s = 0; s < std::min(old.tateSlots, resized.tateSlots); ++s)
            resized.columnClue(c, s) = old.columnClue(c, s);
    // `old` refers to the puzzle replaced here, so all copying from it has to be finished.
    program.setPuzzle(std::move(resized));
    program.setCurrentPath({});
    // The old line may lie past the new end, and a pending request was checked against the old
    // size.
    line_ = 0;
    requestLine_ = -1;
    setLineSelector();
    windows.setTopMost(window, true);
    // The board window takes up the new size before showLine marks a current line in it.
    if (boardShown()) clueBoard_->relayout();
    program.setCluesSaved(false);
    showLine(0);
}

}  // namespace kvor::mainwin
