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
void expectFramedTiles(const Surface& s, int pitch) {
    ASSERT_EQ(s.width(), 10 * pitch);
    ASSERT_EQ(s.height(), 10 * pitch);
    std::set<std::string> seen;
    for (int n = 0; n < 100; ++n) {
        const int ox = (n / 10) * pitch, oy = (n % 10) * pitch;
        std::string tile;
        bool framed = true;
        for (int y = 0; y < pitch; ++y) {
            for (int x = 0; x < pitch; ++x) {
                const Rgb p = s.pixel(ox + x, oy + y);
                ASSERT_TRUE(p == kBlack || p == kWhite) << "tile " << n;
                tile += p == kBlack ? '#' : '.';
                const bool edge = x == 0 || y == 0 || x == pitch - 1 || y == pitch - 1;
                if (edge && p == kBlack) framed = false;
            }
        }
        EXPECT_NE(tile.find('#'), std::string::npos) << "tile " << n << " is blank";
        EXPECT_TRUE(framed) << "tile " << n << " reaches its edge";
        EXPECT_TRUE(seen.insert(tile).second) << "tile " << n << " repeats another";
    }
}

TEST(DigitSheets, HoldOneHundredDistinctFramedTiles) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE("sheet " + std::to_string(c.id));
        ASSERT_EQ(c.side, 10 * c.pitch);
        expectFramedTiles(loadResource(c.id), c.pitch);
    }
    // The denser screens' sheets, by tile size in device pixels; no other size has one.
    for (int size : {24, 30, 32, 36, 40, 48, 60, 64, 80}) {
        SCOPED_TRACE("tiles " + std::to_string(size));
        expectFramedTiles(loadDeviceSheet(size), size - 1);
    }
    for (int size : {0, 20, 41, 96}) EXPECT_TRUE(loadDeviceSheet(size).isNull()) << size;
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
