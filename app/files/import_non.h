// The plain-text nonogram files that today's public collections share (extension NON), read
// and written, and the way both foreign formats carry an author in the program's puzzle.
//
// Reading is defensive: a header of keyword lines ("title", "by", "catalogue", "copyright",
// "license", "width", "height", ...), keywords in any case, unknown ones and lines starting
// with "#" ignored, texts with or without double quotes; then the sections "rows" and
// "columns", one line of clues per line separated by commas (or blanks), "0" or an empty line
// for a line without clues. With the size given before a section, the section is exactly that
// many lines; without it, it runs to the next keyword, blank lines at its end left out. A file
// with a "goal" picture and no clue sections gets the picture's runs. Any line end is taken;
// the text is UTF-8 (a byte-order mark dropped), or CP932 or Latin-1 when it is not UTF-8.
//
// Refused: a side outside 1 to kMaxSide or more than kMaxSlots clues in a line (Invalid), a
// clue with a colour letter (Colour), a section that ends early, a second section of rows or
// of columns or a clue that is no number (ReadError), a size given that the clue lines
// contradict (Invalid). The text is read a line at a time and only the sections' lines are
// kept, so that a file of millions of blank or stray lines costs no more than its text.
//
// The mapping to the program's puzzle: "title" (or "catalogue" without a title) is the title
// comment, "by" is added to it as "（作：name）", and "comment", a keyword of our own that
// other readers ignore, is the completion comment. "copyright", "license" and "goal" are read
// past.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "app/files/puzzle_file.h"

namespace kvor::files {

LoadResult parseNon(std::string_view bytes);

// The puzzle as a NON file: UTF-8 with LF line ends (the form other programs read), the title
// and author split back out of the title comment, the completion comment as "comment", the
// sizes, and every line's clues in order ("0" for a line without one). Play state, hall of
// fame and empty clue slots have no place in the format and are left out.
std::string encodeNon(const Puzzle& puzzle);

// The title comment of a puzzle with a title and an author: the title, then "（作：author）"
// when there is an author.
std::string titleWithAuthor(std::string title, const std::string& author);
// The reverse: the title and the author of a title comment that ends in "（作：...）"; the
// whole comment and no author otherwise. The author's "（作：" is the first after which
// no "）" closes a bracket opened before it, so that an author holding "（作：" (or a title
// holding a whole "（作：…）") comes back as it was written.
std::pair<std::string, std::string> splitAuthor(const std::string& titleComment);

// A text as the program's comments hold it: a run of blanks, tabs and line breaks as one
// blank, other control characters left out, no blanks at either end.
std::string oneLine(std::string_view text);
// The same in place, without a copy of a text that may be large.
void makeOneLine(std::string& text);

// The bytes as UTF-8 text: valid UTF-8 as it is, without a leading byte-order mark and not
// copied; other bytes decoded as CP932 when they are that, as Latin-1 otherwise, into
// `decoded`, which the result then views.
std::string_view asUtf8(std::string_view bytes, std::string& decoded);
std::string latin1ToUtf8(std::string_view bytes);
bool validUtf8(std::string_view bytes);

}  // namespace kvor::files
