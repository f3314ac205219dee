/*
 * Draws rectangles, lines and copies straight into a row-major array of 32-bit pixels. Each
 * operation clips before it writes, since row() checks nothing, and then reports the area through
 * damaged() to the listener. Shapes take their colours from the selected pen and brush, while fill
 * and the copies ignore both. Rectangles are built from fillClipped and line, so changes to either
 * show up there too.
 */
#include "surface.h"

#include <algorithm>
#include <cstdlib>

namespace kvor {

namespace {
constexpr std::uint32_t kOpaque = 0xFF000000u;
// Each stored pixel has a top byte of FF, which pixel() strips again: 0x123456 is kept as
// 0xFF123456.
inline std::uint32_t store(Rgb c) { return kOpaque | (c & 0xFFFFFFu); }
}  // namespace

Surface::Surface(int width, int height, Rgb fill) { resize(width, height, fill); }

// Negative sizes become 0. Pointers taken earlier from bits() or row() may dangle afterwards, as
// the vector can reallocate.
void Surface::resize(int width, int height, Rgb fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, store(fill));
    damaged(0, 0, width_, height_);
}

Rgb Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
    return row(y)[x] & 0xFFFFFFu;
}

void Surface::setPixel(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = store(c);
    damaged(x, y, 1, 1);
}

Pen Surface::selectPen(const Pen& pen) {
    Pen old = pen_;
    pen_ = pen;
    return old;
}

Brush Surface::selectBrush(const Brush& brush) {
    Brush old = brush_;
    brush_ = brush;
    return old;
}

// Drops empty rectangles but does not clip, so a listener can be given areas reaching beyond the
// surface.
void Surface::damaged(int x, int y, int w, int h) {
    if (damage_ && w > 0 && h > 0) damage_(PixelRect{x, y, w, h});
}

// Leaves reporting to the caller. With x = -2 and w = 5, columns 0 to 2 are painted.
void Surface::fillClipped(int x, int y, int w, int h, Rgb c) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t v = store(c);
    for (int yy = y0; yy < y1; ++yy) std::fill(row(yy) + x0, row(yy) + x1, v);
}

void Surface::fill(int x, int y, int w, int h, Rgb c) {
    fillClipped(x, y, w, h, c);
    damaged(x, y, w, h);
}

// Corners may come in either order. For (0, 0) to (10, 10) the null pen fills pixels 0 to 8 each
// way; a visible pen outlines at 0 and 9 with the brush on 1 to 8.
void Surface::rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (pen_.style == PenStyle::Null) {
        if (!brush_.null) fillClipped(x1, y1, x2 - x1 - 1, y2 - y1 - 1, brush_.color);
        damaged(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
        return;
    }
    if (!brush_.null) fillClipped(x1 + 1, y1 + 1, x2 - x1 - 2, y2 - y1 - 2, brush_.color);
    // The outline as four segments, each leaving out its end point, which the next
    // segment starts on.
    line(x1, y1, x2 - 1, y1);
    line(x2 - 1, y1, x2 - 1, y2 - 1);
    line(x2 - 1, y2 - 1, x1, y2 - 1);
    line(x1, y2 - 1, x1, y1);
    // The segments reported only themselves; this covers the filled inside as well.
    damaged(x1, y1, x2 - x1, y2 - y1);
}

// Bresenham's algorithm: err tracks the drift from the true line and decides which axis moves.
// From (0, 0) to (4, 2) it takes 4 steps and paints (0, 0), (1, 0), (2, 1) and (3, 1). A line
// whose ends coincide has no steps and paints nothing.
void Surface::line(int x1, int y1, int x2, int y2) {
    if (pen_.style == PenStyle::Null) return;
    const std::uint32_t v = store(pen_.color);
    const bool dotted = pen_.style == PenStyle::Dotted;
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx - dy;
    int x = x1, y = y1;
    const int steps = std::max(dx, dy);
    for (int i = 0; i < steps; ++i) {
        // Dots are counted by step, clipped pixels included, so the pattern does not shift where a
        // line enters the surface.
        if ((!dotted || i % 2 == 0) && x >= 0 && y >= 0 && x < width_ && y < height_) row(y)[x] = v;
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    if (steps > 0) damaged(std::min(x1, x2), std::min(y1, y2), dx + 1, dy + 1);
}

void Surface::blt(int dx, int dy, int w, int h, const Surface* src, int sx, int sy, Rop rop) {
    const bool readsSource = rop == Rop::SrcCopy || rop == Rop::NotSrcCopy || rop == Rop::SrcAnd ||
                             rop == Rop::SrcInvert;
    if (readsSource && src == nullptr) return;
    // Clip against the destination.
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min(w, width_ - dx);
    h = std::min(h, height_ - dy);
    // And against the source.
    if (readsSource) {
        // Here dx grows by what w loses, so the right edge stays put and the destination clipping
        // above still holds.
        if (sx < 0) {
            w += sx;
            dx -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            dy -= sy;
            sy = 0;
        }
        w = std::min(w, src->width_ - sx);
        h = std::min(h, src->height_ - sy);
    }
    if (w <= 0 || h <= 0) return;
    for (int yy = 0; yy < h; ++yy) {
        std::uint32_t* d = row(dy + yy) + dx;
        const std::uint32_t* s = readsSource ? src->row(sy + yy) + sx : nullptr;
        for (int xx = 0; xx < w; ++xx) {
            std::uint32_t out;
            switch (rop) {
                case Rop::SrcCopy:
                    out = s[xx];
                    break;
                case Rop::NotSrcCopy:
                    out = ~s[xx];
                    break;
                case Rop::SrcAnd:
                    out = d[xx] & s[xx];
                    break;
                case Rop::SrcInvert:
                    out = d[xx] ^ s[xx];
                    break;
                case Rop::Whiteness:
                    out = 0xFFFFFFu;
                    break;
                case Rop::Blackness:
                    out = 0;
                    break;
                case Rop::DstInvert:
                    out = ~d[xx];
                    break;
                default:
                    out = d[xx];
                    break;
            }
            // Restores the opaque top byte, which the complements and the XOR clear.
            d[xx] = kOpaque | (out & 0xFFFFFFu);
        }
    }
    damaged(dx, dy, w, h);
}

void Surface::stretchBlt(int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy, int sw,
                         int sh, StretchMode mode) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    for (int j = 0; j < dh; ++j) {
        const int ty = dy + j;
        if (ty < 0 || ty >= height_) continue;
        // Source rows that map onto destination row j: [j*sh/dh, (j+1)*sh/dh), at least one.
        int r0 = sy + static_cast<int>(static_cast<long long>(j) * sh / dh);
        // The 64-bit product avoids overflow. Shrinking 5 rows to 2 gathers rows 0-1 and then 2-4,
        // with no gap or overlap.
        int r1 = sy + static_cast<int>(static_cast<long long>(j + 1) * sh / dh);
        // When enlarging, a range can be empty: 2 rows onto 4 give [0, 0) for j = 0, widened to
        // row 0.
        if (r1 <= r0) r1 = r0 + 1;
        for (int i = 0; i < dw; ++i) {
            const int tx = dx + i;
            if (tx < 0 || tx >= width_) continue;
            int c0 = sx + static_cast<int>(static_cast<long long>(i) * sw / dw);
            int c1 = sx + static_cast<int>(static_cast<long long>(i + 1) * sw / dw);
            if (c1 <= c0) c1 = c0 + 1;
            std::uint32_t acc = 0xFFFFFFu;
            // One above the largest possible sum, 765, so that even a white first pixel is taken.
            int darkness = 3 * 255 + 1;
            bool any = false;
            for (int yy = r0; yy < r1; ++yy) {
                if (yy < 0 || yy >= src.height_) continue;
                for (int xx = c0; xx < c1; ++xx) {
                    if (xx < 0 || xx >= src.width_) continue;
                    const std::uint32_t p = src.row(yy)[xx];
                    any = true;
                    if (mode == StretchMode::And) {
                        acc &= p;
                    } else if (const int sum = redOf(p) + greenOf(p) + blueOf(p); sum < darkness) {
                        darkness = sum;
                        acc = p;
                    }
                }
            }
            // A destination pixel whose source pixels all lie outside src keeps its old colour.
            if (any) row(ty)[tx] = kOpaque | (acc & 0xFFFFFFu);
        }
    }
    damaged(dx, dy, dw, dh);
}

}  // namespace kvor
