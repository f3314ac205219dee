/*
 * Loads small pictures written to a temporary directory and copies images off the system
 * clipboard, then compares sizes and pixels as 0xRRGGBB. A load gives a picture, a problem and an
 * errno value together; the refusal table checks all three, so a failed load must also leave a
 * null picture. The clipboard belongs to the whole process, so that test clears it first and last.
 */
#include "platform/qt/qt_pictures.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "tests/support/bitmap_file.h"
#include "tests/support/fifo.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

TEST(QtPictureLoader, ReadsBitmapsAndWhatQtReadsWhateverTheirNames) {
    testing::qtApp();
    testing::TempDir dir;
    testing::writeBytes(dir.file("plain.bmp"), testing::plainBitmap());
    testing::writeBytes(dir.file("RUNS.RLE"), testing::runLengthBitmap());
    // PNG data under a .bmp name: the content must decide how the file is read, not the suffix.
    QImage png(3, 1, QImage::Format_RGB32);
    png.fill(QColor(0x10, 0x20, 0x30));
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
    testing::Fifo fifo(dir.file("pipe.bmp"));
    testing::writeBytes(dir.file("text.bmp"), "not a picture");
    // Headers only, whose pixels would not fit: refused for their size, not as damaged.
    testing::writeBytes(dir.file("wide.bmp"), testing::bitmap(0x8000, 1, 24, 0, {}, {}));
    // 9000 by 9000 is 81 million pixels, though each side is shorter than the 0x8000 of wide.bmp.
    // The height is negative, as in a top-down bitmap, so the limit must be applied to its
    // magnitude.
    testing::writeBytes(dir.file("huge.bmp"), testing::bitmap(9000, -9000, 24, 0, {}, {}));
    testing::writeBytes(dir.file("empty.bmp"), testing::bitmap(0, 5, 24, 0, {}, {}));
    struct Case {
        std::string name;
        PictureProblem problem;
        int error;
    };
    // The error is an errno value for files that cannot be read and 0 once the content itself was
    // judged. The empty name stands for the directory, which must give EISDIR.
    for (const Case& c : {Case{"pipe.bmp", PictureProblem::Unreadable, EINVAL},
                          Case{"missing.bmp", PictureProblem::Unreadable, ENOENT},
                          Case{"", PictureProblem::Unreadable, EISDIR},
                          Case{"text.bmp", PictureProblem::NotAPicture, 0},
                          Case{"empty.bmp", PictureProblem::NotAPicture, 0},
                          Case{"wide.bmp", PictureProblem::TooLarge, 0},
                          Case{"huge.bmp", PictureProblem::TooLarge, 0}}) {
        SCOPED_TRACE(c.name);
        const std::string path = c.name.empty() ? dir.path() : dir.file(c.name);
        const PictureResult r = QtPictureLoader().load(path);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.picture.isNull());
    }
    // Opening a FIFO to read can block until a writer comes, so the loader has to turn it away
    // without opening it.
    EXPECT_FALSE(fifo.opened());
}

TEST(QtClipboard, GivesThePictureOnTheClipboardAndNothingWithoutOne) {
    testing::qtApp();
    QClipboard* system = QGuiApplication::clipboard();
    QtClipboard clipboard;
    system->clear();
    EXPECT_FALSE(clipboard.hasPicture());
    EXPECT_TRUE(clipboard.picture().isNull());
    // Text makes the clipboard non-empty, which must not count as a picture.
    system->setText(QStringLiteral("文字"));
    EXPECT_FALSE(clipboard.hasPicture());

    QImage image(2, 3, QImage::Format_ARGB32);
    image.fill(QColor(0xAB, 0xCD, 0xEF));
    // The odd pixel sits in the last column and row of a 2 by 3 image, so swapped axes or a lost
    // row would show.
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
