// The puzzle files of other nonogram programs, read into the program's puzzle: sizes, clue
// tables and, where the format has them, the two comments. No play state comes with them.
//
// Text formats (TXT, LGC, LAD) are CP932 and read with the field rules of field_reader.h;
// binary formats (MAP, DA2, DAT) are read byte by byte, their 16-bit numbers little-endian
// and signed. Every reader checks sizes, counts and slot numbers before it allocates or
// indexes: a side outside 1 to kMaxSide or more than kMaxSlots clues in a line is Invalid,
// as is a negative count or clue. A 0 among a line's clues is no run length; it is left out,
// so that slot 0 always holds the line's first run (a line of zeros stays empty).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/files/puzzle_file.h"

namespace kvor::files {

// Text puzzles as circulated on PC networks. The first line gives the size in full-width
// digits around one of "×", "ｘ", "Ｘ", "X", "x" (other characters, half-width digits
// included, are ignored; without a separator NoSize). Then one line per row: the row's
// picture, width characters "□", and after it the row's clues separated by "." or ","
// (a row not starting with "□" adds the notice "エラー" and is read all the same). Every
// later line is one clue line of the column-clue area: column i's number in its characters
// 2i + 1 and 2i + 2 (blanks count as 0), the lines in order giving the columns' clues.
LoadResult parseTxt(std::string_view bytes);

// The binary files with the signature "ART DE LOGIC" (a mismatch is Invalid): MAP carries a
// solved mark and a level that start its title comment ("o3 ABC"), and a block of unused
// items; DA2 has neither. Clue tables of bytes, 255 marking an empty position.
LoadResult parseMap(std::string_view bytes);
LoadResult parseDa2(std::string_view bytes);

// Binary: width, height, then one record per column and per row: a 16-bit count and that
// many clue bytes. Read twice, for the slot counts, then for the clues.
LoadResult parseDat(std::string_view bytes);

// Text, two variants. A picture (first field a nonzero number): width, height, then one
// number per cell row by row, 1 black and 0 white; the clues are its runs. Clues (first
// field anything else): the title comment, yokoSlots, width, tateSlots, height,
// then one field per row and per column of clues joined by "-".
LoadResult parseLgc(std::string_view bytes);

// Text: "LOGART" (else Invalid), the title comment, the cell type (1, triangle cells, is
// Triangle), an unused number, height, an unused text, width, an unused text,
// then one field per row and per column of clues separated by blanks. Read twice, for the
// slot counts, then for the clues.
LoadResult parseLad(std::string_view bytes);

// The puzzle whose clues are the runs of black cells of a picture (column x, row y at
// x + y * width, nonzero black): each row's runs from the left, each column's from the top;
// as many slots as the most runs in a line, at least 1. Invalid when a side is outside 1 to
// kMaxSide, the picture is of another size, or a line has more than kMaxSlots runs.
LoadResult puzzleFromPicture(int width, int height, const std::vector<std::uint8_t>& black);

// The rows and columns (from 0) of such a picture with more than kMaxSlots runs, which make
// puzzleFromPicture refuse it; none for a picture it refuses for its size.
struct LongLines {
    std::vector<int> rows, columns;
};
LongLines longPictureLines(int width, int height, const std::vector<std::uint8_t>& black);

}  // namespace kvor::files
