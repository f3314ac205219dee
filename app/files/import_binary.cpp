// The binary formats of other programs: MAP and DA2, DAT.
#include <algorithm>

#include "app/files/import.h"
#include "app/files/file_support.h"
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
    if (!signature || *signature != "ART DE LOGIC") return failed(LoadError::Invalid);
    std::optional<std::uint8_t> solved = std::uint8_t{0};
    if (!in.byte() || (map && !(solved = in.byte()))) return failed(LoadError::ReadError);
    std::optional<std::int16_t> sizes[4];  // boardWidth, boardHeight, tateSlots, yokoSlots
    for (auto& v : sizes)
        if (!(v = in.int16())) return failed(LoadError::ReadError);
    const int width = *sizes[0], height = *sizes[1], tateSlots = *sizes[2], yokoSlots = *sizes[3];
    if (!sizesValid(width, height, yokoSlots, tateSlots)) return failed(LoadError::Invalid);

    auto level = in.byte();
    auto title = level ? in.untilZero() : std::nullopt;
    auto comment = title ? in.untilZero() : std::nullopt;
    if (!comment) return failed(LoadError::ReadError);
    if (map) {
        if (!in.bytes(5 * 4)) return failed(LoadError::ReadError);
        for (int i = 0; i < 5; ++i)
            if (!in.untilZero()) return failed(LoadError::ReadError);
    }
    auto columnTable = in.bytes(static_cast<std::size_t>(tateSlots * width));
    auto rowTable = columnTable ? in.bytes(static_cast<std::size_t>(height * yokoSlots))
                                : std::nullopt;
    auto titleText = text::cp932ToUtf8(*title);
    auto commentText = text::cp932ToUtf8(*comment);
    if (!rowTable || !titleText || !commentText) return failed(LoadError::ReadError);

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
    auto width = in.int16();
    auto height = width ? in.int16() : std::nullopt;
    if (!height) return failed(LoadError::ReadError);
    if (*width < 1 || *width > kMaxSide || *height < 1 || *height > kMaxSide) {
        return failed(LoadError::Invalid);
    }
    const int lines = *width + *height;  // columns first, then rows

    // First pass: every record's count, checked before its bytes are looked at.
    const ByteReader records = in;
    int slots[2] = {0, 0};  // columns, rows
    for (int line = 0; line < lines; ++line) {
        auto count = in.int16();
        if (!count) return failed(LoadError::ReadError);
        if (*count < 0 || *count > kMaxSlots) return failed(LoadError::Invalid);
        if (!in.bytes(static_cast<std::size_t>(*count))) return failed(LoadError::ReadError);
        int& most = slots[line < *width ? 0 : 1];
        most = std::max<int>(most, *count);
    }
    if (slots[0] < 1 || slots[1] < 1) return failed(LoadError::Invalid);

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
            if (line < p.boardWidth) {
                fill.column(line, v);
            } else {
                fill.row(line - p.boardWidth, v);
            }
        }
    }
    return result;
}

}  // namespace kvor::files
