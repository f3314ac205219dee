/*
 * Runs one reader through a string with a series of text, number and line reads and checks each
 * result in turn. The reader keeps its position between calls, so each expectation depends on what
 * the earlier reads consumed, and their order matters. Failure shows as std::nullopt, both past
 * the end and for a field that does not parse.
 */
#include "app/files/field_reader.h"

#include <gtest/gtest.h>

namespace kvor::files {
namespace {

TEST(FieldReader, TextFieldsRunToCommaOrLineEndAndQuotesToTheClosingQuote) {
    FieldReader in("  abc ,def\r\n\"a,b\r\nc\" dropped,x\nlast");
    EXPECT_EQ(in.text(), "abc ");  // leading blanks only are skipped
    EXPECT_EQ(in.text(), "def");
    EXPECT_EQ(in.text(), "a,b\r\nc");
    EXPECT_EQ(in.text(), "x");
    EXPECT_EQ(in.text(), "last");
    EXPECT_EQ(in.text(), std::nullopt);  // past the end

    EXPECT_EQ(FieldReader("\"never closed").text(), std::nullopt);
    FieldReader empty("\r\n,");
    // The line end closes one empty field and the comma a second.
    EXPECT_EQ(empty.text(), "");
    EXPECT_EQ(empty.text(), "");
}

TEST(FieldReader, NumberFieldsSkipLineEndsAndTakeOneDelimiterAfter) {
    FieldReader in(" 12 \r\n\r\n-3,+4\n   5   1\r 7 \r\nmarker, x\r\n 8 \r\n line, kept \r\n");
    EXPECT_EQ(in.number(), 12);
    EXPECT_EQ(in.number(), -3);
    EXPECT_EQ(in.number(), 4);
    EXPECT_EQ(in.number(), 5);
    EXPECT_EQ(in.number(), 1);
    EXPECT_EQ(in.number(), 7);
    EXPECT_EQ(in.text(), "marker");  // the number's line end was consumed
    EXPECT_EQ(in.text(), "x");
    EXPECT_EQ(in.number(), 8);
    EXPECT_EQ(in.line(), " line, kept ");
    EXPECT_EQ(in.number(), std::nullopt);
}

TEST(FieldReader, AFieldThatIsNoNumberFails) {
    for (const char* bad :
         {"abc", "12abc", ",5", "-", "\"5\"", "2147483648", "-2147483649", "", " \r\n "}) {
        EXPECT_EQ(FieldReader(bad).number(), std::nullopt) << bad;
    }
    // The range is that of a signed 32-bit integer, and leading zeros do not use it up.
    EXPECT_EQ(FieldReader("-2147483648").number(), -2147483648LL);
    EXPECT_EQ(FieldReader("000000000000042").number(), 42);
}

}  // namespace
}  // namespace kvor::files
