/*
 * Checks the reading, writing and export of creation files, and the companion puzzle file that
 * goes with them. Most tests build a picture from rows of "#" and ".", send it through the encoder
 * or a temporary file, and compare bytes, cells, comments and message boxes with literal
 * expectations. The parse and encode functions are used where bytes are enough; the read, save and
 * export functions are used where the name, the disk or the boxes matter. Every test makes its own
 * pictures and folders, so the tests can run in any order.
 */
#include "app/files/creation_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/app/files/files_test_support.h"

namespace kvor::files {
namespace {

using platform::Icon;
using namespace std::string_literals;

// The fields are text, title and icon. This box stands alone for a bad header or an unknown type,
// and comes second, after the "Error" box, when the body fails.
const FileMessage kInvalidBox{"不正なファイルです", "不正ファイル", Icon::Exclamation};

// The picture's top-left `width` x `height` cells as rows of "#" and ".".
std::string rows(const CreationPicture& p, int width, int height) {
    // The size is passed apart from the picture's own so that a caller can look past the width:
    // asking for 16 columns of a 10-wide picture also shows the hidden columns 10 to 15.
    std::string s;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) s += p.black(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}
std::string rows(const CreationPicture& p) { return rows(p, p.width, p.height); }

// A picture of the given rows ("#" black) from the canvas's top-left corner.
CreationPicture picture(int width, int height, const std::vector<std::string>& lines) {
    // Rows left out or cut short stay white, so {"#"} is a single black cell in the corner. A row
    // longer than the width is not clipped: its extra cells land in the hidden columns, which
    // several tests rely on.
    CreationPicture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < static_cast<int>(lines.size()); ++y)
        for (int x = 0; x < static_cast<int>(lines[y].size()); ++x)
            if (lines[y][x] == '#') p.at(x, y) = engine::Black;
    return p;
}

// The extension of the name picks the reader, so it has to match the bytes. `testing::` here finds
// the project's own namespace, where TempDir is a type; GoogleTest's is written `::testing::`.
CreationReadResult readBytes(const std::string& name, const std::string& bytes) {
    testing::TempDir dir;
    testing::writeBytes(dir.file(name), bytes);
    return readCreationFile(dir.file(name));
}

// Only the boxes' texts, titles and icons (the details name the temporary file).
std::vector<FileMessage> boxes(std::vector<FileMessage> messages) {
    // The list is taken by value, so clearing the details leaves the caller's result whole. Tests
    // that care about the details look at messages() directly.
    for (FileMessage& m : messages) m.details.clear();
    return messages;
}

// ---- the creation file ----

TEST(CreationFile, RoundTripKeepsHiddenCellsOfTheLastGroupAndBothComments) {
    // 10 x 5: two groups of 8 a row, the second carrying the hidden columns 10 to 15.
    CreationPicture p = picture(10, 5,
                                {"##..........#",     // hidden cell in column 12
                                 ".........#",        //
                                 "",                  //
                                 "#..............#",  // hidden cell in column 15
                                 ".......##"});
    // The two comments are chosen so that each needs quotes for a different reason; without them
    // the title would come back as "ねこ" and the completion comment without its blanks.
    p.titleComment = "ねこ, いぬ";  // a comma, which ends an unquoted field
    p.solvedComment = "  二";       // leading blanks, which an unquoted field skips
    // Each number holds eight cells, the leftmost worth 128. Row 0 has columns 0 and 1 black, 128
    // + 64 = 192, and column 12, the fifth of the second group, worth 8. Row 4 has columns 7 and 8
    // black, the last bit of one group and the first of the next: 1, then 128.
    const std::string expected = cp932(
        " 10            5 \r\n"  // the height from column 15 on
        " 192  8  0  64  0  0  128  1  1  128 \"ねこ, いぬ\"\r\n"
        "\"  二\"\r\n");

    testing::TempDir dir;
    const CreationWriteResult written = writeCreationFile(dir.file("a.mou"), p);
    ASSERT_TRUE(written.ok()) << written.reason;
    // The raw bytes are compared before anything is read back, because a writer and a reader that
    // shared a mistake would still agree with each other.
    EXPECT_EQ(testing::readBytes(dir.file("a.mou")), expected);

    // Cells beyond the stored groups (column 16 on) and below the grid are not kept.
    CreationPicture withFarCells = p;
    // Width 10 is stored as two groups, so column 15 is the last one kept and column 20 is lost;
    // row 7 lies below the height of 5. The encoding has to match that of the picture without
    // them.
    withFarCells.at(20, 0) = engine::Black;
    withFarCells.at(3, 7) = engine::Black;
    EXPECT_EQ(encodeCreationFile(withFarCells), expected);

    const CreationReadResult back = readCreationFile(dir.file("a.mou"));
    ASSERT_TRUE(back.ok()) << back.reason;
    EXPECT_FALSE(back.endedEarly);
    // Picture equality takes in the hidden cells in columns 12 and 15, which a comparison of the
    // visible 10 x 5 would miss.
    EXPECT_EQ(back.picture, p);
    EXPECT_EQ(back.type, CreationFileType::Mou);
}

TEST(CreationFile, EmptyTitleIsQuotedSoTheCompletionCommentStaysSecond) {
    CreationPicture p = picture(5, 5, {"#"});
    p.solvedComment = "できた";
    const std::string bytes = encodeCreationFile(p);
    // The pair of quotes is what marks the title as a field that is there but empty. The width has
    // one digit less than the 10 in the round trip test and one more blank follows it, so the
    // height stays in the same column.
    EXPECT_EQ(bytes, cp932(" 5             5 \r\n 128  0  0  0  0 \"\"\r\nできた\r\n"));
    const CreationReadResult back = parseCreationFile(CreationFileType::Mou, bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.picture, p);
}

// Files written without quotes read as they always did: a comma ends the title comment and
// its rest is the completion comment; a quoted field runs to its closing quote.
TEST(CreationFile, OldCommentsReadFieldByField) {
    // In the first case the line after the comma pair is left unread. In the last, the text
    // between the closing quote and the line end is dropped, and the blank before "c" is skipped
    // because that field has no quotes.
    const struct {
        const char* after;  // what follows the last picture number
        const char* title;
        const char* solved;
    } cases[] = {
        {"ねこ,いぬ\r\nできた\r\n", "ねこ", "いぬ"},
        {"ねこ\r\nできた\r\n", "ねこ", "できた"},
        {"\"a,b\" dropped\r\n c\r\n", "a,b", "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        // The comment text follows the fifth row's number on the same line. That 8 is column 4
        // (128, 64, 32, 16, 8), the last visible one, so the row check below also shows that the
        // numbers stopped where the text began.
        const CreationReadResult r = parseCreationFile(
            CreationFileType::Mou, cp932(std::string(" 5  5 \r\n 0  0  0  0  8 ") + c.after));
        ASSERT_TRUE(r.ok()) << r.reason;
        EXPECT_EQ(r.picture.titleComment, c.title);
        EXPECT_EQ(r.picture.solvedComment, c.solved);
        EXPECT_EQ(rows(r.picture), ".....\n.....\n.....\n.....\n....#\n");
    }
}

TEST(CreationFile, AnEarlyEndKeepsTheCellsReadAndEmptiesTheComments) {
    // Right after the picture's numbers, with and without the line end.
    for (const char* end : {"", "\r\n"}) {
        const CreationReadResult r = parseCreationFile(
            CreationFileType::Mou, std::string(" 5  5 \r\n 128  0  0  0  8 ") + end);
        // An early end is no failure: ok() holds and endedEarly is set beside it, so a caller that
        // wants to tell the user has to ask for both.
        ASSERT_TRUE(r.ok()) << r.reason;
        EXPECT_TRUE(r.endedEarly);
        EXPECT_EQ(r.picture.titleComment, "");
        EXPECT_EQ(r.picture.solvedComment, "");
        EXPECT_EQ(rows(r.picture), "#....\n.....\n.....\n.....\n....#\n");
    }
    // Inside the picture: the rows read so far.
    const CreationReadResult inside =
        parseCreationFile(CreationFileType::Mou, " 10  5 \r\n 255  192  7 ");
    ASSERT_TRUE(inside.ok());
    EXPECT_TRUE(inside.endedEarly);
    // Sixteen columns are shown for a width of 10, to see both groups whole. Row 1 got just its
    // first number, so its second group stays white, as does row 2, which got none.
    EXPECT_EQ(rows(inside.picture, 16, 3),
              "##########......\n"  // 255, then 192: columns 8 and 9
              ".....###........\n"  // 7: columns 5 to 7; the rest white
              "................\n");
    // A title read, the completion comment missing: both empty.
    const CreationReadResult noSecond =
        parseCreationFile(CreationFileType::Mou, cp932(" 5  5 \r\n 0  0  0  0  0 ねこ"));
    ASSERT_TRUE(noSecond.ok());
    EXPECT_EQ(noSecond.picture.titleComment, "");
}

TEST(CreationFile, RefusalsTellTheHeaderFromTheBody) {
    // A failure in the size or the signature gives one box; one found after the header was
    // accepted gives two, the "Error" box first. The order counts, since the lists are compared as
    // a whole.
    const std::vector<FileMessage> header{kInvalidBox};
    const std::vector<FileMessage> body{{"エラーです。", "Error", Icon::Stop}, kInvalidBox};
    // Sizes must lie within 5 to 100, so 4, 101 and 120 fail in the header. A picture number must
    // fit eight cells, so 256 fails in the body, as does \x81, a CP932 lead byte with no valid
    // second byte. The negative slot count in "negative.da2" is a body failure too, although it
    // stands next to the sizes. The `s` suffix keeps the zero bytes, at which a plain literal
    // would be cut.
    const struct {
        const char* name;
        std::string bytes;
        CreationReadError error;
        std::vector<FileMessage> boxes;
    } cases[] = {
        {"wide.mou", " 120  5 \r\n", CreationReadError::Invalid, header},
        {"narrow.mou", " 4  5 \r\n", CreationReadError::Invalid, header},
        {"tall.mou", " 5  101 \r\n", CreationReadError::Invalid, header},
        {"nosize.mou", " 5 \r\n", CreationReadError::Invalid, header},
        {"word.mou", " five  5 \r\n", CreationReadError::Invalid, header},
        {"letters.mou", " 5  5 \r\n 0  x  0 ", CreationReadError::ReadError, body},
        {"big.mou", " 5  5 \r\n 0  256  0 ", CreationReadError::ReadError, body},
        {"badtext.mou", " 5  5 \r\n 0  0  0  0  0 \x81\r\n\r\n", CreationReadError::ReadError,
         body},
        {"magic.da2", "ART DE LOGIX" + std::string(20, '\0'), CreationReadError::Invalid, header},
        {"wide.map", "ART DE LOGIC\0\0"s + le16({120, 5, 1, 1}) + std::string(10, '\0'),
         CreationReadError::Invalid, header},
        {"negative.da2", "ART DE LOGIC\0"s + le16({5, 5, -1, 1}) + "\0t\0c\0"s,
         CreationReadError::ReadError, body},
        {"small.lga", "4 5\r\n", CreationReadError::Invalid, header},
        {"picture.png", "", CreationReadError::Unknown, header},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CreationReadResult r = readBytes(c.name, c.bytes);
        EXPECT_EQ(r.error, c.error) << r.reason;
        EXPECT_EQ(boxes(r.messages()), c.boxes);
        // Whichever box comes first has to carry the reason, so the user sees it before any other
        // box.
        EXPECT_NE(r.messages()[0].details.find("\n理由："), std::string::npos)
            << r.messages()[0].details;
    }
    // An empty file has no size to read, so it is a header failure and not an early end.
    EXPECT_EQ(readBytes("nothing.mou", "").error, CreationReadError::Invalid);
    // The file does not exist, yet the answer is Image and not Unreadable: the extension decides
    // before anything is opened. There are no boxes, so a caller has to act on the error value
    // itself.
    const CreationReadResult image = readCreationFile("/no/such/sky.Wmf");
    EXPECT_EQ(image.error, CreationReadError::Image);
    EXPECT_TRUE(image.messages().empty());
    EXPECT_EQ(readCreationFile("/no/such/file.mou").error, CreationReadError::Unreadable);
}

// The name is opened as it is; only the extension is compared in upper case.
TEST(CreationFile, TypesGoByTheUpperCasedExtensionAndTheNameOpensAsGiven) {
    // The last entry has no dot: the whole name "mou" is then taken as the extension. "a.kvr" is
    // Unknown here, since a puzzle file is not a creation file.
    const struct {
        const char* name;
        CreationFileType type;
    } cases[] = {
        {"a.mou", CreationFileType::Mou},     {"a.Mou", CreationFileType::Mou},
        {"a.LAD", CreationFileType::Lad},     {"a.lga", CreationFileType::Lga},
        {"a.lgc", CreationFileType::Lgc},     {"a.Da2", CreationFileType::Da2},
        {"a.map", CreationFileType::Map},     {"a.bmp", CreationFileType::Image},
        {"a.RLE", CreationFileType::Image},   {"a.wmf", CreationFileType::Image},
        {"a.kvr", CreationFileType::Unknown}, {"mou", CreationFileType::Mou},
    };
    for (const auto& c : cases) EXPECT_EQ(creationFileType(c.name), c.type) << c.name;
    // The mixed case matters on a file system that tells cases apart: opening an upper-cased
    // "PIC.MOU" would find nothing.
    const CreationReadResult r = readBytes("Pic.mou", " 5  5 \r\n 0  0  0  0  0 t\r\ns\r\n");
    EXPECT_TRUE(r.ok()) << r.reason;
}

TEST(CreationFile, GridShownIsRoundedUpToFives) {
    // Each side is rounded by itself: 23 becomes 25 and 17 becomes 20, while a multiple of five
    // such as 20 or 5 stays as it is.
    EXPECT_EQ(creationGrid(23, 17), (CreationGrid{25, 20}));
    EXPECT_EQ(creationGrid(20, 5), (CreationGrid{20, 5}));
    EXPECT_EQ(creationGrid(96, 100), (CreationGrid{100, 100}));
}

// ---- other programs' pictures ----

// The 6 x 5 picture every fixture below holds.
const char* const kForeign =
    "#....#\n"
    ".####.\n"
    "......\n"
    "##..##\n"
    "#.#.#.\n";
// The same picture as kForeign, with 1 for black, in the form the fixtures are built from. Change
// both together, along with the count of 13 black cells in the test below.
const std::vector<std::string> kForeignLines{"100001", "011110", "000000", "110011", "101010"};

std::string textLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

std::string artDeLogic(bool map) {
    std::string s = "ART DE LOGIC";
    // The map form has one byte more than the da2 form here, so everything after it is shifted by
    // one; a reader using the wrong form would take the sizes from the wrong bytes.
    s += map ? "\x07\x01"s : "\x07"s;
    // The order is width, height, column slots, row slots, each a little-endian 16-bit number.
    s += le16({6, 5, 2, 3});  // tateSlots 2, yokoSlots 3
    // One byte, then the title and the completion comment, each ended by a zero byte. The zeros
    // are added as characters because cp932() returns the text without one.
    s += "\x02"s + cp932("題名") + '\0' + cp932("できた") + '\0';
    // The map form adds 20 bytes and five zero-ended strings, "a", "b", "", "c" and "d". The empty
    // one in the middle shows that the reader counts terminators and does not stop at the first
    // empty string.
    if (map) s += std::string(20, '\x05') + "a\0b\0\0c\0d\0"s;
    // Two slots for each of 6 columns and three for each of 5 rows make 12 + 15 = 27 bytes. They
    // are filled with 1, the value of a black cell, so skipping too few would show up as black
    // cells in the picture.
    s += std::string(2 * 6 + 5 * 3, '\x01');  // clue data, skipped
    for (const auto& line : kForeignLines)
        for (char c : line) s += c == '1' ? '\x01' : (c == '0' ? '\x00' : c);
    return s;
}

TEST(CreationFile, ReadsThePicturesOfOtherPrograms) {
    std::vector<std::string> lgc;
    for (const auto& line : kForeignLines) {
        std::string numbers;
        for (char c : line) numbers += c == '1' ? "1 " : "0 ";
        lgc.push_back(numbers);
    }
    // The 2 replaces a 0 in the empty row, so the expected picture stays the same and a reader
    // that took any nonzero number for black would fail.
    lgc[2] = "2 0 0 0 0 0";  // anything but 1 is white
    // In the lad case the height 5 comes before the width 6, and eleven clue lines, 5 for the rows
    // and 6 for the columns, precede the picture. The lga rows vary in length on purpose:
    // "0111102" and "110011xx" have characters past the width, which are ignored, while "" and
    // "10101" are short and are filled up with white.
    const struct {
        const char* name;
        std::string bytes;
        const char* title;
        const char* solved;
    } cases[] = {
        {"a.lad",
         cp932("LOGART\r\n題名\r\n0\r\n0\r\n5\r\nx\r\n6\r\nx\r\n") +
             textLines({"1 1", "4", "0", "2 2", "1 1 1", "3", "1 1", "1 1", "1", "1 2", "1 1"}) +
             textLines(kForeignLines),
         "題名", ""},
        {"a.lga", "6 5\r\n" + textLines({"100001", "0111102", "", "110011xx", "10101"}), "", ""},
        {"a.lgc", "6\r\n5\r\n" + textLines(lgc), "", ""},
        {"a.da2", artDeLogic(false), "題名", "できた"},
        {"a.map", artDeLogic(true), "題名", "できた"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CreationReadResult r = readBytes(c.name, c.bytes);
        ASSERT_TRUE(r.ok()) << r.reason;
        EXPECT_FALSE(r.endedEarly);
        EXPECT_EQ(r.picture.width, 6);
        EXPECT_EQ(r.picture.height, 5);
        EXPECT_EQ(rows(r.picture), kForeign);
        // 2 + 4 + 0 + 4 + 3 black cells. The count runs over the whole canvas, so a cell set from
        // the overlong lga rows would be found even though rows() shows just the 6 x 5 part.
        EXPECT_EQ(std::count(r.picture.cells.begin(), r.picture.cells.end(), engine::Black), 13)
            << "nothing beyond the grid";
        EXPECT_EQ(r.picture.titleComment, c.title);
        EXPECT_EQ(r.picture.solvedComment, c.solved);
    }
}

// The slot counts only size the clue data to skip: counts far past the file's size end the
// reading early, they allocate nothing.
TEST(CreationFile, ArtDeLogicClueDataIsSkippedWithinTheFile) {
    for (bool map : {false, true}) {
        // The slot counts ask for 100 x 32767 bytes twice, over six million, while 50 follow. In
        // the map form the 20 bytes and five empty strings come first, as in artDeLogic().
        std::string s = "ART DE LOGIC" + std::string(map ? 2 : 1, '\0') +
                        le16({100, 100, 32767, 32767}) + "\0t\0c\0"s;
        if (map) s += std::string(20, '\0') + std::string(5, '\0');
        s += std::string(50, '\x01');
        const CreationReadResult r =
            parseCreationFile(map ? CreationFileType::Map : CreationFileType::Da2, s);
        ASSERT_TRUE(r.ok()) << r.reason;
        EXPECT_TRUE(r.endedEarly);
        // The 50 bytes of 1 belong to the clue data, so not one of them may turn up as a black
        // cell; the size and both comments were read before the end and are kept.
        EXPECT_EQ(r.picture, picture(100, 100, {}));
    }
}

// ---- writing and export ----

TEST(CreationFile, CommentsThatCannotComeBackWholeAreRefusedAndNothingIsWritten) {
    // Uncodable means that the text has a character without a CP932 code. Unquotable means that
    // the comment needs quotes but holds one itself: in `a, "b"` the comma calls for quotes, and
    // the inner one would end the field early. The box text separates its lines with \r.
    const struct {
        std::string title, solved;
        CreationWriteError error;
        const char* box;
    } cases[] = {
        {"ねこ😀", "", CreationWriteError::Uncodable,
         "コメントに Shift_JIS で書けない文字があります。\rその文字を直してから保存してください。"},
        {"", "⅏", CreationWriteError::Uncodable,
         "コメントに Shift_JIS で書けない文字があります。\rその文字を直してから保存してください。"},
        {"a, \"b\"", "", CreationWriteError::Unquotable,
         "「,」を含むコメントや空白か「\"」で始まるコメントには「\"」を使えません。\r"
         "コメントを直してから保存してください。"},
        {"", "\"引用\"", CreationWriteError::Unquotable,
         "「,」を含むコメントや空白か「\"」で始まるコメントには「\"」を使えません。\r"
         "コメントを直してから保存してください。"},
    };
    testing::TempDir dir;
    // An existing file makes a refusal visible: its content must stay "old", and a count of one
    // entry rules out a companion or a leftover temporary file.
    testing::writeBytes(dir.file("old.mou"), "old");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + "|" + c.solved);
        CreationPicture p = picture(5, 5, {"#"});
        p.titleComment = c.title;
        p.solvedComment = c.solved;
        const CreationSaveResult r = saveCreation(dir.file("old.mou"), p);
        EXPECT_EQ(r.creation.error, c.error);
        EXPECT_FALSE(r.companion);
        EXPECT_EQ(boxes(r.messages()),
                  (std::vector<FileMessage>{{c.box, "書き込みを行いません", Icon::Exclamation}}));
        EXPECT_EQ(testing::readBytes(dir.file("old.mou")), "old");
        EXPECT_EQ(dir.entries(), 1u);
    }
    // A double quote inside a comment that needs no quotes is kept.
    CreationPicture p = picture(5, 5, {});
    // No comma and no blank or quote at the start, so the comment is written bare and the inner
    // quote is an ordinary character.
    p.titleComment = "a\"b";
    EXPECT_EQ(parseCreationFile(CreationFileType::Mou, encodeCreationFile(p)).picture, p);
}

TEST(CreationFile, ExportOfASolvedGridOpensWithItsPictureTopLeft) {
    const int w = 23, h = 17;
    std::vector<engine::BlockState> grid(w * h, engine::White);
    grid[0] = engine::Black;
    grid[22] = engine::Black;
    // The solved grid is packed row by row at its own width, so this is column 5 of row 16. The
    // picture must place it at (5, 16) on its own canvas; copying the cells by index would scatter
    // the rows.
    grid[16 * w + 5] = engine::Black;
    testing::TempDir dir;
    const CreationWriteResult r =
        exportCreationFile(dir.file("x.mou"), grid, w, h, "タイトル", "できた");
    ASSERT_TRUE(r.ok()) << r.reason;
    // Export writes the creation file alone, unlike saveCreation(), which makes the puzzle file
    // next to it as well.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.kvr"))) << "no companion";

    const CreationReadResult back = readCreationFile(dir.file("x.mou"));
    ASSERT_TRUE(back.ok()) << back.reason;
    // Width 23 is stored as three groups, 24 columns, so column 23 is a hidden cell in the file.
    // It has to come back white, and the equality below covers it.
    CreationPicture expected = picture(w, h, {"#.....................#"});
    expected.at(5, 16) = engine::Black;
    expected.titleComment = "タイトル";
    expected.solvedComment = "できた";
    EXPECT_EQ(back.picture, expected) << "white beyond the width";
    EXPECT_EQ(creationGrid(back.picture.width, back.picture.height), (CreationGrid{25, 20}));
}

TEST(CreationFile, ExportRefusesSizesTheCreationWindowCannotOpen) {
    testing::TempDir dir;
    // Large enough for every size tried below, the biggest being 101 x 101, so a refusal is about
    // the limits and not about a grid that is too short.
    const std::vector<engine::BlockState> grid(180 * 180, engine::Black);
    // These go wrong in turn by a width too large, a width too small, a height too large, and both
    // sides one past the limit. The first entry spells out std::pair so that the type of the list
    // can be deduced.
    for (auto [w, h] : {std::pair{120, 20}, {4, 10}, {10, 180}, {101, 101}}) {
        SCOPED_TRACE(w);
        const CreationWriteResult r = exportCreationFile(dir.file("x.mou"), grid, w, h, "", "");
        EXPECT_EQ(r.error, CreationWriteError::Size);
        EXPECT_EQ(
            boxes(r.messages()),
            (std::vector<FileMessage>{{"mouﾌｧｲﾙにできるのは縦横とも 5〜100 マスのパズルです。",
                                       "書き込みを行いません", Icon::Exclamation}}));
    }
    EXPECT_EQ(dir.entries(), 0u);
    // Both limits are inclusive: 100 and 5 are accepted in one call, into the folder that the
    // refusals left empty.
    EXPECT_TRUE(exportCreationFile(dir.file("x.mou"), grid, 100, 5, "", "").ok());
}

TEST(CreationFile, FailedSaveKeepsTheOldFile) {
    testing::TempDir dir;
    const std::string path = dir.file("keep.mou");
    testing::writeBytes(path, "old");
    ::chmod(path.c_str(), 0444);
    CreationSaveResult r;
    {
        // Root may write to a read-only file, so the save has to run without that right to fail at
        // all. The block ends before the checks, which is why the result is declared outside it.
        testing::AsUnprivileged user;
        r = saveCreation(path, picture(5, 5, {"#"}));
    }
    EXPECT_EQ(r.creation.error, CreationWriteError::SaveFailed);
    // `error` names the step that failed and `save` the cause underneath. The creation file is
    // written first; when that fails no companion is tried, so the optional stays empty.
    EXPECT_EQ(r.creation.save, SaveError::AccessDenied);
    EXPECT_FALSE(r.companion);
    EXPECT_EQ(boxes(r.messages()),
              (std::vector<FileMessage>{{"空き容量が不足しているか、書き込み禁止デバイスです。",
                                         "書き込みを行いません", Icon::Exclamation}}));
    EXPECT_EQ(testing::readBytes(path), "old");
    EXPECT_EQ(dir.entries(), 1u);
}

// ---- the companion ----

TEST(CreationFile, CompanionFollowsTheCaseOfTheName) {
    EXPECT_EQ(companionPath("/d/x.mou"), "/d/x.kvr");
    EXPECT_EQ(companionPath("/D/X.MOU"), "/D/X.KVR");
    // The case is carried over letter by letter: M to K, o to v, u to r.
    EXPECT_EQ(companionPath("/d/x.Mou"), "/d/x.Kvr");
}

TEST(CreationFile, CompanionHoldsTheDerivedCluesAndEmptyPlayState) {
    testing::TempDir dir;
    // The last row runs from column 1 to the hidden column 5. Its clue must be 4 and not 5, since
    // clues are derived from the visible width alone, although the creation file keeps the hidden
    // cell.
    CreationPicture p = picture(5, 5, {"###.#", "", "#", "#", ".#####"});  // a hidden cell
    p.titleComment = "ねこ, いぬ";
    p.solvedComment = "  できた";
    const CreationSaveResult r = saveCreation(dir.file("n.mou"), p);
    ASSERT_TRUE(r.ok()) << r.creation.reason;
    EXPECT_TRUE(r.messages().empty());

    const std::string kvr = testing::readBytes(dir.file("n.kvr"));
    // rfind from position 0 compares just the start of the file. After the sizes come the two slot
    // counts, both 2: row 0 has the runs 3 and 1, and column 0 the runs 1 and 2.
    EXPECT_EQ(
        kvr.rfind(cp932("KVOR PUZZLE HEADER\r\n 5 \r\n 5 \r\n 2 \r\n 2 \r\n*** 横データ ***\r\n"
                        " 3  1 \r\n 0  0 \r\n 1  0 \r\n 1  0 \r\n 4  0 \r\n"),
                  0),
        0u)
        << "clues in the list layout";
    EXPECT_NE(kvr.find(cp932("*** パスワード ***\r\n 0 \r\n 0 \r\n")), std::string::npos);

    const LoadResult back = readPuzzleFile(dir.file("n.kvr"));
    ASSERT_TRUE(back.ok()) << back.reason;
    // Unused slots follow the clues as zeros, so {1, 0} is one run and {0, 0} an empty line.
    // Column 0 is black in rows 0, 2 and 3, hence {1, 2}.
    EXPECT_EQ(clueTables(back.puzzle), (ClueTables{{{3, 1}, {0, 0}, {1, 0}, {1, 0}, {4, 0}},
                                                   {{1, 2}, {1, 1}, {1, 1}, {1, 0}, {1, 1}}}));
    EXPECT_EQ(back.puzzle.titleComment, p.titleComment);
    EXPECT_EQ(back.puzzle.solvedComment, p.solvedComment);
    EXPECT_EQ(back.puzzle.fameNames[0], kEmptyFameName);
    EXPECT_FALSE(back.puzzle.solvedBefore || back.puzzle.hintUsed);
    EXPECT_EQ(back.puzzle.elapsedMs, 0);
    // What the window takes over is what the file holds.
    EXPECT_EQ(clueTables(r.companion->puzzle), clueTables(back.puzzle));
    EXPECT_EQ(r.companion->puzzle.titleComment, p.titleComment);
}

// More than 30 runs in a line: no puzzle can hold the clues, so only the creation file is
// written and the box says why.
TEST(CreationFile, APictureWithTooManyRunsWritesOnlyTheCreationFile) {
    testing::TempDir dir;
    std::string comb;
    // Fifty single cells with gaps fill the 100 columns and give 50 runs, well over the 30 a line
    // can hold.
    for (int i = 0; i < 50; ++i) comb += "#.";
    const CreationPicture p = picture(100, 5, {comb});
    testing::writeBytes(dir.file("c.kvr"), "old puzzle");
    const CreationSaveResult r = saveCreation(dir.file("c.mou"), p);
    EXPECT_TRUE(r.creation.ok());
    // The companion result is present although no file was made: an empty optional means that it
    // was not tried, a filled one tells how it went.
    ASSERT_TRUE(r.companion);
    EXPECT_EQ(r.companion->outcome, CompanionOutcome::TooManyRuns);
    EXPECT_EQ(boxes(r.messages()),
              (std::vector<FileMessage>{
                  {"黒マスの並びが 30 を超える行か列があるので、問題ファイル「c.kvr」は作りません"
                   "でした。\r（mouﾌｧｲﾙは保存しました）",
                   "書き込みを行いません", Icon::Exclamation}}));
    // A puzzle file from an earlier save is left untouched, so after this outcome it no longer
    // matches the new picture.
    EXPECT_EQ(testing::readBytes(dir.file("c.kvr")), "old puzzle");
    const CreationReadResult back = readCreationFile(dir.file("c.mou"));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.picture, p);
}

TEST(CreationFile, FailedCompanionIsReportedWithTheCreationFileWritten) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.file("f.kvr"));  // no file can replace a folder
    const CreationPicture p = picture(5, 5, {"#"});
    const CreationSaveResult r = saveCreation(dir.file("f.mou"), p);
    EXPECT_TRUE(r.creation.ok());
    ASSERT_TRUE(r.companion);
    EXPECT_EQ(r.companion->outcome, CompanionOutcome::SaveFailed);
    // The creation file is already on disk by now and is not taken back; the box therefore has to
    // name the companion as the file that was not written.
    EXPECT_EQ(r.companion->save, SaveError::NotRegularFile);
    EXPECT_EQ(boxes(r.messages()),
              (std::vector<FileMessage>{
                  {"通常のファイルではないので書き込みできません。\r問題ファイル「f.kvr」は"
                   "書き込まれていません。\r（mouﾌｧｲﾙは保存しました）",
                   "書き込みを行いません", Icon::Exclamation}}));
    EXPECT_EQ(readCreationFile(dir.file("f.mou")).picture, p);
}

TEST(CreationFile, CheckTellsWhatAnExistingCompanionWouldLose) {
    testing::TempDir dir;
    // The base for the variants below. Each changes one thing, so a flag that comes up can be
    // traced to that change.
    const Puzzle clean = withEmptyPlayState(Puzzle::blank(5, 5, 1, 1));
    Puzzle famous = clean;
    famous.fameNames[1] = "二位";
    Puzzle playing = clean;
    playing.handGrid[3] = engine::Black;
    Puzzle timed = clean;
    timed.elapsedMs = 1000;
    // Flags not named in the initializer stay false. A mark in the hand grid and elapsed time each
    // count as a game in progress by themselves. Text that is no puzzle is `foreign`, and
    // overwriting it counts as a loss too.
    const struct {
        const char* name;
        std::string bytes;
        CompanionCheck check;
    } cases[] = {
        {"clean.kvr", encodeKvr(clean, ClueLayout::Padded), {.exists = true}},
        {"famous.kvr", encodeKvr(famous, ClueLayout::Padded), {.exists = true, .hallOfFame = true}},
        {"playing.kvr",
         encodeKvr(playing, ClueLayout::Padded),
         {.exists = true, .gameInProgress = true}},
        {"timed.kvr",
         encodeKvr(timed, ClueLayout::Padded),
         {.exists = true, .gameInProgress = true}},
        {"text.kvr", "notes", {.exists = true, .foreign = true}},
    };
    // Compares flag by flag; a flag added to CompanionCheck has to be added here as well, or these
    // tests will not notice it.
    auto same = [](const CompanionCheck& a, const CompanionCheck& b) {
        return a.exists == b.exists && a.foreign == b.foreign && a.hallOfFame == b.hallOfFame &&
               a.gameInProgress == b.gameInProgress;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeBytes(dir.file(c.name), c.bytes);
        const CompanionCheck found = checkCompanion(dir.file(c.name));
        EXPECT_TRUE(same(found, c.check));
        EXPECT_EQ(found.wouldLose(), std::string(c.name) != "clean.kvr");
    }
    // With no file there, every flag is false, `exists` among them, so there is nothing to ask
    // about.
    EXPECT_TRUE(same(checkCompanion(dir.file("none.kvr")), {}));

    // `famous` already has a name in its hall of fame, so the added time sets both flags and the
    // question must mention both records. The table above is unaffected, as it holds bytes encoded
    // earlier.
    famous.elapsedMs = 5;
    testing::writeBytes(dir.file("both.kvr"), encodeKvr(famous, ClueLayout::Padded));
    const FileMessage q =
        companionQuestion(dir.file("both.kvr"), checkCompanion(dir.file("both.kvr")));
    EXPECT_EQ(q.text,
              "「both.kvr」には歴代スターとプレイの記録があります。\r問題ファイルを書き直すと"
              "失われます。書き直しますか？");
    EXPECT_EQ(q.icon, Icon::Question);
}

}  // namespace
}  // namespace kvor::files
