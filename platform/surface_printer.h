// A printer that draws on a surface: the print preview is the page itself, drawn through the
// same calls as on paper and scaled down, so the two cannot disagree.
//
// Coordinates are the emulated printer's pixels from its printable area's top left, as for
// every Printer; the surface shows the whole sheet, the printable area centred on it.
#pragma once

#include <string>

#include "platform/raster/surface.h"
#include "platform/services.h"

namespace kvor::platform {

// Text on a surface. The platform core has no fonts, so whoever has them (the Qt side)
// measures and paints; sizes are in the pixels of a device with `pixelsPerPoint` pixels to a
// point.
class SurfaceText {
public:
    virtual ~SurfaceText() = default;
    virtual int width(const PrinterFont& font, double pixelsPerPoint, const std::string& text) = 0;
    virtual int lineHeight(const PrinterFont& font, double pixelsPerPoint) = 0;
    // `text` with its top left at (x, y) of the surface.
    virtual void draw(Surface& surface, int x, int y, const PrinterFont& font,
                      double pixelsPerPoint, const std::string& text, Rgb colour) = 0;
};

class SurfacePrinter final : public Printer {
public:
    // Emulates a printer of `page`'s sizes and resolution on `surface`, which is taken as the
    // whole sheet (its width and height are scaled separately); `text` may be null, and then
    // texts are neither measured nor drawn. Both must outlive the printer.
    SurfacePrinter(Surface& surface, const PrinterMetrics& page, SurfaceText* text);

    // The page of a document that reaches the surface, 0 the first; the others are drawn
    // nowhere, so that a preview can show any page of a longer document.
    void setShownPage(int page) { shownPage_ = page; }
    // Pages the last document had so far.
    int pages() const { return page_ + 1; }

    // Clears the surface to white.
    bool begin() override;
    void setFont(const PrinterFont& font) override { font_ = font; }
    PrinterFont font() override { return font_; }
    int textWidth(const std::string& text) override;
    int textHeight() override;
    void text(int x, int y, const std::string& text) override;
    void setLine(int width, LineStyle style) override;
    void line(int x1, int y1, int x2, int y2) override;
    void fillBox(int x1, int y1, int x2, int y2, Rgb colour) override;
    void newPage() override { ++page_; }
    bool end() override { return true; }
    PrinterMetrics metrics() override { return metrics_; }
    // There is no device behind it: the font dialog lists the default printer's fonts.
    PrinterHandle handle() override { return nullptr; }

private:
    bool shown() const { return page_ == shownPage_; }
    // Printer to surface coordinates.
    int toX(int x) const;
    int toY(int y) const;
    void stroke(int x1, int y1, int x2, int y2);

    Surface& surface_;
    PrinterMetrics metrics_;
    SurfaceText* text_;
    PrinterFont font_{"", 10, false, false};
    int lineWidth_ = 1;
    LineStyle lineStyle_ = LineStyle::Solid;
    int page_ = 0;
    int shownPage_ = 0;
};

}  // namespace kvor::platform
