// The creation window's readers: creation files and the pictures of other programs' files.
//
// The text layouts are read field by field on the file's CP932 bytes as they are: a field
// ends at a blank, comma, double quote or line end, none of which is ever the second byte
// of a CP932 character, so each field is whole characters and is decoded on its own. That
// way an undecodable comment is an error in the comments, not a refused header.
#include <cerrno>

#include "app/files/creation_file.h"
#include "app/files/field_reader.h"
#include "app/files/file_support.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"

namespace kvor::files {

CreationGrid creationGrid(int width, int height) {
    auto up = [](int n) { return (n + 4) / 5 * 5; };
    return {up(width), up(height)};
}

CreationFileType creationFileType(const std::string& path) {
    static constexpr struct {
        const char* ext;
        CreationFileType type;
    } kTypes[] = {
        {"MOU", CreationFileType::Mou},   {"LAD", CreationFileType::Lad},
        {"LGA", CreationFileType::Lga},   {"LGC", CreationFileType::Lgc},
        {"DA2", CreationFileType::Da2},   {"MAP", CreationFileType::Map},
        {"BMP", CreationFileType::Image}, {"RLE", CreationFileType::Image},
        {"WMF", CreationFileType::Image},
    };
    const std::string ext = upperExtension(path);
    for (const auto& t : kTypes)
        if (ext == t.ext) return t.type;
    return CreationFileType::Unknown;
}

namespace {

CreationReadResult creationFailed(CreationReadError error, std::string reason) {
    CreationReadResult r;
    r.error = error;
    r.reason = std::move(reason);
    return r;
}

CreationReadResult headerFailed(std::string reason) {
    return creationFailed(CreationReadError::Invalid, std::move(reason));
}
CreationReadResult bodyFailed(std::string reason) {
    return creationFailed(CreationReadError::ReadError, std::move(reason));
}

bool sideValid(std::int64_t n) { return n >= kSmallestCreationSide && n <= kLargestCreationSide; }

std::string sidesReason(std::int64_t width, std::int64_t height) {
    const bool wide = !sideValid(width);
    return std::string(wide ? "幅 " : "高さ ") + std::to_string(wide ? width : height) +
           " が範囲外です（" + std::to_string(kSmallestCreationSide) + "〜" +
           std::to_string(kLargestCreationSide) + "）";
}

// A fresh result for a picture of `width` x `height` (checked), the canvas all white.
CreationReadResult started(int width, int height) {
    CreationReadResult r;
    r.picture.width = width;
    r.picture.height = height;
    return r;
}

// The end of the file came before the last item: the cells read so far stay, the comments
// are empty.
CreationReadResult& endedEarly(CreationReadResult& r) {
    r.endedEarly = true;
    r.picture.titleComment.clear();
    r.picture.solvedComment.clear();
    return r;
}

std::string undecodableComment(const char* which) {
    return std::string(which) + "に Shift_JIS として読めない文字があります";
}

// The width and the height as the header's two number fields.
std::optional<CreationReadResult> readSides(FieldReader& in, int& width, int& height) {
    auto w = in.number();
    auto h = w ? in.number() : std::nullopt;
    if (!h) return headerFailed(reason::field(in));
    if (!sideValid(*w) || !sideValid(*h)) return headerFailed(sidesReason(*w, *h));
    width = *w;
    height = *h;
    return std::nullopt;
}

// Row `y` of the picture from a text line, character j (whatever its width) black when it
// is "1".
void pictureRow(std::string_view line, CreationPicture& p, int y) {
    for (int x = 0; x < p.width; ++x) {
        auto c = nextCharacter(line);
        if (!c) return;
        if (*c == "1") p.at(x, y) = engine::Black;
    }
}

// Picture lines of text, one a row, until the height or the end of the file.
CreationReadResult pictureLines(FieldReader& in, CreationReadResult r) {
    for (int y = 0; y < r.picture.height; ++y) {
        auto line = in.line();
        if (!line) return endedEarly(r);
        auto utf8 = text::cp932ToUtf8(*line);
        if (!utf8) {
            return bodyFailed("絵の " + std::to_string(y + 1) +
                              " 行目に Shift_JIS として読めない文字があります");
        }
        pictureRow(*utf8, r.picture, y);
    }
    return r;
}

CreationReadResult parseMou(std::string_view bytes) {
    FieldReader in(bytes);
    int width = 0, height = 0;
    if (auto failure = readSides(in, width, height)) return *failure;
    CreationReadResult r = started(width, height);
    CreationPicture& p = r.picture;
    const int groups = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        for (int g = 0; g < groups; ++g) {
            auto v = in.number();
            if (!v) {
                if (in.failure() == FieldReader::Failure::End) return endedEarly(r);
                return bodyFailed(reason::field(in));
            }
            if (*v < 0 || *v > 255) {
                return bodyFailed("絵の値 " + std::to_string(*v) + " が範囲外です（0〜255）");
            }
            // Bit 7 - j is column 8g + j, also beyond the width: the hidden cells.
            for (int j = 0; j < 8; ++j)
                if (*v & (0x80 >> j)) p.at(8 * g + j, y) = engine::Black;
        }
    }
    // A comment that fails to read met the end of the file (an unclosed quote runs to it).
    auto title = in.text();
    auto solved = title ? in.text() : std::nullopt;
    if (!solved) return endedEarly(r);
    auto titleText = text::cp932ToUtf8(*title);
    auto solvedText = text::cp932ToUtf8(*solved);
    if (!titleText) return bodyFailed(undecodableComment("タイトルのコメント"));
    if (!solvedText) return bodyFailed(undecodableComment("正解時のコメント"));
    p.titleComment = std::move(*titleText);
    p.solvedComment = std::move(*solvedText);
    return r;
}

CreationReadResult parseLad(std::string_view bytes) {
    FieldReader in(bytes);
    auto signature = in.text();  // not checked: only the picture is taken
    auto title = signature ? in.text() : std::nullopt;
    bool ok = title && in.number() && in.number();
    auto height = ok ? in.number() : std::nullopt;
    auto width = height && in.text() ? in.number() : std::nullopt;
    if (!width || !in.text()) return headerFailed(reason::field(in));
    if (!sideValid(*width) || !sideValid(*height))
        return headerFailed(sidesReason(*width, *height));
    auto titleText = text::cp932ToUtf8(*title);
    if (!titleText) return headerFailed(undecodableComment("タイトル"));

    CreationReadResult r = started(*width, *height);
    r.picture.titleComment = std::move(*titleText);
    // The clue lines, one a row and one a column, are skipped.
    for (int i = 0; i < *height + *width; ++i)
        if (!in.line()) return endedEarly(r);
    return pictureLines(in, std::move(r));
}

CreationReadResult parseLga(std::string_view bytes) {
    FieldReader in(bytes);
    int width = 0, height = 0;
    if (auto failure = readSides(in, width, height)) return *failure;
    return pictureLines(in, started(width, height));
}

CreationReadResult parseLgc(std::string_view bytes) {
    FieldReader in(bytes);
    int width = 0, height = 0;
    if (auto failure = readSides(in, width, height)) return *failure;
    CreationReadResult r = started(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto v = in.number();
            if (!v) {
                if (in.failure() == FieldReader::Failure::End) return endedEarly(r);
                return bodyFailed(reason::field(in));
            }
            // The model has black and white only: anything but 1 is white.
            if (*v == 1) r.picture.at(x, y) = engine::Black;
        }
    }
    return r;
}

// DA2, and MAP with its solved mark after the magic and a block of unused items after the
// comments. The slot counts only size the clue data, which is skipped within the file.
CreationReadResult parseArtDeLogic(std::string_view bytes, bool map) {
    ByteReader in(bytes);
    auto magic = in.bytes(12);
    if (!magic || *magic != "ART DE LOGIC") return headerFailed(reason::header("ART DE LOGIC"));
    if (!in.bytes(map ? 2 : 1)) return headerFailed(reason::endsEarly());
    auto width = in.int16();
    auto height = width ? in.int16() : std::nullopt;
    if (!height) return headerFailed(reason::endsEarly());
    if (!sideValid(*width) || !sideValid(*height))
        return headerFailed(sidesReason(*width, *height));

    CreationReadResult r = started(*width, *height);
    auto tateSlots = in.int16();
    auto yokoSlots = tateSlots ? in.int16() : std::nullopt;
    auto title = yokoSlots && in.byte() ? in.untilZero() : std::nullopt;
    auto comment = title ? in.untilZero() : std::nullopt;
    if (!comment) return endedEarly(r);
    if (*tateSlots < 0 || *yokoSlots < 0) {
        return bodyFailed("要素数 " + std::to_string(*tateSlots < 0 ? *tateSlots : *yokoSlots) +
                          " が負です");
    }
    if (map) {
        if (!in.bytes(5 * 4)) return endedEarly(r);
        for (int i = 0; i < 5; ++i)
            if (!in.untilZero()) return endedEarly(r);
    }
    const std::size_t clueBytes =
        static_cast<std::size_t>(*tateSlots) * static_cast<std::size_t>(*width) +
        static_cast<std::size_t>(*height) * static_cast<std::size_t>(*yokoSlots);
    if (!in.bytes(clueBytes)) return endedEarly(r);

    auto titleText = text::cp932ToUtf8(*title);
    auto commentText = text::cp932ToUtf8(*comment);
    if (!titleText) return bodyFailed(undecodableComment("題名"));
    if (!commentText) return bodyFailed(undecodableComment("コメント"));
    r.picture.titleComment = std::move(*titleText);
    r.picture.solvedComment = std::move(*commentText);
    for (int y = 0; y < *height; ++y) {
        for (int x = 0; x < *width; ++x) {
            auto v = in.byte();
            if (!v) return endedEarly(r);
            if (*v == 1) r.picture.at(x, y) = engine::Black;
        }
    }
    return r;
}

}  // namespace

CreationReadResult parseCreationFile(CreationFileType type, std::string_view bytes) {
    CreationReadResult r;
    switch (type) {
        case CreationFileType::Mou:
            r = parseMou(bytes);
            break;
        case CreationFileType::Lad:
            r = parseLad(bytes);
            break;
        case CreationFileType::Lga:
            r = parseLga(bytes);
            break;
        case CreationFileType::Lgc:
            r = parseLgc(bytes);
            break;
        case CreationFileType::Da2:
            r = parseArtDeLogic(bytes, false);
            break;
        case CreationFileType::Map:
            r = parseArtDeLogic(bytes, true);
            break;
        case CreationFileType::Image:
            r.error = CreationReadError::Image;
            break;
        case CreationFileType::Unknown:
            r = creationFailed(CreationReadError::Unknown, "読める形式の拡張子ではありません");
            break;
    }
    r.type = type;
    return r;
}

CreationReadResult readCreationFile(const std::string& path) {
    const CreationFileType type = creationFileType(path);
    CreationReadResult r;
    if (type == CreationFileType::Image || type == CreationFileType::Unknown) {
        r = parseCreationFile(type, {});
    } else {
        std::string bytes;
        const text::FileResult read = text::readFile(path, bytes, kMaxFileBytes);
        r = read.ok ? parseCreationFile(type, bytes)
                    : creationFailed(CreationReadError::Unreadable,
                                     reason::fileError(path, read.error));
        r.type = type;
    }
    r.path = path;
    return r;
}

std::vector<FileMessage> CreationReadResult::messages() const {
    const FileMessage invalid{"不正なファイルです", "不正ファイル", platform::Icon::Exclamation};
    std::string details = "ファイル：" + path;
    if (!reason.empty()) details += "\n理由：" + reason;
    switch (error) {
        case CreationReadError::None:
        case CreationReadError::Image:
            return {};
        case CreationReadError::ReadError:
            return {{"エラーです。", "Error", platform::Icon::Stop, details}, invalid};
        case CreationReadError::Unknown:
        case CreationReadError::Unreadable:
        case CreationReadError::Invalid:
            break;
    }
    FileMessage m = invalid;
    m.details = details;
    return {m};
}

}  // namespace kvor::files
