// The program's own puzzle file (KVR), its earlier headerless form (PUZ), and the main
// window's writer.
//
// Parsing is pure: it takes the file's bytes and gives a puzzle or an error with the
// message the main window shows for it, so that a tool without a window can report the
// same text. loadPuzzleFile and saveMainWindowFile are the main window's forms, which show
// the message boxes. Every reader fills a fresh Puzzle; a caller's puzzle changes only when
// the whole file was read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/files/puzzle.h"
#include "platform/services.h"

namespace kvor::files {

// A message box's content.
struct FileMessage {
    std::string text;
    std::string title;
    platform::Icon icon = platform::Icon::None;
    friend bool operator==(const FileMessage&, const FileMessage&) = default;
};

enum class LoadError {
    None,
    NotFound,   // the file does not exist
    ReadError,  // cannot be read, does not decode, ends early, a field holds no number
    BadHeader,  // the first field is not the header
    Invalid,    // sizes or counts out of range, a negative clue, an unknown extension
};

// The main window's message for a failed load: "エラーです" in a plain box for files that
// cannot be read, "不正なファイルです" titled "不正ファイル" for files that are not puzzles.
FileMessage loadMessage(LoadError error);

struct LoadResult {
    LoadError error = LoadError::None;
    Puzzle puzzle;  // meaningful only when ok()
    bool ok() const { return error == LoadError::None; }
    FileMessage message() const { return loadMessage(error); }
};

// Largest file any reader takes in.
constexpr std::size_t kMaxFileBytes = 16u << 20;

LoadResult parseKvr(std::string_view bytes);
LoadResult parsePuz(std::string_view bytes);

// The path's last three characters in upper case (the form extensions are compared in).
std::string upperExtension(const std::string& path);

// Reads the file at `path` by its extension (KVR or PUZ in any case); other extensions are
// Invalid.
LoadResult readPuzzleFile(const std::string& path);

// The main window's load: on success `target` becomes the file's puzzle and true is
// returned; on failure the message box is shown and `target` is left untouched.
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

enum class SaveError { None, AccessDenied, DiskFull, Other };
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

// "ヌボラ [" + the title comment, or the path in lower case when it is empty, + "]".
std::string windowCaption(const std::string& titleComment, const std::string& path);

}  // namespace kvor::files
