#include "surface_printer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvor::platform {

namespace {

// Printer pixels to surface pixels along one axis, rounding down so that a box's edge and a
// line drawn at the same coordinate land on the same pixel.
// Far-off coordinates are held where they still convert and step safely.
int scaled(double v, int surfaceSize, int pageSize) {
    const double s = pageSize > 0 ? std::floor(v * surfaceSize / pageSize) : v;
    return static_cast<int>(std::clamp(s, -1e6, 1e6));
}

// Whether the n-th pixel along a styled line is painted. The patterns are in surface pixels,
// since a preview's pixel holds many of the printer's.
bool painted(LineStyle style, int n) {
    switch (style) {
        case LineStyle::Solid:
            return true;
        case LineStyle::Dash:
            return n % 6 < 4;
        case LineStyle::Dot:
            return n % 2 == 0;
        case LineStyle::None:
            return false;
    }
    return true;
}

}  // namespace

SurfacePrinter::SurfacePrinter(Surface& surface, const PrinterMetrics& page, SurfaceText* text)
    : surface_(surface), metrics_(page), text_(text) {}

int SurfacePrinter::toX(int x) const {
    const int margin = (metrics_.pageWidth - metrics_.printableWidth) / 2;
    return scaled(static_cast<double>(margin) + x, surface_.width(), metrics_.pageWidth);
}

int SurfacePrinter::toY(int y) const {
    const int margin = (metrics_.pageHeight - metrics_.printableHeight) / 2;
    return scaled(static_cast<double>(margin) + y, surface_.height(), metrics_.pageHeight);
}

bool SurfacePrinter::begin() {
    page_ = 0;
    surface_.clear(kWhite);
    return true;
}

int SurfacePrinter::textWidth(const std::string& text) {
    return text_ ? text_->width(font_, metrics_.dpiX / 72.0, text) : 0;
}

int SurfacePrinter::textHeight() {
    return text_ ? text_->lineHeight(font_, metrics_.dpiY / 72.0) : 0;
}

void SurfacePrinter::text(int x, int y, const std::string& text) {
    if (!text_ || !shown() || metrics_.pageHeight <= 0) return;
    const double pixelsPerPoint =
        metrics_.dpiY / 72.0 * surface_.height() / static_cast<double>(metrics_.pageHeight);
    text_->draw(surface_, toX(x), toY(y), font_, pixelsPerPoint, text, kBlack);
}

void SurfacePrinter::setLine(int width, LineStyle style) {
    lineWidth_ = std::max(1, width);
    lineStyle_ = style;
}

void SurfacePrinter::line(int x1, int y1, int x2, int y2) {
    if (shown() && lineStyle_ != LineStyle::None) stroke(x1, y1, x2, y2);
}

// A line of the pen's width centred on its path, its end point left out as on the board:
// the pixels of a one-pixel path each carry a span across it as wide as the pen scaled.
void SurfacePrinter::stroke(int x1, int y1, int x2, int y2) {
    const int half = lineWidth_ / 2;
    int sx1 = toX(x1), sy1 = toY(y1), sx2 = toX(x2), sy2 = toY(y2);
    // A line mostly across carries its span downwards, one mostly down across.
    const bool acrossIsY = std::abs(sx2 - sx1) >= std::abs(sy2 - sy1);
    int from, thickness;
    if (acrossIsY) {
        from = toY(y1 - half) - sy1;
        thickness = std::max(1, toY(y1 - half + lineWidth_) - toY(y1 - half));
    } else {
        from = toX(x1 - half) - sx1;
        thickness = std::max(1, toX(x1 - half + lineWidth_) - toX(x1 - half));
    }
    // The pattern counts from the line's start, also where the walk starts later because a
    // straight line is cut to the surface.
    int n = 0;
    if (sy1 == sy2) {
        const int lo = -1, hi = surface_.width();
        const int start = std::clamp(sx1, lo, hi), stop = std::clamp(sx2, lo, hi);
        n = std::abs(start - sx1);
        sx1 = start;
        sx2 = stop;
    } else if (sx1 == sx2) {
        const int lo = -1, hi = surface_.height();
        const int start = std::clamp(sy1, lo, hi), stop = std::clamp(sy2, lo, hi);
        n = std::abs(start - sy1);
        sy1 = start;
        sy2 = stop;
    }
    const int dx = std::abs(sx2 - sx1), dy = std::abs(sy2 - sy1);
    const int stepX = sx2 > sx1 ? 1 : -1, stepY = sy2 > sy1 ? 1 : -1;
    int x = sx1, y = sy1, error = dx - dy;
    for (; x != sx2 || y != sy2; ++n) {
        if (painted(lineStyle_, n)) {
            if (acrossIsY)
                surface_.fill(x, y + from, 1, thickness, kBlack);
            else
                surface_.fill(x + from, y, thickness, 1, kBlack);
        }
        const int e2 = 2 * error;
        if (e2 > -dy) {
            error -= dy;
            x += stepX;
        }
        if (e2 < dx) {
            error += dx;
            y += stepY;
        }
    }
}

void SurfacePrinter::fillBox(int x1, int y1, int x2, int y2, Rgb colour) {
    if (!shown()) return;
    const int left = toX(std::min(x1, x2)), right = toX(std::max(x1, x2));
    const int top = toY(std::min(y1, y2)), bottom = toY(std::max(y1, y2));
    surface_.fill(left, top, right - left, bottom - top, colour);
}

}  // namespace kvor::platform
