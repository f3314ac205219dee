// A pixel buffer with the small set of exact drawing operations the board needs.
//
// Board drawing must land on exact pixels (cell interiors, one-pixel grid lines, tile
// copies), so it never goes through an anti-aliasing painter. Coordinates are in pixels,
// (0, 0) top left; everything is clipped to the surface.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kvor {

// 24-bit colour as 0xRRGGBB; the top byte is ignored.
using Rgb = std::uint32_t;

constexpr Rgb rgb(int r, int g, int b) {
    return (static_cast<Rgb>(r & 0xFF) << 16) | (static_cast<Rgb>(g & 0xFF) << 8) |
           static_cast<Rgb>(b & 0xFF);
}
constexpr int redOf(Rgb c) { return (c >> 16) & 0xFF; }
constexpr int greenOf(Rgb c) { return (c >> 8) & 0xFF; }
constexpr int blueOf(Rgb c) { return c & 0xFF; }

constexpr Rgb kBlack = 0x000000;
constexpr Rgb kWhite = 0xFFFFFF;

enum class PenStyle : std::uint8_t { Null, Solid, Dotted };

// Width is always one pixel. A dotted pen paints the first pixel of each line, skips the
// next, and so on.
struct Pen {
    PenStyle style = PenStyle::Solid;
    Rgb color = kBlack;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    bool null = false;
    Rgb color = kWhite;
    friend bool operator==(const Brush&, const Brush&) = default;
};

namespace stock {
constexpr Pen kBlackPen{PenStyle::Solid, kBlack};
constexpr Pen kNullPen{PenStyle::Null, kBlack};
constexpr Brush kBlackBrush{false, kBlack};
constexpr Brush kWhiteBrush{false, kWhite};
constexpr Brush kNullBrush{true, kWhite};
}  // namespace stock

constexpr Pen dottedPen(Rgb color = kBlack) { return Pen{PenStyle::Dotted, color}; }
constexpr Brush solidBrush(Rgb color) { return Brush{false, color}; }

// The seven raster operations of block transfers (d = destination, s = source).
enum class Rop : std::uint8_t {
    SrcCopy,     // d = s
    NotSrcCopy,  // d = ~s
    SrcAnd,      // d = d & s
    SrcInvert,   // d = d ^ s
    Whiteness,   // d = white
    Blackness,   // d = black
    DstInvert,   // d = ~d
};

// How a stretching copy makes one destination pixel of the source pixels it gathers.
enum class StretchMode : std::uint8_t {
    And,      // their bitwise AND: black and white drawings keep every black pixel
    Darkest,  // the darkest of them (least red + green + blue, the first of equals): dark
              // pixels survive, and a picture's colours are not changed into others
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

class Surface {
public:
    Surface() = default;
    // A new surface is white.
    Surface(int width, int height, Rgb fill = kWhite);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isNull() const { return width_ == 0 || height_ == 0; }

    // Changes the size; the content becomes `fill`.
    void resize(int width, int height, Rgb fill = kWhite);

    // Pixels outside the surface read as black and ignore writes.
    Rgb pixel(int x, int y) const;
    void setPixel(int x, int y, Rgb c);

    // Row-major pixels as 0xFFRRGGBB, ready to be wrapped by an image of 32-bit RGB.
    const std::uint32_t* bits() const { return pixels_.data(); }
    int stride() const { return width_; }

    // Selection returns what was selected before, so callers can restore it.
    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);
    const Pen& pen() const { return pen_; }
    const Brush& brush() const { return brush_; }

    // Rectangle from (x1, y1) to (x2, y2), right and bottom exclusive: with a pen, the
    // outline covers x1 .. x2-1 by y1 .. y2-1 and the brush fills inside it; with the null
    // pen the brush fills x1 .. x2-2 by y1 .. y2-2, one pixel less each way.
    void rectangle(int x1, int y1, int x2, int y2);

    // Paints w x h pixels at (x, y) with a colour, whatever is selected.
    void fill(int x, int y, int w, int h, Rgb c);
    void clear(Rgb c = kWhite) { fill(0, 0, width_, height_, c); }

    // Line with the current pen from (x1, y1) up to but not including (x2, y2).
    void line(int x1, int y1, int x2, int y2);

    // Block transfer of w x h pixels from src (sx, sy) to (dx, dy). The source may be
    // null for the raster operations that do not read it. Only pixels inside both
    // surfaces take part. src may be this surface if the areas do not overlap.
    void blt(int dx, int dy, int w, int h, const Surface* src, int sx, int sy, Rop rop);

    // Stretching copy of the src rectangle onto the dst rectangle (source copy). Where a
    // destination pixel gathers several source pixels, it takes their AND, so that dark
    // pixels survive a reduction (thin black lines and digit strokes stay visible), or,
    // Darkest, the darkest of them.
    void stretchBlt(int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy, int sw,
                    int sh, StretchMode mode = StretchMode::And);

    // Device pixels to a pixel of the window that shows the surface (1, or 2 and more on a
    // dense screen): who draws board cells on it draws them that many times larger, so
    // that they are as large as on an ordinary screen and as sharp as the screen allows.
    int pixelRatio() const { return pixelRatio_; }
    void setPixelRatio(int ratio) { pixelRatio_ = ratio < 1 ? 1 : ratio; }

    // Told about every rectangle a drawing operation may have changed, so that a window
    // can schedule the repaint of just that part.
    void setDamageListener(std::function<void(const PixelRect&)> listener) {
        damage_ = std::move(listener);
    }

private:
    void damaged(int x, int y, int w, int h);
    void fillClipped(int x, int y, int w, int h, Rgb c);
    std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    Pen pen_ = stock::kBlackPen;
    Brush brush_ = stock::kWhiteBrush;
    int pixelRatio_ = 1;
    std::function<void(const PixelRect&)> damage_;
};

}  // namespace kvor
