// Puzzle group files (KGR): seven lines in CP932 with CR LF, read by the field rules of the
// own puzzle file.
//
//     KVOR GROUP HEADER
//     [File Name]
//     BOOK                  the members' name stem, without folder
//     [Current Number]
//      7                    the member the player is on, 1-based
//     [Max Number]
//      50                   the highest member
//
// Member k of the group is the file stem + k with at least three digits + ".KVR" in the
// group file's folder (BOOK007.KVR, BOOK1000.KVR). Paths keep their case; the member is
// looked up in the folder without regard to letter case, as the files come from a system
// that ignores it.
//
// The stem is a plain name, never a path: one that holds "/" or "\" (the folder separator
// of the system the files come from, where a stem "..\OUT" would leave the folder just as
// "../OUT" does here), a control character, or is empty, "." or "..", makes the group file
// Invalid, so that no member outside the group's folder is ever opened.
#pragma once

#include <string>
#include <string_view>

#include "app/files/puzzle_file.h"

namespace kvor::files {

struct GroupFileResult {
    LoadError error = LoadError::None;
    PuzzleGroup group;   // path left empty; meaningful only when ok()
    std::string reason;  // why it failed, as LoadResult::reason
    bool ok() const { return error == LoadError::None; }
};

// The group file's stem and numbers. A header other than "KVOR GROUP HEADER" (case
// matters) is BadHeader; a missing field or a number field without a number ReadError; a
// stem that is not a plain name Invalid. The current number is not checked against the
// highest.
GroupFileResult parseGroupFile(std::string_view bytes);

// The seven lines for `group`, in CP932 with CR LF (a line break in the stem written as a
// blank, a character without a CP932 form as "?").
std::string encodeGroupFile(const PuzzleGroup& group);

// Rewrites the group file at group.path with the number reached, never destroying the
// previous file when that fails.
SaveError saveGroupFile(const PuzzleGroup& group);

// stem + the number with at least three digits + ".KVR": BOOK007.KVR, BOOK1000.KVR.
std::string memberFileName(const std::string& stem, std::int64_t number);

// The path of member `number`: the group's folder + the name of the folder's entry that
// matches memberFileName without regard to letter case (the exact name first), or the
// folder + memberFileName when none matches.
std::string memberPath(const PuzzleGroup& group, std::int64_t number);

// Opening a group file: reads it, then its current member as an own puzzle file. The
// result carries the member's puzzle, its path and the group. A group file without a
// folder in its path fails (ReadError), as does a missing or unreadable member (with the
// own format's errors).
LoadResult readGroupFile(const std::string& path);

}  // namespace kvor::files
