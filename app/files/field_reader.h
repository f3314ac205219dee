// The field reader of the program's text files (puzzle files, group files and the text
// formats of other programs): the text is read as a sequence of fields, not line by line.
//
// - A text field: leading blanks are skipped; a field that starts with a double quote runs
//   to the next double quote (line ends included) and whatever follows the closing quote up
//   to the next comma or line end is dropped; otherwise the field runs to the next comma or
//   line end. The comma or line end is consumed.
// - A number field: leading blanks and line ends are skipped; the number runs to the next
//   blank, comma or line end and must be an optional sign and decimal digits within the
//   signed 32-bit range. Blanks after it and one comma or line end are consumed.
// - A whole line (for texts the writers put on a line of their own): everything up to the
//   line end, blanks and commas included.
//
// A line end is CR LF, a lone CR or a lone LF. Reading past the end of the text, a number
// field without a number and a quote that is never closed all fail (an empty result); the
// reader keeps the kind of its last failure and the line it happened on, for the message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvor::files {

// An optional sign and decimal digits and nothing else, within the signed 32-bit range.
std::optional<std::int32_t> parseInteger(std::string_view s);

class FieldReader {
public:
    explicit FieldReader(std::string_view text) : s_(text) {}

    std::optional<std::string> text();
    std::optional<std::int32_t> number();
    std::optional<std::string> line();

    bool atEnd() const { return pos_ >= s_.size(); }

    enum class Failure { None, End, NotNumber, OpenQuote };
    // The last failed read's kind, and its 1-based line (for End, the text's last line).
    Failure failure() const { return failure_; }
    std::size_t failureLine() const { return failureLine_; }

private:
    std::nullopt_t fail(Failure f);
    bool atLineEnd() const { return !atEnd() && (s_[pos_] == '\r' || s_[pos_] == '\n'); }
    void skipLineEnd();
    void skipBlanks();

    std::string_view s_;
    std::size_t pos_ = 0;
    Failure failure_ = Failure::None;
    std::size_t failureLine_ = 0;
};

// The 1-based line of the text that holds byte `pos` (lines end as the reader's do); at the
// end of a text that ends with a line end, the line after the last.
std::size_t lineAt(std::string_view text, std::size_t pos);

}  // namespace kvor::files
