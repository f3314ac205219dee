/*
 * Checks the import of puzzles in the TXT, MAP, DA2, DAT, LGC and LAD formats, and the loading
 * routine that picks a parser by file extension. Fixtures and small builders turn readable fields
 * into the bytes of a file; a test changes one field, parses the bytes and compares clue tables,
 * or the error code and exact reason. Parsers are called directly for most cases, while loads
 * through the main window check the message box and that a refused load leaves the held puzzle
 * alone. The last tests cover picture files, which become the wallpaper in a separate step after
 * reading.
 */
#include "app/files/import.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/app/files/files_test_support.h"

namespace kvor::files {
namespace {

using platform::Icon;

// Used for LAD files with triangle cells, which are refused even when all their clues are valid.
const FileMessage kTriangle{"三角マス使用ロジックは未サポートです。", "サポート予定なし",
                            Icon::Exclamation};
// For a size line without a separator; a size that is found but out of range gets kInvalid
// instead.
const FileMessage kNoSize{"横・縦解析失敗", "", Icon::None};
// Only a notice: the load that shows it still succeeds.
const FileMessage kRowNotice{"エラー", "", Icon::None};

// The 3 x 2 puzzle every fixture below describes unless a test changes it:
//   rows 1 1 / 2, columns 2 / 1 / 1.
const ClueTables kSmall{{{1, 1}, {2, 0}}, {{2}, {1}, {1}}};

// The last line gets its line end too, so a text built here never stops in the middle of a line.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// Failures are recorded without stopping the test, and the puzzle is returned either way.
Puzzle accepted(const LoadResult& r) {
    EXPECT_TRUE(r.ok()) << static_cast<int>(r.error);
    EXPECT_TRUE(r.puzzle.consistent());
    return r.puzzle;
}

// Every prefix of a file is refused, but for the last `tail` bytes (the line end after the
// last number of a text file).
void expectEveryPrefixRefused(const std::string& full, LoadResult (*parse)(std::string_view),
                              std::size_t tail = 0) {
    // The sum is compared, rather than `tail` subtracted from the size, because unsigned
    // subtraction would wrap round if the tail were longer than the file. With a tail of 2 the
    // longest prefix tried lacks the final line end and one byte more.
    for (std::size_t n = 0; n + tail < full.size(); ++n)
        EXPECT_FALSE(parse(full.substr(0, n)).ok()) << n;
}

// ---- TXT ----

struct TxtFixture {
    // The digits must be full-width. Each row is a picture of one □ per column followed by its
    // clues, and a column line holds two characters per column, so " 2 1 1" reads as 2, 1, 1.
    std::string size = "３×２";
    std::vector<std::string> rows{"□□□1.1", "□□□2"};
    std::vector<std::string> columns{" 2 1 1"};
    // The fixture is kept in UTF-8 and converted as a whole, so tests can edit its lines as plain
    // text; the order of size, rows and columns is the format's own.
    std::string bytes() const {
        std::vector<std::string> lines{size};
        lines.insert(lines.end(), rows.begin(), rows.end());
        lines.insert(lines.end(), columns.begin(), columns.end());
        return cp932(joinLines(lines));
    }
};

TEST(TxtFile, ReadsSizeRowsAndColumnArea) {
    Puzzle p = accepted(parseTxt(TxtFixture{}.bytes()));
    EXPECT_EQ(clueTables(p), kSmall);
    EXPECT_EQ(p.titleComment, "");
    EXPECT_FALSE(p.boardLoaded);

    // Column lines from the top of the clue area, two characters a column, blanks 0: a
    // column whose upper positions are blank gets its clues from slot 0 all the same.
    TxtFixture area;
    // The second row has a picture and no clues, which makes it an empty row and not an error.
    area.rows = {"□□□ 1 . 12 ", "□□□"};
    // Three lines give three slots. Column 1 reads " 1", "12" and a blank from top to bottom,
    // hence 1, 12, 0; column 2 is past the end of the first line, which counts as blank.
    area.columns = {"   1", " 212 1", ""};
    EXPECT_EQ(clueTables(accepted(parseTxt(area.bytes()))),
              (ClueTables{{{1, 12}, {0, 0}}, {{2, 0, 0}, {1, 12, 0}, {1, 0, 0}}}));

    // Rows are whole lines: clues separated by "," stay in their row.
    TxtFixture commas;
    // If the comma ended a field here, the second 1 would be taken for the start of the next line.
    commas.rows = {"□□□1,1", "□□□2"};
    EXPECT_EQ(clueTables(accepted(parseTxt(commas.bytes()))), kSmall);
}

TEST(TxtFile, FullWidthSizeAndItsSeparators) {
    TxtFixture big;
    // Two digits on each side show that full-width digits are added up into one number.
    big.size = "２５×２５";
    std::string picture;
    for (int i = 0; i < 25; ++i) picture += "□";
    big.rows.assign(25, picture + "25");
    big.columns = {std::string(25, ' ')};
    // Starts from 25 characters and ends with 50: up to c = 11 two blanks are replaced, at c = 12
    // only one is left, so the string grows to 26, and from then on 2 * c equals the length and
    // the text is appended. The loop has to run upwards, since replace throws for a position past
    // the end.
    for (int c = 0; c < 25; ++c) big.columns[0].replace(2 * c, 2, "25");
    Puzzle p = accepted(parseTxt(big.bytes()));
    EXPECT_EQ(p.width, 25);
    EXPECT_EQ(p.height, 25);
    EXPECT_EQ(p.rowClue(24, 0), 25);
    EXPECT_EQ(p.columnClue(24, 0), 25);

    // The last size also has other characters and a second, half-width size after it; neither may
    // disturb the 3 and 2 already given in full-width digits.
    for (const char* size : {"３ｘ２", "３Ｘ２", "３X２", "３x２", "横３×縦２ 3x9"}) {
        TxtFixture f;
        f.size = size;
        EXPECT_EQ(clueTables(accepted(parseTxt(f.bytes()))), kSmall) << size;
    }
    TxtFixture halfWidth;  // half-width digits are ignored: no usable size
    halfWidth.size = "3×2";
    EXPECT_EQ(parseTxt(halfWidth.bytes()).error, LoadError::Invalid);
    // Without a separator the line cannot be split into width and height, which is an error of its
    // own, unlike a separator with no usable digits beside it.
    TxtFixture noSeparator;
    noSeparator.size = "３２";
    EXPECT_EQ(parseTxt(noSeparator.bytes()).error, LoadError::NoSize);
    expectRefused(noSeparator.bytes(), kNoSize, "p.txt");
}

TEST(TxtFile, RowWithoutPictureIsReportedAndReadOn) {
    TxtFixture f;
    // The first cell is not □, so the picture is not the expected one, but the clue 2 after it is
    // still good.
    f.rows[1] = "■□□2";
    testing::TempDir dir;
    testing::writeBytes(dir.file("row.TXT"), f.bytes());
    testing::Scripted s;
    // The box has to be scripted before the load that shows it.
    expectBox(s, kRowNotice);
    Puzzle p;
    ASSERT_TRUE(loadPuzzleFile(dir.file("row.TXT"), p));
    EXPECT_EQ(clueTables(p), kSmall);
}

TEST(TxtFile, RefusedFiles) {
    struct Case {
        const char* what;
        std::function<void(TxtFixture&)> change;
        LoadError error;
        const char* reason;
    } cases[] = {
        {"no column lines", [](TxtFixture& f) { f.columns.clear(); }, LoadError::Invalid,
         "縦の要素数 0 が範囲外です（1〜30）"},
        {"31 column lines", [](TxtFixture& f) { f.columns.assign(31, " 1"); }, LoadError::Invalid,
         "縦の要素数 31 が範囲外です（1〜30）"},
        {"31 clues in a row",
         [](TxtFixture& f) {
             // One clue and thirty more make 31.
             f.rows[0] = "□□□1";
             for (int i = 0; i < 30; ++i) f.rows[0] += ".1";
         },
         LoadError::Invalid, "横の要素数 31 が範囲外です（1〜30）"},
        {"a row missing",
         [](TxtFixture& f) {
             f.rows.pop_back();
             f.columns.clear();
         },
         LoadError::ReadError, "ファイルが途中で終わっています（2 行目まで）"},
        {"width 181", [](TxtFixture& f) { f.size = "１８１×２"; }, LoadError::Invalid,
         "幅 181 が範囲外です（1〜180）"},
        {"height 0", [](TxtFixture& f) { f.size = "３×"; }, LoadError::Invalid,
         "高さ 0 が範囲外です（1〜180）"},
        {"a clue that is no number", [](TxtFixture& f) { f.rows[0] = "□□□1.a"; },
         LoadError::ReadError, "横 1 番目の要素「1.a」が数値ではありません"},
        {"a column clue that is no number", [](TxtFixture& f) { f.columns[0] = " 2 x 1"; },
         LoadError::ReadError, "縦 2 番目の要素「 x」が数値ではありません（4 行目）"},
    };
    for (const auto& c : cases) {
        TxtFixture f;
        c.change(f);
        LoadResult r = parseTxt(f.bytes());
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.reason, c.reason) << c.what;
    }
    EXPECT_EQ(parseTxt("").reason, "ファイルが空です");
    LoadResult cut = parseTxt("\x82\x52\x81\x7e\x82\x51\r\n\x81");
    EXPECT_EQ(cut.error, LoadError::ReadError);
    EXPECT_EQ(cut.reason, "Shift_JIS として読めない文字があります（2 行目）");
}

// ---- MAP and DA2 ----

struct ArtFixture {
    // MAP has two parts that DA2 lacks: the solved byte after the signature and a block between
    // the comment and the clue tables.
    bool map = true;
    int solved = 1, level = 3;
    int width = 3, height = 2, tateSlots = 3, yokoSlots = 2;
    std::string signature = "ART DE LOGIC";
    std::string title = "ABC", comment = cp932("完成");  // CP932 bytes
    // Clue rows of the column-clue area from the top, a byte per column; column 0 holds
    // 255, 2, 4.
    std::string columnTable = files::bytes({255, 255, 1, 2, 255, 255, 4, 1, 255});
    // Two bytes per row, with 255 for an empty position, so the rows read 3 and 1 2. The `files::`
    // prefix is needed because the member function bytes() hides the free function of that name
    // inside this struct.
    std::string rowTable = files::bytes({255, 3, 1, 2});
    std::string bytes() const {
        std::string s = signature + files::bytes({0});
        if (map) s += files::bytes({solved});
        // The four sizes are 16-bit fields but the level is a single byte.
        s += le16({width, height, tateSlots, yokoSlots}) + files::bytes({level});
        s += title + '\0' + comment + '\0';
        // The explicit length 7 keeps the zero bytes inside the literal; without it the string
        // would end after "a".
        if (map) s += std::string(20, '\0') + std::string("a\0b\0\0\0\0", 7);
        return s + columnTable + rowTable;
    }
};

TEST(ArtDeLogicFile, MapAndDa2TitlesAndEmptyPositions) {
    // Empty positions are dropped and the clues move to slot 0: column 0 holds 255, 2, 4 and
    // becomes 2, 4, 0. The slot counts stay those of the header, three for columns and two for
    // rows.
    const ClueTables expected{{{3, 0}, {1, 2}}, {{2, 4, 0}, {1, 0, 0}, {1, 0, 0}}};
    ArtFixture f;
    Puzzle map = accepted(parseMap(f.bytes()));
    // For MAP the solved mark and the level go in front of the title: o for any solved value but
    // 0, x for 0.
    EXPECT_EQ(map.titleComment, "o3 ABC");
    EXPECT_EQ(map.solvedComment, "完成");
    EXPECT_EQ(clueTables(map), expected);

    f.map = false;
    Puzzle da2 = accepted(parseDa2(f.bytes()));
    EXPECT_EQ(da2.titleComment, "ABC");
    EXPECT_EQ(da2.solvedComment, "完成");
    EXPECT_EQ(clueTables(da2), expected);

    // The expected texts fit a level added to the character 0 and decoded as CP932: 113 + 48 is
    // 0xA1, the half-width ｡, and 200 + 48 is 0xF8, which is no whole character and shows as ?.
    // Level 255 stands apart and shows as a dash.
    struct Title {
        int solved, level;
        const char* title;
    } titles[] = {{0, 3, "x3 ABC"},
                  {7, 255, "o- ABC"},
                  {0, 0, "x0 ABC"},
                  {0, 113, "x｡ ABC"},
                  {0, 200, "x? ABC"}};
    for (const auto& t : titles) {
        ArtFixture g;
        g.solved = t.solved;
        g.level = t.level;
        EXPECT_EQ(accepted(parseMap(g.bytes())).titleComment, t.title);
    }
}

TEST(ArtDeLogicFile, RefusedFiles) {
    struct Case {
        const char* what;
        std::function<void(ArtFixture&)> change;
        LoadError error;
        const char* reason;
    } cases[] = {
        {"signature", [](ArtFixture& f) { f.signature = "ART DE LOGIX"; }, LoadError::Invalid,
         "先頭が「ART DE LOGIC」ではありません"},
        {"width 181", [](ArtFixture& f) { f.width = 181; }, LoadError::Invalid,
         "幅 181 が範囲外です（1〜180）"},
        {"height -1", [](ArtFixture& f) { f.height = -1; }, LoadError::Invalid,
         "高さ -1 が範囲外です（1〜180）"},
        {"31 column slots", [](ArtFixture& f) { f.tateSlots = 31; }, LoadError::Invalid,
         "縦の要素数 31 が範囲外です（1〜30）"},
        {"no row slots", [](ArtFixture& f) { f.yokoSlots = 0; }, LoadError::Invalid,
         "横の要素数 0 が範囲外です（1〜30）"},
        {"a short clue table", [](ArtFixture& f) { f.rowTable.pop_back(); }, LoadError::ReadError,
         "ファイルが途中で終わっています"},
        {"a title that does not decode", [](ArtFixture& f) { f.title = "\x81"; },
         LoadError::ReadError, "題名に Shift_JIS として読めない文字があります"},
    };
    // Both formats must refuse each change with the same error and reason, as the parts the cases
    // touch are common to them.
    for (bool map : {true, false}) {
        for (const auto& c : cases) {
            ArtFixture f;
            f.map = map;
            c.change(f);
            LoadResult r = (map ? parseMap : parseDa2)(f.bytes());
            EXPECT_EQ(r.error, c.error) << c.what << map;
            EXPECT_EQ(r.reason, c.reason) << c.what << map;
        }
        // An unchanged fixture, with no tail allowed: the last byte belongs to the row table, so
        // even a file one byte short is refused.
        ArtFixture f;
        f.map = map;
        expectEveryPrefixRefused(f.bytes(), map ? parseMap : parseDa2);
    }
    // The signature is compared with regard to case. The other members keep their defaults, so it
    // is the only thing wrong.
    expectRefused(ArtFixture{.signature = "art de logic"}.bytes(), kInvalid, "p.map");
}

// ---- DAT ----

std::string datBytes(int width, int height, const std::vector<std::vector<int>>& lines) {
    // Each line is a 16-bit count followed by one byte per clue, the columns before the rows.
    // Neither the number of lines nor their lengths are checked against the size, which lets tests
    // build files that contradict their header.
    std::string s = le16({width, height});
    for (const auto& line : lines) {
        s += le16({static_cast<int>(line.size())});
        for (int v : line) s += static_cast<char>(v);
    }
    return s;
}

TEST(DatFile, ColumnsThenRowsAndTheSizeLimit) {
    Puzzle p = accepted(parseDat(datBytes(3, 2, {{2}, {1}, {1}, {1, 1}, {2}})));
    EXPECT_EQ(clueTables(p), kSmall);

    // The lines are valid at both widths and the single row has the clue 180 each time, so only
    // the width decides.
    for (int width : {180, 181}) {
        std::vector<std::vector<int>> lines(static_cast<std::size_t>(width), {1});
        lines.push_back({180});
        LoadResult r = parseDat(datBytes(width, 1, lines));
        EXPECT_EQ(r.ok(), width == 180) << width;
        if (r.ok()) {
            EXPECT_EQ(r.puzzle.width, 180);
        }
    }
    // No line follows the header, yet the box is the one for an invalid file and not for a read
    // error: the size is refused before any line is read.
    expectRefused(datBytes(181, 1, {}), kInvalid, "p.dat");
}

TEST(DatFile, RefusedFiles) {
    std::vector<int> thirtyOne(31, 1);
    // A count of 0 is allowed for a single column, but when all columns are empty the highest
    // count, and with it the number of slots, is 0, which is refused.
    struct Case {
        const char* what;
        std::string bytes;
        LoadError error;
        const char* reason;
    } cases[] = {
        {"height 0", datBytes(3, 0, {{2}, {1}, {1}}), LoadError::Invalid,
         "高さ 0 が範囲外です（1〜180）"},
        {"31 clues in a column", datBytes(1, 1, {thirtyOne, {1}}), LoadError::Invalid,
         "縦 1 番目の要素の個数 31 が範囲外です（0〜30）"},
        {"a negative count", le16({1, 1, -1, 1}) + bytes({1}), LoadError::Invalid,
         "縦 1 番目の要素の個数 -1 が範囲外です（0〜30）"},
        {"no clue in any column", datBytes(2, 1, {{}, {}, {1}}), LoadError::Invalid,
         "縦の要素数 0 が範囲外です（1〜30）"},
        {"no row record", datBytes(3, 2, {{2}, {1}, {1}, {1, 1}}), LoadError::ReadError,
         "ファイルが途中で終わっています"},
    };
    for (const auto& c : cases) {
        LoadResult r = parseDat(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.reason, c.reason) << c.what;
    }
    // The last byte is the clue of the last row, so here too no shorter file may pass.
    expectEveryPrefixRefused(datBytes(3, 2, {{2}, {1}, {1}, {1, 1}, {2}}), parseDat);
}

// ---- LGC ----

TEST(LgcFile, PictureVariantDerivesTheRuns) {
    // A row 0 1 1 0 1: clues 2 and 1; columns 0 and 3 have no black cell.
    Puzzle row = accepted(parseLgc(cp932("5 1\r\n0 1 1 0 1\r\n")));
    EXPECT_EQ(clueTables(row), (ClueTables{{{2, 1}}, {{0}, {1}, {1}, {0}, {1}}}));
    EXPECT_EQ(row.titleComment, "");

    // Higher than wide: the columns' runs come from their whole height.
    Puzzle tall = accepted(parseLgc(cp932("2\r\n4\r\n1 0\r\n1 1\r\n0 1\r\n1 1\r\n")));
    // Read downwards, column 0 is 1 1 0 1 and gives 2 1, and column 1 is 0 1 1 1 and gives 3.
    EXPECT_EQ(clueTables(tall), (ClueTables{{{1}, {2}, {1}, {2}}, {{2, 1}, {3, 0}}}));

    // 30 runs in a row fit; 31 do not.
    for (int runs : {30, 31}) {
        std::string cells;
        for (int i = 0; i < runs; ++i) cells += i ? " 0 1" : "1";
        // Black cells with one white cell between them need 2 * runs - 1 cells: 59 for 30 runs and
        // 61 for 31. Both are well within the width limit, so it is the number of runs that is
        // refused.
        LoadResult r = parseLgc(cp932(std::to_string(2 * runs - 1) + " 1\r\n" + cells + "\r\n"));
        EXPECT_EQ(r.ok(), runs == 30) << runs;
    }
    // The second row is one cell short of the width.
    EXPECT_EQ(parseLgc("3 2\r\n1 0 1\r\n1 1\r\n").error, LoadError::ReadError);
    // Most cells are absent as well, but the width is checked first and gives Invalid.
    EXPECT_EQ(parseLgc("181 1\r\n1\r\n").error, LoadError::Invalid);
}

TEST(LgcFile, ClueVariant) {
    // After the title come the row slots, the width, the column slots and the height, then a line
    // for each row and each column, with the clues of a line joined by "-".
    const std::string text = "題名\r\n2\r\n3\r\n1\r\n2\r\n1-1\r\n2\r\n2\r\n1\r\n1\r\n";
    Puzzle p = accepted(parseLgc(cp932(text)));
    EXPECT_EQ(p.titleComment, "題名");
    EXPECT_EQ(clueTables(p), kSmall);

    struct Case {
        const char* what;
        std::string text;
        LoadError error;
        const char* reason;
    } cases[] = {
        {"an empty clue field", "t\r\n2\r\n3\r\n1\r\n2\r\n\r\n2\r\n2\r\n1\r\n1\r\n",
         LoadError::ReadError, "横 1 番目の要素が空です"},
        {"more clues than slots", "t\r\n2\r\n3\r\n1\r\n2\r\n1-1-1\r\n2\r\n2\r\n1\r\n1\r\n",
         LoadError::ReadError, "横 1 番目の要素が要素数 2 より多くあります"},
        {"a clue that is no number", "t\r\n2\r\n3\r\n1\r\n2\r\n1-x\r\n2\r\n2\r\n1\r\n1\r\n",
         LoadError::ReadError, "横 1 番目の要素「1-x」が数値ではありません"},
        {"no row slots", "t\r\n0\r\n3\r\n1\r\n2\r\n", LoadError::Invalid,
         "横の要素数 0 が範囲外です（1〜30）"},
        {"31 column slots", "t\r\n2\r\n3\r\n31\r\n2\r\n", LoadError::Invalid,
         "縦の要素数 31 が範囲外です（1〜30）"},
        {"a column missing", "t\r\n2\r\n3\r\n1\r\n2\r\n1-1\r\n2\r\n2\r\n1\r\n",
         LoadError::ReadError, "ファイルが途中で終わっています（9 行目まで）"},
    };
    // Slot counts out of range are refused from the header alone, with no clue lines present. For
    // the absent column the reason gives the last line that was there: five header lines and four
    // clue lines make 9.
    for (const auto& c : cases) {
        LoadResult r = parseLgc(cp932(c.text));
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.reason, c.reason) << c.what;
    }
}

// ---- LAD ----

const std::string kLad =
    "LOGART\r\n題名\r\n0\r\n0\r\n2\r\nx\r\n3\r\nx\r\n1 1\r\n2\r\n2\r\n1\r\n1\r\n";

TEST(LadFile, ReadsTitleAndClues) {
    Puzzle p = accepted(parseLad(cp932(kLad)));
    // The fields after the title include the height, 2, and then the width, 3, followed by the row
    // and the column lines.
    EXPECT_EQ(p.titleComment, "題名");
    EXPECT_EQ(clueTables(p), kSmall);
    // An empty line written as 0, and as nothing at all.
    Puzzle empty = accepted(parseLad("LOGART,t,0,0,1,x,2,x\r\n0\r\n\r\n0\r\n"));
    // Commas separate the header fields here as line ends do in kLad. With no clue anywhere there
    // is still one slot per line, holding 0.
    EXPECT_EQ(clueTables(empty), (ClueTables{{{0}}, {{0}, {0}}}));
}

TEST(LadFile, TriangleCellsAndOtherRefusals) {
    // Refused for its triangle cells, however valid the rest.
    std::string triangle = kLad;
    // Changes the first field that is a lone 0, the one right after the title; the 0 after it
    // stays.
    triangle.replace(triangle.find("\r\n0\r\n"), 5, "\r\n1\r\n");
    EXPECT_EQ(parseLad(cp932(triangle)).error, LoadError::Triangle);
    expectRefused(cp932(triangle), kTriangle, "t.LAD");

    // One row and one column, with 31 clues for the row.
    std::string thirtyOne = "LOGART,t,0,0,1,x,1,x\r\n1";
    for (int i = 0; i < 30; ++i) thirtyOne += " 1";
    struct Case {
        const char* what;
        std::string text;
        LoadError error;
        const char* reason;
    } cases[] = {
        {"signature", "LOGARTS\r\n" + kLad.substr(8), LoadError::Invalid,
         "先頭が「LOGART」ではありません"},
        {"height 0", "LOGART,t,0,0,0,x,3,x\r\n", LoadError::Invalid,
         "高さ 0 が範囲外です（1〜180）"},
        {"width 181", "LOGART,t,0,0,1,x,181,x\r\n", LoadError::Invalid,
         "幅 181 が範囲外です（1〜180）"},
        {"31 clues in a row", thirtyOne + "\r\n1\r\n", LoadError::Invalid,
         "横の要素数 31 が範囲外です（1〜30）"},
        {"a clue that is no number", "LOGART,t,0,0,1,x,1,x\r\n1 a\r\n1\r\n", LoadError::ReadError,
         "横 1 番目の要素「1 a」が数値ではありません"},
        {"a negative clue", "LOGART,t,0,0,1,x,1,x\r\n-1\r\n1\r\n", LoadError::Invalid,
         "横 1 番目の要素 -1 が範囲外です（0〜32767）"},
    };
    // The signature case replaces the first eight bytes, LOGART and its line end, with a longer
    // word: the whole field has to match, not just its beginning.
    for (const auto& c : cases) {
        LoadResult r = parseLad(cp932(c.text));
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.reason, c.reason) << c.what;
    }
    // The last clue is complete without its line end, so those two bytes may be cut off.
    expectEveryPrefixRefused(cp932(kLad), parseLad, 2);
}

// ---- the loading routine ----

TEST(LoadingRoutine, EveryFormatByItsExtensionInAnyCase) {
    testing::TempDir dir;
    ArtFixture da2;
    // The fixture describes a MAP file by default, and parsed as DA2 its extra parts would be
    // misread.
    da2.map = false;
    const std::pair<const char*, std::string> files[] = {
        {"a.Txt", TxtFixture{}.bytes()},
        {"b.map", ArtFixture{}.bytes()},
        {"c.dA2", da2.bytes()},
        {"d.DAT", datBytes(3, 2, {{2}, {1}, {1}, {1, 1}, {2}})},
        {"e.lgc", cp932("3 2\r\n1 0 1\r\n1 1 0\r\n")},
        {"f.Lad", cp932(kLad)},
    };
    // A file that is no group is its own result: the path comes back as given, and no group is
    // set.
    for (const auto& [name, content] : files) {
        testing::writeBytes(dir.file(name), content);
        LoadResult r = readPuzzleFile(dir.file(name));
        EXPECT_TRUE(r.ok()) << name;
        EXPECT_EQ(r.path, dir.file(name));
        EXPECT_FALSE(r.group.has_value());
    }
    // An import carries no play state and replaces the comments.
    testing::Scripted s;
    // The held puzzle is marked as solved and has a name in its fame list, so anything left over
    // from it after the import would show.
    Puzzle held = heldPuzzle();
    ASSERT_TRUE(loadPuzzleFile(dir.file("b.map"), held));
    EXPECT_EQ(held.titleComment, "o3 ABC");
    EXPECT_FALSE(held.solvedBefore);
    EXPECT_EQ(held.fameNames[0], kEmptyFameName);
}

TEST(LoadingRoutine, PictureFilesBecomeTheWallpaperAndLoadNoPuzzle) {
    testing::Scripted s;
    Puzzle held = heldPuzzle();
    // No file is made for this path; the extension alone marks it as a picture. The load returns
    // false although the wallpaper was accepted, because no puzzle was loaded.
    EXPECT_FALSE(loadPuzzleFile("/pictures/Sky.bmp", held));
    EXPECT_EQ(held, heldPuzzle());
    // Reading only tells that the file is a picture; the main window's form sets it.
    LoadResult r = readPuzzleFile("/pictures/run.RLE");
    EXPECT_TRUE(r.picture);
    EXPECT_EQ(r.error, LoadError::None);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.path, "/pictures/run.RLE");
    // Still only the first picture: reading run.RLE made no request, and that follows only with
    // makeWallpaper.
    EXPECT_EQ(s.wallpaperRequests(), (std::vector<std::string>{"/pictures/Sky.bmp"}));
    makeWallpaper(r);
    EXPECT_EQ(r.error, LoadError::None);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(s.wallpaperRequests(),
              (std::vector<std::string>{"/pictures/Sky.bmp", "/pictures/run.RLE"}));

    // The refused request is recorded all the same, which is why three are counted at the end.
    s.setWallpaperAccepted(false);
    expectBox(s, {"壁紙変更に失敗しました。", "失敗", Icon::Exclamation});
    EXPECT_FALSE(loadPuzzleFile("/pictures/Sky.bmp", held));
    EXPECT_EQ(held, heldPuzzle());

    // What is no picture never reaches the desktop.
    LoadResult missing = readPuzzleFile("/pictures/none.kvr");
    // The earlier error must survive this call, so that the user is told of the absent file and
    // not of a wallpaper.
    makeWallpaper(missing);
    EXPECT_EQ(missing.error, LoadError::NotFound);
    EXPECT_EQ(s.wallpaperRequests().size(), 3u);
}

TEST(LoadingRoutine, WithoutADesktopTheWallpaperIsRefused) {
    LoadResult r = readPuzzleFile("/pictures/Sky.bmp");  // the headless services
    EXPECT_TRUE(r.picture);
    EXPECT_EQ(r.error, LoadError::None);
    // No scripted desktop exists in this test. The failure is written into the result itself,
    // whose message then carries the path and the reason.
    makeWallpaper(r);
    EXPECT_EQ(r.message(), (FileMessage{"壁紙変更に失敗しました。", "失敗", Icon::Exclamation,
                                        details("/pictures/Sky.bmp",
                                                "デスクトップが壁紙として受け付けませんでした")}));
}

}  // namespace
}  // namespace kvor::files
