/*
 * Works the print dialog through its named child widgets and checks what reaches the settings, the
 * printer and the PDF file. Settings, message boxes, the file dialog and the paper printer come
 * from the scripted pf_, so stored values must be written before a dialog is built, and expected
 * boxes or file answers queued before the step that needs them. Options are followed from the
 * store to the widgets and back, then to a printed page. The last test also runs kvorconvert and
 * pdftoppm as separate processes and compares pixels with the computed layout.
 */
#include "app/printwin/print_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "app/files/puzzle_file.h"
#include "platform/qt/qt_desktop.h"
#include "platform/text/file_io.h"
#include "tests/support/framed_display.h"
#include "tests/support/pictures.h"
#include "tests/support/puzzle_of.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::printwin {
namespace {

using testing::Picture;

// A frame round a dot: the rules solve it alone, so the answer form has one grid.
const Picture kFrame = {"#####", "#...#", "#.#.#", "#...#", "#####"};

// The clues come from the picture and the grid is the picture itself, row by row, so an answer
// page can be drawn without solving anything first.
print::PrintPuzzle puzzleOf(const Picture& picture) {
    print::PrintPuzzle p{testing::puzzleOf(picture), {}};
    for (const std::string& row : picture)
        for (char ch : row) p.grid.push_back(ch == '#' ? engine::Black : engine::White);
    return p;
}

class PrintDialogTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is built.
    void SetUp() override { testing::qtApp(); }

    template <class T>
    static T* child(PrintDialog& d, const char* name) {
        T* w = d.findChild<T*>(QString::fromLatin1(name));
        // Reports a renamed or missing widget by its name, before the caller goes on to use the
        // pointer.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string stored(const std::string& key) {
        // The fallback text sets a key that was not written apart from one stored with an empty
        // value.
        return pf_.settings().read("Kvor", "Printer", key, "<missing>");
    }

    testing::Scripted pf_;
    testing::TempDir dir_;
};

TEST_F(PrintDialogTest, StyleButtonsOnlyAtThinWidthOneAndGreyOnlyForTheAnswer) {
    PrintDialog d({puzzleOf(kFrame), Opener::Hand, ""}, nullptr);
    auto* width = child<QSlider>(d, "hscTh");
    // The list comes back to 1 to show that the style buttons are enabled again, not just switched
    // off once.
    for (int w : {1, 2, 7, 1}) {
        width->setValue(w);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(child<QAbstractButton>(d, ("optTh" + std::to_string(i)).c_str())->isEnabled(),
                      w == 1)
                << w;
        EXPECT_EQ(child<QLabel>(d, "lblTh")->text().toStdString(), "幅： " + std::to_string(w));
    }
    auto* problem = child<QCheckBox>(d, "chkPrt");
    EXPECT_TRUE(problem->isChecked());  // the stored default
    // The box starts checked, and setting a state it already has emits no toggled signal.
    // Beginning with false makes both passes real changes.
    for (bool on : {false, true}) {
        problem->setChecked(on);
        EXPECT_EQ(child<QSlider>(d, "hscCV")->isEnabled(), !on);
        EXPECT_EQ(child<QWidget>(d, "fraWhite")->isEnabled(), !on);
        // The dialog is not shown in this test, so isVisible() would be false in either case;
        // isVisibleTo asks whether the picture would appear along with the dialog.
        EXPECT_EQ(child<QWidget>(d, "picCV")->isVisibleTo(&d), !on);
    }
    child<QSlider>(d, "hscBold")->setValue(9);
    EXPECT_EQ(child<QLabel>(d, "lblBold")->text(), QStringLiteral("幅：9"));
    child<QSlider>(d, "hscCV")->setValue(128);
    EXPECT_EQ(child<QLabel>(d, "lblCV")->text(), QStringLiteral("色の濃さ 128"));
    child<QSlider>(d, "hscFontSize")->setValue(12);
    EXPECT_EQ(child<QLabel>(d, "lblFontSize")->text(), QStringLiteral(" 12 pts."));
    EXPECT_FALSE(child<QPushButton>(d, "cmdHelp")->isEnabled());
}

TEST_F(PrintDialogTest, SavingWritesEveryKeyAndReopeningRestoresAllButTheMark) {
    {
        PrintDialog d({puzzleOf(kFrame), Opener::Hand, ""}, nullptr);
        child<QSlider>(d, "hscFontSize")->setValue(11);
        child<QCheckBox>(d, "chkBold")->setChecked(true);
        // Must come before the click on optTh1: the style buttons are enabled at width 1 alone,
        // and click() on a disabled button does nothing.
        child<QSlider>(d, "hscTh")->setValue(1);
        child<QAbstractButton>(d, "optTh1")->click();
        child<QSlider>(d, "hscBold")->setValue(8);
        child<QAbstractButton>(d, "optSep3")->click();
        // Must come before the click on optWhite2, since fraWhite is disabled in the problem form
        // and buttons in a disabled frame ignore click().
        child<QCheckBox>(d, "chkPrt")->setChecked(false);
        child<QSlider>(d, "hscCV")->setValue(200);
        child<QAbstractButton>(d, "optWhite2")->click();
        child<QPushButton>(d, "cmdSave")->click();
    }
    // Numbers are stored with a leading blank, the font name without one. The value for optSep3 is
    // 5, not 3: a button's number is not always the stored style.
    const std::pair<const char*, const char*> keys[] = {
        {"FontName", "ＭＳ ゴシック"}, {"FontSize", " 11"},      {"FontStyle", " 1"},
        {"ThickLineWidth", " 1"},      {"ThickDrawStyle", " 1"}, {"BoldLineWidth", " 8"},
        {"DrawStyle", " 5"},           {"ColorVal", " 200"},     {"qStyle", " 0"},
    };
    for (auto [key, value] : keys) EXPECT_EQ(stored(key), value) << key;
    // The exact number of keys shows that the white mark is not stored.
    EXPECT_EQ(pf_.settings().tree().at("Kvor").at("Printer").size(), std::size(keys));

    // The first dialog is gone by now, so the values can have come through the settings alone.
    PrintDialog again({puzzleOf(kFrame), Opener::Hand, ""}, nullptr);
    // Starts from the defaults and leaves the white mark at its own, although optWhite2 was chosen
    // before saving.
    print::PrintOptions expected;
    expected.fontSize = 11;
    expected.fontStyle = 1;
    expected.thickLineWidth = 1;
    expected.thickDrawStyle = platform::LineStyle::Dash;
    expected.boldLineWidth = 8;
    expected.drawStyle = platform::LineStyle::None;
    expected.colorVal = 200;
    expected.qStyle = false;
    EXPECT_EQ(again.options(), expected);
    EXPECT_TRUE(child<QAbstractButton>(again, "optWhite0")->isChecked());
    EXPECT_TRUE(child<QAbstractButton>(again, "optTh1")->isChecked());
    EXPECT_TRUE(child<QAbstractButton>(again, "optSep3")->isChecked());
}

// A slider would take 99 as its largest value without a word; each unreadable key is a
// failed step instead, reported once, and its default kept.
TEST_F(PrintDialogTest, AStoredValueOutOfRangeIsAFailedStepWithItsDefault) {
    // Two numbers outside their range, a style that is not accepted and a text that is no number:
    // four failed steps, with one box queued for each.
    for (auto [key, value] : {std::pair{"FontSize", " 99"}, std::pair{"ThickLineWidth", " 0"},
                              std::pair{"DrawStyle", " 3"}, std::pair{"ColorVal", "grey"}}) {
        pf_.settings().write("Kvor", "Printer", key, value);
        pf_.expectBox("プリンタの設定で失敗した箇所があります", "デフォルト設定します");
    }
    // A good value among the bad ones shows that a failed step does not stop the other keys from
    // being read.
    pf_.settings().write("Kvor", "Printer", "BoldLineWidth", " 13");
    PrintDialog d({puzzleOf(kFrame), Opener::Hand, ""}, nullptr);
    print::PrintOptions expected;
    expected.boldLineWidth = 13;
    EXPECT_EQ(d.options(), expected);
    EXPECT_EQ(child<QSlider>(d, "hscFontSize")->value(), 8);
}

// Without a printer (a sheet of no size, or one that will not begin) the dialog still opens
// on the PDF file's sheet; only printing on paper reports the opener's printer error.
TEST_F(PrintDialogTest, APrinterThatCannotPrintIsReportedOnlyForPaper) {
    struct Case {
        const char* name;
        platform::PrinterMetrics metrics;
        bool available;
        Opener opener;
        const char* text;
    };
    const Case cases[] = {
        {"no sheet",
         {},
         true,
         Opener::Hand,
         "プリンタのエラーです。\rプリンタが設定されていない可能性があります。\r"
         "コントロールパネルで設定してください。"},
        {"no printer",
         {4960, 7016, 4760, 6816, 600, 600},
         false,
         Opener::Main,
         "プリンタのエラーです"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf_.printer().setMetrics(c.metrics);
        pf_.printer().setAvailable(c.available);
        // Drops what the previous case recorded, so the document count below belongs to this case.
        pf_.printer().clear();
        PrintDialog d({puzzleOf(kFrame), c.opener, ""}, nullptr);
        // The preview falls back to the PDF page when the printer reports a sheet of height 0. A
        // printer that has a sheet but will not begin is still previewed on its own sheet.
        EXPECT_EQ(d.previewPage(),
                  c.metrics.pageHeight > 0 ? c.metrics : platform::QtPdfPrinter::page());
        pf_.expectBox(c.text, "プリンタエラー");
        child<QPushButton>(d, "cmdPrint")->click();
        EXPECT_EQ(pf_.printer().documents(), 0);
        // Rejected is also the result a QDialog has before it is closed; Accepted would mean that
        // the failed print had ended it.
        EXPECT_EQ(d.result(), QDialog::Rejected);  // still open for another choice
    }
}

TEST_F(PrintDialogTest, OnAFramedDisplayItIsCentredWithoutMinimiseOrMaximise) {
    // An ordinary run skips here; PrintDialogPlacement below starts this test by name on a framed
    // display.
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    // Opened over a framed window, as from the hand window.
    QWidget opener;
    opener.resize(300, 200);
    opener.show();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(opener));
    PrintDialog d({puzzleOf(kFrame), Opener::Hand, ""}, &opener);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // The window manager adds the frame some time after show(), so the position is not checked
    // before it is there.
    ASSERT_TRUE(kvor::testing::waitUntilFramed(d));
    EXPECT_TRUE(kvor::testing::frameCentredOnScreen(d));
    EXPECT_TRUE(kvor::testing::hintsWithoutMinimiseOrMaximise(d));
}

TEST(PrintDialogPlacement, OnAFramedDisplay) {
    // The filter has to match the name of the test above; if that is renamed, this must follow.
    KVOR_RUN_ON_FRAMED_DISPLAY("PrintDialogTest.OnAFramedDisplay*");
}

TEST_F(PrintDialogTest, PrintingOnPaperPrintsOnePageAndCloses) {
    bool opened = false;
    // openPrintDialog does not return until the dialog closes. The click is therefore queued
    // first, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        opened = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("ヌボラ 印刷"));
        child<QPushButton>(*d, "cmdPrint")->click();
    });
    openPrintDialog({puzzleOf(kFrame), Opener::Hand, ""}, nullptr);
    // A failed assertion in the timer function leaves that function alone, so the test checks here
    // that it got past it.
    EXPECT_TRUE(opened);
    EXPECT_EQ(pf_.printer().documents(), 1);
}

// The pixels of a PDF page at `dpi`, as pdftoppm draws them in grey (a PGM file).
struct Raster {
    int width = 0, height = 0;
    std::string pixels;
    int at(int x, int y) const {
        // Pixels are one byte each, row after row. Where char is signed, a white 255 would read as
        // -1 without the cast.
        return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]);
    }
};

// Any failure gives an empty Raster of width 0. The caller has to check the width before
// comparing, as two failed pages would be equal.
Raster rasterise(const std::string& pdf, int dpi, const std::string& stem) {
    const std::string cmd = "pdftoppm -gray -r " + std::to_string(dpi) + " -singlefile " + pdf +
                            " " + stem + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
    std::ifstream f(stem + ".pgm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    Raster r;
    f >> magic >> r.width >> r.height >> maxval;
    // One whitespace byte ends the PGM header. It is taken singly, and the rest is read
    // unformatted, because >> would skip pixel bytes that happen to look like whitespace.
    f.get();
    r.pixels.assign(std::istreambuf_iterator<char>(f), {});
    if (magic != "P5" || r.pixels.size() != static_cast<std::size_t>(r.width) * r.height) return {};
    return r;
}

// One answer page through the dialog's PDF choice and the same page from kvorconvert: the two
// draw the same pixels, and the picture's cells and the grid's lines stand where the layout
// put them.
TEST_F(PrintDialogTest, ThePdfPageOfTheDialogAndOfKvorconvertAreTheLaidOutPage) {
    if (std::system("command -v pdftoppm >/dev/null") != 0) GTEST_SKIP() << "no pdftoppm";
    const std::string puzzleFile = dir_.file("frame.kvr");
    ASSERT_TRUE(text::saveFile(puzzleFile, files::encodeKvr(testing::puzzleOf(kFrame),
                                                            files::ClueLayout::Padded))
                    .ok);
    const std::string fromDialog = dir_.file("dialog.pdf");
    pf_.answerFileDialog(platform::FileChoice{fromDialog, 1});
    {
        PrintDialog d({puzzleOf(kFrame), Opener::Hand, "frame.pdf"}, nullptr);
        // The dialog opens in the problem form by default, while the tool below is given --answer;
        // both must draw the same form.
        child<QCheckBox>(d, "chkPrt")->setChecked(false);
        child<QPushButton>(d, "cmdPdf")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        ASSERT_EQ(pf_.fileDialogs().size(), 1u);
        EXPECT_EQ(pf_.fileDialogs()[0].initialFileName, "frame.pdf");
        EXPECT_EQ(pf_.fileDialogs()[0].kind, platform::FileDialogKind::Save);
    }
    const std::string fromTool = dir_.file("tool.pdf");
    // No display and a settings folder of its own, where nothing is stored: the defaults.
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" + dir_.file("config") + " " +
        KVORCONVERT_PATH + " --answer " + puzzleFile + " " + fromTool;
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    constexpr int kDpi = 150;  // a quarter of the printer's pixels
    const Raster a = rasterise(fromDialog, kDpi, dir_.file("a"));
    const Raster b = rasterise(fromTool, kDpi, dir_.file("b"));
    ASSERT_GT(a.width, 0);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    // Compared as a plain truth value, since EXPECT_EQ would print both pixel strings on a
    // difference.
    EXPECT_TRUE(a.pixels == b.pixels) << "the two pages differ";

    // Where the layout puts things, in the printer's pixels from the sheet's corner.
    const platform::PrinterMetrics m = platform::QtPdfPrinter::page();
    // Serves to measure text for the layout; no page is drawn on it.
    platform::QtPdfPrinter measure(dir_.file("unused.pdf"));
    print::PrintOptions o;
    o.qStyle = false;
    const print::PageLayout l = print::pageLayout(measure, puzzleOf(kFrame), o);
    const int C = l.cell;
    EXPECT_GT(C, 60);  // "８" at 8 points is some 67 of 600 dots an inch, not a screen's 11
    // The layout counts from the printable area, the raster from the sheet's corner. On a sheet
    // 4960 wide with 4760 printable the offset is 100.
    const int left = (m.pageWidth - m.printableWidth) / 2,
              top = (m.pageHeight - m.printableHeight) / 2;
    // Converts from 600 dots an inch to the raster's 150, so 400 becomes 100; fractions are cut
    // off.
    const auto px = [&](double printer) { return static_cast<int>(printer * kDpi / 600); };
    const testing::PictureClues k = testing::cluesFromPicture(kFrame);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            // The clue columns come before the grid. The frame's middle row has three clues, so
            // the centre of column 0 lies 3.5 cells from the left margin.
            const int x = px(left + C * (k.yokoSlots + c) + C / 2.0);
            const int y = px(top + C * (k.tateSlots + r) + C / 2.0);
            if (kFrame[r][c] == '#')
                EXPECT_NEAR(a.at(x, y), 48, 8) << c << "," << r;  // the default grey
            else
                EXPECT_GT(a.at(x, y), 240) << c << "," << r;
        }
    // The first and the last fifth-cell line across, in the middle of a white cell's column.
    const int midX = px(left + C * (k.yokoSlots + 1) + C / 2.0);
    for (int line : {k.tateSlots, k.tateSlots + 5})
        EXPECT_LT(a.at(midX, px(top + C * line)), 64) << line;
    // Half a cell away from them, white.
    EXPECT_GT(a.at(midX, px(top + C * (k.tateSlots + 1) + C / 2.0)), 240);
}

}  // namespace
}  // namespace kvor::printwin
