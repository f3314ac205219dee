// The binary formats of other programs: MAP and DA2, DAT.
#include <algorithm>

#include "app/files/file_support.h"
#include "app/files/import.h"
#include "platform/text/cp932.h"

namespace kvor::files {

namespace {

constexpr std::uint8_t kEmptyPosition = 255;

// The title comment's start in a MAP file: "o" solved or "x" not, then the level: "-" for
// 255, else the character whose code is the level + 48 ("3" for 3). A code without a
// character of its own in the code page is written as "?".
std::string levelPrefix(std::uint8_t solved, std::uint8_t level) {
    std::string s = solved ? "o" : "x";
    if (level == 255) return s + "-";
    const int code = level + 48;
    const bool katakana = code >= 0xA1 && code <= 0xDF;  // half-width, one byte in CP932
    if (code >= 0x7F && !katakana) return s + "?";
    return s + *text::cp932ToUtf8(std::string(1, static_cast<char>(code)));
}

LoadResult parseArtDeLogic(std::string_view bytes, bool map) {
    ByteReader in(bytes);
    auto signature = in.bytes(12);
    if (!signature || *signature != "ART DE LOGIC") {
        return failed(LoadError::Invalid, reason::header("ART DE LOGIC"));
    }
    const LoadResult early = failed(LoadError::ReadError, reason::endsEarly());
    std::optional<std::uint8_t> solved = std::uint8_t{0};
    if (!in.byte() || (map && !(solved = in.byte()))) return early;
    std::optional<std::int16_t> sizes[4];  // width, height, tateSlots, yokoSlots
    for (auto& v : sizes)
        if (!(v = in.int16())) return early;
    const int width = *sizes[0], height = *sizes[1], tateSlots = *sizes[2], yokoSlots = *sizes[3];
    if (!sizesValid(width, height, yokoSlots, tateSlots)) {
        return sizesFailed(width, height, yokoSlots, tateSlots);
    }

    auto level = in.byte();
    auto title = level ? in.untilZero() : std::nullopt;
    auto comment = title ? in.untilZero() : std::nullopt;
    if (!comment) return early;
    if (map) {
        if (!in.bytes(5 * 4)) return early;
        for (int i = 0; i < 5; ++i)
            if (!in.untilZero()) return early;
    }
    auto columnTable = in.bytes(static_cast<std::size_t>(tateSlots * width));
    auto rowTable =
        columnTable ? in.bytes(static_cast<std::size_t>(height * yokoSlots)) : std::nullopt;
    if (!rowTable) return early;
    auto titleText = text::cp932ToUtf8(*title);
    auto commentText = text::cp932ToUtf8(*comment);
    if (!titleText || !commentText) {
        return failed(LoadError::ReadError, std::string(titleText ? "コメント" : "題名") +
                                                "に Shift_JIS として読めない文字があります");
    }

    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(width, height, yokoSlots, tateSlots);
    p.titleComment = map ? levelPrefix(*solved, *level) + " " + *titleText : *titleText;
    p.solvedComment = *commentText;
    ClueFiller fill(p);
    auto byteAt = [](std::string_view table, int i) {
        return static_cast<std::uint8_t>(table[static_cast<std::size_t>(i)]);
    };
    // Clue rows of the column-clue area from the top, one byte per column.
    for (int j = 0; j < tateSlots; ++j) {
        for (int c = 0; c < width; ++c) {
            std::uint8_t v = byteAt(*columnTable, c + j * width);
            if (v != kEmptyPosition) fill.column(c, v);
        }
    }
    for (int r = 0; r < height; ++r) {
        for (int s = 0; s < yokoSlots; ++s) {
            std::uint8_t v = byteAt(*rowTable, s + r * yokoSlots);
            if (v != kEmptyPosition) fill.row(r, v);
        }
    }
    return result;
}

}  // namespace

LoadResult parseMap(std::string_view bytes) { return parseArtDeLogic(bytes, true); }
LoadResult parseDa2(std::string_view bytes) { return parseArtDeLogic(bytes, false); }

LoadResult parseDat(std::string_view bytes) {
    ByteReader in(bytes);
    const LoadResult early = failed(LoadError::ReadError, reason::endsEarly());
    auto width = in.int16();
    auto height = width ? in.int16() : std::nullopt;
    if (!height) return early;
    if (*width < 1 || *width > kMaxSide || *height < 1 || *height > kMaxSide) {
        return sizesFailed(*width, *height, 1, 1);
    }
    const int lines = *width + *height;  // columns first, then rows

    // First pass: every record's count, checked before its bytes are looked at.
    const ByteReader records = in;
    int slots[2] = {0, 0};  // columns, rows
    for (int line = 0; line < lines; ++line) {
        auto count = in.int16();
        if (!count) return early;
        const bool column = line < *width;
        if (*count < 0 || *count > kMaxSlots) {
            return failed(LoadError::Invalid,
                          reason::lineName(!column, column ? line : line - *width) +
                              "の要素の個数 " + std::to_string(*count) + " が範囲外です（0〜" +
                              std::to_string(kMaxSlots) + "）");
        }
        if (!in.bytes(static_cast<std::size_t>(*count))) return early;
        int& most = slots[column ? 0 : 1];
        most = std::max<int>(most, *count);
    }
    if (slots[0] < 1 || slots[1] < 1) return sizesFailed(*width, *height, slots[1], slots[0]);

    // Second pass: the clues.
    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(*width, *height, slots[1], slots[0]);
    ClueFiller fill(p);
    in = records;
    for (int line = 0; line < lines; ++line) {
        const auto count = in.int16();  // checked in the first pass
        const auto clues = in.bytes(static_cast<std::size_t>(*count));
        for (char clue : *clues) {
            auto v = static_cast<std::uint8_t>(clue);
            if (line < p.width) {
                fill.column(line, v);
            } else {
                fill.row(line - p.width, v);
            }
        }
    }
    return result;
}

}  // namespace kvor::files
