#include "engine/resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kvor::engine {
namespace {

struct SheetCase {
    int id;
    int side;
    int pitch;
};

const SheetCase kSheets[] = {{925, 190, 19}, {926, 150, 15}, {927, 110, 11}, {101, 90, 9}};

// Every tile is pure black and white with some black, its border is white (so a digit
// never touches the next cell's, and losing the last row and column to a smaller cell
// pitch loses no stroke), and no two tiles are alike.
TEST(DigitSheets, HoldOneHundredDistinctFramedTiles) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE("sheet " + std::to_string(c.id));
        const Surface s = loadResource(c.id);
        ASSERT_EQ(s.width(), c.side);
        ASSERT_EQ(s.height(), c.side);
        std::set<std::string> seen;
        for (int n = 0; n < 100; ++n) {
            const int ox = (n / 10) * c.pitch, oy = (n % 10) * c.pitch;
            std::string tile;
            bool framed = true;
            for (int y = 0; y < c.pitch; ++y) {
                for (int x = 0; x < c.pitch; ++x) {
                    const Rgb p = s.pixel(ox + x, oy + y);
                    ASSERT_TRUE(p == kBlack || p == kWhite) << "tile " << n;
                    tile += p == kBlack ? '#' : '.';
                    const bool edge = x == 0 || y == 0 || x == c.pitch - 1 || y == c.pitch - 1;
                    if (edge && p == kBlack) framed = false;
                }
            }
            EXPECT_NE(tile.find('#'), std::string::npos) << "tile " << n << " is blank";
            EXPECT_TRUE(framed) << "tile " << n << " reaches its edge";
            EXPECT_TRUE(seen.insert(tile).second) << "tile " << n << " repeats another";
        }
    }
}

TEST(XorTile, IsNineteenSquarePureGreen) {
    const Surface s = loadResource(928);
    ASSERT_EQ(s.width(), 19);
    ASSERT_EQ(s.height(), 19);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 19; ++x) ASSERT_EQ(s.pixel(x, y), rgb(0, 255, 0)) << x << "," << y;
}

}  // namespace
}  // namespace kvor::engine
