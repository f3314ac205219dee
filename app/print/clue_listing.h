// The clue listing printed to check a clue set whose row and column totals differ: every
// row's clues, then every column's, right-aligned in fields of three characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/common/clue_set.h"
#include "platform/services.h"

namespace kvor::print {

// One line's clues: `slots` values, slot 0 first. (slots - last - 1) x 3 blanks, last being
// the highest slot with a clue (0 when no slot after the first has one), then each clue of
// slots 0 .. last that is not 0, and always slot 0's, in a field of three characters.
std::string clueLine(const std::int16_t* clues, int slots, int stride);

// "*** 横データ ***", a line per row, an empty line, "*** 縦データ ***", a line per column.
std::vector<std::string> clueListing(const ClueSet& clues);

// Draws the listing in "ＭＳ ゴシック" 12 points, one line under the other from the top left,
// starting a new page when one is full (a page takes at least one line).
void drawClueListing(platform::Printer& printer, const ClueSet& clues);

}  // namespace kvor::print
