/*
 * Drives the picture import through its modal dialog and checks what lands in the caller's canvas.
 * A picture is handed over directly, read from a file or taken from the clipboard; it is stretched
 * to the grid, turned black or white by a threshold, previewed, and written to the canvas on OK.
 * The fixture fills the canvas with a marker value beforehand, so a test can tell written cells
 * from those left alone. An accepted or cancelled import blocks in the dialog, so the test queues
 * the user's part before calling it. Refusals are checked against message boxes announced
 * beforehand to the scripted platform.
 */
#include "app/dialogs/picture_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "platform/qt/qt_pictures.h"
#include "tests/support/framed_display.h"
#include "tests/support/gif_file.h"
#include "tests/support/metafile_file.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::dialogs {
namespace {

using Cells = std::array<engine::BlockState, kCanvasCells>;

// Serves as the marker that SetUp puts in every cell; a cell still holding it after an import was
// not written.
constexpr engine::BlockState kUntouched = 7;  // neither canvas value

// Gives each test its own scripted platform and a whole canvas, far larger than the grids
// imported, so writes outside the grid show up.
class PictureImportTest : public ::testing::Test {
protected:
    // Qt needs its application object before a widget is built, and the tests create their dialogs
    // after this has run.
    void SetUp() override {
        kvor::testing::qtApp();
        canvas_.fill(kUntouched);
    }

    // Runs `user` on the dialog once it is open and modal, as a user would act on it.
    static void whileOpen(std::function<void(PreviewDialog&)> user) {
        // The zero timer fires in the event loop that the modal dialog runs, so this has to be
        // called before the import, which does not return until the dialog closes. `user` is
        // captured by copy because the lambda runs after whileOpen has returned. If the active
        // modal widget is of another type or there is none, the cast gives null and the assertion
        // leaves the lambda without running `user`.
        QTimer::singleShot(0, [user] {
            auto* d = qobject_cast<PreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr) << "the dialog is open";
            user(*d);
        });
    }

    // Rows lie kCanvasPitch cells apart whatever the width of the imported grid, so the second row
    // of an 8-wide grid starts at index kCanvasPitch, not 8. The coordinates are not
    // range-checked.
    engine::BlockState cell(int x, int y) const { return canvas_[x + y * engine::kCanvasPitch]; }
    // The grid's top-left cells as rows of "#" (black) and "." (white); "?" for anything else.
    std::string grid(int width, int height) const {
        // Cells still holding the marker come out as "?", so a grid written too small fails the
        // comparison instead of passing for white.
        std::string rows;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                rows += cell(x, y) == engine::Black ? '#' : cell(x, y) == 0 ? '.' : '?';
            rows += '\n';
        }
        return rows;
    }
    std::size_t untouchedCells() const {
        // kCanvasCells means the import wrote nothing; after an accepted import the count must
        // have dropped by width times height.
        return static_cast<std::size_t>(std::count(canvas_.begin(), canvas_.end(), kUntouched));
    }

    kvor::testing::Scripted pf_;
    Cells canvas_{};
};

// A picture of greys, one a column: 0, 32, 64, ... 224 from the left.
Surface greySteps(int width, int height) {
    Surface s(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // For the width of 8 that the tests use, column 3 gets 3 * 256 / 8 = 96. Multiplying
            // comes before dividing, as x / width would be 0 in integers, and since x stays below
            // width the result never exceeds 255.
            const int v = x * 256 / width;
            s.setPixel(x, y, rgb(v, v, v));
        }
    return s;
}

TEST_F(PictureImportTest, TheDialogOpensOnGreyAt128WithItsControls) {
    // The edge width is set before the dialog is built, so that its boxes can be laid out with it.
    // Three pixels on either side make the 6 expected of the box sizes below.
    platform::FrameMetrics metrics;
    metrics.edgeWidth = 3;
    pf_.setMetrics(metrics);
    PreviewDialog d(nullptr, greySteps(8, 1), 8, 1);
    EXPECT_EQ(d.objectName(), QStringLiteral("Preview"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("図のインポート"));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint) << "no control box";
    // Equal minimum and maximum sizes leave the user nothing to resize.
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "a fixed border";
    auto* frame = d.findChild<QGroupBox*>(QStringLiteral("fraColor"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("色選択"));
    const char* texts[4] = {"灰色(&H)", "赤色(&R)", "緑色(&G)", "青色(&B)"};
    // The index of an option is also its channel number: 0 is grey and checked at the start, 1 to
    // 3 are red, green and blue.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.channelOption(i)->text(), QString::fromUtf8(texts[i]));
        EXPECT_EQ(d.channelOption(i)->parent(), frame);
        EXPECT_EQ(d.channelOption(i)->isChecked(), i == 0);
    }
    EXPECT_EQ(d.channel(), 0);
    EXPECT_EQ(d.slider()->minimum(), 0);
    EXPECT_EQ(d.slider()->maximum(), 255);
    EXPECT_EQ(d.slider()->pageStep(), 8);
    EXPECT_EQ(d.threshold(), 128);
    // The label puts one space before the number however many digits it has, as the texts " 0", "
    // 120" and " 255" in a later test show.
    EXPECT_EQ(d.thresholdLabel()->text(), QStringLiteral(" 128"));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblSource"))->text(), QStringLiteral("原  図"));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblResult"))->text(),
              QStringLiteral("変 更 後"));
    EXPECT_EQ(d.okButton()->text(), QStringLiteral("Ok"));
    EXPECT_EQ(d.cancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // Cancel is the default button, so Enter discards the import; OK has to be pressed
    // deliberately.
    EXPECT_TRUE(d.cancelButton()->isDefault());
    EXPECT_FALSE(d.okButton()->isDefault());

    // One inch of the screen for the source; the result box less twice the edge.
    const int inch =
        qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()) == 96 ? 96 : 120;
    // At 96 dots per inch the square is 96 pixels; at any other resolution 120 is expected, even
    // if the screen reports 144.
    EXPECT_EQ(d.sourceBox()->innerSize(), QSize(inch, inch));
    EXPECT_EQ(d.sourceBox()->size(), QSize(inch + 6, inch + 6));
    EXPECT_EQ(d.resultBox()->size().width() - d.resultBox()->innerSize().width(), 6);
    EXPECT_EQ(d.resultBox()->contentsRect().size(), d.resultBox()->innerSize());
    // A depth of zero means that each busy pointer begun while the dialog was built has ended
    // again.
    EXPECT_EQ(pf_.busyDepth(), 0);
}

// The source fills its square and the result its box, whatever their shapes; each result
// pixel is one grid cell enlarged.
TEST_F(PictureImportTest, TheBoxesShowTheSourceSqueezedAndTheResultEnlarged) {
    // At ten times as wide as high, the picture would leave bands above and below if its
    // proportions were kept. Black at the bottom left and white at the top right show that it
    // reaches the edges of the square instead.
    Surface source(300, 30, kWhite);
    source.fill(0, 0, 150, 30, kBlack);
    PreviewDialog d(nullptr, source, 2, 1);
    const Surface& squeezed = d.sourceBox()->picture();
    EXPECT_EQ(squeezed.pixel(0, squeezed.height() - 1), kBlack);
    EXPECT_EQ(squeezed.pixel(squeezed.width() - 1, 0), kWhite);
    const Surface& shown = d.resultBox()->picture();
    // The two grid cells meet in the middle of the box. The pixels on either side of that line
    // must be pure black and pure white, which a smoothing enlargement would blur into greys.
    const int half = shown.width() / 2;
    for (int y : {0, shown.height() - 1}) {
        EXPECT_EQ(shown.pixel(0, y), kBlack);
        EXPECT_EQ(shown.pixel(half - 1, y), kBlack);
        EXPECT_EQ(shown.pixel(half, y), kWhite);
        EXPECT_EQ(shown.pixel(shown.width() - 1, y), kWhite);
    }
}

TEST_F(PictureImportTest, TheResultFollowsTheSliderAndTheChannelAsTheyMove) {
    // The four pixels separate the channels: pure red and pure blue swap colours between the red
    // and blue options, while the greys 128 and 127 sit right at and just under the opening
    // threshold.
    Surface source(4, 1);
    source.setPixel(0, 0, rgb(255, 0, 0));
    source.setPixel(1, 0, rgb(0, 0, 255));
    source.setPixel(2, 0, rgb(128, 128, 128));
    source.setPixel(3, 0, rgb(127, 127, 127));
    PreviewDialog d(nullptr, source, 4, 1);
    // Reads the dialog's result afresh at each call, so the same lambda shows the state after
    // every step.
    const auto row = [&d] {
        std::string r;
        for (int x = 0; x < 4; ++x) r += d.result().pixel(x, 0) == kBlack ? '#' : '.';
        return r;
    };
    EXPECT_EQ(row(), "##.#") << "grey at 128 before anything is touched: 384 passes, 381 not";
    const int busyBefore = pf_.busyChanges();
    // One page step is 8, which takes the threshold from 128 to 120. Grey 127 now passes, with a
    // sum of 381 against 360, while pure red and pure blue still add up to 255 and stay black.
    d.slider()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(d.threshold(), 120);
    EXPECT_EQ(d.thresholdLabel()->text(), QStringLiteral(" 120"));
    EXPECT_EQ(row(), "##..");
    EXPECT_GT(pf_.busyChanges(), busyBefore) << "the busy pointer around the preview";
    EXPECT_EQ(pf_.busyDepth(), 0);
    // The threshold stays at 120 when the channel changes, and now a single component is compared:
    // red 255 passes, the 0 of the blue pixel does not, and both greys do.
    d.channelOption(1)->click();
    EXPECT_EQ(row(), ".#..") << "red: pure red white, pure blue black";
    // With the handle held down this is a drag. The row is read before the handle is released, so
    // the preview has to follow the movement and not wait for its end.
    d.slider()->setSliderDown(true);
    d.slider()->setSliderPosition(0);
    EXPECT_EQ(d.thresholdLabel()->text(), QStringLiteral(" 0"));
    // At 0 even the blue pixel, whose red is 0, turns white: a value equal to the threshold
    // passes.
    EXPECT_EQ(row(), "....");
    d.slider()->setSliderPosition(255);
    d.slider()->setSliderDown(false);
    EXPECT_EQ(d.thresholdLabel()->text(), QStringLiteral(" 255"));
    // At the other end only a full component is white, so just the pure red pixel passes; the
    // greys 128 and 127 fall short of 255.
    EXPECT_EQ(row(), ".###");
    d.channelOption(3)->click();
    EXPECT_EQ(row(), "#.##") << "blue at 255";
}

TEST_F(PictureImportTest, CancelLeavesTheCanvasAndOkWritesTheGridAtTheSlidersThreshold) {
    const Surface source = greySteps(8, 2);
    // Queued before importPicture, which blocks until the click closes the dialog.
    whileOpen([](PreviewDialog& d) { d.cancelButton()->click(); });
    EXPECT_EQ(importPicture(nullptr, source, 8, 2, canvas_), ImportOutcome::Cancelled);
    EXPECT_EQ(untouchedCells(), kCanvasCells);
    whileOpen([](PreviewDialog& d) {
        // The key goes to the dialog itself, not to a button, so it is the default button that
        // answers.
        QTest::keyClick(&d, Qt::Key_Return);  // Enter is Cancel
    });
    EXPECT_EQ(importPicture(nullptr, source, 8, 2, canvas_), ImportOutcome::Cancelled);
    EXPECT_EQ(untouchedCells(), kCanvasCells);

    whileOpen([](PreviewDialog& d) {
        d.slider()->setValue(96);  // a sum of 287 passes: grey 96 does, 64 not
        d.okButton()->click();
    });
    EXPECT_EQ(importPicture(nullptr, source, 8, 2, canvas_), ImportOutcome::Accepted);
    // The greys of the columns are 0, 32, 64, 96 and so on. The first three lie under the
    // threshold of 96 and turn black, column 3 equals it and is white, and both rows come out
    // alike.
    EXPECT_EQ(grid(8, 2), "###.....\n###.....\n");
    EXPECT_EQ(untouchedCells(), kCanvasCells - 16) << "only the grid's cells change";
    // These are the cells just right of and just below the grid. Index 8 is also where the second
    // row would start if it were written straight after the first instead of one canvas pitch on.
    EXPECT_EQ(cell(8, 0), kUntouched);
    EXPECT_EQ(cell(0, 2), kUntouched);
    EXPECT_EQ(pf_.busyDepth(), 0);
}

// The grid takes exactly width x height pixels whatever the picture's shape; a dark pixel
// survives the reduction.
TEST_F(PictureImportTest, ThePictureIsStretchedToTheGridKeepingDarkPixels) {
    // Stretched to 20 x 15, each cell stands for a block of 35 x 6 pixels. Pixel (351, 40) falls
    // in cell 351 / 35 = 10 across and 40 / 6 = 6 down.
    Surface source(700, 90, kWhite);
    source.setPixel(351, 40, rgb(30, 30, 30));  // one pixel of the block of cell (10, 6)
    whileOpen([](PreviewDialog& d) {
        // The stretched picture already has the size of the grid while the dialog is open, before
        // any OK.
        EXPECT_EQ(d.stretched().width(), 20);
        EXPECT_EQ(d.stretched().height(), 15);
        d.okButton()->click();
    });
    ASSERT_EQ(importPicture(nullptr, source, 20, 15, canvas_), ImportOutcome::Accepted);
    int black = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) black += cell(x, y) == engine::Black;
    // Exactly one black cell: the dark pixel neither spreads to its neighbours nor gets lost.
    // Averaging the 210 pixels of the block would give about 254, and the cell would turn white.
    EXPECT_EQ(black, 1);
    EXPECT_EQ(cell(10, 6), engine::Black);
    EXPECT_EQ(untouchedCells(), kCanvasCells - 20 * 15);

    // Two light greys in one cell: the darker of them decides, not the AND of their bits.
    Surface greys(2, 1);
    // 128 and 127 have no bit in common, so their AND would be 0 and the cell black. The darker
    // value, 127, is above the threshold of 100 set below, and the cell must be white.
    greys.setPixel(0, 0, rgb(128, 128, 128));
    greys.setPixel(1, 0, rgb(127, 127, 127));
    whileOpen([](PreviewDialog& d) {
        d.slider()->setValue(100);
        d.okButton()->click();
    });
    ASSERT_EQ(importPicture(nullptr, greys, 1, 1, canvas_), ImportOutcome::Accepted);
    EXPECT_EQ(cell(0, 0), 0);
}

// Files of every kind through the real loader: a picture, left half dark and right half
// light, becomes the grid of its threshold.
TEST_F(PictureImportTest, PngJpegGifAndMetafileFilesBecomeTheirGrids) {
    // The real loader reads the files here, while the scripted platform goes on supplying the
    // rest, such as the busy pointer checked at the end. The services installed before are kept so
    // that they can be put back.
    platform::QtPictureLoader loader;
    const platform::Services previous = platform::install(
        platform::combined({platform::servicesOf(loader),
                            platform::servicesOf(static_cast<platform::ScriptedPlatform&>(pf_))}));
    kvor::testing::TempDir dir;
    // At 4 x 2 cells a cell covers 10 x 10 pixels, so the edge at x = 20 lies exactly between the
    // second and third columns.
    QImage halves(40, 20, QImage::Format_RGB32);
    halves.fill(QColor(230, 230, 230));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) halves.setPixel(x, y, qRgb(20, 20, 20));
    ASSERT_TRUE(halves.save(QString::fromStdString(dir.file("halves.png")), "PNG"));
    // JPEG does not keep the greys exactly. 20 and 230 lie far enough from the threshold of 128
    // for the cells to come out as they do from the PNG.
    ASSERT_TRUE(halves.save(QString::fromStdString(dir.file("halves.jpg")), "JPEG", 95));
    std::vector<int> indices;
    // Palette entry 0 is 0x14 = 20 and entry 3 is 0xE6 = 230, the same two greys as in the other
    // files.
    for (int i = 0; i < 40 * 20; ++i) indices.push_back(i % 40 < 20 ? 0 : 3);
    kvor::testing::writeBytes(dir.file("halves.gif"),
                              kvor::testing::gifFile(40, 20, {0x141414, 0, 0, 0xE6E6E6}, indices));
    // A black rectangle over the frame's middle: the grid's four middle cells.
    kvor::testing::writeBytes(dir.file("box.wmf"),
                              kvor::testing::rectangleMetafile(60, 60, 20, 20, 40, 40));
    struct Case {
        const char* name;
        std::string grid;
    };
    for (const Case& c : {Case{"halves.png", "##..\n##..\n"}, Case{"halves.jpg", "##..\n##..\n"},
                          Case{"halves.gif", "##..\n##..\n"}}) {
        SCOPED_TRACE(c.name);
        // All three files expect the same grid, so without the refill an import that wrote nothing
        // would pass on the cells of the one before.
        canvas_.fill(kUntouched);
        // OK is pressed without touching the slider, so the opening threshold of 128 applies to
        // each file.
        whileOpen([](PreviewDialog& d) { d.okButton()->click(); });
        EXPECT_EQ(importPictureFile(nullptr, dir.file(c.name), 4, 2, canvas_),
                  ImportOutcome::Accepted);
        EXPECT_EQ(grid(4, 2), c.grid);
    }
    canvas_.fill(kUntouched);
    whileOpen([](PreviewDialog& d) { d.okButton()->click(); });
    EXPECT_EQ(importPictureFile(nullptr, dir.file("box.wmf"), 4, 4, canvas_),
              ImportOutcome::Accepted);
    // The rectangle runs from 20 to 40 in a frame of 60, and a cell is 15 wide. It covers the
    // middle cells in part only, 20 to 30 and 30 to 40, and they are black because the darkest
    // pixel decides.
    EXPECT_EQ(grid(4, 4), "....\n.##.\n.##.\n....\n");
    EXPECT_EQ(pf_.busyDepth(), 0);
    // Comes after the last import, since the ones above need the loader, which lives no longer
    // than this test.
    platform::install(previous);
}

TEST_F(PictureImportTest, WhatIsNoPictureIsRefusedWithTheBoxAndTheCanvasStays) {
    // Each refusal must be announced before the call that shows it. The text is the same whatever
    // the reason, so one lambda serves them all.
    const auto expectRefusal = [this] {
        pf_.expectBox({.text = "不正なファイルです",
                       .title = "不正ファイル",
                       .icon = platform::Icon::Exclamation,
                       .buttons = platform::Buttons::Ok});
    };
    // The double knows no picture of this name, as the loader refuses a text file.
    expectRefusal();
    EXPECT_EQ(importPictureFile(nullptr, "/tmp/notes.bmp", 20, 15, canvas_),
              ImportOutcome::Refused);
    // The loader was asked once, with the path unchanged.
    EXPECT_EQ(pf_.pictureLoads(), std::vector<std::string>{"/tmp/notes.bmp"});
    // The visible text does not name the file; the path goes in the details of the box.
    EXPECT_NE(pf_.shownBoxes().back().details.find("/tmp/notes.bmp"), std::string::npos);
    // A picture that is found but reported as too large ends in the same box as an unknown one.
    pf_.setPicture("/tmp/huge.png", {.picture = {}, .problem = platform::PictureProblem::TooLarge});
    expectRefusal();
    EXPECT_EQ(importPictureFile(nullptr, "/tmp/huge.png", 20, 15, canvas_), ImportOutcome::Refused);
    expectRefusal();  // an empty clipboard
    EXPECT_EQ(importClipboardPicture(nullptr, 20, 15, canvas_), ImportOutcome::Refused);
    expectRefusal();  // no grid
    // A width of 0 is refused even though the picture itself is good. As with the other refusals
    // no user action is queued, because no dialog opens.
    EXPECT_EQ(importPicture(nullptr, Surface(3, 3), 0, 15, canvas_), ImportOutcome::Refused);
    EXPECT_EQ(untouchedCells(), kCanvasCells);
    EXPECT_EQ(pf_.busyDepth(), 0);

    // Once the clipboard holds a picture, the same call that was refused above goes through to the
    // dialog.
    pf_.setClipboardPicture(Surface(5, 5, kBlack));
    whileOpen([](PreviewDialog& d) { d.okButton()->click(); });
    EXPECT_EQ(importClipboardPicture(nullptr, 5, 5, canvas_), ImportOutcome::Accepted);
    EXPECT_EQ(grid(5, 1), "#####\n");
}

TEST_F(PictureImportTest, ItOpensCentredOnTheScreenAndShowsTheResultWhenActivated) {
    PreviewDialog d(nullptr, greySteps(8, 1), 8, 1);
    // With its signals blocked the slider takes the value 0 but tells nobody, so the result still
    // belongs to 128. Showing the window must then bring it up to date.
    d.slider()->blockSignals(true);  // a new threshold that only an activation shows
    d.slider()->setValue(0);
    d.slider()->blockSignals(false);
    d.show();
    // Activation arrives through the event loop, so the checks wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of tolerance, as the centre of a rectangle is rounded to whole pixels.
    EXPECT_LE(std::abs(d.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(d.frameGeometry().center().y() - screen.center().y()), 1);
    // Grey 0 is black at 128 and white only at 0, so this pixel tells the old threshold from the
    // new one.
    EXPECT_EQ(d.result().pixel(0, 0), kWhite) << "t = 0 after the activation";
}

TEST_F(PictureImportTest, OnAFramedDisplayTheFrameIsCentredWithoutMinimiseOrMaximise) {
    // Without a window manager there is no frame to measure, so an ordinary run skips this test
    // and the placement test below starts it on a framed display.
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    QWidget creation;  // the window that opens it, framed already
    creation.setGeometry(300, 200, 400, 200);
    creation.show();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(creation));
    PreviewDialog d(&creation, greySteps(8, 1), 8, 1);
    d.show();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(d));
    EXPECT_TRUE(kvor::testing::frameCentredOnScreen(d));
    EXPECT_TRUE(kvor::testing::hintsWithoutMinimiseOrMaximise(d));
}

TEST(PictureImportPlacement, CentredOnAFramedDisplay) {
    // The filter picks the framed tests of the fixture by the start of their names, so a new one
    // has to begin with OnAFramedDisplay to be run. This test belongs to another suite and does
    // not match, so it cannot start itself again.
    KVOR_RUN_ON_FRAMED_DISPLAY("PictureImportTest.OnAFramedDisplay*");
}

TEST(PictureFileNames, TheImportsTypesInAnyCase) {
    // The extension counts in any mix of case, and dots in folder names are ignored: "/x.y/h.WebP"
    // is judged by WebP.
    for (const char* yes :
         {"a.bmp", "B.RLE", "c.Wmf", "d.png", "e.JPG", "f.jpeg", "g.gif", "/x.y/h.WebP"})
        EXPECT_TRUE(isPictureFileName(yes)) << yes;
    // An extension needs its dot, so "bmp" alone fails, and it has to be in the last part of the
    // path, so the folder "pic.bmp" does not help "file".
    for (const char* no : {"a.mou", "bmp", "/pic.bmp/file", "a.tiff", ""})
        EXPECT_FALSE(isPictureFileName(no)) << no;
}

}  // namespace
}  // namespace kvor::dialogs
