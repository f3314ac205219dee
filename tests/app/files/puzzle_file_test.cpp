#include "app/files/puzzle_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/text/cp932.h"
#include "tests/app/files/files_test_support.h"
#include "tests/support/fifo.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::files {
namespace {

using engine::Black;
using engine::Undecided;
using engine::White;
using platform::Icon;

// A puzzle file put together line by line, as the main window's save writes it, for a
// 3 x 2 picture:  # . #  /  # # .   Tests change single lines to make their cases.
struct KvrFixture {
    std::string header = "KVOR PUZZLE HEADER";
    // Width, height, clue slots per row and clue slots per column, in that order. The counts of
    // lines in the later sections must agree with them.
    std::vector<std::string> sizes{" 3 ", " 2 ", " 2 ", " 1 "};
    // Padded layout: a number is right-aligned in four characters, and an unused slot is written
    // as 0. Row 2 therefore holds 2 and 0.
    std::vector<std::string> rows{"   1   1", "   2   0"};
    std::vector<std::string> columns{"   2", "   1", "   1"};
    // The first item is the status code that carries the solved and hint flags.
    std::vector<std::string> password{" 0 ", " 0 "};
    // Three pairs of name and time, here all in their empty form.
    std::vector<std::string> fame{"未登録",      " 599999999 ", "未登録",
                                  " 599999999 ", "未登録",      " 599999999 "};
    std::vector<std::string> comments{"題名", "完成です"};
    // One line per picture row and one character per cell; 0 is an undecided cell.
    std::vector<std::string> picture{"000", "000"};
    // One bit mask per row, and below one per column, with a bit for each clue slot.
    std::vector<std::string> rowTicks{" 0 ", " 0 "};
    std::vector<std::string> columnTicks{" 0 ", " 0 ", " 0 "};
    std::string eol = "\r\n";

    // The order of the sections is part of the format. The line end is added after the last line
    // too, which the truncation test relies on.
    std::string utf8() const {
        std::string s;
        auto add = [&](const std::string& line) { s += line + eol; };
        auto addAll = [&](const std::vector<std::string>& lines) {
            for (const auto& l : lines) add(l);
        };
        add(header);
        addAll(sizes);
        add("*** 横データ ***");
        addAll(rows);
        add("*** 縦データ ***");
        addAll(columns);
        add("*** パスワード ***");
        addAll(password);
        add("*** 歴代スター ***");
        addAll(fame);
        add("*** コメント ***");
        addAll(comments);
        add("*** 画像データ ***");
        addAll(picture);
        add("*** 横チェックマスデータ ***");
        addAll(rowTicks);
        add("*** 縦チェックマスデータ ***");
        addAll(columnTicks);
        return s;
    }
    // The conversion result is dereferenced directly, so a test may only put text into the fixture
    // that can be converted to CP932.
    std::string bytes() const { return *text::utf8ToCp932(utf8()); }
};

// The puzzle of the fixture as the reader gives it.
Puzzle fixturePuzzle() {
    // The arguments follow the order of the size lines: width, height, row slots, column slots.
    // Clues are then addressed by line first and slot second.
    Puzzle p = Puzzle::blank(3, 2, 2, 1);
    p.rowClue(0, 0) = 1;
    p.rowClue(0, 1) = 1;
    p.rowClue(1, 0) = 2;
    p.columnClue(0, 0) = 2;
    p.columnClue(1, 0) = 1;
    p.columnClue(2, 0) = 1;
    p.titleComment = "題名";
    p.solvedComment = "完成です";
    // A .kvr file contains a picture section, so its reader reports a board even when no cell is
    // decided.
    p.boardLoaded = true;
    return p;
}

Puzzle parsed(const KvrFixture& f) {
    // A failed parse is recorded but does not stop the test; the puzzle of the failed result is
    // returned and later comparisons still run.
    LoadResult r = parseKvr(f.bytes());
    EXPECT_TRUE(r.ok()) << static_cast<int>(r.error);
    return r.puzzle;
}

TEST(KvrFile, MainWindowSaveWritesTheFileLineByLine) {
    Puzzle p = fixturePuzzle();
    p.boardLoaded = false;
    // A typed clue set has no play tables; the save writes empty ones.
    p.handGrid.clear();
    p.yokoCheck.clear();
    p.tateCheck.clear();
    // The play tables were cleared above, so they must be rebuilt to the puzzle's size before
    // encoding. Otherwise the picture and tick sections would have no data to come from.
    const std::string bytes = encodeKvr(withEmptyPlayState(p), ClueLayout::Padded);
    EXPECT_EQ(bytes, KvrFixture{}.bytes());
    // The markers are in CP932: "*** 横データ ***".
    EXPECT_NE(bytes.find("*** \x89\xA1\x83\x66\x81\x5B\x83\x5E ***\r\n"), std::string::npos);

    KvrFixture creation;  // the creation window's companion file: list-style clue fields
    // In the list layout a number has a blank on both sides instead of a fixed width. Both layouts
    // must parse to the same puzzle.
    creation.rows = {" 1  1 ", " 2  0 "};
    creation.columns = {" 2 ", " 1 ", " 1 "};
    EXPECT_EQ(encodeKvr(withEmptyPlayState(p), ClueLayout::List), creation.bytes());
    EXPECT_EQ(parsed(creation), parsed(KvrFixture{}));

    // A character without a CP932 form is written as "?"; a line break inside a text item
    // as a blank, so that it cannot shift the items after it.
    Puzzle odd = fixturePuzzle();
    // The emoji becomes one question mark, and CR and LF become one blank each, hence two blanks
    // before the b. The solved comment is checked next because it is the item a stray line break
    // would displace.
    odd.titleComment = "a😀\r\nb";
    LoadResult r = parseKvr(encodeKvr(odd, ClueLayout::Padded));
    EXPECT_EQ(r.puzzle.titleComment, "a?  b");
    EXPECT_EQ(r.puzzle.solvedComment, odd.solvedComment);
}

TEST(KvrFile, SaveAndLoadGiveTheCluesAndCommentsWithEmptyPlayState) {
    testing::TempDir dir;
    const std::string path = dir.file("round.kvr");
    Puzzle p = fixturePuzzle();
    // Texts the field rules alone would not bring back: a comma, leading blanks, a quote.
    p.titleComment = "題名, カンマ入り";
    p.solvedComment = "  \"引用\" ｶﾀｶﾅ";
    // From here on the puzzle gets play data that a main window save must not keep: records,
    // flags, elapsed time, a painted cell and a tick.
    p.fameNames = {"一位", "二位", "未登録"};
    p.fameTimes = {1000, 2000, kEmptyFameTime};
    p.solvedBefore = true;
    p.hintUsed = true;
    p.elapsedMs = 777;
    p.handGrid[0] = Black;
    p.yokoCheck[1] = -1;

    // The save works on the caller's puzzle as well as on the file, as the checks after it show.
    ASSERT_EQ(saveMainWindowFile(path, p), SaveError::None);
    // In memory: the hall of fame is emptied and both flags are cleared.
    EXPECT_EQ(p.fameNames, (std::array<std::string, 3>{"未登録", "未登録", "未登録"}));
    EXPECT_EQ(p.fameTimes, (std::array<std::int32_t, 3>{599999999, 599999999, 599999999}));
    EXPECT_FALSE(p.solvedBefore);
    EXPECT_FALSE(p.hintUsed);

    Puzzle loaded;
    ASSERT_TRUE(loadPuzzleFile(path, loaded));
    // The expected puzzle is derived from p after the save, so it would follow any damage the save
    // did to the texts. The literal comparisons further down guard against that.
    Puzzle expected = withEmptyPlayState(p);
    expected.boardLoaded = true;
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(loaded.titleComment, "題名, カンマ入り");
    EXPECT_EQ(loaded.solvedComment, "  \"引用\" ｶﾀｶﾅ");
    EXPECT_EQ(loaded.handGrid, std::vector<engine::BlockState>(6, Undecided));
}

TEST(KvrFile, PlayStateSurvivesWritingAndReading) {
    // 30 row slots: ticks at every position 0 .. 29.
    Puzzle p = Puzzle::blank(4, 3, 30, 2);
    for (int r = 0; r < 3; ++r) p.rowClue(r, 0) = static_cast<std::int16_t>(r + 1);
    // 255 is the largest clue that survives the reader's reduction to 8 bits, so a round trip can
    // still be exact.
    p.columnClue(3, 1) = 255;
    // Row ticks are stored row by row: position plus row times the 30 slots. A full row sets bits
    // 0 to 29, giving the mask 1073741823, which still fits a signed 32-bit number.
    for (int pos = 0; pos < 30; ++pos) p.yokoCheck[pos + 1 * 30] = -1;
    p.yokoCheck[0] = -1;
    // Column ticks are stored slot by slot: column plus slot times the width. Column 3, slot 1 is
    // index 7, and its mask has the value 2.
    p.tateCheck[3 + 1 * 4] = -1;
    p.handGrid = {Black, White,     Undecided, Black,     White,     White,
                  Black, Undecided, Undecided, Undecided, Undecided, White};
    p.boardLoaded = true;
    p.elapsedMs = 123456;
    p.fameNames = {"a", "b", "c"};
    p.fameTimes = {1, 2, 3};
    p.titleComment = "ｺﾒﾝﾄ";
    // Two flags and two layouts make eight round trips, since both flags share one status field
    // and the layout must not affect what is read.
    for (bool solvedBefore : {false, true}) {
        for (bool hintUsed : {false, true}) {
            p.solvedBefore = solvedBefore;
            p.hintUsed = hintUsed;
            for (ClueLayout layout : {ClueLayout::Padded, ClueLayout::List}) {
                LoadResult r = parseKvr(encodeKvr(p, layout));
                ASSERT_TRUE(r.ok());
                EXPECT_EQ(r.puzzle, p) << solvedBefore << hintUsed;
            }
        }
    }
}

TEST(KvrFile, StatusCodesSetTheirFlags) {
    // Codes outside the three known ones, including a known one with a minus sign, must set
    // neither flag and still load.
    struct Case {
        std::string code;
        bool solvedBefore, hintUsed;
    } cases[] = {
        {" 0 ", false, false},  {" 5963 ", true, false}, {" 7148 ", false, true},
        {" 8402 ", true, true}, {" 1 ", false, false},   {"-5963 ", false, false},
    };
    for (const auto& c : cases) {
        KvrFixture f;
        f.password[0] = c.code;
        Puzzle p = parsed(f);
        EXPECT_EQ(p.solvedBefore, c.solvedBefore) << c.code;
        EXPECT_EQ(p.hintUsed, c.hintUsed) << c.code;
    }
    // The opposite direction: both flags together have a code of their own, and no flag gives 0.
    EXPECT_EQ(statusCode(true, false), kStatusCompleted);
    EXPECT_EQ(statusCode(false, true), kStatusHint);
    EXPECT_EQ(statusCode(true, true), kStatusBoth);
    EXPECT_EQ(statusCode(false, false), 0);
}

TEST(KvrFile, ReadingEdgeCases) {
    {
        KvrFixture f;  // clue values are reduced to their low 8 bits
        // 300 minus 256 leaves 44, and the low 8 bits of -1 are 255, so a negative clue is
        // accepted here, unlike in a .puz file.
        f.rows = {" 300   1", "   2  -1"};
        Puzzle p = parsed(f);
        EXPECT_EQ(p.rowClue(0, 0), 44);
        EXPECT_EQ(p.rowClue(1, 1), 255);
    }
    {
        KvrFixture f;  // short rows leave cells undecided; "2" and "*" are marked white
        // The x is neither a black nor a white mark, so its cell stays undecided like the ones
        // missing from the first row.
        f.picture = {"1", "2*x"};
        EXPECT_EQ(parsed(f).handGrid, (std::vector<engine::BlockState>{Black, Undecided, Undecided,
                                                                       White, White, Undecided}));
    }
    {
        KvrFixture f;  // one character is one cell, whatever its width in bytes
        // The first character takes two bytes in CP932. Counting bytes would move the black cell
        // from column 1 to column 2.
        f.picture = {"横1*", ""};
        EXPECT_EQ(parsed(f).handGrid,
                  (std::vector<engine::BlockState>{Undecided, Black, White, Undecided, Undecided,
                                                   Undecided}));
    }
    {
        KvrFixture f;  // ticks: bit p is display position p; bits past the slots are ignored
        // 2 has only bit 1 set, so row 0 is ticked at position 1. -1 has all bits set, which ticks
        // both slots of row 1.
        f.rowTicks = {" 2 ", "-1 "};
        // 3 sets bits 0 and 1, but a column has a single slot here, so only the first bit has an
        // effect.
        f.columnTicks = {" 0 ", " 3 ", " 0 "};
        Puzzle p = parsed(f);
        EXPECT_EQ(p.yokoCheck, (std::vector<std::int16_t>{0, -1, -1, -1}));
        EXPECT_EQ(p.tateCheck, (std::vector<std::int16_t>{0, -1, 0}));
    }
    {
        KvrFixture f;  // numbers are fields, not lines: a row may be split or comma separated
        // The first line supplies one number and the second the other three, with commas and
        // blanks around them, yet the clues stay 1, 1, 2, 0.
        f.rows = {"   1", "   1,2 , 0"};
        EXPECT_EQ(parsed(f), parsed(KvrFixture{}));
    }
    {
        KvrFixture f;  // lone LF line ends read like CR LF
        f.eol = "\n";
        EXPECT_EQ(parsed(f), parsed(KvrFixture{}));
    }
    EXPECT_EQ(parsed(KvrFixture{}), fixturePuzzle());
}

TEST(KvrFile, RefusedFilesChangeNothing) {
    // Two kinds of refusal are told apart. A number that was read but lies outside the size limits
    // is invalid, while a field that cannot be read as its number type, or is missing, is a read
    // error. So 2000000000 as a height is invalid, but 99999999999 as a width is a read error.
    struct Case {
        const char* what;
        std::function<void(KvrFixture&)> change;
        FileMessage message;
    } cases[] = {
        {"lower-case header", [](KvrFixture& f) { f.header = "kvor puzzle header"; }, kInvalid},
        {"no header", [](KvrFixture& f) { f.header = ""; }, kInvalid},
        {"width 0", [](KvrFixture& f) { f.sizes[0] = " 0 "; }, kInvalid},
        {"width 181", [](KvrFixture& f) { f.sizes[0] = " 181 "; }, kInvalid},
        {"height -3", [](KvrFixture& f) { f.sizes[1] = "-3 "; }, kInvalid},
        {"height 2000000000", [](KvrFixture& f) { f.sizes[1] = " 2000000000 "; }, kInvalid},
        {"31 row slots", [](KvrFixture& f) { f.sizes[2] = " 31 "; }, kInvalid},
        {"0 column slots", [](KvrFixture& f) { f.sizes[3] = " 0 "; }, kInvalid},
        {"a size past 32 bits", [](KvrFixture& f) { f.sizes[0] = " 99999999999 "; }, kReadError},
        {"a clue that is no number", [](KvrFixture& f) { f.columns[1] = "   x"; }, kReadError},
        {"a tick mask that is no number", [](KvrFixture& f) { f.rowTicks[1] = " 1a "; },
         kReadError},
        {"a status code past 16 bits", [](KvrFixture& f) { f.password[0] = " 40000 "; },
         kReadError},
        {"a missing picture row", [](KvrFixture& f) { f.picture.pop_back(); }, kReadError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KvrFixture f;
        c.change(f);
        expectRefused(f.bytes(), c.message);
    }
    std::string undecodable = KvrFixture{}.bytes();
    // The first line starting with 0 is the first picture row, because the other zeros have a
    // blank in front. The bad byte thus lands at the end of the picture section's marker line.
    undecodable.replace(undecodable.find("\r\n0"), 2, "\x80\r\n");
    expectRefused(undecodable, kReadError);
}

// Cut after any byte, the file is refused, unless only the last field's tail is missing.
TEST(KvrFile, TruncatedAnywhereIsRefused) {
    const std::string full = KvrFixture{}.bytes();
    // The file ends with the digit 0, a blank, CR and LF. A prefix longer than this index contains
    // the digit, so losing the blank or the line end does no harm; at exactly this index the last
    // field has no digit and must fail.
    const std::size_t lastDigit = full.rfind('0');
    for (std::size_t n = 0; n < full.size(); ++n) {
        LoadResult r = parseKvr(full.substr(0, n));
        EXPECT_EQ(r.ok(), n > lastDigit) << n;
        if (n <= lastDigit) {
            SCOPED_TRACE(n);
            // The message is taken from the parse just made, since the wording depends on where
            // the cut falls. What is checked is that the load refuses the file with that same
            // message.
            expectRefused(full.substr(0, n), r.message());
        }
    }
}

// The earlier form: sizes, clues as they are, the two comments; no header, no play state.
std::string puzBytes(const std::string& utf8) { return *text::utf8ToCp932(utf8); }
// The four sizes come first, then two rows of two clues, three columns of one clue, and the title
// and solved comments.
const std::string kPuzLines =
    "3\r\n2\r\n2\r\n1\r\n1 1\r\n2 0\r\n2\r\n1\r\n1\r\n題名\r\n完成です\r\n";

TEST(PuzFile, ReadsTheCluesAndCommentsWithoutPlayState) {
    Puzzle expected = fixturePuzzle();
    // This form has no picture section, so no board is reported as loaded.
    expected.boardLoaded = false;
    for (const std::string& utf8 : {kPuzLines, std::string("3,2,2,1\r\n1,1,2,0\r\n2,1,1\r\n"
                                                           "\"題名\",\"完成です\"\r\n")}) {
        LoadResult r = parsePuz(puzBytes(utf8));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.puzzle, expected);
    }
    // The two empty lines at the end are empty comments. They count as present items, so the file
    // is complete.
    LoadResult big =
        parsePuz(puzBytes("3\r\n2\r\n2\r\n1\r\n300 1\r\n2 0\r\n2\r\n1\r\n1\r\n\r\n\r\n"));
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big.puzzle.rowClue(0, 0), 300);  // no 8-bit reduction here
    EXPECT_EQ(big.puzzle.titleComment, "");
}

TEST(PuzFile, RefusedFilesChangeNothing) {
    // These two files end right after the sizes. Invalid is expected and not a read error, so the
    // sizes must be checked before the clues are read.
    expectRefused(puzBytes("0\r\n2\r\n2\r\n1\r\n"), kInvalid, "p.puz");
    expectRefused(puzBytes("3\r\n2\r\n31\r\n1\r\n"), kInvalid, "p.puz");
    // A negative run length, which no writer produces, never reaches the engine.
    expectRefused(puzBytes("3\r\n2\r\n2\r\n1\r\n1 -1\r\n2 0\r\n2\r\n1\r\n1\r\na\r\nb\r\n"),
                  kInvalid, "p.puz");
    const std::string full = puzBytes(kPuzLines);
    // The search starts just before the final line end and so finds the one that closes the title;
    // two bytes on, the last comment begins. Cuts inside that comment are not asserted, because a
    // shorter text cannot be told from a complete one.
    const std::size_t lastComment = full.rfind("\r\n", full.size() - 3) + 2;
    for (std::size_t n = 0; n < lastComment; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(parsePuz(full.substr(0, n)).ok());
    }
}

TEST(PuzzleFiles, DispatchByExtensionAndMissingFiles) {
    testing::TempDir dir;
    testing::writeBytes(dir.file("lower.kvr"), KvrFixture{}.bytes());
    testing::writeBytes(dir.file("old.Puz"), puzBytes(kPuzLines));
    // The same bytes load under .kvr, so this refusal comes from the extension and not from the
    // content.
    testing::writeBytes(dir.file("other.xyz"), KvrFixture{}.bytes());
    EXPECT_TRUE(readPuzzleFile(dir.file("lower.kvr")).ok());
    EXPECT_TRUE(readPuzzleFile(dir.file("old.Puz")).ok());
    EXPECT_EQ(readPuzzleFile(dir.file("other.xyz")).error, LoadError::Invalid);
    LoadResult missing = readPuzzleFile(dir.file("missing.kvr"));
    EXPECT_EQ(missing.error, LoadError::NotFound);
    // A missing file has its own error value but shows the text of a general read error.
    EXPECT_EQ(missing.message().text, kReadError.text);
    expectRefused(KvrFixture{}.bytes(), kInvalid, "other.xyz");
}

// Every refused load keeps its box and tells, as the box's details, which file and why.
TEST(PuzzleFiles, RefusalsNameTheFileAndTheReason) {
    auto kvr = [](std::function<void(KvrFixture&)> change) {
        // The change is captured by value because the returned function runs later, in the loop,
        // when the parameter no longer exists.
        return [change](const std::string& path) {
            KvrFixture f;
            change(f);
            testing::writeBytes(path, f.bytes());
        };
    };
    auto raw = [](std::string bytes) {
        return [bytes](const std::string& path) { testing::writeBytes(path, bytes); };
    };
    std::string badLine3 = KvrFixture{}.bytes();
    badLine3.insert(badLine3.find(" 2 "), "\x80");
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        FileMessage message;
        std::string reason;
    } cases[] = {
        {"missing.kvr", [](const std::string&) {}, kReadError, "ファイルが見つかりません"},
        {"locked.kvr",
         [](const std::string& path) {
             // The file must be written before its permissions are removed.
             testing::writeBytes(path, KvrFixture{}.bytes());
             ::chmod(path.c_str(), 0);
         },
         kReadError, "読み取りの権限がありません"},
        {"folder.kvr", [](const std::string& path) { ::mkdir(path.c_str(), 0755); }, kReadError,
         "ファイルではなくフォルダーです"},
        {"socket.kvr",
         [](const std::string& path) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The structure is zero-filled and one byte is kept back, so the path stays
             // terminated. A longer path would be cut and the socket made elsewhere, so the
             // temporary folder's path must be short enough.
             path.copy(address.sun_path, sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             // Binding creates the socket's file system entry, which stays after the descriptor is
             // closed and is what the loader meets.
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         kReadError, "通常のファイルではありません（FIFO やデバイスなど）"},
        {"large.kvr", raw(std::string(kMaxFileBytes + 1, ' ')), kReadError,
         "ファイルが大きすぎます（16 MB まで）"},
        {"line3.kvr", raw(badLine3), kReadError,
         "Shift_JIS として読めない文字があります（3 行目）"},
        {"cut.kvr", raw(cp932("KVOR PUZZLE HEADER\r\n") + "\x81"), kReadError,
         "Shift_JIS として読めない文字があります（2 行目）"},
        {"short.kvr", raw("KVOR PUZZLE HEADER\r\n 3 \r\n 2 \r\n"), kReadError,
         "ファイルが途中で終わっています（3 行目まで）"},
        {"letter.kvr", kvr([](KvrFixture& f) { f.columns[1] = "   x"; }), kReadError,
         "数値のはずの項目が数値ではありません（11 行目）"},
        {"status.kvr", kvr([](KvrFixture& f) { f.password[0] = " 40000 "; }), kReadError,
         "状態の値 40000 が範囲外です"},
        {"header.kvr", kvr([](KvrFixture& f) { f.header = "kvor puzzle header"; }), kInvalid,
         "先頭が「KVOR PUZZLE HEADER」ではありません"},
        {"wide.kvr", kvr([](KvrFixture& f) { f.sizes[0] = " 181 "; }), kInvalid,
         "幅 181 が範囲外です（1〜180）"},
        {"slots.kvr", kvr([](KvrFixture& f) { f.sizes[2] = " 31 "; }), kInvalid,
         "横の要素数 31 が範囲外です（1〜30）"},
        {"negative.puz", raw("3\r\n2\r\n2\r\n1\r\n1 -1\r\n2 0\r\n2\r\n1\r\n1\r\na\r\nb\r\n"),
         kInvalid, "横 1 番目の要素 -1 が範囲外です（0〜32767）"},
        {"other.xyz", raw(KvrFixture{}.bytes()), kInvalid,
         "読める形式の拡張子ではありません（.xyz）"},
    };
    testing::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        c.make(path);
        testing::Scripted s;
        expectBox(s, c.message);
        Puzzle held = heldPuzzle();
        LoadResult r;
        {
            // A process running as root may read a file without permissions, so rights are dropped
            // for the reads only; creating the files happens before.
            testing::AsUnprivileged user;
            EXPECT_FALSE(loadPuzzleFile(path, held));
            r = readPuzzleFile(path);
        }
        // Both calls above failed, yet one box is expected: loadPuzzleFile shows it, while
        // readPuzzleFile only returns the result.
        ASSERT_EQ(s.shownBoxes().size(), 1u);
        EXPECT_EQ(s.shownBoxes()[0].details, details(path, c.reason));
        // The same details without a window, for a tool to show.
        EXPECT_EQ(r.message().details, details(path, c.reason));
        EXPECT_EQ(r.message().text, c.message.text);
    }
}

// A FIFO is refused at once with the reader's error, whether it is named as a puzzle, as a
// group's member or as a picture for the wallpaper.
TEST(PuzzleFiles, FifosAreRefusedWithoutWaiting) {
    testing::TempDir dir;
    // The group file is a regular file, but its name BOOK and current number 1 lead to
    // BOOK001.KVR, which is a FIFO.
    testing::writeBytes(dir.file("g.kgr"),
                        cp932("KVOR GROUP HEADER\r\n[File Name]\r\nBOOK\r\n[Current Number]\r\n"
                              " 1 \r\n[Max Number]\r\n 50 \r\n"));
    testing::Fifo member(dir.file("BOOK001.KVR"));
    testing::Fifo puzzle(dir.file("p.kvr"));
    testing::Fifo picture(dir.file("sky.bmp"));
    testing::Scripted s;
    for (const std::string& path : {puzzle.path(), dir.file("g.kgr"), picture.path()}) {
        SCOPED_TRACE(path);
        // One box is registered per path on the shared script, so three refusals use up three
        // boxes.
        expectBox(s, kReadError);
        Puzzle held = heldPuzzle();
        EXPECT_FALSE(loadPuzzleFile(path, held));
        EXPECT_EQ(held, heldPuzzle());
    }
    EXPECT_TRUE(s.wallpaperRequests().empty());
    // Opening a FIFO for reading normally blocks until a writer appears, so the refusal must come
    // without opening any of the three.
    EXPECT_FALSE(member.opened() || puzzle.opened() || picture.opened());
}

TEST(PuzzleFiles, FailedSaveKeepsTheOldFileAndTheHallOfFame) {
    testing::TempDir dir;
    const std::string path = dir.file("keep.kvr");
    const std::string old = KvrFixture{}.bytes();
    testing::writeBytes(path, old);
    ::chmod(path.c_str(), 0444);  // a read-only file, which is not replaced
    Puzzle p = fixturePuzzle();
    p.fameNames[0] = "一位";
    p.solvedBefore = true;
    const Puzzle before = p;
    testing::Scripted s;
    // A denied save shows two boxes in this order: the write error first, then the advice that
    // nothing was saved.
    s.expectBox({.text = "書き込みできません",
                 .title = "File Error",
                 .icon = Icon::Exclamation,
                 .buttons = platform::Buttons::Ok,
                 .answer = platform::Answer::Ok});
    s.expectBox({.text = "書き込み可能ドライブであるか、共有違反などないか確かめて下さい",
                 .title = "保存されていません",
                 .icon = Icon::Information,
                 .buttons = platform::Buttons::Ok,
                 .answer = platform::Answer::Ok});
    SaveError e;
    {
        // Root could write to the file despite its read-only mode, and the save would then
        // succeed.
        testing::AsUnprivileged user;
        e = saveMainWindowFile(path, p);
    }
    EXPECT_EQ(e, SaveError::AccessDenied);
    EXPECT_EQ(testing::readBytes(path), old);
    // A single entry means that the failed save left no temporary file beside the old one.
    EXPECT_EQ(dir.entries(), 1u);
    // Emptying the hall of fame and clearing the flags may happen only after a successful write;
    // otherwise a failed save would lose the records.
    EXPECT_EQ(p, before);

    // A full disk gets one box with its own text, and an I/O error falls back to the general one
    // without title or icon.
    EXPECT_EQ(saveFailureMessages(saveErrorFor(ENOSPC)),
              (std::vector<FileMessage>{
                  {"ディスクの空き容量が不足です", "保存されていません", Icon::Exclamation}}));
    EXPECT_EQ(saveFailureMessages(saveErrorFor(EIO)),
              (std::vector<FileMessage>{{"Error!", "", Icon::None}}));
}

// A FIFO (or a device, or a folder) at the chosen name stays what it is, and the user learns
// why nothing was saved.
TEST(PuzzleFiles, SavingOntoWhatIsNoRegularFileSaysSo) {
    testing::TempDir dir;
    const std::string path = dir.file("pipe.kvr");
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    Puzzle p = fixturePuzzle();
    testing::Scripted s;
    s.expectBox({.text = "通常のファイルではないので書き込みできません",
                 .title = "File Error",
                 .icon = Icon::Exclamation,
                 .buttons = platform::Buttons::Ok,
                 .answer = platform::Answer::Ok});
    s.expectBox({.text = "保存先には通常のファイルを選んで下さい",
                 .title = "保存されていません",
                 .icon = Icon::Information,
                 .buttons = platform::Buttons::Ok,
                 .answer = platform::Answer::Ok});
    EXPECT_EQ(saveMainWindowFile(path, p), SaveError::NotRegularFile);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(saveErrorFor(EISDIR), SaveError::NotRegularFile);
}

TEST(PuzzleFiles, SavePathAndCaption) {
    EXPECT_EQ(cutAfterExtension("/home/u/A.KVRX"), "/home/u/A.KVR");
    EXPECT_EQ(cutAfterExtension("/home/u/a.kvr"), "/home/u/a.kvr");
    EXPECT_EQ(cutAfterExtension("/home/u.v/name"), "/home/u.v/name");
    EXPECT_EQ(upperExtension("/x/a.kVr"), "KVR");
    EXPECT_EQ(windowCaption("", "/Home/A.KVR"), "ヌボラ [/home/a.kvr]");
    EXPECT_EQ(windowCaption("題名", "/Home/A.KVR"), "ヌボラ [題名]");
    EXPECT_EQ(windowCaption("題名", ""), "ヌボラ [題名]");
    EXPECT_EQ(windowCaption("", ""), "ヌボラ (無題)");
}

}  // namespace
}  // namespace kvor::files
