// Pieces the file readers and writers share: a failed result, a byte reader for the binary
// formats, the filling of clue tables, the characters of a UTF-8 text, reading a file by a
// parser, and the items of the text files the program writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/field_reader.h"
#include "app/files/puzzle_file.h"

namespace kvor::files {

// A failed load and why (short Japanese, shown as the box's details).
inline LoadResult failed(LoadError error, std::string reason = {}) {
    LoadResult result;
    result.error = error;
    result.reason = std::move(reason);
    return result;
}

// The reasons the readers give, in one place so that they read alike.
namespace reason {

// Why the field reader's last read failed, with its line.
std::string field(const FieldReader& in);
// CP932 bytes that do not decode, with the first line that does not.
std::string undecodable(std::string_view bytes);
// The file's first field is not `header`.
std::string header(std::string_view header);
// Which of the four sizes is out of range; empty when all are in range.
std::string sizes(std::int64_t width, std::int64_t height, std::int64_t yokoSlots,
                  std::int64_t tateSlots);
// A clue out of the range of clue cells, or one more than the slots, in row or column
// `index` (0-based).
std::string clueRange(bool row, int index, std::int64_t clue);
std::string tooManyClues(bool row, int index, int slots);
// A binary file that ends before its last field.
std::string endsEarly();
// Row or column `index` (0-based) as the reasons name it: "横 3 番目", "縦 1 番目".
std::string lineName(bool row, int index);
// A file that could not be read, from the reader's errno value.
std::string fileError(const std::string& path, int error);
// A piece of the file as a reason quotes it: at most its first 200 characters, then "…", so
// that a reason never copies a field of megabytes; quoted() puts it in 「」.
std::string shortened(std::string_view text);
std::string quoted(std::string_view text);

}  // namespace reason

// The failures of a text reader: a field that failed, bytes that do not decode, sizes out
// of range (Invalid).
inline LoadResult fieldFailed(const FieldReader& in) {
    return failed(LoadError::ReadError, reason::field(in));
}
inline LoadResult undecodable(std::string_view bytes) {
    return failed(LoadError::ReadError, reason::undecodable(bytes));
}
inline LoadResult sizesFailed(std::int64_t width, std::int64_t height, std::int64_t yokoSlots,
                              std::int64_t tateSlots) {
    return failed(LoadError::Invalid, reason::sizes(width, height, yokoSlots, tateSlots));
}

// Reads a binary file front to back; every read fails (empty) past the end and then takes
// nothing.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : s_(bytes) {}

    std::optional<std::string_view> bytes(std::size_t n) {
        if (n > s_.size() - pos_) return std::nullopt;
        std::string_view v = s_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    std::optional<std::uint8_t> byte() {
        auto b = bytes(1);
        if (!b) return std::nullopt;
        return static_cast<std::uint8_t>((*b)[0]);
    }
    // Little-endian, signed.
    std::optional<std::int16_t> int16() {
        auto b = bytes(2);
        if (!b) return std::nullopt;
        auto u = static_cast<std::uint16_t>(static_cast<std::uint8_t>((*b)[0]) |
                                            static_cast<std::uint8_t>((*b)[1]) << 8);
        return static_cast<std::int16_t>(u);
    }
    // The bytes up to a zero byte, which is taken but not returned.
    std::optional<std::string_view> untilZero() {
        auto end = s_.find('\0', pos_);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view v = s_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return v;
    }
    std::size_t left() const { return s_.size() - pos_; }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

// Puts the clues of lines into a puzzle's tables (already sized), each line from slot 0 on.
// A 0 is no run length and is skipped, so that slot 0 holds a line's first run. A negative
// clue or one past the 16-bit clue cells is Invalid, one more than the slots ReadError;
// problem() then says which.
class ClueFiller {
public:
    explicit ClueFiller(Puzzle& p)
        : p_(p),
          rowsUsed_(static_cast<std::size_t>(p.height), 0),
          columnsUsed_(static_cast<std::size_t>(p.width), 0) {}

    LoadError row(int r, std::int64_t clue) {
        int& used = rowsUsed_[static_cast<std::size_t>(r)];
        LoadError e = check(true, r, clue, used, p_.yokoSlots);
        if (e == LoadError::None && clue != 0)
            p_.rowClue(r, used++) = static_cast<std::int16_t>(clue);
        return e;
    }
    LoadError column(int c, std::int64_t clue) {
        int& used = columnsUsed_[static_cast<std::size_t>(c)];
        LoadError e = check(false, c, clue, used, p_.tateSlots);
        if (e == LoadError::None && clue != 0) {
            p_.columnClue(c, used++) = static_cast<std::int16_t>(clue);
        }
        return e;
    }
    // The failure of the last refused clue, as a load result.
    LoadResult problem() const { return failed(error_, problem_); }

private:
    LoadError check(bool row, int index, std::int64_t clue, int used, int slots) {
        if (clue < 0 || clue > std::numeric_limits<std::int16_t>::max()) {
            problem_ = reason::clueRange(row, index, clue);
            return error_ = LoadError::Invalid;
        }
        if (clue != 0 && used >= slots) {
            problem_ = reason::tooManyClues(row, index, slots);
            return error_ = LoadError::ReadError;
        }
        return LoadError::None;
    }

    Puzzle& p_;
    std::vector<int> rowsUsed_;
    std::vector<int> columnsUsed_;
    LoadError error_ = LoadError::None;
    std::string problem_;
};

// `s` with its ASCII capitals made small is `lower`; nothing is copied.
inline bool equalsLowerCase(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// Bytes of the UTF-8 character that starts with `lead` (the text is known to be UTF-8).
inline std::size_t utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// The first character of a UTF-8 text, which `rest` then no longer holds; empty at its end.
// Taken one at a time, so that a line of millions of characters costs nothing more.
inline std::optional<std::string_view> nextCharacter(std::string_view& rest) {
    if (rest.empty()) return std::nullopt;
    const std::string_view c = rest.substr(0, utf8Length(static_cast<unsigned char>(rest[0])));
    rest.remove_prefix(c.size());
    return c;
}

// Reads the file at `path` (at most kMaxFileBytes) and parses its bytes; a missing file is
// NotFound, one that cannot be read ReadError, each with its reason. The result's path is
// `path`.
LoadResult readWith(const std::string& path,
                    const std::function<LoadResult(std::string_view bytes)>& parse);

// A number item on a line of its own: num(n) and one trailing blank.
std::string numberItem(std::int64_t n);
// A text item: the text as it is, a line break in it written as a blank (it would otherwise
// split the item and shift every later one).
std::string textItem(std::string s);

}  // namespace kvor::files
