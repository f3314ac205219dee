/*
 * Checks how a picture gets from a file, from metafile bytes or from the clipboard onto a Surface
 * whose pixels compare as plain 0xRRGGBB values. The loader tests write their input into a
 * temporary directory, load it by path and look at the problem, the errno value where the path
 * can't be read, and a few telling pixels. Metafiles go partly through the loader and partly
 * straight to metafilePicture, which takes the bytes themselves. The clipboard test needs the Qt
 * application first, because Qt's clipboard belongs to it.
 */
#include "platform/qt/qt_pictures.h"

#include "platform/qt/metafile.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "tests/support/bitmap_file.h"
#include "tests/support/fifo.h"
#include "tests/support/gif_file.h"
#include "tests/support/metafile_file.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

TEST(QtPictureLoader, ReadsBitmapsAndWhatQtReadsWhateverTheirNames) {
    testing::qtApp();
    testing::TempDir dir;
    testing::writeBytes(dir.file("plain.bmp"), testing::plainBitmap());
    testing::writeBytes(dir.file("RUNS.RLE"), testing::runLengthBitmap());
    QImage png(3, 1, QImage::Format_RGB32);
    png.fill(QColor(0x10, 0x20, 0x30));
    // PNG data under a .bmp name: the load succeeds only if the contents, not the extension,
    // choose the decoder.
    ASSERT_TRUE(png.save(QString::fromStdString(dir.file("picture.bmp")), "PNG"));
    QtPictureLoader loader;

    const PictureResult plain = loader.load(dir.file("plain.bmp"));
    ASSERT_EQ(plain.problem, PictureProblem::None);
    EXPECT_EQ(plain.picture.width(), 2);
    EXPECT_EQ(plain.picture.pixel(0, 0), 0x0000FFu);  // the top row is stored last
    EXPECT_EQ(plain.picture.pixel(1, 1), 0x00FF00u);
    EXPECT_EQ(loader.load(dir.file("RUNS.RLE")).picture.pixel(3, 0), 0xABCDEFu);
    EXPECT_EQ(loader.load(dir.file("picture.bmp")).picture.pixel(2, 0), 0x102030u);
}

TEST(QtPictureLoader, RefusesWhatIsNoPictureOrTooLargeBeforeReadingPixels) {
    testing::qtApp();
    testing::TempDir dir;
    // Opening a pipe for reading can block until a writer appears, so the loader has to turn it
    // down without opening it; the last check of this test asks the pipe itself.
    testing::Fifo fifo(dir.file("pipe.bmp"));
    testing::writeBytes(dir.file("text.bmp"), "not a picture");
    // Headers only, whose pixels would not fit: refused for their size, not as damaged.
    testing::writeBytes(dir.file("wide.bmp"), testing::bitmap(0x8000, 1, 24, 0, {}, {}));
    // 9000 x 9000 is 81 million pixels. In a bitmap header a negative height means that the top
    // row comes first, so the size has to be judged by its magnitude: a plain "greater than" test
    // would let -9000 through.
    testing::writeBytes(dir.file("huge.bmp"), testing::bitmap(9000, -9000, 24, 0, {}, {}));
    testing::writeBytes(dir.file("empty.bmp"), testing::bitmap(0, 5, 24, 0, {}, {}));
    struct Case {
        std::string name;
        PictureProblem problem;
        int error;
    };
    for (const Case& c : {Case{"pipe.bmp", PictureProblem::Unreadable, EINVAL},
                          Case{"missing.bmp", PictureProblem::Unreadable, ENOENT},
                          Case{"", PictureProblem::Unreadable, EISDIR},
                          Case{"text.bmp", PictureProblem::NotAPicture, 0},
                          Case{"empty.bmp", PictureProblem::NotAPicture, 0},
                          Case{"wide.bmp", PictureProblem::TooLarge, 0},
                          Case{"huge.bmp", PictureProblem::TooLarge, 0}}) {
        SCOPED_TRACE(c.name);
        // The empty name stands for the temporary directory itself, which exists but can't be read
        // as a file, hence EISDIR.
        const std::string path = c.name.empty() ? dir.path() : dir.file(c.name);
        const PictureResult r = QtPictureLoader().load(path);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.error, c.error);
        // Callers get no half-filled picture beside a problem, whichever of the refusals it was.
        EXPECT_TRUE(r.picture.isNull());
    }
    EXPECT_FALSE(fifo.opened());
}

// Today's formats by their contents, whatever the name says; transparency shows white.
TEST(QtPictureLoader, ReadsPngJpegGifAndWebpByTheirContents) {
    testing::qtApp();
    testing::TempDir dir;
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 40));
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) picture.setPixel(x, y, qRgb(20, 20, 200));
    struct Case {
        const char* format;
        bool exact;  // lossless, so every pixel comes back as it was
    };
    // Qt writes no GIF: this one is made by hand.
    std::vector<int> halves;
    // One palette index a pixel, row by row: i % 16 is the column, so i = 19 is column 3 of the
    // second row and gets 1, the red. The result matches the QImage above, 0xC82828 being (200,
    // 40, 40) and 0x1414C8 being (20, 20, 200).
    for (int i = 0; i < 16 * 8; ++i) halves.push_back(i % 16 < 8 ? 1 : 2);
    testing::writeBytes(dir.file("picture-GIF.bmp"),
                        testing::gifFile(16, 8, {0, 0xC82828, 0x1414C8, 0xFFFFFF}, halves));
    for (const Case& c :
         {Case{"PNG", true}, Case{"JPEG", false}, Case{"GIF", true}, Case{"WEBP", false}}) {
        SCOPED_TRACE(c.format);
        // The GIF written above has to carry the very name built here, since the loop saves the
        // other formats but only loads that one.
        const std::string path = dir.file(std::string("picture-") + c.format + ".bmp");
        if (std::string(c.format) != "GIF") {
            ASSERT_TRUE(picture.save(QString::fromStdString(path), c.format));
        }
        const PictureResult r = QtPictureLoader().load(path);
        ASSERT_EQ(r.problem, PictureProblem::None);
        ASSERT_EQ(r.picture.width(), 16);
        ASSERT_EQ(r.picture.height(), 8);
        // Columns 3 and 12 lie well inside the two halves, away from the seam at column 8 where
        // lossy coding may mix the colours.
        for (const auto& [x, want] : {std::pair{3, qRgb(200, 40, 40)}, {12, qRgb(20, 20, 200)}}) {
            const Rgb got = r.picture.pixel(x, 4);
            if (c.exact) {
                // qRgb sets the alpha byte, giving 0xFFC82828, while a surface pixel has none: the
                // mask leaves 0xC82828.
                EXPECT_EQ(got, static_cast<Rgb>(want) & 0xFFFFFFu);
            } else {
                EXPECT_NEAR(redOf(got), qRed(want), 12);
                EXPECT_NEAR(blueOf(got), qBlue(want), 12);
            }
        }
    }
    QImage clear(2, 1, QImage::Format_ARGB32);
    // Qt's transparent colour is black with an alpha of 0, so merely dropping the alpha would show
    // black here. The opaque black pixel beside it makes sure that black itself isn't turned
    // white.
    clear.fill(Qt::transparent);
    clear.setPixel(1, 0, qRgba(0, 0, 0, 255));
    ASSERT_TRUE(clear.save(QString::fromStdString(dir.file("clear.png")), "PNG"));
    const PictureResult r = QtPictureLoader().load(dir.file("clear.png"));
    EXPECT_EQ(r.picture.pixel(0, 0), kWhite) << "a transparent pixel";
    EXPECT_EQ(r.picture.pixel(1, 0), kBlack);
}

// Formats outside the list are refused, as is a header that claims more than the limits.
TEST(QtPictureLoader, RefusesOtherFormatsAndOversizedHeadersOfTodaysFormats) {
    testing::qtApp();
    testing::TempDir dir;
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::gray);
    // Qt can read PPM by itself, so the refusal has to come from the loader's own choice of
    // formats.
    ASSERT_TRUE(small.save(QString::fromStdString(dir.file("small.ppm")), "PPM"));
    EXPECT_EQ(QtPictureLoader().load(dir.file("small.ppm")).problem, PictureProblem::NotAPicture);
    // A PNG header of 40000 x 1 pixels and nothing behind it.
    QImage wide(40000, 1, QImage::Format_Mono);
    wide.fill(0);
    ASSERT_TRUE(wide.save(QString::fromStdString(dir.file("wide.png")), "PNG"));
    // At one row this is just 40000 pixels in all: it is the length of a side that is too large,
    // not the area.
    const PictureResult r = QtPictureLoader().load(dir.file("wide.png"));
    EXPECT_EQ(r.problem, PictureProblem::TooLarge);
    EXPECT_TRUE(r.picture.isNull());
}

TEST(Metafile, ARectangleIsDrawnInThePlaceableFrameOnWhite) {
    testing::qtApp();
    testing::TempDir dir;
    // 40 x 40 units at 96 an inch: 40 x 40 pixels; the rectangle covers the middle.
    testing::writeBytes(dir.file("box.dat"), testing::rectangleMetafile(40, 40, 10, 10, 30, 30));
    const PictureResult r = QtPictureLoader().load(dir.file("box.dat"));
    ASSERT_EQ(r.problem, PictureProblem::None);
    ASSERT_EQ(r.picture.width(), 40);
    ASSERT_EQ(r.picture.height(), 40);
    // Four points near the corners and one above the rectangle, which spans 10 to 30 both ways.
    // The inner points below stay two pixels or more off its edges, so rounding at the border
    // can't upset the test.
    for (auto [x, y] : {std::pair{2, 2}, {37, 2}, {2, 37}, {37, 37}, {20, 5}})
        EXPECT_EQ(r.picture.pixel(x, y), kWhite) << x << "," << y;
    for (auto [x, y] : {std::pair{20, 20}, {12, 12}, {27, 27}})
        EXPECT_EQ(r.picture.pixel(x, y), kBlack) << x << "," << y;

    // Half as many units an inch: twice the size.
    const PictureResult twice =
        metafilePicture(testing::rectangleMetafile(40, 20, 10, 5, 30, 15, true, 48));
    // 40 units at 48 an inch are 40 / 48 inch, which at 96 pixels an inch makes 80 pixels; 20
    // units make 40.
    ASSERT_EQ(twice.problem, PictureProblem::None);
    EXPECT_EQ(twice.picture.width(), 80);
    EXPECT_EQ(twice.picture.height(), 40);
    // Without the placeable header the frame is what is drawn: all black.
    const PictureResult plain =
        metafilePicture(testing::rectangleMetafile(40, 40, 10, 10, 30, 30, false));
    ASSERT_EQ(plain.problem, PictureProblem::None);
    EXPECT_EQ(plain.picture.pixel(plain.picture.width() / 2, plain.picture.height() / 2), kBlack);
}

TEST(Metafile, AHugeFrameIsDrawnSmallerInItsShapeAndADamagedOneIsNoPicture) {
    // 30000 x 15000 inches.
    const PictureResult huge =
        metafilePicture(testing::rectangleMetafile(30000, 15000, 100, 100, 200, 200, true, 1));
    // At 96 pixels an inch the width would be 2,880,000 pixels. The longer side is brought down to
    // the limit and the other follows in proportion, keeping two to one.
    ASSERT_EQ(huge.problem, PictureProblem::None);
    EXPECT_EQ(huge.picture.width(), kMaxMetafileSide);
    EXPECT_EQ(huge.picture.height(), kMaxMetafileSide / 2);

    const std::string good = testing::rectangleMetafile(40, 40, 10, 10, 30, 30);
    std::string noFrame = testing::rectangleMetafile(0, 40, 10, 10, 30, 30);
    // With no units to an inch the frame has no size in pixels, and working one out would divide
    // by zero.
    std::string noUnits = testing::rectangleMetafile(40, 40, 10, 10, 30, 30, true, 0);
    // A header that names a largest record of 4 GB: the library would allocate it.
    std::string hugeRecord = good;
    // The placeable header takes 22 bytes, and the largest record's size stands 12 bytes into the
    // standard header after it. It is little-endian and counts 16-bit words: FF FF FF 7F is
    // 0x7FFFFFFF words, just under 4 GB.
    for (int i = 0; i < 4; ++i) hugeRecord[22 + 12 + i] = i == 3 ? '\x7F' : '\xFF';
    for (const std::string& bad :
         {good.substr(0, 30), noFrame, noUnits, hugeRecord, std::string("\1\0\t\0"),
          good.substr(0, 22) + std::string(200, '\xFF')}) {
        const PictureResult r = metafilePicture(bad);
        EXPECT_EQ(r.problem, PictureProblem::NotAPicture);
        EXPECT_TRUE(r.picture.isNull());
    }
    EXPECT_TRUE(looksLikeMetafile(good));
    // Skipping the 22 bytes leaves a bare metafile, which has to be recognised by its standard
    // header alone.
    EXPECT_TRUE(looksLikeMetafile(good.substr(22)));
    EXPECT_FALSE(looksLikeMetafile("BM"));
}

TEST(QtClipboard, GivesThePictureOnTheClipboardAndNothingWithoutOne) {
    testing::qtApp();
    QClipboard* system = QGuiApplication::clipboard();
    QtClipboard clipboard;
    // The clipboard outlives a single test, so it is emptied first, lest an earlier picture count,
    // and again at the end.
    system->clear();
    EXPECT_FALSE(clipboard.hasPicture());
    EXPECT_TRUE(clipboard.picture().isNull());
    system->setText(QStringLiteral("文字"));
    EXPECT_FALSE(clipboard.hasPicture());

    QImage image(2, 3, QImage::Format_ARGB32);
    image.fill(QColor(0xAB, 0xCD, 0xEF));
    // The last pixel of an image that isn't square: swapped axes or a wrong row stride would show
    // up here.
    image.setPixel(1, 2, qRgb(1, 2, 3));
    system->setImage(image);
    ASSERT_TRUE(clipboard.hasPicture());
    const Surface picture = clipboard.picture();
    EXPECT_EQ(picture.width(), 2);
    EXPECT_EQ(picture.height(), 3);
    EXPECT_EQ(picture.pixel(0, 0), 0xABCDEFu);
    EXPECT_EQ(picture.pixel(1, 2), 0x010203u);
    system->clear();
}

}  // namespace
}  // namespace kvor::platform
