// Pictures on Qt: files decoded from memory after a regular-file read, and the clipboard's
// picture, both checked against the largest picture before their pixels are taken.
#pragma once

#include <string>
#include <string_view>

#include <QImage>

#include "platform/services.h"

namespace kvor::platform {

// The picture of a file in 32-bit RGB, transparent parts on white. `format` names the one
// format tried ("bmp", which also reads the run-length encoded form), or, null, lets the
// contents tell among BMP, PNG, JPEG, GIF and WebP. The file is
// read only when it is a regular file of at most kMaxPictureFileBytes; the header's size
// is checked against kMaxPictureSide and kMaxPicturePixels before any pixel is decoded.
// A null image on failure, with the reason in `problem` (and an errno value in `error`).
QImage readPicture(const std::string& path, const char* format, PictureProblem* problem = nullptr,
                   int* error = nullptr);

// The largest file read: the largest picture at 32 bits, with headers and a palette.
inline constexpr std::size_t kMaxPictureFileBytes =
    static_cast<std::size_t>(kMaxPicturePixels) * 4 + 4096;

// True when a picture of this size may be held.
bool pictureSizeAllowed(qint64 width, qint64 height);

// The image's pixels on a new surface, transparent parts on white; a null surface for a
// null or too large image.
Surface surfaceOf(const QImage& image);

// The picture of a metafile's bytes (see drawMetafile).
PictureResult metafilePicture(std::string_view bytes);

class QtPictureLoader final : public PictureLoader {
public:
    PictureResult load(const std::string& path) override;
};

class QtClipboard final : public Clipboard {
public:
    bool hasPicture() override;
    Surface picture() override;
};

}  // namespace kvor::platform
