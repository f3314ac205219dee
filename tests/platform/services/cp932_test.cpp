/*
 * Converts texts between CP932 and UTF-8, splits them into lines, and writes and reads files of
 * such lines. A conversion or read that fails gives std::nullopt, never a partial text.
 */
#include "platform/text/cp932.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace kvor::text {
namespace {

TEST(Cp932, DecodesAndEncodesTheProgramsTexts) {
    // Each pair is checked in both directions. Second bytes may look like ASCII, as 0x5B does
    // here, and the text with a NUL needs its length given or it would end after the first letter.
    struct Case {
        std::string cp932, utf8;
    } cases[] = {
        {"\x89\xA1\x83\x66\x81\x5B\x83\x5E", "横データ"},
        {"\x96\xA2\x93\x6F\x98\x5E", "未登録"},
        {"\xBA\xDD\xCB\xDF\xAD\xB0\xC0", "ｺﾝﾋﾟｭｰﾀ"},  // half-width katakana are single bytes
        {"C:\\PUZ", "C:\\PUZ"},                       // 0x5C stays a backslash
        {"\x81\x60", "～"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
        EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    }
}

TEST(Cp932, BytesThatDoNotDecodeAreAnError) {
    // 0x82 opens a two-byte character: it fails at the end of the text and before 0x20, which
    // cannot be a second byte.
    for (std::string bad : {"\x80", "ab\xA0", "\xFD", "\x82", "abc\x82", "\x82\x20"})
        EXPECT_EQ(cp932ToUtf8(bad), std::nullopt) << bad.size();
}

TEST(Cp932, EncodingFailsOnBadUtf8AndUnmappableUnlessSubstituted) {
    EXPECT_EQ(utf8ToCp932("\xE6\xA8"), std::nullopt);      // cut UTF-8
    EXPECT_EQ(utf8ToCp932("\xC0\xAF"), std::nullopt);      // overlong
    EXPECT_EQ(utf8ToCp932("\xED\xA0\x80"), std::nullopt);  // surrogate
    EXPECT_EQ(utf8ToCp932("a😀b"), std::nullopt);
    EXPECT_EQ(utf8ToCp932("a😀b😀", Unmappable::Question), "a?b?");
    // The cut character gives one '?' for each of its two bytes, and decoding picks up again at
    // the next character, which begins with the same two bytes.
    EXPECT_EQ(utf8ToCp932("\xE6\xA8横", Unmappable::Question), "??\x89\xA1");
}

TEST(Cp932, LinesEndAtCrLfLoneLfAndLoneCr) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},  // a lone CR, then CR LF
        {"a\n\r", {"a", ""}},          // LF, then a lone CR
    };
    // A line break ends a line and does not open another: "a\r\nb\r\n" has two lines, and the
    // empty text has none.
    for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.text;
}

TEST(Cp932, LineFilesAreWrittenWithCrLfAndReadBack) {
    testing::TempDir dir;
    const std::string path = dir.file("lines.txt");
    ASSERT_TRUE(writeCp932Lines(path, {"横", "", "x"}));
    EXPECT_EQ(testing::readBytes(path), "\x89\xA1\r\n\r\nx\r\n");
    EXPECT_EQ(readCp932Lines(path), (std::vector<std::string>{"横", "", "x"}));

    // A line that does not encode writes nothing and keeps the old file.
    EXPECT_FALSE(writeCp932Lines(path, {"😀"}));
    EXPECT_EQ(testing::readBytes(path), "\x89\xA1\r\n\r\nx\r\n");

    // The first line is good, but one bad byte in the second fails the whole read.
    testing::writeBytes(path, "ok\r\n\x80\r\n");
    EXPECT_EQ(readCp932Lines(path), std::nullopt);
    EXPECT_EQ(readCp932Lines(dir.file("missing.txt")), std::nullopt);
}

}  // namespace
}  // namespace kvor::text
