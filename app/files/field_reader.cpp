#include "app/files/field_reader.h"

#include <limits>

namespace kvor::files {

void FieldReader::skipLineEnd() {
    if (atEnd()) return;
    if (s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
}

void FieldReader::skipBlanks() {
    while (!atEnd() && s_[pos_] == ' ') ++pos_;
}

std::optional<std::string> FieldReader::text() {
    if (atEnd()) return std::nullopt;
    skipBlanks();
    std::string field;
    if (!atEnd() && s_[pos_] == '"') {
        auto close = s_.find('"', pos_ + 1);
        if (close == std::string_view::npos) return std::nullopt;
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

std::optional<std::int32_t> FieldReader::number() {
    while (!atEnd() && (s_[pos_] == ' ' || atLineEnd())) ++pos_;
    std::size_t i = pos_;
    bool negative = false;
    if (i < s_.size() && (s_[i] == '-' || s_[i] == '+')) negative = s_[i++] == '-';
    std::int64_t value = 0;
    std::size_t digits = 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < s_.size() && s_[i] >= '0' && s_[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (s_[i] - '0');
        if (value > kLimit) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    // The field must end here: "12abc" is no number.
    if (i < s_.size() && s_[i] != ' ' && s_[i] != ',' && s_[i] != '\r' && s_[i] != '\n') {
        return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    pos_ = i;
    skipBlanks();
    if (atLineEnd()) {
        skipLineEnd();
    } else if (!atEnd() && s_[pos_] == ',') {
        ++pos_;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::string> FieldReader::line() {
    if (atEnd()) return std::nullopt;
    std::size_t start = pos_;
    while (!atEnd() && !atLineEnd()) ++pos_;
    std::string field(s_.substr(start, pos_ - start));
    skipLineEnd();
    return field;
}

}  // namespace kvor::files
