/*
 * Derives the values a page is drawn with from the print options and runs a drawing between a
 * document's begin and end.
 */
#include "print_options.h"

namespace kvor::print {

std::string whiteMarkText(WhiteMark mark) {
    switch (mark) {
        case WhiteMark::Blank:
            return "";
        case WhiteMark::Cross:
            return "×";
        case WhiteMark::Dot:
            return "・";
        case WhiteMark::Star:
            return "＊";
    }
    // Reached only by a value outside the enumerators, which prints no mark.
    return "";
}

platform::PrinterFont PrintOptions::font() const {
    // Bit 0 is bold and bit 1 italic, so a fontStyle of 3 gives both.
    return {fontName, static_cast<double>(fontSize), (fontStyle & 1) != 0, (fontStyle & 2) != 0};
}

platform::LineStyle PrintOptions::cellLineStyle() const {
    return thickLineWidth == 1 ? thickDrawStyle : platform::LineStyle::Solid;
}

int printCellSize(platform::Printer& printer) { return printer.textWidth("８") + 5; }

bool printDocument(platform::Printer& printer,
                   const std::function<void(platform::Printer&)>& draw) {
    if (!printer.begin()) return false;
    draw(printer);
    return printer.end();
}

}  // namespace kvor::print
