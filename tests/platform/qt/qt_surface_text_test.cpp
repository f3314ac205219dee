/*
 * Checks text drawn through Qt onto a Surface, directly and by way of a preview printer. Glyph
 * shapes depend on the installed fonts, so the tests compare the box around the ink with the
 * corner asked for and with the measured sizes.
 */
#include <gtest/gtest.h>

#include "platform/qt/qt_desktop.h"
#include "platform/surface_printer.h"
#include "tests/support/qt_app.h"

namespace kvor::platform {
namespace {

// The dark pixels' bounding box.
PixelRect inked(const Surface& s) {
    // The box starts inside out, so the first dark pixel sets all four sides, and x1 still at -1
    // means that there was none. The far sides are inclusive: a lone pixel at (3, 4) gives {3, 4,
    // 1, 1}.
    int x0 = s.width(), y0 = s.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (greenOf(s.pixel(x, y)) < 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? PixelRect{} : PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST(QtSurfaceText, MeasuresForTheResolutionAndDrawsBelowAndRightOfItsCorner) {
    kvor::testing::qtApp();
    QtSurfaceText text;
    const PrinterFont font{"ＭＳ ゴシック", 12, false, false};
    // Twice the resolution, about twice the size.
    const int small = text.width(font, 1, "８８"), large = text.width(font, 2, "８８");
    EXPECT_GT(small, 0);
    EXPECT_NEAR(large, 2 * small, 2);
    EXPECT_NEAR(text.lineHeight(font, 2), 2 * text.lineHeight(font, 1), 2);

    Surface s(200, 100);
    text.draw(s, 30, 20, font, 2, "８８", kBlack);
    const PixelRect r = inked(s);
    ASSERT_FALSE(r.empty());
    EXPECT_GE(r.x, 30);
    EXPECT_GE(r.y, 20);
    EXPECT_LE(r.x + r.w, 30 + large + 1);
    EXPECT_LE(r.y + r.h, 20 + text.lineHeight(font, 2));
    // A single digit would cover about half the measured width at most.
    EXPECT_GT(r.w, large / 2);  // both digits
}

TEST(QtSurfaceText, APreviewPrinterDrawsItsTexts) {
    kvor::testing::qtApp();
    QtSurfaceText text;
    Surface s(100, 200);
    // Ten printer pixels go to one surface pixel, 1000 x 2000 onto 100 x 200.
    SurfacePrinter p(s, {1000, 2000, 1000, 2000, 720, 720}, &text);
    p.begin();
    p.setFont({"ＭＳ ゴシック", 12, false, false});
    p.text(300, 500, "８");  // at (30, 50) of the surface
    p.end();
    const PixelRect r = inked(s);
    ASSERT_FALSE(r.empty());
    EXPECT_GE(r.x, 30);
    EXPECT_GE(r.y, 50);
    // The text height is in printer pixels, so it is divided by ten, with one pixel allowed for
    // rounding.
    EXPECT_LE(r.y + r.h, 50 + p.textHeight() / 10 + 1);
}

}  // namespace
}  // namespace kvor::platform
