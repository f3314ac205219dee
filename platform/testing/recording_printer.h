// A printer for tests: every call is kept as one line of text, and pages are counted, so a
// test can compare what was printed. Text metrics are fixed (each byte of a text is
// `charWidth` wide, a line `lineHeight` high) so that layouts come out the same on any
// machine.
#pragma once

#include <string>
#include <vector>

#include "platform/services.h"

namespace kvor::platform {

class RecordingPrinter final : public Printer {
public:
    // false: there is no printer, begin() fails.
    void setAvailable(bool available) { available_ = available; }
    void setEndFails(bool fails) { endFails_ = fails; }
    void setMetrics(PrinterMetrics m) { metrics_ = m; }
    void setTextMetrics(int charWidth, int lineHeight) {
        charWidth_ = charWidth;
        lineHeight_ = lineHeight;
    }

    // "begin", "font <name> <points> <bold> <italic>", "text <x> <y> <text>",
    // "line-style <width> <style>", "line <x1> <y1> <x2> <y2>",
    // "box <x1> <y1> <x2> <y2> <rrggbb>", "page", "end".
    const std::vector<std::string>& calls() const { return calls_; }
    // The texts printed, in order.
    std::vector<std::string> texts() const;
    int documents() const { return documents_; }
    void clear() { calls_.clear(); }

    bool begin() override;
    void setFont(const PrinterFont& font) override;
    PrinterFont font() override { return font_; }
    int textWidth(const std::string& text) override;
    int textHeight() override { return lineHeight_; }
    void text(int x, int y, const std::string& text) override;
    void setLine(int width, LineStyle style) override;
    void line(int x1, int y1, int x2, int y2) override;
    void fillBox(int x1, int y1, int x2, int y2, Rgb colour) override;
    void newPage() override;
    bool end() override;
    PrinterMetrics metrics() override { return metrics_; }
    PrinterHandle handle() override { return this; }

private:
    bool available_ = true;
    bool endFails_ = false;
    PrinterMetrics metrics_{4960, 7016, 4760, 6816, 600, 600};  // A4 at 600 dpi
    int charWidth_ = 10;
    int lineHeight_ = 20;
    PrinterFont font_{"", 10, false, false};
    std::vector<std::string> calls_;
    int documents_ = 0;
};

}  // namespace kvor::platform
