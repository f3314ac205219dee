/*
 * Pins down the drawing rules of the pixel surface: which edges are left out, how pens and brushes
 * combine, how copies are clipped and how scaling merges pixels. Most tests draw on a fresh white
 * surface and compare it with a small text picture, while colour results are read pixel by pixel.
 * Selected pens and brushes stay in force for later calls, and clear() wipes the pixels between
 * steps of a test.
 */
#include "platform/raster/surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvor {
namespace {

// The surface as text, one line per pixel row: '#' black, '.' white, 'o' anything else.
std::string picture(const Surface& s) {
    // Each row is width + 1 characters long with its newline, which is what the substr lengths in
    // the tests count on: three rows of a surface 6 wide are 21 characters.
    std::string out;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            const Rgb c = s.pixel(x, y);
            out += c == kBlack ? '#' : c == kWhite ? '.' : 'o';
        }
        out += '\n';
    }
    return out;
}

// The right and bottom coordinates are exclusive, and without a pen one more column and row are
// lost: 1..5 across would cover x 1..4 with an outline, but covers 1..3 here.
TEST(Surface, RectangleWithoutOutlinePaintsOnePixelLessEachWay) {
    Surface s(6, 5);
    s.selectPen(stock::kNullPen);
    s.selectBrush(stock::kBlackBrush);
    s.rectangle(1, 1, 5, 4);  // paints x 1..3, y 1..2
    EXPECT_EQ(picture(s),
              "......\n"
              ".###..\n"
              ".###..\n"
              "......\n"
              "......\n");
}

TEST(Surface, RectangleWithPenOutlinesTheWholeAreaAndFillsInside) {
    Surface s(6, 5);
    s.selectPen(stock::kBlackPen);
    s.selectBrush(solidBrush(rgb(0, 255, 0)));
    s.rectangle(0, 0, 5, 4);
    EXPECT_EQ(picture(s),
              "#####.\n"
              "#ooo#.\n"
              "#ooo#.\n"
              "#####.\n"
              "......\n");
    s.clear();
    // The null brush leaves the inside as it was, so the centre of the 3 x 3 frame stays white.
    s.selectBrush(stock::kNullBrush);
    s.rectangle(0, 0, 3, 3);
    EXPECT_EQ(picture(s).substr(0, 21), "###...\n#.#...\n###...\n");
}

TEST(Surface, LinesLeaveOutTheirEndPoint) {
    Surface s(5, 4);
    s.selectPen(stock::kBlackPen);
    s.line(0, 0, 4, 0);  // x 0..3
    s.line(4, 3, 4, 0);  // upwards: y 3..1
    s.line(0, 2, 0, 2);  // empty
    EXPECT_EQ(picture(s),
              "####.\n"
              "....#\n"
              "....#\n"
              "....#\n");
    s.clear();
    // The end point is left out on diagonals too: (0,0), (1,1) and (2,2) are painted, (3,3) is
    // not.
    s.line(0, 0, 3, 3);
    EXPECT_EQ(picture(s), "#....\n.#...\n..#..\n.....\n");
}

TEST(Surface, DottedPenPaintsEveryOtherPixelFromEachLinesStart) {
    Surface s(7, 3);
    s.selectPen(dottedPen());
    s.line(0, 0, 7, 0);
    // Starts at an odd x to show that the pattern counts from the line's start and not from the
    // surface's edge: pixels 1, 3 and 5 are on.
    s.line(1, 1, 7, 1);
    s.line(6, 2, 0, 2);  // right to left: on at 6, 4, 2; the end point 0 is left out
    EXPECT_EQ(picture(s),
              "#.#.#.#\n"
              ".#.#.#.\n"
              "..#.#.#\n");
}

TEST(Surface, NullPenDrawsNoLine) {
    Surface s(3, 1);
    s.selectPen(stock::kNullPen);
    s.line(0, 0, 3, 0);
    EXPECT_EQ(picture(s), "...\n");
}

TEST(Surface, SelectReturnsWhatWasSelected) {
    Surface s(1, 1);
    // The returned values also fix the defaults of a new surface, a black pen and a white brush.
    // Two separate dottedPen() results must compare equal.
    EXPECT_EQ(s.selectPen(dottedPen()), stock::kBlackPen);
    EXPECT_EQ(s.selectPen(stock::kNullPen), dottedPen());
    EXPECT_EQ(s.selectBrush(stock::kBlackBrush), stock::kWhiteBrush);
    EXPECT_EQ(s.brush(), stock::kBlackBrush);
}

TEST(Surface, RasterOperations) {
    // The channels differ in their bits, so the operations give distinct results: AND gives 10 30
    // 0F and XOR 22 CC F0 in hexadecimal. The complements are masked to 24 bits because a colour
    // uses no higher ones.
    const Rgb d = rgb(0x12, 0xF0, 0x0F), src = rgb(0x30, 0x3C, 0xFF);
    struct Case {
        Rop rop;
        Rgb want;
    } cases[] = {
        {Rop::SrcCopy, src},
        {Rop::NotSrcCopy, ~src & 0xFFFFFF},
        {Rop::SrcAnd, d & src},
        {Rop::SrcInvert, d ^ src},
        {Rop::Whiteness, kWhite},
        {Rop::Blackness, kBlack},
        {Rop::DstInvert, ~d & 0xFFFFFF},
    };
    Surface source(2, 2, src);
    for (const Case& c : cases) {
        Surface s(3, 3, d);
        s.blt(1, 1, 2, 2, &source, 0, 0, c.rop);
        EXPECT_EQ(s.pixel(1, 1), c.want) << static_cast<int>(c.rop);
        EXPECT_EQ(s.pixel(2, 2), c.want) << static_cast<int>(c.rop);
        EXPECT_EQ(s.pixel(0, 0), d) << "outside the block is untouched";
    }
}

TEST(Surface, BlockTransferIsClippedToBothSurfaces) {
    Surface src(3, 3, kBlack);
    Surface s(4, 4);
    s.blt(2, 2, 5, 5, &src, 1, 1, Rop::SrcCopy);  // only 2 x 2 source pixels exist
    EXPECT_EQ(picture(s), "....\n....\n..##\n..##\n");
    s.clear();
    // Clipping on the left must skip the same number of source columns: target x runs from -1 to
    // 1, so only 0 and 1 are painted.
    s.blt(-1, 0, 3, 1, &src, 0, 0, Rop::SrcCopy);  // off the left edge
    EXPECT_EQ(picture(s).substr(0, 5), "##..\n");
    s.clear();
    s.blt(0, 0, 2, 2, nullptr, 0, 0, Rop::SrcCopy);  // no source: nothing
    // Blackness takes nothing from a source, so a null one is fine here, and the 9 x 9 block is
    // cut to the one pixel inside.
    s.blt(3, 3, 9, 9, nullptr, 0, 0, Rop::Blackness);
    EXPECT_EQ(picture(s), "....\n....\n....\n...#\n");
}

TEST(Surface, PixelsOutsideReadBlackAndIgnoreWrites) {
    Surface s(2, 2);
    s.setPixel(5, 0, kBlack);
    s.setPixel(1, 1, rgb(1, 2, 3));
    // Black although the surface is white, so the value comes from the bounds rule and not from a
    // neighbouring pixel.
    EXPECT_EQ(s.pixel(-1, 0), kBlack);
    EXPECT_EQ(s.pixel(1, 1), rgb(1, 2, 3));
    EXPECT_EQ(picture(s), "..\n.o\n");
}

TEST(Surface, StretchingDownKeepsDarkPixels) {
    // A one-pixel line in a 6 x 6 picture survives a reduction to 2 x 2.
    Surface src(6, 6);
    // Each target pixel merges a 3 x 3 block. Column 4 lies in the block of columns 3..5, so it
    // darkens target column 1 alone.
    for (int y = 0; y < 6; ++y) src.setPixel(4, y, kBlack);
    Surface s(2, 2);
    s.stretchBlt(0, 0, 2, 2, src, 0, 0, 6, 6);
    EXPECT_EQ(picture(s), ".#\n.#\n");
}

// Two mid-greys AND to black; the darkest keeps the darker grey, and colours stay colours.
TEST(Surface, StretchingToTheDarkestKeepsDarkPixelsWithoutMakingNewColours) {
    Surface src(4, 2, kWhite);
    src.setPixel(0, 0, rgb(128, 128, 128));
    src.setPixel(1, 0, rgb(127, 127, 127));
    src.setPixel(2, 1, rgb(250, 10, 10));
    src.setPixel(3, 1, rgb(200, 200, 200));
    Surface andOf(2, 1), darkest(2, 1);
    andOf.stretchBlt(0, 0, 2, 1, src, 0, 0, 4, 2);
    darkest.stretchBlt(0, 0, 2, 1, src, 0, 0, 4, 2, StretchMode::Darkest);
    // 128 and 127 share no bits, so ANDing them gives 0, a black that is not in the source.
    EXPECT_EQ(andOf.pixel(0, 0), kBlack);
    EXPECT_EQ(darkest.pixel(0, 0), rgb(127, 127, 127));
    // ANDing works on each channel: 250 & 200 is 200 and 10 & 200 is 8. The darkest mode must pick
    // one whole source pixel, since a minimum per channel would give (200, 10, 10), again a new
    // colour.
    EXPECT_EQ(andOf.pixel(1, 0), rgb(200, 8, 8));
    EXPECT_EQ(darkest.pixel(1, 0), rgb(250, 10, 10));
    // A one-pixel line survives as in the plain mode.
    Surface line(6, 6);
    for (int y = 0; y < 6; ++y) line.setPixel(4, y, kBlack);
    Surface s(2, 2);
    s.stretchBlt(0, 0, 2, 2, line, 0, 0, 6, 6, StretchMode::Darkest);
    EXPECT_EQ(picture(s), ".#\n.#\n");
}

TEST(Surface, StretchingUpRepeatsPixels) {
    Surface src(2, 1);
    src.setPixel(0, 0, kBlack);
    Surface s(4, 2);
    // Each source pixel becomes a 2 x 2 block, with no blending at the border between black and
    // white.
    s.stretchBlt(0, 0, 4, 2, src, 0, 0, 2, 1);
    EXPECT_EQ(picture(s), "##..\n##..\n");
}

TEST(Surface, DamageListenerHearsTheTouchedArea) {
    Surface s(10, 10);
    std::vector<PixelRect> seen;
    s.setDamageListener([&](const PixelRect& r) { seen.push_back(r); });
    s.selectPen(stock::kNullPen);
    // With the null pen the painted area is 5 - 2 - 1 = 2 wide and 7 - 3 - 1 = 3 high. The
    // listener must hear that area, in a single call, and not the rectangle passed in.
    s.rectangle(2, 3, 5, 7);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 2);
    EXPECT_EQ(seen[0].y, 3);
    EXPECT_EQ(seen[0].w, 2);
    EXPECT_EQ(seen[0].h, 3);
}

}  // namespace
}  // namespace kvor
