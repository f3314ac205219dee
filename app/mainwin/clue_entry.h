// The text rules of the clue entry box, apart from any widget: what each key makes of the
// text and the caret, and what a committed line holds. The keys are chosen so that the
// numeric keypad alone is enough: every digit brings its separating comma, a joining key
// makes two or three digits one number, and minus steps back a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/clue_set.h"

namespace kvor::mainwin {

// What a typed character does in the entry box.
enum class EntryKey {
    Digit,     // 0-9, also full-width (an input method commits those)
    Join,      // space, "*", "+", "="
    Comma,     // inserted as typed
    Previous,  // "-": the previous line, never inserted
    Refused,   // anything else: dropped with the warning sound
};

EntryKey entryKeyOf(char16_t ch);
// The digit '0'-'9' a digit key stands for (full-width digits become ASCII).
char16_t entryDigitOf(char16_t ch);

// The box's text with its caret and selection, edited key by key. The text is UTF-16 so
// that positions are the box's own.
class ClueEntry {
public:
    explicit ClueEntry(std::u16string text, int caret = -1, int selectionStart = -1,
                       int selectionLength = 0);

    // The digit and a comma right after it, in place of the selection or at the caret.
    void digit(char16_t d);
    void comma();
    // When the third-last character is a comma it goes, which makes the last digit part
    // of the number before it, and the caret returns to the end; otherwise nothing.
    void join();
    // At the end with nothing selected a whole number goes with its comma: the last two
    // characters, and one more when a trailing comma gave way to a digit. A selection is
    // deleted; elsewhere the character before the caret.
    void backspace();

    const std::u16string& text() const { return text_; }
    int caret() const { return caret_; }

    // The values of a committed line of `length` cells and `slotCount` clue slots, or nothing
    // when the line is invalid: a zero other than the lone "0," (which empties the line),
    // more values than slots, more cells than the line has, or a number of five digits.
    static std::optional<std::vector<int>> lineValues(std::u16string_view text, int length,
                                                      int slotCount);
    // The stored clues of a line as the display shows them: slot 0, then every further
    // nonzero slot, joined by commas ("0" for an empty line).
    static std::u16string lineText(const ClueSet& clues, bool columns, int line);

private:
    void replaceSelection(std::u16string_view with);

    std::u16string text_;
    int caret_;
    int selStart_;
    int selLength_;
};

}  // namespace kvor::mainwin
