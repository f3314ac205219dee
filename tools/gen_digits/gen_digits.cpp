// Writes the engine's digit tile sheets and its highlight tile:
//
//   gen_digits <outdir> [--preview <dir>]
//
// The digits are our own pixel fonts, drawn below at the size each sheet needs, so that
// every tile is crisp at its cell size. A sheet is a 10 x 10 grid of tiles; tile n sits in
// column n / 10, row n % 10. Column 0 holds one large digit, the others two condensed ones.
// The engine copies a tile's top-left (pitch - 1) square or less into a cell, so glyphs
// are centred with a bias to the top left and the last pixel row and column stay white.
//
// Screens with 2, 3 or 4 device pixels to a window pixel get sheets of their own
// ("tilesNN.pbm", NN the tile size in device pixels): the glyphs of the largest font whose
// tile size times the ratio is NN, enlarged by an edge-smoothing pixel rule (each pixel
// becomes k x k, its corners taking a neighbour's colour where two neighbours agree), so
// that diagonals and curves stay smooth instead of turning into steps; then laid out by the
// same rules.
//
// --preview writes each sheet enlarged and a strip of clue cells at every cell pitch, as
// the board shows them (plain, ticked, tinted), to look at while changing a glyph.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/qt/qt_platform.h"
#include "platform/raster/surface.h"

namespace {

using kvor::kBlack;
using kvor::Rop;
using kvor::Surface;

// A digit font: h rows showing the digits 0..4 side by side, then h rows for 5..9; each
// glyph is w characters ('#' black, '.' white), one blank between glyphs.
struct Font {
    const char* name;
    int w;
    int h;
    std::vector<std::string_view> rows;

    bool black(int digit, int x, int y) const {
        return rows[(digit / 5) * h + y][(digit % 5) * (w + 1) + x] == '#';
    }
};

// clang-format off
const Font kSingle19{"single19", 11, 15, {
    "..#######.. ....###.... ..#######.. ..#######.. ......####.",
    ".#########. ..#####.... .#########. .#########. .....#####.",
    "####...#### .######.... ####...#### ####...#### ....######.",
    "###.....### .##.###.... ###.....### ###.....### ...###.###.",
    "###.....### ....###.... ........### ........### ..###..###.",
    "###.....### ....###.... .......#### .......#### .###...###.",
    "###.....### ....###.... ......####. ....######. ###....###.",
    "###.....### ....###.... .....####.. ....######. ###....###.",
    "###.....### ....###.... ....####... .......#### ###########",
    "###.....### ....###.... ...####.... ........### ###########",
    "###.....### ....###.... ..####..... ........### .......###.",
    "###.....### ....###.... .####...... ###.....### .......###.",
    "####...#### ....###.... ###........ ####...#### .......###.",
    ".#########. .#########. ########### .#########. .......###.",
    "..#######.. .#########. ########### ..#######.. .......###.",

    "##########. ..#######.. ########### ..#######.. ..#######..",
    "##########. .#########. ########### .#########. .#########.",
    "###........ ####...#### ........### ####...#### ####...####",
    "###........ ###........ .......#### ###.....### ###.....###",
    "###........ ###........ .......###. ###.....### ###.....###",
    "###........ ###........ ......####. ####...#### ###.....###",
    "#########.. #########.. ......###.. .#########. ####...####",
    "##########. ##########. .....####.. .#########. .##########",
    ".......#### ####...#### .....###... ####...#### ..#########",
    "........### ###.....### ....####... ###.....### ........###",
    "........### ###.....### ....###.... ###.....### ........###",
    "###.....### ###.....### ....###.... ###.....### ........###",
    "####...#### ####...#### ....###.... ####...#### ####...####",
    ".#########. .#########. ....###.... .#########. .#########.",
    "..#######.. ..#######.. ....###.... ..#######.. ..#######..",
}};

const Font kPair19{"pair19", 7, 13, {
    ".#####. ...##.. .#####. .#####. ....##.",
    "####### ..###.. ####### ####### ...###.",
    "##...## .####.. ##...## ##...## ..####.",
    "##...## ...##.. .....## .....## .##.##.",
    "##...## ...##.. .....## .....## ##..##.",
    "##...## ...##.. ....### ..####. ##..##.",
    "##...## ...##.. ...###. ..####. ##..##.",
    "##...## ...##.. ..###.. .....## #######",
    "##...## ...##.. .###... .....## #######",
    "##...## ...##.. ###.... .....## ....##.",
    "##...## ...##.. ##..... ##...## ....##.",
    "####### .###### ####### ####### ....##.",
    ".#####. .###### ####### .#####. ....##.",

    "####### .#####. ####### .#####. .#####.",
    "####### ####### ####### ####### #######",
    "##..... ##...## .....## ##...## ##...##",
    "##..... ##..... .....## ##...## ##...##",
    "##..... ##..... ....##. ##...## ##...##",
    "######. ######. ....##. .#####. ##...##",
    "####### ####### ...##.. .#####. #######",
    ".....## ##...## ...##.. ##...## .######",
    ".....## ##...## ..##... ##...## .....##",
    ".....## ##...## ..##... ##...## .....##",
    "##...## ##...## ..##... ##...## ##...##",
    "####### ####### ..##... ####### #######",
    ".#####. .#####. ..##... .#####. .#####.",
}};

const Font kSingle15{"single15", 9, 12, {
    "..#####.. ....##... ..#####.. ..#####.. .....###.",
    ".#######. ...###... .#######. .#######. ....####.",
    "###...### ..####... ###...### ###...### ...##.##.",
    "##.....## .##.##... .......## .......## ..##..##.",
    "##.....## ....##... .......## .......## .##...##.",
    "##.....## ....##... ......### ...#####. ##....##.",
    "##.....## ....##... ....####. ...#####. ##....##.",
    "##.....## ....##... ..####... .......## #########",
    "##.....## ....##... .###..... .......## #########",
    "###...### ....##... ###...... ###...### ......##.",
    ".#######. .######## ######### .#######. ......##.",
    "..#####.. .######## ######### ..#####.. ......##.",

    "########. ..#####.. ######### ..#####.. ..#####..",
    "########. .#######. ######### .#######. .#######.",
    "##....... ###...### .......## ###...### ###...###",
    "##....... ##....... ......### ##.....## ##.....##",
    "##....... ##....... ......##. ###...### ###...###",
    "#######.. #######.. .....###. .#######. .########",
    "########. ########. .....##.. .#######. ..#######",
    "......### ###...### ....###.. ###...### .......##",
    ".......## ##.....## ....##... ##.....## .......##",
    "###...### ###...### ....##... ###...### ###...###",
    ".#######. .#######. ....##... .#######. .#######.",
    "..#####.. ..#####.. ....##... ..#####.. ..#####..",
}};

const Font kPair15{"pair15", 5, 9, {
    ".###. ..##. .###. .###. ...##",
    "##.## .###. ##.## ##.## ..###",
    "##.## ####. ...## ...## .####",
    "##.## ..##. ...## ...## ##.##",
    "##.## ..##. ..##. .###. ##.##",
    "##.## ..##. .##.. ...## #####",
    "##.## ..##. ##... ...## ...##",
    "##.## ..##. ##... ##.## ...##",
    ".###. .#### ##### .###. ...##",

    "##### .###. ##### .###. .###.",
    "##... ##.## ...## ##.## ##.##",
    "##... ##... ...## ##.## ##.##",
    "####. ##... ..##. ##.## ##.##",
    "...## ####. ..##. .###. .####",
    "...## ##.## .##.. ##.## ...##",
    "...## ##.## .##.. ##.## ...##",
    "##.## ##.## .##.. ##.## ##.##",
    ".###. .###. .##.. .###. .###.",
}};

const Font kSingle11{"single11", 7, 9, {
    ".#####. ...##.. .#####. .#####. ....##.",
    "##...## ..###.. ##...## ##...## ...###.",
    "##...## .####.. .....## .....## ..####.",
    "##...## ...##.. .....## .....## .##.##.",
    "##...## ...##.. ....##. ..####. ##..##.",
    "##...## ...##.. ...##.. .....## #######",
    "##...## ...##.. ..##... .....## ....##.",
    "##...## ...##.. .##.... ##...## ....##.",
    ".#####. .###### ####### .#####. ....##.",

    "####### .#####. ####### .#####. .#####.",
    "##..... ##...## .....## ##...## ##...##",
    "##..... ##..... .....## ##...## ##...##",
    "######. ##..... ....##. ##...## ##...##",
    ".....## ######. ....##. .#####. .######",
    ".....## ##...## ...##.. ##...## .....##",
    ".....## ##...## ...##.. ##...## .....##",
    "##...## ##...## ...##.. ##...## ##...##",
    ".#####. .#####. ...##.. .#####. .#####.",
}};

const Font kPair11{"pair11", 4, 7, {
    ".##. ..#. .##. .##. ...#",
    "#..# .##. #..# #..# ..##",
    "#..# ..#. ...# ...# .#.#",
    "#..# ..#. ..#. .##. #..#",
    "#..# ..#. .#.. ...# ####",
    "#..# ..#. #... #..# ...#",
    ".##. .### #### .##. ...#",

    "#### .##. #### .##. .##.",
    "#... #... ...# #..# #..#",
    "###. #... ...# #..# #..#",
    "...# ###. ..#. .##. .###",
    "...# #..# ..#. #..# ...#",
    "#..# #..# .#.. #..# ...#",
    ".##. .##. .#.. .##. .##.",
}};

const Font kSingle9{"single9", 6, 7, {
    ".####. ..##.. .####. .####. ...##.",
    "##..## .###.. ##..## ##..## ..###.",
    "##..## ..##.. ....## ....## .####.",
    "##..## ..##.. ..###. ..###. ##.##.",
    "##..## ..##.. .##... ....## ######",
    "##..## ..##.. ##.... ##..## ...##.",
    ".####. .####. ###### .####. ...##.",

    "###### .####. ###### .####. .####.",
    "##.... ##.... ....## ##..## ##..##",
    "#####. ##.... ...##. ##..## ##..##",
    "....## #####. ..##.. .####. .#####",
    "....## ##..## ..##.. ##..## ....##",
    "##..## ##..## ..##.. ##..## ....##",
    ".####. .####. ..##.. .####. .####.",
}};

const Font kPair9{"pair9", 3, 5, {
    "### .#. ### ### #.#",
    "#.# ##. ..# ..# #.#",
    "#.# .#. ### .## ###",
    "#.# .#. #.. ..# ..#",
    "### ### ### ### ..#",

    "### ### ### ### ###",
    "#.. #.. ..# #.# #.#",
    "### ### ..# ### ###",
    "..# #.# .#. #.# ..#",
    "### ### .#. ### ###",
}};
// clang-format on

struct Sheet {
    int id;
    std::string file;
    int tileSize;  // the cell pitch the sheet is drawn for
    const Font& single;
    const Font& pair;
    int scale = 1;  // device pixels to a font pixel
    int pitch() const { return tileSize * scale - 1; }
};

const Sheet kSheets[] = {
    {925, "sheet925.pbm", 20, kSingle19, kPair19},
    {926, "sheet926.pbm", 16, kSingle15, kPair15},
    {927, "sheet927.pbm", 12, kSingle11, kPair11},
    {101, "sheet101.pbm", 10, kSingle9, kPair9},
};

constexpr int kPairGap = 1;  // white columns between the two digits of a number
constexpr int kXorSide = 19;
constexpr int kRatios[] = {2, 3, 4};

// The sheets in device pixels for the larger ratios: one per tile size that no sheet above
// has, from the largest font that reaches it.
std::vector<Sheet> scaledSheets() {
    std::vector<Sheet> out;
    auto have = [&out](int size) {
        for (const Sheet& s : kSheets)
            if (s.tileSize == size) return true;
        for (const Sheet& s : out)
            if (s.tileSize * s.scale == size) return true;
        return false;
    };
    std::vector<int> sizes;
    for (int k : kRatios)
        for (const Sheet& s : kSheets) sizes.push_back(s.tileSize * k);
    std::sort(sizes.begin(), sizes.end());
    for (int size : sizes) {
        if (have(size)) continue;
        for (const Sheet& s : kSheets)  // largest tile first
            if (size % s.tileSize == 0 && size / s.tileSize > 1) {
                out.push_back({0, "tiles" + std::to_string(size) + ".pbm", s.tileSize, s.single,
                               s.pair, size / s.tileSize});
                break;
            }
    }
    return out;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "gen_digits: %s\n", what.c_str());
    std::exit(1);
}

void checkFont(const Font& f) {
    if (f.rows.size() != static_cast<std::size_t>(2 * f.h))
        fail(std::string(f.name) + ": wrong number of rows");
    for (std::string_view row : f.rows) {
        if (row.size() != static_cast<std::size_t>(5 * f.w + 4))
            fail(std::string(f.name) + ": wrong row length: " + std::string(row));
        for (std::size_t i = 0; i < row.size(); ++i) {
            const bool gap = (i + 1) % (f.w + 1) == 0;
            if (gap ? row[i] != ' ' : (row[i] != '#' && row[i] != '.'))
                fail(std::string(f.name) + ": bad character in row: " + std::string(row));
        }
    }
}

void drawGlyph(Surface& s, const Font& f, int digit, int x, int y) {
    for (int gy = 0; gy < f.h; ++gy)
        for (int gx = 0; gx < f.w; ++gx)
            if (f.black(digit, gx, gy)) s.setPixel(x + gx, y + gy, kBlack);
}

// The glyphs of n in font pixels: one large digit, or two condensed ones side by side.
Surface glyphsOf(const Sheet& sheet, int n) {
    if (n < 10) {
        Surface g(sheet.single.w, sheet.single.h);
        drawGlyph(g, sheet.single, n, 0, 0);
        return g;
    }
    const Font& f = sheet.pair;
    Surface g(2 * f.w + kPairGap, f.h);
    drawGlyph(g, f, n / 10, 0, 0);
    drawGlyph(g, f, n % 10, f.w + kPairGap, 0);
    return g;
}

// Twice as large; a corner of a pixel takes the colour its two neighbours there share
// when the other two differ (outside the picture is white).
Surface smooth2(const Surface& in) {
    const auto at = [&in](int x, int y) {
        return x < 0 || y < 0 || x >= in.width() || y >= in.height() ? kvor::kWhite
                                                                     : in.pixel(x, y);
    };
    Surface out(2 * in.width(), 2 * in.height());
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const kvor::Rgb p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y),
                            d = at(x, y + 1);
            out.setPixel(2 * x, 2 * y, c == a && c != d && a != b ? a : p);
            out.setPixel(2 * x + 1, 2 * y, a == b && a != c && b != d ? b : p);
            out.setPixel(2 * x, 2 * y + 1, d == c && d != b && c != a ? c : p);
            out.setPixel(2 * x + 1, 2 * y + 1, b == d && b != a && d != c ? d : p);
        }
    return out;
}

// Three times as large by the same kind of rule, with the edges' middles as well.
Surface smooth3(const Surface& in) {
    const auto at = [&in](int x, int y) {
        return x < 0 || y < 0 || x >= in.width() || y >= in.height() ? kvor::kWhite
                                                                     : in.pixel(x, y);
    };
    Surface out(3 * in.width(), 3 * in.height());
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const kvor::Rgb A = at(x - 1, y - 1), B = at(x, y - 1), C = at(x + 1, y - 1),
                            D = at(x - 1, y), E = at(x, y), F = at(x + 1, y), G = at(x - 1, y + 1),
                            H = at(x, y + 1), I = at(x + 1, y + 1);
            const bool db = D == B && B != F && D != H, bf = B == F && B != D && F != H,
                       dh = D == H && D != B && H != F, hf = H == F && D != H && B != F;
            const kvor::Rgb e[9] = {
                db ? D : E, (db && E != C) || (bf && E != A) ? B : E,
                bf ? F : E, (db && E != G) || (dh && E != A) ? D : E,
                E,          (bf && E != I) || (hf && E != C) ? F : E,
                dh ? D : E, (dh && E != I) || (hf && E != G) ? H : E,
                hf ? F : E,
            };
            for (int i = 0; i < 9; ++i) out.setPixel(3 * x + i % 3, 3 * y + i / 3, e[i]);
        }
    return out;
}

Surface enlargedSmoothly(const Surface& g, int k) {
    switch (k) {
        case 1:
            return g;
        case 2:
            return smooth2(g);
        case 3:
            return smooth3(g);
        case 4:
            return smooth2(smooth2(g));
        default:
            fail("no enlargement by " + std::to_string(k));
    }
}

// The glyphs of n centred in the tile's square of side pitch - 1: its last row and column
// belong to no glyph, so neighbouring cells never touch and a crop by one pixel at the
// smaller cell pitches loses nothing.
void drawTile(Surface& s, const Sheet& sheet, int n) {
    const int p = sheet.pitch();
    const int ox = (n / 10) * p, oy = (n % 10) * p;
    const int room = p - 1;
    const Surface g = enlargedSmoothly(glyphsOf(sheet, n), sheet.scale);
    const int x = ox + (room - g.width() + 1) / 2, y = oy + (room - g.height() + 1) / 2;
    for (int gy = 0; gy < g.height(); ++gy)
        for (int gx = 0; gx < g.width(); ++gx)
            if (g.pixel(gx, gy) == kBlack) s.setPixel(x + gx, y + gy, kBlack);
}

Surface makeSheet(const Sheet& sheet) {
    for (const Font* f : {&sheet.single, &sheet.pair}) checkFont(*f);
    const int k = sheet.scale;
    if (k * sheet.single.w > sheet.pitch() - 1 || k * sheet.single.h > sheet.pitch() - 1 ||
        k * (2 * sheet.pair.w + kPairGap) > sheet.pitch() - 1 ||
        k * sheet.pair.h > sheet.pitch() - 1)
        fail(std::string(sheet.file) + ": glyphs do not fit the tile");
    Surface s(10 * sheet.pitch(), 10 * sheet.pitch());
    for (int n = 0; n < 100; ++n) drawTile(s, sheet, n);
    return s;
}

std::string pbmText(const Surface& s) {
    std::string t = "P1\n" + std::to_string(s.width()) + " " + std::to_string(s.height()) + "\n";
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) t += s.pixel(x, y) == kBlack ? '1' : '0';
        t += '\n';
    }
    return t;
}

// The binary form, for the larger sheets: rows of bits, eight pixels a byte.
std::string pbmBinary(const Surface& s) {
    std::string t = "P4\n" + std::to_string(s.width()) + " " + std::to_string(s.height()) + "\n";
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); x += 8) {
            unsigned char byte = 0;
            for (int b = 0; b < 8; ++b)
                if (x + b < s.width() && s.pixel(x + b, y) == kBlack) byte |= 0x80 >> b;
            t += static_cast<char>(byte);
        }
    return t;
}

std::string xorText() {
    std::string t = "P3\n" + std::to_string(kXorSide) + " " + std::to_string(kXorSide) + "\n255\n";
    for (int y = 0; y < kXorSide; ++y) {
        for (int x = 0; x < kXorSide; ++x) t += x ? " 0 255 0" : "0 255 0";
        t += '\n';
    }
    return t;
}

// Written beside the target and renamed over it, so a failed run leaves the old file.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) fail("cannot write " + tmp.string());
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) fail("cannot replace " + path.string() + ": " + ec.message());
}

Surface enlarged(const Surface& s, int k) {
    Surface big(s.width() * k, s.height() * k);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) big.fill(x * k, y * k, k, k, s.pixel(x, y));
    return big;
}

// The sheet the engine picks for a cell pitch, as its tile size.
int tileSizeFor(int pitch) {
    if (pitch < 12) return 10;
    if (pitch < 14) return 12;
    if (pitch < 18) return 16;
    return 20;
}

// Clue cells at the cell pitches from `high` down to `low`, as the board shows them: for
// each pitch a line of single digits with dotted grid lines and a line of two-digit
// numbers without; some clues ticked (inverted), a few cells tinted with the highlight.
Surface boardStrip(const std::vector<Surface>& sheets, int high, int low) {
    const std::vector<int> lines[] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 8, 4},
                                      {10, 11, 17, 23, 38, 45, 56, 69, 71, 80, 88, 96, 99}};
    const int count = 13;
    const Surface xorTile(kXorSide, kXorSide, kvor::rgb(0, 255, 0));
    int height = 0;
    for (int p = high; p >= low; --p) height += 2 * (p + 3);
    Surface s(count * high + 1, height);
    int top = 0;
    for (int p = high; p >= low; --p) {
        const int tile = tileSizeFor(p);
        const Surface* sheet = nullptr;
        for (std::size_t i = 0; i < std::size(kSheets); ++i)
            if (kSheets[i].tileSize == tile) sheet = &sheets[i];
        const int side = std::min(tile, p) - 1;
        for (int line = 0; line < 2; ++line, top += p + 3) {
            s.selectPen(line == 0 ? kvor::dottedPen() : kvor::stock::kNullPen);
            for (int i = 0; i <= count; ++i) s.line(i * p, top, i * p, top + p + 1);
            s.line(0, top, count * p, top);
            s.line(0, top + p, count * p, top + p);
            for (int i = 0; i < count; ++i) {
                const int n = lines[line][i];
                const bool ticked = i % 5 == 3 || i >= count - 3;
                s.blt(i * p + 1, top + 1, side, side, sheet, (n / 10) * (tile - 1),
                      (n % 10) * (tile - 1), ticked ? Rop::NotSrcCopy : Rop::SrcCopy);
                if (i % 6 == 5 || i == count - 1)
                    s.blt(i * p + 1, top + 1, p - 1, p - 1, &xorTile, 0, 0, Rop::SrcAnd);
            }
        }
    }
    return s;
}

void writePreview(const std::filesystem::path& dir, const std::string& name, const Surface& s) {
    const std::filesystem::path path = dir / name;
    if (!kvor::platform::savePng(s, QString::fromStdString(path.string())))
        fail("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir, previewDir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--preview" && i + 1 < argc)
            previewDir = argv[++i];
        else if (outDir.empty() && !a.starts_with("-"))
            outDir = argv[i];
        else
            fail("usage: gen_digits <outdir> [--preview <dir>]");
    }
    if (outDir.empty()) fail("usage: gen_digits <outdir> [--preview <dir>]");

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) fail("cannot create " + outDir.string() + ": " + ec.message());
    std::vector<Surface> sheets;
    for (const Sheet& sheet : kSheets) {
        sheets.push_back(makeSheet(sheet));
        writeFile(outDir / sheet.file, pbmText(sheets.back()));
    }
    writeFile(outDir / "xor928.ppm", xorText());
    const std::vector<Sheet> scaled = scaledSheets();
    std::vector<Surface> scaledSurfaces;
    for (const Sheet& sheet : scaled) {
        scaledSurfaces.push_back(makeSheet(sheet));
        writeFile(outDir / sheet.file, pbmBinary(scaledSurfaces.back()));
    }

    if (!previewDir.empty()) {
        std::filesystem::create_directories(previewDir);
        for (std::size_t i = 0; i < sheets.size(); ++i)
            writePreview(previewDir, "sheet" + std::to_string(kSheets[i].id) + ".png",
                         enlarged(sheets[i], 4));
        // One picture per sheet, with the pitches that use it; and all pitches at 1:1.
        for (const auto& [high, low] : {std::pair{20, 18}, {17, 14}, {13, 12}, {11, 9}})
            writePreview(previewDir, "board" + std::to_string(high) + ".png",
                         enlarged(boardStrip(sheets, high, low), 4));
        writePreview(previewDir, "board_1x.png", boardStrip(sheets, 20, 9));
        for (std::size_t i = 0; i < scaled.size(); ++i)
            writePreview(previewDir, scaled[i].file + ".png", scaledSurfaces[i]);
    }
    return 0;
}
