/*
 * Checks the printed text form of the clues, first a single line of slots and then the whole
 * listing of rows and columns.
 */
#include "app/print/clue_listing.h"

#include <gtest/gtest.h>

namespace kvor::print {
namespace {

TEST(ClueListing, LinesAreRightAlignedInFieldsOfThree) {
    struct Case {
        std::vector<std::int16_t> slots;
        std::string line;
    };
    const Case cases[] = {
        {{3, 1, 0}, "     3  1"}, {{12, 0, 0}, "       12"},
        {{0, 0, 0}, "        0"},                            // an empty line shows its 0
        {{5, 2, 7}, "  5  2  7"}, {{0, 4, 0}, "     0  4"},  // slot 0 always, other zeros never
        {{1, 0, 2}, "  1  2"},                               // a gap is left out, not padded
    };
    // Three slots make nine characters. In {3, 1, 0} the trailing zero becomes a blank field in
    // front, which puts five spaces before the 3.
    for (const Case& c : cases) EXPECT_EQ(clueLine(c.slots.data(), 3, 1), c.line);
}

TEST(ClueListing, RowsThenColumnsUnderTheirMarkers) {
    // The clues are stored slot by slot: {1, 3} is slot 0 of rows 0 and 1, {1, 0} is their slot 1.
    const ClueSet clues{.width = 3,
                        .height = 2,
                        .yokoSlots = 2,
                        .tateSlots = 1,
                        .yokoYouso = {1, 3, 1, 0},  // row 0: 1 1, row 1: 3
                        .tateYouso = {2, 1, 9}};
    EXPECT_EQ(clueListing(clues),
              (std::vector<std::string>{"*** 横データ ***", "  1  1", "     3", "",
                                        "*** 縦データ ***", "  2", "  1", "  9"}));
}

}  // namespace
}  // namespace kvor::print
