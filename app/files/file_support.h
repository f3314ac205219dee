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

#include "app/files/puzzle_file.h"

namespace kvor::files {

inline LoadResult failed(LoadError error) {
    LoadResult result;
    result.error = error;
    return result;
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
// clue or one past the 16-bit clue cells is Invalid, one more than the slots ReadError.
class ClueFiller {
public:
    explicit ClueFiller(Puzzle& p)
        : p_(p),
          rowsUsed_(static_cast<std::size_t>(p.boardHeight), 0),
          columnsUsed_(static_cast<std::size_t>(p.boardWidth), 0) {}

    LoadError row(int r, std::int64_t clue) {
        int& used = rowsUsed_[static_cast<std::size_t>(r)];
        LoadError e = check(clue, used, p_.yokoSlots);
        if (e == LoadError::None && clue != 0) p_.rowClue(r, used++) = static_cast<std::int16_t>(clue);
        return e;
    }
    LoadError column(int c, std::int64_t clue) {
        int& used = columnsUsed_[static_cast<std::size_t>(c)];
        LoadError e = check(clue, used, p_.tateSlots);
        if (e == LoadError::None && clue != 0) {
            p_.columnClue(c, used++) = static_cast<std::int16_t>(clue);
        }
        return e;
    }

private:
    static LoadError check(std::int64_t clue, int used, int slots) {
        if (clue < 0 || clue > std::numeric_limits<std::int16_t>::max()) return LoadError::Invalid;
        if (clue != 0 && used >= slots) return LoadError::ReadError;
        return LoadError::None;
    }

    Puzzle& p_;
    std::vector<int> rowsUsed_;
    std::vector<int> columnsUsed_;
};

// Bytes of the UTF-8 character that starts with `lead` (the text is known to be UTF-8).
inline std::size_t utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// The characters of a UTF-8 text, one view each.
inline std::vector<std::string_view> characters(std::string_view utf8) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = utf8Length(static_cast<unsigned char>(utf8[i]));
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// Reads the file at `path` (at most kMaxFileBytes) and parses its bytes; a missing file is
// NotFound, one that cannot be read ReadError. The result's path is `path`.
LoadResult readWith(const std::string& path,
                    const std::function<LoadResult(std::string_view bytes)>& parse);

// A number item on a line of its own: num(n) and one trailing blank.
std::string numberItem(std::int64_t n);
// A text item: the text as it is, a line break in it written as a blank (it would otherwise
// split the item and shift every later one).
std::string textItem(std::string s);

}  // namespace kvor::files
