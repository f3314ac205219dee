#include "puzzle_page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/board_types.h"

namespace kvor::print {

namespace {

using platform::LineStyle;
using platform::Printer;

// Draws on another printer with every coordinate, width and font size multiplied by one
// factor, so that a page too large for the sheet keeps its layout, only smaller.
class ScaledPrinter final : public Printer {
public:
    ScaledPrinter(Printer& inner, double scale) : inner_(inner), scale_(scale) {}

    bool begin() override { return inner_.begin(); }
    void setFont(const platform::PrinterFont& font) override {
        platform::PrinterFont f = font;
        f.points = font.points * scale_;
        inner_.setFont(f);
    }
    platform::PrinterFont font() override { return inner_.font(); }
    int textWidth(const std::string& text) override { return back(inner_.textWidth(text)); }
    int textHeight() override { return back(inner_.textHeight()); }
    void text(int x, int y, const std::string& text) override { inner_.text(at(x), at(y), text); }
    void setLine(int width, LineStyle style) override {
        inner_.setLine(std::max(1, at(width)), style);
    }
    void line(int x1, int y1, int x2, int y2) override {
        inner_.line(at(x1), at(y1), at(x2), at(y2));
    }
    void fillBox(int x1, int y1, int x2, int y2, Rgb colour) override {
        inner_.fillBox(at(x1), at(y1), at(x2), at(y2), colour);
    }
    void newPage() override { inner_.newPage(); }
    bool end() override { return inner_.end(); }
    platform::PrinterMetrics metrics() override { return inner_.metrics(); }
    platform::PrinterHandle handle() override { return inner_.handle(); }

private:
    int at(int v) const { return static_cast<int>(std::lround(v * scale_)); }
    int back(int v) const { return static_cast<int>(std::lround(v / scale_)); }
    Printer& inner_;
    double scale_;
};

// The half-width digits' widths in the page's font, measured before any scaling.
using DigitWidths = std::array<int, 10>;

// A clue with its top left at (x, y). Several digits stand closer than the font sets them:
// each starts 2 pixels left of where the one before it ended.
void drawClue(Printer& p, int x, int y, int value, const DigitWidths& widths) {
    if (value >= 0 && value < 10) {
        p.text(x, y, clueText(value));
        return;
    }
    for (const char d : std::to_string(value)) {
        p.text(x, y, std::string(1, d));
        if (d >= '0' && d <= '9') x += widths[d - '0'] - 2;
    }
}

// The highest slot of a line with a clue, or -1 for an empty line.
int lastClue(const std::vector<std::int16_t>& table, int line, int slots, int stride) {
    for (int s = slots - 1; s >= 0; --s)
        if (table[static_cast<std::size_t>(line + s * stride)] != 0) return s;
    return -1;
}

void drawPage(Printer& p, const PrintPuzzle& puzzle, const PrintOptions& o, int C,
              const DigitWidths& digits) {
    const ClueSet& k = puzzle.clues;
    const int ys = k.yokoSlots, ts = k.tateSlots, bw = k.width, bh = k.height;
    const auto tableFits = [](const std::vector<std::int16_t>& t, int lines, int slots) {
        return t.size() >= static_cast<std::size_t>(lines) * static_cast<std::size_t>(slots);
    };

    // The picture, in the answer form.
    if (!o.qStyle && puzzle.grid.size() == static_cast<std::size_t>(bw) * bh) {
        const std::string mark = whiteMarkText(o.whiteMark);
        for (int r = 0; r < bh; ++r)
            for (int c = 0; c < bw; ++c) {
                const std::int16_t v = puzzle.grid[static_cast<std::size_t>(r) * bw + c];
                const int x = C * (ys + c), y = C * (ts + r);
                if (v == engine::Black)
                    p.fillBox(x, y, x + C, y + C, rgb(o.colorVal, o.colorVal, o.colorVal));
                else if (v == engine::White && !mark.empty())
                    p.text(x + 3, y + 4, mark);
            }
    }

    // The row clues, the last one next to the grid; an empty row shows its "０".
    if (tableFits(k.yokoYouso, bh, ys))
        for (int r = 0; r < bh; ++r) {
            const int last = lastClue(k.yokoYouso, r, ys, bh);
            const int y = C * (ts + r) + 4;
            if (last < 0) {
                drawClue(p, C * (ys - 1) + 3, y, 0, digits);
                continue;
            }
            for (int s = 0; s <= last; ++s)
                if (const int v = k.rowClue(r, s); v != 0)
                    drawClue(p, C * (ys - last + s - 1) + 3, y, v, digits);
        }
    // The column clues, likewise from the bottom.
    if (tableFits(k.tateYouso, bw, ts))
        for (int c = 0; c < bw; ++c) {
            const int last = lastClue(k.tateYouso, c, ts, bw);
            const int x = C * (ys + c) + 3;
            if (last < 0) {
                drawClue(p, x, C * (ts - 1) + 4, 0, digits);
                continue;
            }
            for (int s = 0; s <= last; ++s)
                if (const int v = k.columnClue(c, s); v != 0)
                    drawClue(p, x, C * (ts - last + s - 1) + 4, v, digits);
        }

    const int right = C * (ys + bw), bottom = C * (ts + bh);
    // Between clue positions.
    p.setLine(1, o.drawStyle);
    for (int i = 0; i < ts; ++i) p.line(C * ys, C * i, right, C * i);
    for (int i = 0; i < ys; ++i) p.line(C * i, C * ts, C * i, bottom);
    // Between cells, through the row clues and the column clues.
    p.setLine(o.thickLineWidth, o.cellLineStyle());
    for (int i = ts; i <= ts + bh; ++i) p.line(0, C * i, right, C * i);
    for (int i = ys; i <= ys + bw; ++i) p.line(C * i, 0, C * i, bottom + 1);
    // Every fifth cell, over the cell lines.
    p.setLine(o.boldLineWidth, LineStyle::Solid);
    for (int y = C * ts; y <= bottom; y += 5 * C) p.line(0, y, right, y);
    for (int x = C * ys; x <= right; x += 5 * C) p.line(x, 0, x, bottom);
}

}  // namespace

std::string clueText(int value) {
    if (value >= 0 && value < 10) {
        // The full-width digits follow "０" (U+FF10) in order.
        std::string s = "\xEF\xBC\x90";
        s[2] = static_cast<char>(0x90 + value);
        return s;
    }
    return std::to_string(value);
}

PageLayout pageLayout(Printer& printer, const PrintPuzzle& puzzle, const PrintOptions& options) {
    printer.setFont(options.font());
    PageLayout l;
    l.cell = printCellSize(printer);
    const ClueSet& k = puzzle.clues;
    // The fifth-cell lines stand out by half their width; the cell lines reach one further.
    const int overhang = options.boldLineWidth / 2 + 2;
    l.width = l.cell * (k.yokoSlots + k.width) + overhang;
    l.height = l.cell * (k.tateSlots + k.height) + overhang;
    const platform::PrinterMetrics m = printer.metrics();
    if (m.printableWidth > 0 && m.printableHeight > 0 && l.width > 0 && l.height > 0)
        l.scale = std::min({1.0, static_cast<double>(m.printableWidth) / l.width,
                            static_cast<double>(m.printableHeight) / l.height});
    return l;
}

void drawPuzzlePage(Printer& printer, const PrintPuzzle& puzzle, const PrintOptions& options) {
    const PageLayout l = pageLayout(printer, puzzle, options);
    DigitWidths digits{};
    for (int d = 0; d < 10; ++d) digits[d] = printer.textWidth(std::string(1, char('0' + d)));
    if (!l.shrunk()) {
        drawPage(printer, puzzle, options, l.cell, digits);
        return;
    }
    ScaledPrinter scaled(printer, l.scale);
    scaled.setFont(options.font());
    drawPage(scaled, puzzle, options, l.cell, digits);
}

bool printPuzzle(Printer& printer, const PrintPuzzle& puzzle, const PrintOptions& options) {
    return printDocument(printer, [&](Printer& p) { drawPuzzlePage(p, puzzle, options); });
}

void drawPreview(Printer& printer, const PrintPuzzle& puzzle, const PrintOptions& options) {
    const platform::PrinterMetrics m = printer.metrics();
    printer.setLine(1, LineStyle::Solid);
    printer.line(0, 0, m.printableWidth, 0);
    printer.line(m.printableWidth, 0, m.printableWidth, m.printableHeight);
    printer.line(m.printableWidth, m.printableHeight, 0, m.printableHeight);
    printer.line(0, m.printableHeight, 0, 0);
    drawPuzzlePage(printer, puzzle, options);
}

}  // namespace kvor::print
