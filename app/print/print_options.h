// What the print layout is made of: the sheet, the puzzle as printed, the chosen options by
// the names the settings store gives them, and the printed cell's size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/common/clue_set.h"
#include "platform/services.h"

namespace kvor::print {

// The sheet a page is laid out for, in printer pixels (the printer's own metrics): drawing
// starts at the printable area's top left.
using PageSize = platform::PrinterMetrics;

// The puzzle as printed: its clues and a copy of a grid taken when printing was asked for
// (the run's result or the player's cells), `BlockState` values row by row.
struct PrintPuzzle {
    ClueSet clues;
    std::vector<std::int16_t> grid;  // cell (c, r) at r * clues.width + c
};

// The mark printed in white cells of the answer form; it is not stored.
enum class WhiteMark { Blank, Cross, Dot, Star };
// "" (blank), "×", "・", "＊".
std::string whiteMarkText(WhiteMark mark);

// The print settings, each named after its key; the defaults are those of a missing key.
struct PrintOptions {
    std::string fontName = "ＭＳ ゴシック";  // of clue numbers and marks
    int fontSize = 8;                        // points, 4 .. 36
    int fontStyle = 0;                       // bold + 2 × italic
    int thickLineWidth = 2;                  // the line between every two cells, 1 .. 7
    platform::LineStyle thickDrawStyle = platform::LineStyle::Solid;  // only at width 1
    int boldLineWidth = 5;                                            // every fifth cell, 1 .. 13
    platform::LineStyle drawStyle = platform::LineStyle::Dot;         // between clue positions
    int colorVal = 48;   // grey (v, v, v) of black cells
    bool qStyle = true;  // the problem form, else the answer
    WhiteMark whiteMark = WhiteMark::Blank;

    platform::PrinterFont font() const;
    // The cell lines' style: the chosen one only for lines one pixel wide.
    platform::LineStyle cellLineStyle() const;
    friend bool operator==(const PrintOptions&, const PrintOptions&) = default;
};

// The printed cell's side in printer pixels with the printer's current font: the width of
// the full-width "８" and 5.
int printCellSize(platform::Printer& printer);

// One document on `printer`: begun, drawn by `draw`, ended. false when the printer would not
// begin (then nothing is drawn) or the document failed.
bool printDocument(platform::Printer& printer, const std::function<void(platform::Printer&)>& draw);

}  // namespace kvor::print
