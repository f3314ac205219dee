#include "app/files/import_non.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/app/files/files_test_support.h"

namespace kvor::files {
namespace {

// Colour runs get a box of their own instead of the general one for invalid files.
const FileMessage kColour{"カラーロジックは未サポートです。", "サポート予定なし",
                          platform::Icon::Exclamation};

// 3 x 2: rows 1 1 / (empty), columns 1 / 0 / 1.
const ClueTables kSmall{{{1, 1}, {0, 0}}, {{1}, {0}, {1}}};

// `emptyRow` is the text of the second row, so a test can put a bad clue such as "2a" there and
// expect the reason to name row 2.
std::string small(const std::string& header, const std::string& emptyRow = "0") {
    return header + "width 3\nheight 2\n\nrows\n1,1\n" + emptyRow + "\n\ncolumns\n1\n0\n1\n";
}

// Expects bare \n line ends; text that already has \r\n would come out with \r\r\n.
std::string withLineEnds(std::string text, const std::string& end) {
    std::string out;
    for (char c : text) out += c == '\n' ? end : std::string(1, c);
    return out;
}

// EXPECT does not stop the test, so after a failed parse the caller still goes on to compare the
// returned puzzle.
LoadResult accepted(const std::string& bytes) {
    LoadResult r = parseNon(bytes);
    EXPECT_TRUE(r.ok()) << r.reason;
    EXPECT_TRUE(r.puzzle.consistent());
    return r;
}

TEST(NonFile, ReadsHeaderAndCluesWhateverTheirForm) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string title;
    } cases[] = {
        {"LF, quoted texts, author", small("title \"ねこ Café\"\nby \"山田\"\n"),
         "ねこ Café（作：山田）"},
        {"CR LF", withLineEnds(small("title \"ねこ\"\n"), "\r\n"), "ねこ"},
        {"CR alone", withLineEnds(small("title \"ねこ\"\n"), "\r"), "ねこ"},
        {"an empty line for the empty row", small("", ""), ""},
        {"byte-order mark, unquoted title, keyword case, unknown keywords, # lines",
         "\xEF\xBB\xBF# made by hand\nTitle  My  puzzle \nlicense CC-BY\ncolor x\n" + small(""),
         "My puzzle"},
        {"catalogue without a title", small("catalogue \"#12\"\ncopyright \"(c) me\"\n"), "#12"},
        {"escaped quote", small("title \"say \\\"hi\\\"\"\n"), "say \"hi\""},
        {"no sizes: sections to the next keyword, blank lines after them left out",
         "rows\n1 1\n0\n\ncolumns\n1\n\n1\n\n\n", ""},
        {"CP932 bytes", cp932(small("title \"題名\"\n")), "題名"},
        {"Latin-1 bytes", small("title \"Caf\xE9\"\n"), "Café"},
    };
    // In the case without sizes, the blank line between the two column clues counts as an empty
    // column and gives 1 / 0 / 1, while blank lines before a keyword or the end of the file add no
    // line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Puzzle p = accepted(c.bytes).puzzle;
        EXPECT_EQ(clueTables(p), kSmall);
        EXPECT_EQ(p.titleComment, c.title);
        EXPECT_EQ(p.solvedComment, "");
        EXPECT_FALSE(p.boardLoaded);
    }
    // Our own keyword for the completion comment.
    EXPECT_EQ(accepted(small("comment \"できた\"\n")).puzzle.solvedComment, "できた");
    // A goal picture alone gives its runs; with the clues it is passed over.
    EXPECT_EQ(clueTables(accepted("width 3\nheight 2\ngoal \"101000\"\n").puzzle), kSmall);
    // Taken as a picture, 111111 would give the rows 3 / 3; kSmall shows that the written clues
    // win.
    EXPECT_EQ(clueTables(accepted(small("goal \"111111\"\n")).puzzle), kSmall);
}

TEST(NonFile, RefusedFiles) {
    std::string thirtyOne = "1";
    for (int i = 0; i < 30; ++i) thirtyOne += ",1";
    std::string tall = "rows\n";
    for (int i = 0; i < 181; ++i) tall += "1\n";
    struct Case {
        const char* what;
        std::string bytes;
        LoadError error;
        std::string reason;
    } cases[] = {
        {"width 181", "width 181\nheight 1\ncolumns\n", LoadError::Invalid,
         "幅 181 が範囲外です（1〜180）"},
        {"height 0", "width 1\nheight 0\nrows\n", LoadError::Invalid,
         "高さ 0 が範囲外です（1〜180）"},
        {"181 rows without a height", tall + "columns\n1\n", LoadError::Invalid,
         "高さ 181 が範囲外です（1〜180）"},
        {"31 runs in a row", "rows\n" + thirtyOne + "\ncolumns\n1\n", LoadError::Invalid,
         "横の要素数 31 が範囲外です（1〜30）"},
        {"a colour run", small("", "2a"), LoadError::Colour, "横 2 番目に色の付いた要素があります"},
        {"a clue that is no number", small("", "1,x"), LoadError::ReadError,
         "横 2 番目の要素「1,x」が数値ではありません"},
        {"a long line that is no number, quoted in part",
         "rows\n" + std::string(300, '-') + "\ncolumns\n1\n", LoadError::ReadError,
         "横 1 番目の要素「" + std::string(200, '-') + "…」が数値ではありません"},
        {"a size that is no number", "width five\n", LoadError::ReadError,
         "幅「five」が数値ではありません"},
        {"fewer rows than the height", "height 3\nrows\n1\n1\ncolumns\n2\n", LoadError::ReadError,
         "rows の行が height 3 より少なくあります"},
        {"the file ends in a section", "height 3\nrows\n1\n", LoadError::ReadError,
         "rows の行が途中で終わっています"},
        {"no columns", "rows\n1\n", LoadError::ReadError, "columns がありません"},
        {"a second rows section", "rows\n1\ncolumns\n1\nrows\n1\n", LoadError::ReadError,
         "rows が二つあります"},
        {"a second columns section of the size given", small("") + "columns\n1\n0\n1\n",
         LoadError::ReadError, "columns が二つあります"},
        {"a width after the section that disagrees", small("") + "width 4\n", LoadError::Invalid,
         "width 4、height 2 が要素の行数（幅 3、高さ 2）に合いません"},
        {"a goal of another size", "width 3\nheight 2\ngoal \"1010\"\n", LoadError::Invalid,
         "goal のマスの数が幅と高さに合いません"},
        {"a negative clue", small("", "-1"), LoadError::Invalid,
         "横 2 番目の要素 -1 が範囲外です（0〜32767）"},
    };
    for (const auto& c : cases) {
        LoadResult r = parseNon(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.reason, c.reason) << c.what;
    }
    expectRefused("width 181\nheight 1\ncolumns\n", kInvalid, "p.non",
                  "幅 181 が範囲外です（1〜180）");
    expectRefused(small("", "1b"), kColour, "p.NON");
}

TEST(NonFile, WritesWhatItReadsAndWhatOtherProgramsRead) {
    Puzzle p = Puzzle::blank(3, 2, 3, 2);  // more slots than any line uses
    p.rowClue(0, 0) = 1;
    p.rowClue(0, 1) = 1;
    p.columnClue(0, 0) = 1;
    p.columnClue(2, 0) = 1;
    p.titleComment = "ねこ \"x\"（作：山田）";
    p.solvedComment = "できた";
    p.fameNames[0] = "someone";  // not carried
    EXPECT_EQ(encodeNon(p),
              "title \"ねこ \\\"x\\\"\"\nby \"山田\"\ncomment \"できた\"\nwidth 3\nheight 2\n"
              "\nrows\n1,1\n0\n\ncolumns\n1\n0\n1\n");
    Puzzle back = accepted(encodeNon(p)).puzzle;
    EXPECT_EQ(clueTables(back), kSmall);
    EXPECT_EQ(back.titleComment, p.titleComment);
    EXPECT_EQ(back.solvedComment, p.solvedComment);

    // Only a title comment that ends in the author's brackets has an author; an author may
    // hold "（作：" itself, a title a whole "（作：…）".
    for (const auto& [comment, title, author] :
         {std::tuple{"a（作：b）", "a", "b"}, std::tuple{"（作：b）", "", "b"},
          std::tuple{"a（作：）", "a（作：）", ""}, std::tuple{"a（作：b）c", "a（作：b）c", ""},
          std::tuple{"t（作：a（作：b）", "t", "a（作：b"},
          std::tuple{"t（作：a（作：b））", "t", "a（作：b）"},
          std::tuple{"歌（作：山田）（作：b）", "歌（作：山田）", "b"},
          std::tuple{"t（作：b））", "t", "b）"}}) {
        EXPECT_EQ(splitAuthor(comment), (std::pair<std::string, std::string>{title, author}));
        if (*author) {
            EXPECT_EQ(titleWithAuthor(title, author), comment);
        }
    }
}

}  // namespace
}  // namespace kvor::files
