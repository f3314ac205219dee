// Creation files (MOU): the creation window's picture cell by cell with its two comments; the
// companion puzzle file written beside one; the pictures of other programs' puzzle files the
// creation window opens (LAD, LGA, LGC, DA2, MAP); and the main window's export of a solved
// picture. No widgets: the results carry the boxes the windows show.
//
// A creation file is CP932 text with CR LF:
//   line 1  the width in list style (" 20 "), blanks up to column 15, the height (" 15 ")
//   line 2  for each row, for each group of 8 columns from column 0 while the group starts
//           inside the width, one number 0 to 255 in list style: bit 7 - j is the cell of
//           column start + j (so a row's last group carries the hidden cells beyond the
//           width); then, on the same line, the title comment
//   line 3  the completion comment
// A comment is read as one field: leading blanks skipped, up to a comma or the line end, or
// from a double quote to the next one. So that a comment holding a comma or starting with a
// blank comes back whole, it is written between double quotes (an empty title comment too,
// which would otherwise vanish into the line end of the numbers); files written before read
// as they always did. A comment that needs the quotes and holds a double quote itself has no
// form that reads back whole: it is refused (Unquotable), as is one with a character that has
// no CP932 form (Uncodable); nothing is replaced behind the user's back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/puzzle_file.h"
#include "engine/board_types.h"

namespace kvor::files {

inline constexpr int kCanvasSide = engine::kCanvasPitch;  // 104 cells, rows that far apart
inline constexpr int kSmallestCreationSide = 5;           // a side of a creation file
inline constexpr int kLargestCreationSide = 100;

// The creation window's picture: the whole 104 x 104 canvas (column x, row y at
// x + 104 * y, engine::Black or 0 for white), of which the top-left width x height cells
// are the grid; the cells beyond it are kept hidden.
struct CreationPicture {
    int width = 0, height = 0;
    std::vector<engine::BlockState> cells =
        std::vector<engine::BlockState>(kCanvasSide * kCanvasSide, 0);
    std::string titleComment, solvedComment;

    engine::BlockState& at(int x, int y) { return cells[index(x, y)]; }
    engine::BlockState at(int x, int y) const { return cells[index(x, y)]; }
    bool black(int x, int y) const { return at(x, y) == engine::Black; }

    friend bool operator==(const CreationPicture&, const CreationPicture&) = default;

private:
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * kCanvasSide;
    }
};

// The grid the creation window shows for a picture of `width` x `height`: each side rounded
// up to a multiple of 5 (23 x 17 shows as 25 x 20). Whether it fits the screen is the
// window's check.
struct CreationGrid {
    int width = 0, height = 0;
    friend bool operator==(const CreationGrid&, const CreationGrid&) = default;
};
CreationGrid creationGrid(int width, int height);

// ---- reading ----

// What the creation window's open makes of a name, by its last three characters in upper
// case.
enum class CreationFileType { Mou, Lad, Lga, Lgc, Da2, Map, Image, Unknown };
CreationFileType creationFileType(const std::string& path);

enum class CreationReadError {
    None,
    Image,       // BMP, RLE or WMF: not read here, the window imports the image
    Unknown,     // an extension the creation window does not read
    Unreadable,  // missing, not readable, too large, not a regular file
    Invalid,     // in the header: a field missing or no number, the wrong magic, a side
                 // outside 5 to 100
    ReadError,   // in the picture or the comments: a field that is no number or out of
                 // range, a negative slot count, a comment that does not decode
};

struct CreationReadResult {
    CreationReadError error = CreationReadError::None;
    CreationFileType type = CreationFileType::Unknown;
    // Meaningful when ok(); the canvas is cleared first, so that only what the file holds is
    // black.
    CreationPicture picture;
    // The file ended before its last item: both comments are empty and the cells not read
    // are white (still ok()).
    bool endedEarly = false;
    std::string path;    // the path read, as given
    std::string reason;  // why it failed, short Japanese, for the boxes' details

    bool ok() const { return error == CreationReadError::None; }
    // The boxes of a failure, in order: "不正なファイルです" titled "不正ファイル" for an
    // unknown type, an unreadable file or a header error; "エラーです。" titled "Error"
    // (stop icon) and then "不正なファイルです" for an error in the picture or comments; none
    // for success or an image.
    std::vector<FileMessage> messages() const;
};

// Reads the file at `path` (opened as given; only its extension is compared in upper case)
// by its type. The caller's picture is never touched: the result is a fresh one.
CreationReadResult readCreationFile(const std::string& path);
// The same on the file's bytes, for a type other than Image and Unknown.
CreationReadResult parseCreationFile(CreationFileType type, std::string_view bytes);

// ---- writing ----

enum class CreationWriteError {
    None,
    Size,        // a side outside 5 to 100 (the export of a solved puzzle)
    Uncodable,   // a comment holds a character without a CP932 form
    Unquotable,  // a comment that must be quoted (it holds a comma or starts with a blank
                 // or a double quote) holds a double quote
    SaveFailed,  // the file could not be written (save); the old file is as it was
};

struct CreationWriteResult {
    CreationWriteError error = CreationWriteError::None;
    SaveError save = SaveError::None;  // for SaveFailed
    std::string path;
    std::string reason;  // which comment, which size, or why the save failed

    bool ok() const { return error == CreationWriteError::None; }
    // The box of a failure ("空き容量が不足しているか、書き込み禁止デバイスです。" titled
    // "書き込みを行いません" for a full disk or a file that may not be written); none on success.
    std::vector<FileMessage> messages() const;
};

// Whether `picture` can be written: its sides and its comments.
CreationWriteResult checkCreationPicture(const CreationPicture& picture);
// The file's bytes; `picture` must pass checkCreationPicture.
std::string encodeCreationFile(const CreationPicture& picture);
// Checks and writes `picture` to `path` through the safe save (never destroying the old
// file). No companion.
CreationWriteResult writeCreationFile(const std::string& path, const CreationPicture& picture);

// The main window's export ("mouﾌｧｲﾙの作成") of a solved grid (column x, row y at
// x + y * width, engine::Black black; at least width * height cells): its picture top-left,
// nothing beyond the width, the two comments. A solved puzzle larger than 100 or smaller
// than 5 a side is refused (Size) with its box, as the creation window could not open it.
CreationWriteResult exportCreationFile(const std::string& path,
                                       std::span<const engine::BlockState> grid, int width,
                                       int height, const std::string& titleComment,
                                       const std::string& solvedComment);

// ---- the companion puzzle file ----

// The companion's path: the creation file's path with its last three characters replaced
// by "KVR", each letter in the case of the one it replaces ("x.mou" gives "x.kvr", "X.MOU"
// "X.KVR").
std::string companionPath(const std::string& creationPath);

// The clues of the picture's grid (the runs of its top-left width x height cells, through
// puzzleFromPicture) with its comments and an empty hall of fame. Invalid when a line has
// more than 30 runs, which no puzzle may hold.
LoadResult puzzleFromCreation(const CreationPicture& picture);

// What writing a new companion over an existing file would lose, for the window to ask
// first.
struct CompanionCheck {
    bool exists = false;          // something is at the companion's path
    bool foreign = false;         // it exists but is no puzzle file the program reads
    bool hallOfFame = false;      // a place of its hall of fame is taken
    bool gameInProgress = false;  // time spent, cells marked or clues ticked, or completed
                                  // before
    bool wouldLose() const { return foreign || hallOfFame || gameInProgress; }
};
CompanionCheck checkCompanion(const std::string& companionPath);
// The question the window asks (Yes: write over it) when the check would lose something;
// our own text.
FileMessage companionQuestion(const std::string& companionPath, const CompanionCheck& check);

enum class CompanionOutcome {
    Written,
    TooManyRuns,  // a line of the picture has more than 30 runs: not written
    Uncodable,    // a comment without a CP932 form: not written
    SaveFailed,   // the save failed (save); the old file is as it was
};

struct CompanionResult {
    CompanionOutcome outcome = CompanionOutcome::Written;
    SaveError save = SaveError::None;
    std::string path;
    // The derived puzzle (clues, comments, empty play state), as written; empty unless
    // Written.
    Puzzle puzzle;
    std::string reason;

    bool ok() const { return outcome == CompanionOutcome::Written; }
    // The box of a companion not written, which says that the creation file was saved (the
    // creation window writes the companion only after it); none when written.
    std::vector<FileMessage> messages() const;
};

// Writes the companion of `picture` (its derived clues in the list layout, status 0 and
// time 0, an empty hall of fame, its comments, an all-undecided board, no ticks) to `path`
// through the safe save, over whatever is there.
CompanionResult writeCompanion(const std::string& path, const CreationPicture& picture);

// The creation window's save: the creation file at `path`, then, when that was written, its
// companion at companionPath(path).
struct CreationSaveResult {
    CreationWriteResult creation;
    std::optional<CompanionResult> companion;  // absent when the creation file was not written
    bool ok() const { return creation.ok() && companion && companion->ok(); }
    std::vector<FileMessage> messages() const;  // the creation file's, else the companion's
};
CreationSaveResult saveCreation(const std::string& path, const CreationPicture& picture);

}  // namespace kvor::files
