/*
 * Turns picture files and the clipboard's picture into surfaces, refusing those beyond the size
 * limits. readPicture() loads the file's bytes, has Qt decode them from memory and converts the
 * result to 32-bit RGB; the loader passes that image to surfaceOf(). The clipboard's image goes
 * straight to surfaceOf(), which is why the size is checked there as well.
 */
#include "platform/qt/qt_pictures.h"

#include <cerrno>
#include <cstdlib>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

#include "platform/text/file_io.h"

namespace kvor::platform {

bool pictureSizeAllowed(qint64 width, qint64 height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

QImage readPicture(const std::string& path, const char* format, PictureProblem* problem,
                   int* error) {
    // Either result pointer may be null; the writes then land in these locals.
    PictureProblem dummyProblem;
    int dummyError;
    PictureProblem& why = problem ? *problem : dummyProblem;
    int& errorOut = error ? *error : dummyError;
    why = PictureProblem::None;
    errorOut = 0;
    // Read here, not by Qt from the path, so that a FIFO or device is refused without
    // waiting on it.
    std::string bytes;
    if (const text::FileResult r = text::readFile(path, bytes, kMaxPictureFileBytes); !r.ok) {
        why = PictureProblem::Unreadable;
        errorOut = r.error;
        return {};
    }
    // fromRawData() copies nothing, so `bytes` must outlive and stay unchanged under the array,
    // the buffer and the reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    if (!format) reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        why = PictureProblem::NotAPicture;
        return {};
    }
    // The header's size is checked before any pixel is decoded. A top-down bitmap declares
    // its height negative.
    if (reader.supportsOption(QImageIOHandler::Size)) {
        const QSize declared = reader.size();
        // Widened before std::abs, since the smallest int has no positive counterpart in an int. A
        // declared height of -480 counts as 480.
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
    // Four bytes a pixel, then the shift turns bytes into megabytes: 16777216 pixels would give
    // 64.
    reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 >> 20));  // megabytes
    QImage image = reader.read();
    // Catches formats whose handler cannot tell the size before decoding.
    if (!image.isNull() && !pictureSizeAllowed(image.width(), image.height())) {
        why = PictureProblem::TooLarge;
        return {};
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    // A failed read stays null through the conversion, so one test covers both steps.
    if (image.isNull()) why = PictureProblem::NotAPicture;
    return image;
}

Surface surfaceOf(const QImage& source) {
    if (source.isNull() || !pictureSizeAllowed(source.width(), source.height())) return {};
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return {};
    Surface surface(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The mask drops the top byte, which Format_RGB32 holds at 0xFF: 0xFF102030 becomes
        // 0x102030.
        for (int x = 0; x < image.width(); ++x) surface.setPixel(x, y, line[x] & 0xFFFFFFu);
    }
    return surface;
}

PictureResult QtPictureLoader::load(const std::string& path) {
    PictureResult result;
    const QImage image = readPicture(path, nullptr, &result.problem, &result.error);
    if (result.problem == PictureProblem::None) result.picture = surfaceOf(image);
    // An image that gives no surface is a failure too, so that None comes with a picture.
    if (result.problem == PictureProblem::None && result.picture.isNull())
        result.problem = PictureProblem::NotAPicture;
    return result;
}

bool QtClipboard::hasPicture() {
    const QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasImage();
}

Surface QtClipboard::picture() {
    // Also establishes that the application and its clipboard exist, which the next line relies
    // on.
    if (!hasPicture()) return {};
    return surfaceOf(QGuiApplication::clipboard()->image());
}

}  // namespace kvor::platform
