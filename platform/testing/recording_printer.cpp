/*
 * Stands in for a printer by appending a line of text to calls_ for each drawing call, so that a
 * print run can be compared as strings. An entry is a word for the call followed by its arguments,
 * separated by blanks; texts() parses the text entries back. Measuring leaves no entry.
 */
#include "recording_printer.h"

#include <cstdio>

namespace kvor::platform {

namespace {

std::string number(double v) {
    // %g drops trailing zeros: 10 gives "10" and 10.5 gives "10.5".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

std::vector<std::string> RecordingPrinter::texts() const {
    std::vector<std::string> out;
    const std::string prefix = "text ";
    for (const std::string& c : calls_) {
        if (c.rfind(prefix, 0) != 0) continue;
        // "text x y <text>": the text starts after the second blank following the prefix.
        const std::size_t a = c.find(' ', prefix.size());
        // In "text 10 20 Hello world" the blanks are at 7 and 10, so the text starts at 11 and
        // keeps its own blanks.
        const std::size_t b = a == std::string::npos ? a : c.find(' ', a + 1);
        out.push_back(b == std::string::npos ? std::string() : c.substr(b + 1));
    }
    return out;
}

bool RecordingPrinter::begin() {
    // A refused start leaves no entry.
    if (!available_) return false;
    calls_.push_back("begin");
    return true;
}

void RecordingPrinter::setFont(const PrinterFont& font) {
    font_ = font;
    calls_.push_back("font " + font.name + " " + number(font.points) + " " +
                     (font.bold ? "1" : "0") + " " + (font.italic ? "1" : "0"));
}

int RecordingPrinter::textWidth(const std::string& text) {
    // Counts bytes, so a two-byte UTF-8 letter is two widths wide.
    return static_cast<int>(text.size()) * charWidth_;
}

void RecordingPrinter::text(int x, int y, const std::string& text) {
    calls_.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + text);
}

void RecordingPrinter::setLine(int width, LineStyle style) {
    calls_.push_back("line-style " + std::to_string(width) + " " +
                     std::to_string(static_cast<int>(style)));
}

void RecordingPrinter::line(int x1, int y1, int x2, int y2) {
    calls_.push_back("line " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                     std::to_string(x2) + " " + std::to_string(y2));
}

void RecordingPrinter::fillBox(int x1, int y1, int x2, int y2, Rgb colour) {
    char hex[8];
    // The mask limits the value to six digits, which fit the buffer with their terminator.
    std::snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(colour & 0xFFFFFF));
    calls_.push_back("box " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                     std::to_string(x2) + " " + std::to_string(y2) + " " + hex);
}

void RecordingPrinter::newPage() { calls_.push_back("page"); }

bool RecordingPrinter::end() {
    // Recorded before the failure check, so a failed end still shows, but only successful ones
    // count as documents.
    calls_.push_back("end");
    if (endFails_) return false;
    ++documents_;
    return true;
}

}  // namespace kvor::platform
