/*
 * Turns picture files, metafiles and the clipboard's image into opaque 32-bit pixels. A file's
 * bytes are read whole into memory; metafiles are first drawn to a PNG, and that PNG takes the
 * same decode path as an ordinary bitmap. The resulting QImage is then copied pixel by pixel onto
 * a Surface, except in readPicture, which hands out the QImage itself. Failures travel as a null
 * image or surface, with the reason in a PictureProblem set by the step that failed.
 */
#include "platform/qt/qt_pictures.h"

#include <cerrno>
#include <cstdlib>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>

#include "platform/qt/metafile.h"
#include "platform/text/file_io.h"

namespace kvor::platform {

// Both sides are bounded before they are multiplied, so the 64-bit product is formed only from
// sides already in range.
bool pictureSizeAllowed(qint64 width, qint64 height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

namespace {

// The formats a file's contents may be read as: the bitmaps (run-length encoded too) and
// the pictures of today's desktops and web pages. Qt's other readers, some of which take
// almost any bytes for a picture of theirs, are not asked.
bool readable(const QByteArray& format) {
    // The match is exact and lower case, as Qt names its formats. Contents Qt does not recognise
    // give an empty name, which matches nothing here.
    for (const char* name : {"bmp", "png", "jpeg", "gif", "webp"})
        if (format == name) return true;
    return false;
}

// Read here, not by Qt from the path, so that a FIFO or device is refused without waiting
// on it.
bool readBytes(const std::string& path, std::string& bytes, PictureProblem& why, int& error) {
    if (const text::FileResult r = text::readFile(path, bytes, kMaxPictureFileBytes); !r.ok) {
        why = PictureProblem::Unreadable;
        error = r.error;
        return false;
    }
    return true;
}

// Transparent parts are shown on white, as a page would show them.
QImage opaque(const QImage& image) {
    // A null image has no alpha channel and comes out of the conversion still null, so callers may
    // test the result alone.
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull()) return flat;
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// `why` is written only on failure, so the caller must set it to None beforehand.
QImage decode(const std::string& bytes, const char* format, PictureProblem& why) {
    // The array borrows the string's memory without a copy: `bytes` must stay alive and unchanged
    // until the reader is done.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray chosen = format ? QByteArray(format) : QImageReader::imageFormat(&buffer);
    if (!readable(chosen)) {
        why = PictureProblem::NotAPicture;
        return {};
    }
    QImageReader reader(&buffer, chosen);
    if (!reader.canRead()) {
        why = PictureProblem::NotAPicture;
        return {};
    }
    // The header's size is checked before any pixel is decoded. A top-down bitmap declares
    // its height negative.
    if (reader.supportsOption(QImageIOHandler::Size)) {
        const QSize declared = reader.size();
        // Widened before abs so that the lowest int has a positive counterpart; -480 becomes 480.
        // An unknown size, (-1, -1), gets height 1 but is still refused for its width.
        const qint64 width = declared.width(), height = std::abs(qint64{declared.height()});
        if (width < 1 || height < 1) {
            why = PictureProblem::NotAPicture;
            return {};
        }
        if (!pictureSizeAllowed(width, height)) {
            why = PictureProblem::TooLarge;
            return {};
        }
    }
    // Four bytes a pixel, then divided by 2^20: 16,777,216 pixels would give 64. Qt refuses a
    // larger allocation and read() returns a null image.
    reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 >> 20));  // megabytes
    QImage image = reader.read();
    // Checked again on the decoded image, since a format may not offer its size beforehand. A null
    // image passes on to the test below.
    if (!image.isNull() && !pictureSizeAllowed(image.width(), image.height())) {
        why = PictureProblem::TooLarge;
        return {};
    }
    image = opaque(image);
    if (image.isNull()) why = PictureProblem::NotAPicture;
    return image;
}

}  // namespace

QImage readPicture(const std::string& path, const char* format, PictureProblem* problem,
                   int* error) {
    PictureProblem dummyProblem;
    int dummyError;
    PictureProblem& why = problem ? *problem : dummyProblem;
    int& errorOut = error ? *error : dummyError;
    why = PictureProblem::None;
    errorOut = 0;
    std::string bytes;
    if (!readBytes(path, bytes, why, errorOut)) return {};
    return decode(bytes, format, why);
}

Surface surfaceOf(const QImage& source) {
    if (source.isNull() || !pictureSizeAllowed(source.width(), source.height())) return {};
    // In RGB32 each scan line is an array of QRgb, which the cast below relies on.
    const QImage image = opaque(source);
    if (image.isNull()) return {};
    Surface surface(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The mask clears the top byte, which RGB32 keeps at 0xFF: 0xFFFF8000 is stored as
        // 0xFF8000.
        for (int x = 0; x < image.width(); ++x) surface.setPixel(x, y, line[x] & 0xFFFFFFu);
    }
    return surface;
}

PictureResult metafilePicture(std::string_view bytes) {
    PictureResult result;
    MetafileRaster raster = drawMetafile(bytes);
    result.problem = raster.problem;
    if (raster.problem != PictureProblem::None) return result;
    const QImage image = decode(raster.png, "png", result.problem);
    if (result.problem == PictureProblem::None) result.picture = surfaceOf(image);
    // The surface must have exactly the size the drawing reported; otherwise it is dropped and the
    // problem becomes NotAPicture, whatever decode gave.
    if (result.picture.width() != raster.width || result.picture.height() != raster.height) {
        result.picture = {};
        result.problem = PictureProblem::NotAPicture;
    }
    return result;
}

PictureResult QtPictureLoader::load(const std::string& path) {
    PictureResult result;
    std::string bytes;
    if (!readBytes(path, bytes, result.problem, result.error)) return result;
    // Asked before decode, whose list of formats has no metafile and would refuse one.
    if (looksLikeMetafile(bytes)) return metafilePicture(bytes);
    const QImage image = decode(bytes, nullptr, result.problem);
    if (result.problem == PictureProblem::None) result.picture = surfaceOf(image);
    // surfaceOf can still return a null surface after a good decode; without this the caller would
    // see success with no picture.
    if (result.problem == PictureProblem::None && result.picture.isNull())
        result.problem = PictureProblem::NotAPicture;
    return result;
}

bool QtClipboard::hasPicture() {
    // The clipboard needs a running QGuiApplication, and its data may be null, so each step is
    // tested before the next.
    const QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasImage();
}

Surface QtClipboard::picture() {
    // Also guards the next line, which uses the clipboard pointer without a test of its own.
    if (!hasPicture()) return {};
    return surfaceOf(QGuiApplication::clipboard()->image());
}

}  // namespace kvor::platform
