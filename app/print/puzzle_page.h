// The puzzle's page: the clues, the grid's lines and, in the answer form, the picture, laid
// out in printed cells of the printer font's "８" and 5 pixels, all through platform::Printer
// so that paper, a PDF file and the dialog's preview come from the same calls.
#pragma once

#include <string>

#include "app/print/print_options.h"

namespace kvor::print {

// The text a clue is printed as when drawn as one piece: below 10 the full-width digit
// ("０" .. "９"); from 10 upwards its half-width digits, each drawn on its own (see
// drawClue).
std::string clueText(int value);

// Where the page's drawing goes, in printer pixels of the page as laid out.
struct PageLayout {
    int cell = 0;      // the printed cell's side, C
    int width = 0;     // from the printable area's left to the drawing's right edge
    int height = 0;    // and to its bottom edge
    double scale = 1;  // below 1 when the drawing is shrunk to fit the printable area
    bool shrunk() const { return scale < 1; }
};

// Sets the options' font on `printer` and measures the page. A drawing larger than the
// printable area is scaled down to fit it whole, its layout kept; a printer without a
// printable area keeps the scale 1.
PageLayout pageLayout(platform::Printer& printer, const PrintPuzzle& puzzle,
                      const PrintOptions& options);

// Draws the page on `printer`, between its begin() and end().
void drawPuzzlePage(platform::Printer& printer, const PrintPuzzle& puzzle,
                    const PrintOptions& options);

// One document of one page on `printer`; false when the printer would not begin or failed.
bool printPuzzle(platform::Printer& printer, const PrintPuzzle& puzzle,
                 const PrintOptions& options);

// The preview: the page as drawPuzzlePage draws it, with the outline of the printable
// area. For a printer that shows the whole sheet (a SurfacePrinter).
void drawPreview(platform::Printer& printer, const PrintPuzzle& puzzle,
                 const PrintOptions& options);

}  // namespace kvor::print
