// The standard dialogs: open and save with fixed filters and remembered names, colour with
// the custom colours, printer font with the last choice.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/kvordll.h"
#include "engine/state.h"
#include "platform/services.h"

namespace kvor::engine {

namespace {

using platform::FileDialogKind;
using platform::FileDialogRequest;
using platform::FileFilter;

// The dialog's name field: the system's longest path with its terminating zero.
constexpr std::size_t kNameFieldBytes = PATH_MAX;

// The order matters: the engine remembers the chosen filter as a number counted from 1, so 1
// stands for the first entry and 11 for all files. Inserting or moving an entry changes what a
// remembered number selects. Two entries share *.lgc, so the pattern alone does not tell which was
// picked.
const std::vector<FileFilter> kPuzzleOpenFilters = {
    {"ヌボラ (*.kvr;*.kgr;*.puz)", "*.kvr;*.kgr;*.puz"},
    {"ｱｰﾄ DE ﾛｼﾞｯｸ (*.map;*.da2)", "*.map;*.da2"},
    {"ﾛｼﾞｯｸｱｰﾄ (*.lad)", "*.lad"},
    {"ﾉﾉｸﾞﾗﾑ (*.dat)", "*.dat"},
    {"ﾛｼﾞｯｸﾏｽﾀｰ (*.lgc)", "*.lgc"},
    {"ピムロ (*.lgc)", "*.lgc"},
    {"パソ通流通(*.txt)", "*.txt"},
    {"NON 形式 (*.non)", "*.non"},
    {"XML 形式 (*.xml)", "*.xml"},
    {"壁紙 (*.bmp;*.rle)", "*.bmp;*.rle"},
    {"すべてのﾌｧｲﾙ (*.*)", "*.*"},
};

const std::vector<FileFilter> kCreationOpenFilters = {
    {"ヌボラ (*.mou)", "*.mou"},
    {"ｱｰﾄ DE ﾛｼﾞｯｸ (*.map;*.da2)", "*.map;*.da2"},
    {"ﾛｼﾞｯｸｱｰﾄ (*.lad)", "*.lad"},
    {"ﾛｼﾞｯｸﾏｽﾀｰ (*.lga)", "*.lga"},
    {"ピムロ (*.lgc)", "*.lgc"},
    {"読み込み可能絵(*.bmp;*.rle;*.wmf;*.png;*.jpg;*.jpeg;*.gif;*.webp)",
     "*.bmp;*.rle;*.wmf;*.png;*.jpg;*.jpeg;*.gif;*.webp"},
    {"すべてのﾌｧｲﾙ (*.*)", "*.*"},
};

const std::vector<FileFilter> kPuzzleSaveFilters = {
    {"ヌボラ (*.kvr)", "*.kvr"},
    {"すべてのﾌｧｲﾙ (*.*)", "*.*"},
};

const std::vector<FileFilter> kCreationSaveFilters = {
    {"ヌボラ (*.mou)", "*.mou"},
    {"すべてのﾌｧｲﾙ (*.*)", "*.*"},
};

// Just past the last dot of the file name, or the end when the name has none.
std::int32_t extensionOffset(const std::string& path) {
    // Only a dot after the last slash counts. "/a/pic.kvr" has its dot at 6 and gives 7;
    // "/a.b/pic" has its last dot in the folder name, so the result is the length, 8.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) return static_cast<std::int32_t>(path.size());
    return static_cast<std::int32_t>(dot + 1);
}

// Copies text into a caller buffer known to hold it with its zero; zeroes the rest.
void fillBuffer(char* buffer, std::size_t size, const std::string& text) {
    // The subtraction is unsigned, so text longer than the buffer would wrap round to a huge
    // count. Both callers check the length first and leave room for at least one zero.
    std::memcpy(buffer, text.data(), text.size());
    std::memset(buffer + text.size(), 0, size - text.size());
}

// Serves both open and save; a nonzero mode means puzzle files, zero creation files. Returns 0
// when nothing was chosen, leaving buffer and remembered names alone. A chosen path is never
// empty, so its extension offset is at least 1 and cannot be mistaken for that 0.
std::int32_t fileDialog(FileDialogKind kind, void* owner, char* buffer, std::int32_t bufferSize,
                        std::int32_t mode) {
    // Two bytes hold the shortest name and its zero. The test also keeps a negative size from
    // turning huge in the casts below.
    if (!buffer || bufferSize < 2) return 0;
    EngineState& s = state();
    const bool open = kind == FileDialogKind::Open;
    const bool puzzle = mode != 0;
    // A reference into the engine state, shared by open and save: a name just saved is the one the
    // next open dialog starts with.
    std::string& name = puzzle ? s.puzzleFileName : s.creationFileName;
    int& openFilter = puzzle ? s.puzzleOpenFilter : s.creationOpenFilter;

    namespace ff = platform::file_flags;
    FileDialogRequest r;
    r.kind = kind;
    r.owner = owner;
    r.initialFileName = name;
    // One byte is kept for the zero: a 260-byte buffer admits paths of up to 259 bytes.
    r.maxPathBytes = std::min(kNameFieldBytes - 1, static_cast<std::size_t>(bufferSize) - 1);
    if (open) {
        r.title = "ヌボラファイルを開く";
        r.filters = puzzle ? kPuzzleOpenFilters : kCreationOpenFilters;
        r.defaultExtension = puzzle ? "kvr;puz" : "mou";
        r.flags = ff::kFileMustExist | ff::kPathMustExist | ff::kHideReadOnly | ff::kFollowFolder;
        r.filterIndex = openFilter;
        if (puzzle && !s.puzzlePlace.empty()) r.places = {s.puzzlePlace};
    } else {
        r.title = "ヌボラファイルを保存";
        r.filters = puzzle ? kPuzzleSaveFilters : kCreationSaveFilters;
        r.defaultExtension = puzzle ? "kvr" : "mou";
        r.flags =
            ff::kPathMustExist | ff::kConfirmOverwrite | ff::kHideReadOnly | ff::kFollowFolder;
        // Saving starts from the first filter each time, and the filter picked there is not
        // remembered.
        r.filterIndex = 1;
    }

    const std::optional<platform::FileChoice> choice = platform::services().files->chooseFile(r);
    // The dialog refuses what the buffer cannot take; a platform that did not is treated
    // as cancelled rather than trusted.
    if (!choice || choice->path.empty() || choice->path.size() > r.maxPathBytes ||
        choice->path.find('\0') != std::string::npos)
        return 0;
    name = choice->path;
    // A number outside the list leaves the earlier filter in place, so a bad index is not carried
    // into the next dialog.
    if (open && choice->filterIndex >= 1 &&
        choice->filterIndex <= static_cast<int>(r.filters.size()))
        openFilter = choice->filterIndex;
    fillBuffer(buffer, static_cast<std::size_t>(bufferSize), name);
    return extensionOffset(name);
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor;
using namespace kvor::engine;

extern "C" {

std::int32_t cFOpen(void* owner, char* buffer, std::int32_t bufferSize, std::int32_t mode) {
    return fileDialog(platform::FileDialogKind::Open, owner, buffer, bufferSize, mode);
}

std::int32_t cFSave(void* owner, char* buffer, std::int32_t bufferSize, std::int32_t mode) {
    return fileDialog(platform::FileDialogKind::Save, owner, buffer, bufferSize, mode);
}

// The folder stays set until the next call and is offered only when opening puzzles, not for
// saving or for creation files.
void SetDialogPlace(const char* folder) { state().puzzlePlace = folder ? folder : ""; }

// The caller's colour is both the starting choice and the result; on cancel it keeps its value and
// 0 is returned.
std::int32_t SelectColor(void* owner, Rgb* colour) {
    if (!colour) return 0;
    const std::optional<Rgb> chosen = platform::services().colours->chooseColour(
        owner, *colour & 0xFFFFFF, state().customColours);
    if (!chosen) return 0;
    *colour = *chosen & 0xFFFFFF;
    return 1;
}

// Returns the size in tenths of a point, 120 for 12 points, or 0 when there is no usable choice.
std::int32_t cFontSelect(void* owner, void* printer, char* faceName, std::int32_t faceNameSize,
                         std::uint16_t* fontType) {
    if (!faceName || faceNameSize < 2) return 0;
    EngineState& s = state();
    platform::FontRequest r;
    r.owner = owner;
    r.printer = printer;
    r.initial = s.fontRecord;
    // Only the request's copy is marked as a printer font; the remembered record changes once a
    // choice is accepted.
    r.initial.fontType = platform::font_type::kPrinter;
    const std::optional<platform::FontChoice> choice = platform::services().fonts->chooseFont(r);
    // A 32-byte buffer takes face names of up to 31 bytes. A zero inside the name would cut it
    // short for a caller reading it as a C string.
    if (!choice || choice->faceName.empty() || choice->pointSizeTenths <= 0 ||
        choice->faceName.size() >= static_cast<std::size_t>(faceNameSize) ||
        choice->faceName.find('\0') != std::string::npos)
        return 0;
    s.fontRecord = *choice;
    fillBuffer(faceName, static_cast<std::size_t>(faceNameSize), choice->faceName);
    if (fontType) *fontType = choice->fontType;
    return choice->pointSizeTenths;
}

}  // extern "C"
