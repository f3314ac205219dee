#include "platform/surface_printer.h"

#include <gtest/gtest.h>

namespace kvor::platform {
namespace {

// Glyphs as solid boxes a byte wide per point, a line as high as the points, so that where a
// text lands and how large it is can be read from the pixels.
class BoxText final : public SurfaceText {
public:
    int width(const PrinterFont& font, double ppp, const std::string& text) override {
        return static_cast<int>(text.size() * font.points * ppp);
    }
    int lineHeight(const PrinterFont& font, double ppp) override {
        return static_cast<int>(font.points * ppp);
    }
    void draw(Surface& s, int x, int y, const PrinterFont& font, double ppp,
              const std::string& text, Rgb colour) override {
        s.fill(x, y, width(font, ppp, text), lineHeight(font, ppp), colour);
    }
};

// A 1000 x 2000 sheet at 720 dpi with a printable area 100 in from every side, shown on a
// surface a tenth as large: printer (x, y) is surface (10 + x / 10, 10 + y / 10).
constexpr PrinterMetrics kSheet{1000, 2000, 800, 1800, 720, 720};

// The surface's rows as text, '#' black, 'g' any other colour, '.' white.
std::vector<std::string> rows(const Surface& s, int x0, int y0, int w, int h) {
    std::vector<std::string> out;
    for (int y = y0; y < y0 + h; ++y) {
        std::string r;
        for (int x = x0; x < x0 + w; ++x) {
            const Rgb c = s.pixel(x, y) & 0xFFFFFF;
            r += c == kBlack ? '#' : c == kWhite ? '.' : 'g';
        }
        out.push_back(r);
    }
    return out;
}

TEST(SurfacePrinter, DrawsAtThePageCoordinatesScaledToTheSurface) {
    Surface s(100, 200, rgb(1, 2, 3));
    BoxText glyphs;
    SurfacePrinter p(s, kSheet, &glyphs);
    ASSERT_TRUE(p.begin());  // clears to white
    p.fillBox(0, 0, 40, 30, rgb(48, 48, 48));
    p.setLine(20, LineStyle::Solid);  // 2 pixels, centred on the path
    p.line(0, 60, 50, 60);
    p.setLine(1, LineStyle::Solid);  // thinner than a pixel: still one
    p.line(70, 0, 70, 50);
    p.setFont({"x", 1, false, false});  // a tenth of 720 / 72 pixels to the point: 1
    p.text(0, 80, "ab");
    EXPECT_TRUE(p.end());
    EXPECT_EQ(rows(s, 9, 9, 10, 11), (std::vector<std::string>{
                                         "..........",  //
                                         ".gggg...#.",  //
                                         ".gggg...#.",  //
                                         ".gggg...#.",  //
                                         "........#.",  //
                                         "........#.",  //
                                         ".#####....",  //
                                         ".#####....",  //
                                         "..........",  //
                                         ".##.......",  //
                                         "..........",  //
                                     }));
    // Measures are the printer's, not the surface's: 10 pixels to the point.
    EXPECT_EQ(p.textWidth("ab"), 20);
    EXPECT_EQ(p.textHeight(), 10);
    EXPECT_EQ(p.metrics(), kSheet);
}

TEST(SurfacePrinter, StylesAreDrawnOrLeftOut) {
    Surface s(100, 200);
    SurfacePrinter p(s, kSheet, nullptr);
    p.begin();
    const LineStyle styles[] = {LineStyle::Solid, LineStyle::Dash, LineStyle::Dot, LineStyle::None};
    for (int i = 0; i < 4; ++i) {
        p.setLine(1, styles[i]);
        p.line(0, 10 * i, 80, 10 * i);
    }
    EXPECT_EQ(rows(s, 10, 10, 9, 4), (std::vector<std::string>{
                                         "########.",  //
                                         "####..##.",  //
                                         "#.#.#.#..",  //
                                         ".........",  //
                                     }));
}

TEST(SurfacePrinter, ShowsOnlyTheChosenPage) {
    Surface s(100, 200);
    SurfacePrinter p(s, kSheet, nullptr);
    p.setShownPage(1);
    p.begin();
    p.fillBox(0, 0, 10, 10, kBlack);
    p.newPage();
    p.fillBox(100, 0, 110, 10, kBlack);
    p.newPage();
    p.fillBox(200, 0, 210, 10, kBlack);
    p.end();
    EXPECT_EQ(p.pages(), 3);
    EXPECT_EQ(rows(s, 10, 10, 21, 1), (std::vector<std::string>{"..........#.........."}));
}

TEST(SurfacePrinter, FarOffLinesAreCutToTheSurface) {
    Surface s(100, 200);
    SurfacePrinter p(s, kSheet, nullptr);
    p.begin();
    p.setLine(1, LineStyle::Dot);
    p.line(-2000000000, 0, 2000000000, 0);
    EXPECT_EQ(s.pixel(0, 10) & 0xFFFFFF, kBlack);
    EXPECT_EQ(s.pixel(99, 10) & 0xFFFFFF, kWhite);
}

}  // namespace
}  // namespace kvor::platform
