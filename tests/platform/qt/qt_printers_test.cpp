#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <QPrinterInfo>

#include "platform/qt/qt_desktop.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

std::string contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The offsets of a printed layout are in printer pixels: every sheet is 600 dots an inch,
// and "８" is measured in them, not in a screen's.
TEST(QtPdfPrinter, AnA4SheetAt600DotsAnInchMeasuredInItsOwnPixels) {
    kvor::testing::qtApp();
    const PrinterMetrics m = QtPdfPrinter::page();
    EXPECT_EQ(m.dpiX, 600);
    EXPECT_EQ(m.dpiY, 600);
    // A4 as whole points, 595 x 842, with margins of 10 mm.
    EXPECT_NEAR(m.pageWidth, 595 / 72.0 * 600, 2);
    EXPECT_NEAR(m.pageHeight, 842 / 72.0 * 600, 2);
    EXPECT_NEAR(m.pageWidth - m.printableWidth, 2 * 10 / 25.4 * 600, 8);

    kvor::testing::TempDir dir;
    QtPdfPrinter pdf(dir.file("a.pdf"));
    pdf.setFont({"ＭＳ ゴシック", 8, false, false});
    EXPECT_FALSE(pdf.font().name.empty());                // the face really taken
    EXPECT_NEAR(pdf.textWidth("８"), 8 / 72.0 * 600, 4);  // a full-width em of 8 points
}

// The file stands whole under its name or not at all; an old file survives a failed save.
TEST(QtPdfPrinter, WritesTheWholeFileOnlyAtTheEnd) {
    kvor::testing::qtApp();
    kvor::testing::TempDir dir;
    const std::string path = dir.file("page.pdf");
    { std::ofstream(path) << "old"; }
    QtPdfPrinter pdf(path);
    ASSERT_TRUE(pdf.begin());
    pdf.setLine(5, LineStyle::Solid);
    pdf.line(0, 0, 1000, 1000);
    EXPECT_EQ(contents(path), "old");  // nothing yet while the page is drawn
    ASSERT_TRUE(pdf.end());
    EXPECT_EQ(contents(path).rfind("%PDF-", 0), 0u);

    QtPdfPrinter nowhere(dir.file("missing/page.pdf"));
    ASSERT_TRUE(nowhere.begin());
    EXPECT_FALSE(nowhere.end());
    EXPECT_EQ(nowhere.error(), ENOENT);
}

TEST(QtPrinter, WithoutAPrinterThereIsNoSheetAndNoDocument) {
    kvor::testing::qtApp();
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    QtPrinter p;
    EXPECT_EQ(p.metrics(), PrinterMetrics{});
    EXPECT_FALSE(p.begin());
}

}  // namespace
}  // namespace kvor::platform
