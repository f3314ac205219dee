// Text in the Windows Japanese code page (CP932), the form of every text file the program
// reads and writes, and its conversion to and from the UTF-8 used everywhere inside.
//
// The conversion is glibc's iconv under the name "CP932". A byte sequence that does not
// decode (a bad byte, or a lead byte cut off by the end of the text) is an error result,
// never a crash and never silently dropped.
//
// Lines: on reading, CR LF, a lone LF and a lone CR each end a line (files edited by hand
// on other systems come with LF alone; a line ends wherever its writer meant one). A final
// line without a line end is still a line; a line end at the very end adds no empty line.
// On writing, every line ends with CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvor::text {

// CP932 bytes to UTF-8; empty when the bytes do not decode.
std::optional<std::string> cp932ToUtf8(std::string_view cp932);

// What becomes of a character that has no CP932 form when encoding.
enum class Unmappable {
    Fail,      // the conversion fails
    Question,  // the character (or a byte that is not UTF-8) is written as "?", as the
               // desktop's own conversion does
};

// UTF-8 to CP932; with Fail, empty when the input is not valid UTF-8 or holds a character
// without a CP932 form.
std::optional<std::string> utf8ToCp932(std::string_view utf8,
                                       Unmappable unmappable = Unmappable::Fail);

// Splits text into lines by the rule above; the line ends are not part of the lines.
std::vector<std::string> splitLines(std::string_view text);
// The first line of `rest` by the same rule, which `rest` then no longer holds; empty at the
// end of the text. Reading a large text line by line this way copies nothing.
std::optional<std::string_view> nextLine(std::string_view& rest);

// Decodes CP932 bytes and splits them into UTF-8 lines; empty when the bytes do not decode.
std::optional<std::vector<std::string>> decodeLines(std::string_view cp932);
// Encodes UTF-8 lines as CP932, each followed by CR LF.
std::optional<std::string> encodeLines(const std::vector<std::string>& lines,
                                       Unmappable unmappable = Unmappable::Fail);

// The file variants. Reading fails when the file cannot be read, is larger than
// `maxBytes` or does not decode; writing replaces the file safely (file_io.h) and fails,
// leaving the old file as it was, when a line does not encode or the file cannot be written.
std::optional<std::vector<std::string>> readCp932Lines(const std::string& path,
                                                       std::size_t maxBytes = 16u << 20);
bool writeCp932Lines(const std::string& path, const std::vector<std::string>& lines,
                     Unmappable unmappable = Unmappable::Fail);

}  // namespace kvor::text
