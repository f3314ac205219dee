/*
 * Formats a clue set as lines of text, rows before columns, and draws them down the page, starting
 * a new page when the next line would not fit.
 */
#include "clue_listing.h"

#include <cstdio>

#include "engine/board_geometry.h"

namespace kvor::print {

std::string clueLine(const std::int16_t* clues, int slots, int stride) {
    int last = 0;
    // Slot 0 is not tested: when nothing else is found, last stays 0 and the line still prints its
    // first value, even a 0.
    for (int s = slots - 1; s > 0; --s)
        if (clues[s * stride] != 0) {
            last = s;
            break;
        }
    // Five slots holding 3 and 12 give last = 1, so 3 x 3 = 9 blanks come before the two fields.
    const int blanks = engine::clueDisplayPosition(slots, last, 0);  // positions before slot 0
    std::string line(static_cast<std::size_t>(blanks) * 3, ' ');
    for (int s = 0; s <= last; ++s) {
        const int v = clues[s * stride];
        if (v == 0 && s != 0) continue;
        char field[16];
        std::snprintf(field, sizeof field, "%3d", v);
        line += field;
    }
    return line;
}

std::vector<std::string> clueListing(const ClueSet& clues) {
    std::vector<std::string> out;
    out.push_back("*** 横データ ***");
    // The table holds slot 0 of every row, then slot 1 of every row, so a row's next slot lies
    // `height` entries further on.
    for (int r = 0; r < clues.height; ++r)
        out.push_back(clueLine(clues.yokoYouso.data() + r, clues.yokoSlots, clues.height));
    out.push_back("");
    out.push_back("*** 縦データ ***");
    for (int c = 0; c < clues.width; ++c)
        out.push_back(clueLine(clues.tateYouso.data() + c, clues.tateSlots, clues.width));
    return out;
}

void drawClueListing(platform::Printer& p, const ClueSet& clues) {
    p.setFont({"ＭＳ ゴシック", 12, false, false});
    const int lineHeight = p.textHeight();
    const int pageHeight = p.metrics().printableHeight;
    int y = 0;
    for (const std::string& line : clueListing(clues)) {
        if (y > 0 && y + lineHeight > pageHeight) {
            p.newPage();
            y = 0;
        }
        p.text(0, y, line);
        y += lineHeight;
    }
}

}  // namespace kvor::print
