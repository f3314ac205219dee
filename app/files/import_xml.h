// The XML puzzle files of today's largest public puzzle collection (extension XML): a
// <puzzle> element, alone or the first of a <puzzleset>, with <title>, <author>, the colours
// it uses (<color>) and <clues type="rows"> and <clues type="columns">, each a <line> per
// line holding one <count> per run. Only black-and-white puzzles are taken: more than two
// colours, or a count of a colour other than the puzzle's default, is Colour.
//
// The XML is read by a small parser of our own, one pass and no tree: elements at most 64
// deep, the five predefined entities and character references expanded, any other entity
// reference left as the text it is. Nothing outside the file is ever read: a DOCTYPE naming
// an external DTD is skipped unread, and one with declarations of its own (the way entities
// are declared, and XML bombs built) is refused as Invalid. The text is UTF-8 unless the
// declaration names Latin-1 or Shift_JIS; UTF-16 and other encodings are refused. A tag
// that has an attribute twice is not XML and is refused; a tag's attributes are not held but
// read from the document again when the puzzle asks for one, so that a tag of millions of
// them costs 4 bytes each.
//
// The title comment is the title, with the author added as "（作：name）" (import_non.h);
// sides of 1 to kMaxSide lines and at most kMaxSlots counts a line, checked while reading.
#pragma once

#include <string_view>

#include "app/files/puzzle_file.h"

namespace kvor::files {

LoadResult parseXml(std::string_view bytes);

}  // namespace kvor::files
