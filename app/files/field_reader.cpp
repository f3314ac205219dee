/*
 * Walks a text held in memory from front to back through one shared position, keeping only a view,
 * so the text must outlive the reader. Each read consumes its own separator and leaves the
 * position at the start of the next field, so reads of different kinds can follow one another. A
 * failed read goes through fail(), which records its kind and line.
 */
#include "app/files/field_reader.h"

#include <limits>

namespace kvor::files {

std::size_t lineAt(std::string_view text, std::size_t pos) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

std::nullopt_t FieldReader::fail(Failure f) {
    failure_ = f;
    std::size_t at = pos_;
    // The end of a text that ends with a line end is still its last line.
    if (f == Failure::End && at > 0 && at >= s_.size() && (s_.back() == '\n' || s_.back() == '\r'))
        at = s_.size() - 1;
    failureLine_ = lineAt(s_, at);
    return std::nullopt;
}

void FieldReader::skipLineEnd() {
    if (atEnd()) return;
    if (s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
}

void FieldReader::skipBlanks() {
    while (!atEnd() && s_[pos_] == ' ') ++pos_;
}

std::optional<std::string> FieldReader::text() {
    if (atEnd()) return fail(Failure::End);
    skipBlanks();
    std::string field;
    if (!atEnd() && s_[pos_] == '"') {
        auto close = s_.find('"', pos_ + 1);
        // pos_ still stands on the opening quote, so the failure names the line where the quote
        // opens.
        if (close == std::string_view::npos) return fail(Failure::OpenQuote);
        field = s_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        while (!atEnd() && s_[pos_] != ',' && !atLineEnd()) ++pos_;
    } else {
        std::size_t start = pos_;
        while (!atEnd() && s_[pos_] != ',' && !atLineEnd()) ++pos_;
        field = s_.substr(start, pos_ - start);
    }
    if (atLineEnd()) {
        skipLineEnd();
    } else if (!atEnd()) {
        ++pos_;  // the comma
    }
    return field;
}

std::optional<std::int32_t> parseInteger(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    std::int64_t value = 0;
    // One above the largest int32, so that the digits of -2147483648 pass before the sign is
    // applied; without the minus they are refused after the loop. Testing at each digit keeps long
    // input from overflowing the int64.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
        if (value > kLimit) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> FieldReader::number() {
    while (!atEnd() && (s_[pos_] == ' ' || atLineEnd())) ++pos_;
    if (atEnd()) return fail(Failure::End);
    // The field ends at a blank, a comma or a line end: "12abc" is no number.
    std::size_t end = s_.find_first_of(" ,\r\n", pos_);
    if (end == std::string_view::npos) end = s_.size();
    auto value = parseInteger(s_.substr(pos_, end - pos_));
    if (!value) return fail(Failure::NotNumber);
    pos_ = end;
    // Blanks alone can separate numbers: "12 34" gives 12, then 34.
    skipBlanks();
    if (atLineEnd()) {
        skipLineEnd();
    } else if (!atEnd() && s_[pos_] == ',') {
        ++pos_;
    }
    return value;
}

std::optional<std::string> FieldReader::line() {
    if (atEnd()) return fail(Failure::End);
    std::size_t start = pos_;
    while (!atEnd() && !atLineEnd()) ++pos_;
    std::string field(s_.substr(start, pos_ - start));
    // Does nothing at the end of the text, so a last line without a line end is still returned.
    skipLineEnd();
    return field;
}

}  // namespace kvor::files
