// The program's own puzzle file (KVR), its earlier headerless form (PUZ), the main window's
// writer, and the loading routine that reads every file the main window opens by its
// extension: these two, puzzle groups (group_file.h), the files of other programs
// (import.h) and pictures, which the main window makes the desktop wallpaper.
//
// Reading is pure: it takes the file's bytes and gives a puzzle, a picture or an error with
// the message the main window shows for it, so that a tool without a window can report the
// same text and changes nothing on the desktop. loadPuzzleFile, makeWallpaper and
// saveMainWindowFile are the main window's forms, which show the message boxes and set the
// wallpaper. Every reader fills a fresh Puzzle; a caller's puzzle changes only when
// the whole file was read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/puzzle.h"
#include "platform/services.h"

namespace kvor::files {

// A message box's content; `details` is shown on request below the text.
struct FileMessage {
    std::string text;
    std::string title;
    platform::Icon icon = platform::Icon::None;
    std::string details = {};  // (an initializer, so that boxes without details need none)
    friend bool operator==(const FileMessage&, const FileMessage&) = default;
};

enum class LoadError {
    None,
    NotFound,         // the file does not exist
    ReadError,        // cannot be read, does not decode, ends early, a field holds no number
    BadHeader,        // the first field is not the header
    Invalid,          // sizes or counts out of range, a negative clue, an unknown extension
    Triangle,         // a puzzle of triangle cells, which the program does not solve
    Colour,           // a puzzle of more colours than black and white
    NoSize,           // a text puzzle whose first line names no width and height
    WallpaperFailed,  // a picture the desktop did not take as its wallpaper (makeWallpaper)
};

// The main window's message for a failed load: "エラーです" in a plain box for files that
// cannot be read, "不正なファイルです" titled "不正ファイル" for files that are not puzzles,
// and the boxes of their own for the last three errors.
FileMessage loadMessage(LoadError error);

struct LoadResult {
    LoadError error = LoadError::None;
    Puzzle puzzle;  // meaningful only when ok()
    // The file is a picture (BMP, RLE), which holds no puzzle; the main window makes it the
    // wallpaper (makeWallpaper), after which error tells whether the desktop took it.
    bool picture = false;
    // The file the puzzle was read from: the path asked for, or a group's member.
    std::string path;
    // Set when a puzzle group was opened: the group, whose current member was read.
    std::optional<PuzzleGroup> group;
    // Boxes the reading showed without stopping, in order (before the failure's box).
    std::vector<FileMessage> notices;
    // Why the load failed, in short Japanese ("ファイルが見つかりません"); empty where the
    // box says it all.
    std::string reason;

    // A puzzle was loaded.
    bool ok() const { return error == LoadError::None && !picture; }
    // The file (for a group, the member that failed) and the reason, one a line.
    std::string details() const;
    // The failure's box, with details().
    FileMessage message() const;
};

// Largest file any reader takes in.
constexpr std::size_t kMaxFileBytes = 16u << 20;

LoadResult parseKvr(std::string_view bytes);
LoadResult parsePuz(std::string_view bytes);

// The path's last three characters in upper case (the form extensions are compared in).
std::string upperExtension(const std::string& path);

// The loading routine: reads the file at `path` by its extension, compared in upper case:
// BMP and RLE are pictures (a result with `picture` set, unread, and no puzzle); TXT, MAP,
// DA2, DAT, LGC and LAD are the files of other programs, NON and XML the files of today's
// public collections (import_non.h, import_xml.h); KGR a puzzle group, whose current
// member is read; KVR and PUZ the own formats. Other extensions are Invalid.
LoadResult readPuzzleFile(const std::string& path);

// The main window's handling of a picture result: hands the file to the desktop as its
// wallpaper (platform::setWallpaper); a refusal becomes the result's error. Any other
// result is left as it is.
void makeWallpaper(LoadResult& result);

// Shows the boxes of a load: its notices, then the failure's box when it failed (none for
// a wallpaper the desktop took).
void showLoadMessages(const LoadResult& result, platform::WindowHandle owner = nullptr);
// A file's box with `buttons`, its details shown on request; the answer.
platform::Answer showFileMessage(const FileMessage& message, platform::WindowHandle owner = nullptr,
                                 platform::Buttons buttons = platform::Buttons::Ok);
void showFileMessages(const std::vector<FileMessage>& messages,
                      platform::WindowHandle owner = nullptr);

// The main window's load: on success `target` becomes the file's puzzle and true is
// returned; otherwise (a failure, or a picture made the wallpaper) the boxes are shown and
// `target` is left untouched.
bool loadPuzzleFile(const std::string& path, Puzzle& target,
                    platform::WindowHandle owner = nullptr);

// How clue lines are written: the main window and play by hand pad each value to four
// characters ("   3  12"), the creation window writes " 3  12 "; both read alike.
enum class ClueLayout { Padded, List };

// The whole file for `puzzle` (which must be consistent()), play state included, in CP932
// with CR LF. A text item that holds a line break has it written as a blank (it would
// otherwise split the item and shift every later field); a character without a CP932 form
// is written as "?".
std::string encodeKvr(const Puzzle& puzzle, ClueLayout layout);

// The puzzle as the main window's save writes it: the clues and comments, with empty play
// sections (status 0, no time, an empty hall of fame, an all-undecided board, no ticks).
Puzzle withEmptyPlayState(const Puzzle& puzzle);

// NotRegularFile: the name is a folder, FIFO, device or socket, which a save never replaces.
enum class SaveError { None, AccessDenied, DiskFull, NotRegularFile, Other };
SaveError saveErrorFor(int errnoValue);
// The boxes shown, in order, when the main window's save fails.
std::vector<FileMessage> saveFailureMessages(SaveError error);

// The main window's save ("書き込み(&S)..." after its questions and the path check): writes
// `puzzle` with empty play sections to `path` without ever destroying the previous file.
// On success the hall of fame in memory becomes empty and both flags are cleared; on
// failure the boxes are shown, nothing in memory changes and the old file stays.
SaveError saveMainWindowFile(const std::string& path, Puzzle& puzzle,
                             platform::WindowHandle owner = nullptr);

// The save path for a name chosen in the save dialog: cut three characters after the start
// of its extension (so "A.KVRX" becomes "A.KVR"); a name without an extension stays.
std::string cutAfterExtension(const std::string& chosen);

// The caption of a puzzle typed in and not saved yet, which has neither a title nor a path.
inline constexpr char kUntitledCaption[] = "ヌボラ (無題)";

// "ヌボラ [" + the title comment, or the path in lower case when it is empty, + "]";
// kUntitledCaption when both are empty.
std::string windowCaption(const std::string& titleComment, const std::string& path);

}  // namespace kvor::files
