/*
 * Checks how the print options become a font, a line style and a cell size, and how printDocument
 * wraps the drawing in a begin and an end. The recording printer keeps its calls as text, so their
 * order can be compared.
 */
#include "app/print/print_options.h"

#include <gtest/gtest.h>

#include "platform/testing/recording_printer.h"

namespace kvor::print {
namespace {

using platform::LineStyle;

TEST(PrintOptions, FontStyleIsBoldPlusTwiceItalic) {
    PrintOptions o;
    EXPECT_EQ(o.font(), (platform::PrinterFont{"ＭＳ ゴシック", 8, false, false}));
    const bool bold[] = {false, true, false, true}, italic[] = {false, false, true, true};
    for (int style = 0; style < 4; ++style) {
        o.fontStyle = style;
        EXPECT_EQ(o.font().bold, bold[style]) << style;
        EXPECT_EQ(o.font().italic, italic[style]) << style;
    }
}

TEST(PrintOptions, CellLinesTakeTheChosenStyleOnlyAtWidthOne) {
    PrintOptions o;
    o.thickDrawStyle = LineStyle::Dash;
    o.thickLineWidth = 1;
    EXPECT_EQ(o.cellLineStyle(), LineStyle::Dash);
    // The Dash chosen above stays in the options; a wider line merely draws solid.
    o.thickLineWidth = 2;
    EXPECT_EQ(o.cellLineStyle(), LineStyle::Solid);
}

TEST(PrintOptions, CellIsTheFullWidthEightAndFive) {
    platform::RecordingPrinter p;
    p.setTextMetrics(7, 20);  // "８" is three bytes wide there
    // At 7 a byte this is 26; the text height of 20 plays no part.
    EXPECT_EQ(printCellSize(p), 3 * 7 + 5);
}

TEST(PrintDocument, DrawsBetweenBeginAndEndOnlyWhenThePrinterBegins) {
    struct Case {
        bool available, endFails, printed;
        std::vector<std::string> calls;
    };
    // A failing end makes the result false although the page was drawn. An unavailable printer
    // records no call, so the drawing function is not run either.
    const Case cases[] = {
        {true, false, true, {"begin", "page", "end"}},
        {true, true, false, {"begin", "page", "end"}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        platform::RecordingPrinter p;
        p.setAvailable(c.available);
        p.setEndFails(c.endFails);
        EXPECT_EQ(printDocument(p, [](platform::Printer& q) { q.newPage(); }), c.printed);
        EXPECT_EQ(p.calls(), c.calls);
    }
}

}  // namespace
}  // namespace kvor::print
