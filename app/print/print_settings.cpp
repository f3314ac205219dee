/*
 * Copies the print options to and from the stored printer settings field by field, with line
 * styles kept as integers in the store.
 */
#include "print_settings.h"

namespace kvor::print {

namespace {

// The store keeps only styles it can read back (settings::kPrinterLineStyles).
platform::LineStyle styleOf(int stored) {
    // These numbers have to agree with the values of platform::LineStyle, because settingsOf
    // writes a style by casting it. A number without a case, such as 3, is read as a solid line.
    switch (stored) {
        case 1:
            return platform::LineStyle::Dash;
        case 2:
            return platform::LineStyle::Dot;
        case 5:
            return platform::LineStyle::None;
        default:
            return platform::LineStyle::Solid;
    }
}

}  // namespace

PrintOptions optionsOf(const settings::PrinterSettings& s) {
    PrintOptions o;
    o.fontName = s.fontName;
    o.fontSize = s.fontSize;
    o.fontStyle = s.fontStyle;
    o.thickLineWidth = s.thickLineWidth;
    o.thickDrawStyle = styleOf(s.thickDrawStyle);
    o.boldLineWidth = s.boldLineWidth;
    o.drawStyle = styleOf(s.drawStyle);
    o.colorVal = s.colorVal;
    o.qStyle = s.qStyle;
    return o;
}

settings::PrinterSettings settingsOf(const PrintOptions& o) {
    // Designated initializers must stay in the order in which PrinterSettings declares its
    // members.
    return {.fontName = o.fontName,
            .fontSize = o.fontSize,
            .fontStyle = o.fontStyle,
            .thickLineWidth = o.thickLineWidth,
            .thickDrawStyle = static_cast<int>(o.thickDrawStyle),
            .boldLineWidth = o.boldLineWidth,
            .drawStyle = static_cast<int>(o.drawStyle),
            .colorVal = o.colorVal,
            .qStyle = o.qStyle};
}

}  // namespace kvor::print
