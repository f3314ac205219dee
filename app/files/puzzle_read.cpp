#include <cerrno>
#include <limits>

#include "app/files/field_reader.h"
#include "app/files/file_support.h"
#include "app/files/group_file.h"
#include "app/files/import.h"
#include "app/files/import_non.h"
#include "app/files/import_xml.h"
#include "app/files/puzzle_file.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"

namespace kvor::files {

namespace {

const char* const kHeader = "KVOR PUZZLE HEADER";

struct Sizes {
    std::int32_t width, height, yokoSlots, tateSlots;
};

// The four sizes; the caller checks them before anything is allocated.
std::optional<Sizes> readSizes(FieldReader& in) {
    Sizes s{};
    for (std::int32_t* v : {&s.width, &s.height, &s.yokoSlots, &s.tateSlots}) {
        auto n = in.number();
        if (!n) return std::nullopt;
        *v = *n;
    }
    return s;
}

// Reads the clue tables row by row, then column by column; `marker` reads the column
// marker between them. `keep` turns a read value into the stored clue, or fails.
// The result is the failure, or none.
template <typename Marker, typename Keep>
std::optional<LoadResult> readClues(FieldReader& in, Puzzle& p, Marker marker, Keep keep) {
    auto one = [&](bool row, int index, std::int16_t& slot) -> std::optional<LoadResult> {
        auto v = in.number();
        if (!v) return fieldFailed(in);
        auto kept = keep(*v);
        if (!kept) return failed(LoadError::Invalid, reason::clueRange(row, index, *v));
        slot = *kept;
        return std::nullopt;
    };
    for (int r = 0; r < p.height; ++r)
        for (int s = 0; s < p.yokoSlots; ++s)
            if (auto e = one(true, r, p.rowClue(r, s))) return e;
    if (!marker()) return fieldFailed(in);
    for (int c = 0; c < p.width; ++c)
        for (int s = 0; s < p.tateSlots; ++s)
            if (auto e = one(false, c, p.columnClue(c, s))) return e;
    return std::nullopt;
}

// One picture row: "0" undecided, "1" black, "*" or "2" marked white, anything else (or a
// missing cell of a short row) undecided. One character is one cell, whatever its width.
void decodePictureRow(std::string_view row, Puzzle& p, int y) {
    std::size_t i = 0;
    for (int x = 0; x < p.width && i < row.size(); ++x) {
        unsigned char c = static_cast<unsigned char>(row[i]);
        std::size_t len = utf8Length(c);
        engine::BlockState cell = engine::Undecided;
        if (c == '1') cell = engine::Black;
        if (c == '*' || c == '2') cell = engine::White;
        p.handGrid[x + y * p.width] = cell;
        i += len;
    }
}

void storeMask(std::int32_t mask, int slots, std::int16_t* first, std::ptrdiff_t step) {
    for (int p = 0; p < slots; ++p) first[p * step] = (mask >> p) & 1 ? -1 : 0;
}

}  // namespace

FileMessage loadMessage(LoadError error) {
    switch (error) {
        case LoadError::None:
            return {};
        case LoadError::NotFound:
        case LoadError::ReadError:
            return {"エラーです", "", platform::Icon::None};
        case LoadError::Triangle:
            return {"三角マス使用ロジックは未サポートです。", "サポート予定なし",
                    platform::Icon::Exclamation};
        case LoadError::Colour:
            return {"カラーロジックは未サポートです。", "サポート予定なし",
                    platform::Icon::Exclamation};
        case LoadError::NoSize:
            return {"横・縦解析失敗", "", platform::Icon::None};
        case LoadError::WallpaperFailed:
            return {"壁紙変更に失敗しました。", "失敗", platform::Icon::Exclamation};
        case LoadError::BadHeader:
        case LoadError::Invalid:
            break;
    }
    return {"不正なファイルです", "不正ファイル", platform::Icon::Exclamation};
}

// The own format, read field by field in the order of its sections. The status code is
// 0 (neither flag), kStatusCompleted 5963 (completed before), kStatusHint 7148 (hint used)
// or kStatusBoth 8402 (both); any other value reads as neither. Names, comments and
// picture rows are read as whole lines, since the writers neither quote nor escape them
// and a comma in a comment must not shift the fields after it.
LoadResult parseKvr(std::string_view bytes) {
    auto text = text::cp932ToUtf8(bytes);
    if (!text) return undecodable(bytes);
    FieldReader in(*text);

    auto header = in.text();
    if (!header || *header != kHeader) return failed(LoadError::BadHeader, reason::header(kHeader));
    auto sizes = readSizes(in);
    if (!sizes || !in.text()) return fieldFailed(in);
    if (!sizesValid(sizes->width, sizes->height, sizes->yokoSlots, sizes->tateSlots)) {
        return sizesFailed(sizes->width, sizes->height, sizes->yokoSlots, sizes->tateSlots);
    }

    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(sizes->width, sizes->height, sizes->yokoSlots, sizes->tateSlots);
    auto lowByte = [](std::int32_t v) { return std::optional<std::int16_t>(v & 0xFF); };
    if (auto e = readClues(
            in, p, [&] { return in.text().has_value(); }, lowByte))
        return *e;

    if (!in.text()) return fieldFailed(in);
    auto status = in.number();
    auto elapsed = status ? in.number() : std::nullopt;
    if (!elapsed) return fieldFailed(in);
    if (*status < std::numeric_limits<std::int16_t>::min() ||
        *status > std::numeric_limits<std::int16_t>::max()) {
        return failed(LoadError::ReadError,
                      "状態の値 " + std::to_string(*status) + " が範囲外です");
    }
    p.solvedBefore = statusSolvedBefore(*status);
    p.hintUsed = statusHintUsed(*status);
    p.elapsedMs = *elapsed;

    if (!in.text()) return fieldFailed(in);
    for (int place = 0; place < 3; ++place) {
        auto name = in.line();
        auto time = name ? in.number() : std::nullopt;
        if (!time) return fieldFailed(in);
        p.fameNames[place] = *name;
        p.fameTimes[place] = *time;
    }

    if (!in.text()) return fieldFailed(in);
    auto title = in.line();
    auto solved = title ? in.line() : std::nullopt;
    if (!solved) return fieldFailed(in);
    p.titleComment = std::move(*title);
    p.solvedComment = std::move(*solved);

    if (!in.text()) return fieldFailed(in);
    p.boardLoaded = true;
    for (int y = 0; y < p.height; ++y) {
        auto row = in.line();
        if (!row) return fieldFailed(in);
        decodePictureRow(*row, p, y);
    }

    if (!in.text()) return fieldFailed(in);
    for (int r = 0; r < p.height; ++r) {
        auto mask = in.number();
        if (!mask) return fieldFailed(in);
        storeMask(*mask, p.yokoSlots, &p.yokoCheck[r * p.yokoSlots], 1);
    }
    if (!in.text()) return fieldFailed(in);
    for (int c = 0; c < p.width; ++c) {
        auto mask = in.number();
        if (!mask) return fieldFailed(in);
        storeMask(*mask, p.tateSlots, &p.tateCheck[c], p.width);
    }
    return result;
}

// The earlier form: the sizes, the clues without reduction and the two comments as plain
// fields; no header, no markers, no play state.
LoadResult parsePuz(std::string_view bytes) {
    auto text = text::cp932ToUtf8(bytes);
    if (!text) return undecodable(bytes);
    FieldReader in(*text);

    auto sizes = readSizes(in);
    if (!sizes) return fieldFailed(in);
    if (!sizesValid(sizes->width, sizes->height, sizes->yokoSlots, sizes->tateSlots)) {
        return sizesFailed(sizes->width, sizes->height, sizes->yokoSlots, sizes->tateSlots);
    }
    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(sizes->width, sizes->height, sizes->yokoSlots, sizes->tateSlots);
    // A clue is a run length: a negative one (which no writer produces) is refused before it
    // can reach the engine, as is one past the 16-bit clue cells.
    auto asIs = [](std::int32_t v) {
        return v >= 0 && v <= std::numeric_limits<std::int16_t>::max()
                   ? std::optional<std::int16_t>(static_cast<std::int16_t>(v))
                   : std::nullopt;
    };
    if (auto e = readClues(
            in, p, [] { return true; }, asIs))
        return *e;
    auto title = in.text();
    auto solved = title ? in.text() : std::nullopt;
    if (!solved) return fieldFailed(in);
    p.titleComment = std::move(*title);
    p.solvedComment = std::move(*solved);
    return result;
}

std::string upperExtension(const std::string& path) {
    std::string ext = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

LoadResult readWith(const std::string& path,
                    const std::function<LoadResult(std::string_view bytes)>& parse) {
    std::string bytes;
    auto read = text::readFile(path, bytes, kMaxFileBytes);
    LoadResult result =
        read.ok ? parse(bytes)
                : failed(read.error == ENOENT ? LoadError::NotFound : LoadError::ReadError,
                         reason::fileError(path, read.error));
    result.path = path;
    return result;
}

LoadResult readPuzzleFile(const std::string& path) {
    const std::string ext = upperExtension(path);
    if (ext == "BMP" || ext == "RLE") {
        LoadResult result;
        result.path = path;
        // The desktop reads the picture itself; what is no regular file (a FIFO would keep
        // it waiting) is refused here as any reader refuses it.
        if (text::isNonRegularFile(path)) {
            result.error = LoadError::ReadError;
            result.reason = reason::fileError(path, EINVAL);
            return result;
        }
        result.picture = true;
        return result;
    }
    if (ext == "KGR") return readGroupFile(path);
    static constexpr struct {
        const char* ext;
        LoadResult (*parse)(std::string_view bytes);
    } kFormats[] = {
        {"TXT", parseTxt}, {"MAP", parseMap}, {"DA2", parseDa2}, {"DAT", parseDat},
        {"LGC", parseLgc}, {"KVR", parseKvr}, {"PUZ", parsePuz}, {"LAD", parseLad},
        {"NON", parseNon}, {"XML", parseXml},
    };
    for (const auto& format : kFormats)
        if (ext == format.ext) return readWith(path, format.parse);
    const std::string name = path.substr(path.rfind('/') + 1);
    const auto dot = name.rfind('.');
    LoadResult result = failed(
        LoadError::Invalid, dot == std::string::npos
                                ? std::string("拡張子がありません")
                                : "読める形式の拡張子ではありません（" + name.substr(dot) + "）");
    result.path = path;
    return result;
}

void makeWallpaper(LoadResult& result) {
    if (!result.picture || result.error != LoadError::None) return;
    if (!platform::setWallpaper(result.path)) {
        result.error = LoadError::WallpaperFailed;
        result.reason = "デスクトップが壁紙として受け付けませんでした";
    }
}

platform::Answer showFileMessage(const FileMessage& m, platform::WindowHandle owner,
                                 platform::Buttons buttons) {
    platform::MessageBoxRequest box;
    box.text = m.text;
    box.title = m.title;
    box.icon = m.icon;
    box.buttons = buttons;
    box.owner = owner;
    box.details = m.details;
    return platform::messageBox(box);
}

void showFileMessages(const std::vector<FileMessage>& messages, platform::WindowHandle owner) {
    for (const FileMessage& m : messages) showFileMessage(m, owner);
}

void showLoadMessages(const LoadResult& result, platform::WindowHandle owner) {
    showFileMessages(result.notices, owner);
    if (result.error != LoadError::None) showFileMessage(result.message(), owner);
}

bool loadPuzzleFile(const std::string& path, Puzzle& target, platform::WindowHandle owner) {
    LoadResult result = readPuzzleFile(path);
    makeWallpaper(result);
    showLoadMessages(result, owner);
    if (!result.ok()) return false;
    target = std::move(result.puzzle);
    return true;
}

}  // namespace kvor::files
