/*
 * Turns keystrokes into edits of a comma-separated clue text and converts between that text and
 * clue values. Each typed digit goes in with a comma behind it, and joining or deleting at the end
 * relies on that pattern. Edits at the caret go through one replacement routine that leaves the
 * caret after the new text and the selection empty. Reading a line back checks it against the
 * line's length and slots and yields either all its values or none.
 */
#include "clue_entry.h"

#include <algorithm>

namespace kvor::mainwin {

EntryKey entryKeyOf(char16_t ch) {
    if ((ch >= u'0' && ch <= u'9') || (ch >= u'０' && ch <= u'９')) return EntryKey::Digit;
    switch (ch) {
        case u' ':
        case u'*':
        case u'+':
        case u'=':
            return EntryKey::Join;
        case u',':
            return EntryKey::Comma;
        case u'-':
            return EntryKey::Previous;
        default:
            return EntryKey::Refused;
    }
}

char16_t entryDigitOf(char16_t ch) {
    // Full-width digits are consecutive, so the offset carries over: '３' is 3 past '０' and becomes
    // '3'. Other characters pass unchanged.
    return ch >= u'０' && ch <= u'９' ? static_cast<char16_t>(u'0' + (ch - u'０')) : ch;
}

ClueEntry::ClueEntry(std::u16string text, int caret, int selectionStart, int selectionLength)
    : text_(std::move(text)) {
    const int size = static_cast<int>(text_.size());
    // A caret out of range, including the default -1, goes to the end; a selection that does not
    // fit becomes empty at the caret, so replaceSelection always gets a valid range.
    caret_ = caret < 0 || caret > size ? size : caret;
    if (selectionStart < 0 || selectionLength <= 0 || selectionStart + selectionLength > size) {
        selStart_ = caret_;
        selLength_ = 0;
    } else {
        selStart_ = selectionStart;
        selLength_ = selectionLength;
    }
}

void ClueEntry::replaceSelection(std::u16string_view with) {
    text_.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_), with);
    caret_ = selStart_ + static_cast<int>(with.size());
    selStart_ = caret_;
    selLength_ = 0;
}

void ClueEntry::digit(char16_t d) {
    const char16_t typed[] = {entryDigitOf(d), u','};
    replaceSelection(std::u16string_view(typed, 2));
}

void ClueEntry::comma() { replaceSelection(u","); }

void ClueEntry::join() {
    // Typing 1 then 2 gives "1,2,"; the third-last character is the comma between them, and
    // removing it leaves "12,". Another digit and join make "123,".
    if (text_.size() < 3 || text_[text_.size() - 3] != u',') return;
    text_.erase(text_.size() - 3, 1);
    caret_ = selStart_ = static_cast<int>(text_.size());
    selLength_ = 0;
}

void ClueEntry::backspace() {
    const int size = static_cast<int>(text_.size());
    if (selLength_ > 0) {
        replaceSelection(u"");
        return;
    }
    if (caret_ == 0) return;
    if (caret_ < size) {
        // Selects the one character before the caret, so that the replacement also moves the caret
        // back.
        selStart_ = caret_ - 1;
        selLength_ = 1;
        replaceSelection(u"");
        return;
    }
    const bool endedWithComma = text_.back() == u',';
    // From "3,12," this leaves "3,1", and the digit left over goes below, giving "3,". From "3,5,"
    // it leaves "3," and the comma stops further removal.
    text_.erase(static_cast<std::size_t>(std::max(0, size - 2)));
    if (endedWithComma && !text_.empty() && text_.back() >= u'0' && text_.back() <= u'9')
        text_.pop_back();
    caret_ = selStart_ = static_cast<int>(text_.size());
}

std::optional<std::vector<int>> ClueEntry::lineValues(std::u16string_view text, int length,
                                                      int slotCount) {
    // Tested before the trailing comma is removed, since "0" without it is refused.
    const bool loneZero = text == u"0,";
    if (!text.empty() && text.back() == u',') text.remove_suffix(1);
    std::vector<int> values;
    long long cells = -1;  // the gaps between the runs: one fewer than the runs
    for (;;) {
        const std::size_t end = std::min(text.find(u','), text.size());
        const std::u16string_view field = text.substr(0, end);
        int value = 0, digits = 0;
        while (digits < static_cast<int>(field.size()) && field[digits] >= u'0' &&
               field[digits] <= u'9') {
            if (++digits >= 5) return std::nullopt;
            value = value * 10 + (field[digits - 1] - u'0');
        }
        if (value == 0 && !loneZero) return std::nullopt;
        values.push_back(value);
        // Each run adds its cells and one gap: "3,5," counts -1 + 4 + 6 = 9, which is 3 + 1 + 5,
        // and fits a line of 9 or more.
        cells += value + 1;
        if (end == text.size()) break;
        text.remove_prefix(end + 1);
    }
    if (static_cast<int>(values.size()) > slotCount || cells > length) return std::nullopt;
    return values;
}

std::u16string ClueEntry::lineText(const ClueSet& clues, bool columns, int line) {
    const int slotCount = columns ? clues.tateSlots : clues.yokoSlots;
    std::u16string text;
    for (int s = 0; s < slotCount; ++s) {
        const int v = columns ? clues.columnClue(line, s) : clues.rowClue(line, s);
        // Slot 0 is written even when zero; later zeros are skipped, so 3, 0, 5 gives "3,5".
        if (s > 0 && v == 0) continue;
        if (s > 0) text += u',';
        const std::string digits = std::to_string(v);
        text.append(digits.begin(), digits.end());
    }
    return text.empty() ? u"0" : text;
}

}  // namespace kvor::mainwin
