// kvorsolve as a user runs it: files written with the program's own writer, the printed
// block compared exactly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/files/creation_file.h"
#include "app/files/import.h"
#include "app/files/puzzle_file.h"
#include "tests/support/temp_dir.h"

namespace kvor {
namespace {

// What one run gave. A status of -1 stands for a run that could not be started or did not end by
// itself, which no expected status matches.
struct Output {
    std::string text;
    int status = -1;
};

// What it prints on standard output; standard error goes to `errors` when one is named.
Output kvorsolve(const std::string& args, const std::string& errors = "/dev/null") {
    Output out;
    // Standard error has to go elsewhere than the pipe, or its lines would mix with the block that
    // is compared exactly.
    FILE* p = ::popen((std::string(KVORSOLVE_PATH) + " " + args + " 2>" + errors).c_str(), "r");
    if (!p) return out;
    char buf[4096];
    // Reading to the end before pclose gets the whole text: closing earlier could cut off a
    // program still writing. Appending by length keeps any zero bytes.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.text.append(buf, n);
    const int rc = ::pclose(p);
    out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// A puzzle file for the picture, written as the main window writes it.
void writePuzzle(const std::string& path, const std::vector<std::string>& picture,
                 const std::string& solvedComment = "") {
    std::vector<std::uint8_t> black;
    // The cells are flattened row by row, 1 for '#' and 0 for anything else. The width is that of
    // the first row, so `picture` needs at least one row and rows of equal length.
    for (const std::string& row : picture)
        for (char c : row) black.push_back(c == '#');
    files::LoadResult made = files::puzzleFromPicture(static_cast<int>(picture[0].size()),
                                                      static_cast<int>(picture.size()), black);
    // ASSERT leaves just this helper. The test that called it goes on, with the failure recorded
    // and no file written.
    ASSERT_TRUE(made.ok());
    made.puzzle.solvedComment = solvedComment;
    testing::writeBytes(path, files::encodeKvr(made.puzzle, files::ClueLayout::Padded));
}

TEST(Kvorsolve, SolvedPuzzleWithItsReport) {
    testing::TempDir dir;
    writePuzzle(dir.file("a.kvr"), {".#.", "###", ".#."}, "できた");
    // --ms gives the time to print in place of a measured one, so the text can be compared
    // exactly. 65045 ms is 1 minute, 5 seconds and 045; over the 9 cells it is 7,227.22 ms each,
    // and 5 black cells of 9 are 55.56 %.
    const Output out = kvorsolve("--report --ms 65045 " + dir.file("a.kvr"));
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.text, "file: " + dir.file("a.kvr") +
                            "\n"
                            "size: 3 3\n"
                            "result: solved\n"
                            "hairi: 0\n"
                            "level: 1.1\n"
                            "ms: 65045\n"
                            "grid:\n"
                            ".#.\n"
                            "###\n"
                            ".#.\n"
                            "report:\n"
                            "title: できた\n"
                            "大変長らくお待たせ致しました。\n"
                            "所要時間は [ 1分 5秒 045 ] です。\n"
                            "背理法による決定数: 0\n"
                            "黒マス率 55.56 %\n"
                            "7,227.22 ms/個\n"
                            "Level 1.1\n");
}

// The puzzle file a creation save writes beside the picture solves to that picture.
TEST(Kvorsolve, ACreationsCompanionSolvesToItsPicture) {
    testing::TempDir dir;
    const std::vector<std::string> rows{"#####", "#...#", "#.#.#", "#...#", "#####"};
    files::CreationPicture p;
    p.width = p.height = 5;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[y][x] == '#') p.at(x, y) = engine::Black;
    p.at(9, 9) = engine::Black;  // hidden: not part of the puzzle
    // Saving box.mou also writes box.kvr beside it, and it is that second file the solver is
    // given.
    ASSERT_TRUE(files::saveCreation(dir.file("box.mou"), p).ok());
    const Output out = kvorsolve("--ms 0 " + dir.file("box.kvr"));
    EXPECT_EQ(out.status, 0);
    // Just the verdict and the grid are looked for, so the test does not depend on the level this
    // picture gets.
    EXPECT_NE(out.text.find("result: solved\n"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("grid:\n#####\n#...#\n#.#.#\n#...#\n#####\n"), std::string::npos)
        << out.text;
}

TEST(Kvorsolve, TwoSolutionsStrictAndNotAndFilesThatCannotBeReadSayWhyOnStandardError) {
    testing::TempDir dir;
    writePuzzle(dir.file("two.kvr"), {"#.", ".#"});
    const std::string missing = dir.file("missing.kvr"), wide = dir.file("wide.non");
    testing::writeBytes(wide, "width 181\nheight 1\n");
    const Output strict =
        kvorsolve("--ms 0 " + dir.file("two.kvr") + " " + missing + " " + wide, dir.file("err"));
    EXPECT_EQ(strict.status, 1) << "a file that cannot be loaded makes the status 1";
    // A file that cannot be loaded still gets its block, set off by an empty line, with a general
    // message. The precise reason goes to standard error.
    EXPECT_EQ(strict.text, "file: " + dir.file("two.kvr") +
                               "\nsize: 2 2\nresult: unsolvable\nhairi: 0\nlevel: -\nms: 0\n"
                               "grid:\n??\n??\n"
                               "\n"
                               "file: " +
                               missing + "\nerror: エラーです\n\nfile: " + wide +
                               "\nerror: 不正なファイルです\n");
    EXPECT_EQ(testing::readBytes(dir.file("err")),
              "kvorsolve: " + missing + ": ファイルが見つかりません\nkvorsolve: " + wide +
                  ": 幅 181 が範囲外です（1〜180）\n");
    const Output loose = kvorsolve("--no-double --ms 0 " + dir.file("two.kvr"));
    EXPECT_EQ(loose.status, 0);
    EXPECT_NE(loose.text.find("result: accepted\n"), std::string::npos) << loose.text;
    EXPECT_NE(loose.text.find("grid:\n#.\n.#\n"), std::string::npos) << loose.text;
}

TEST(Kvorsolve, CluesWhoseSumsDifferAreNotSolved) {
    testing::TempDir dir;
    // Two cells wide, one high, with one clue slot for each line.
    files::Puzzle p = files::Puzzle::blank(2, 1, 1, 1);
    p.rowClue(0, 0) = 2;
    p.columnClue(0, 0) = 1;  // 2 across, 1 down
    testing::writeBytes(dir.file("bad.kvr"), files::encodeKvr(p, files::ClueLayout::Padded));
    const Output out = kvorsolve("--report " + dir.file("bad.kvr"));
    // The status is 0 because the file was read and answered; a puzzle that contradicts itself is
    // a result and not a failure.
    EXPECT_EQ(out.status, 0);
    // The time is 0 although no --ms was given, so the block can still be compared exactly. The
    // report carries the title, text and question of a message in place of a solving time.
    EXPECT_EQ(out.text, "file: " + dir.file("bad.kvr") +
                            "\nsize: 2 1\nresult: inconsistent\nhairi: 0\nlevel: -\nms: 0\n"
                            "grid:\n??\n"
                            "report:\ntitle: 問題矛盾です\n問題に矛盾があります。\n"
                            "印刷して確認しますか？\n");
}

TEST(Kvorsolve, APictureIsNamedOnStandardErrorAndSolvesNothing) {
    testing::TempDir dir;
    writePuzzle(dir.file("a.kvr"), {"#"});
    const std::string picture = dir.file("sky.bmp");
    testing::writeBytes(picture, "BM");
    // The picture stands before and after the puzzle to show that it does not stop the run and is
    // named each time. Unlike a puzzle that cannot be read, it gets no block on standard output,
    // but it does make the status 1.
    const Output out =
        kvorsolve("--ms 0 " + picture + " " + dir.file("a.kvr") + " " + picture, dir.file("err"));
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.text, "file: " + dir.file("a.kvr") +
                            "\nsize: 1 1\nresult: solved\nhairi: 0\nlevel: .0\nms: 0\n"
                            "grid:\n#\n");
    const std::string said = "kvorsolve: " + picture + " is a picture, not a puzzle\n";
    EXPECT_EQ(testing::readBytes(dir.file("err")), said + said);
}

TEST(Kvorsolve, SolvesNonAndXmlFiles) {
    testing::TempDir dir;
    testing::writeBytes(dir.file("cross.non"),
                        "title \"十字\"\r\nwidth 3\r\nheight 3\r\n\r\nrows\r\n1\r\n3\r\n1\r\n"
                        "\r\ncolumns\r\n1\r\n3\r\n1\r\n");
    testing::writeBytes(dir.file("cross.xml"),
                        "<puzzle><clues type=\"rows\"><line><count>1</count></line><line><count>"
                        "3</count></line><line><count>1</count></line></clues><clues type=\"col"
                        "umns\"><line><count>1</count></line><line><count>3</count></line><line>"
                        "<count>1</count></line></clues></puzzle>");
    // Both files hold the clues 1, 3, 1 in each direction, one with CRLF line ends and the other
    // without a stated size, so they must print the same block.
    for (const char* name : {"cross.non", "cross.xml"}) {
        const Output out = kvorsolve("--ms 0 " + dir.file(name));
        EXPECT_EQ(out.status, 0) << name;
        EXPECT_EQ(out.text, "file: " + dir.file(name) +
                                "\nsize: 3 3\nresult: solved\nhairi: 0\nlevel: 1.1\nms: 0\n"
                                "grid:\n.#.\n###\n.#.\n");
    }
}

// The block's lines up to where --truth adds its own, and those lines with the search's
// time taken out.
struct TruthSplit {
    // `truth` stays empty when the output has no "truth: " line.
    std::string block, truth;
};
TruthSplit splitTruth(const std::string& text) {
    const std::size_t at = text.find("truth: ");
    if (at == std::string::npos) return {text, ""};
    std::string truth = text.substr(at);
    const std::size_t ms = truth.find("truth-ms: ");
    // Takes out the line with its line end, as the time differs from run to run: "truth:
    // none\ntruth-ms: 3\n" becomes "truth: none\n". Without a line end, npos + 1 wraps to 0 and
    // the count becomes so large that erase removes the rest of the text.
    if (ms != std::string::npos) truth.erase(ms, truth.find('\n', ms) + 1 - ms);
    return {text.substr(0, at), truth};
}

TEST(Kvorsolve, TruthFollowsTheBlockAndLeavesItAsItWas) {
    testing::TempDir dir;
    writePuzzle(dir.file("one.kvr"), {".#.", "###", ".#."});
    // Two solutions apart in the 2 x 2 at the top left; the rules decide nothing there.
    writePuzzle(dir.file("two.kvr"), {"#..", ".#.", "..."});
    files::Puzzle none = files::Puzzle::blank(2, 2, 1, 1);
    // The sums agree here, 2 across and 2 down, so the contradiction lies in the lines themselves;
    // in bad.kvr further down the sums already differ.
    none.rowClue(0, 0) = 2;
    none.columnClue(0, 0) = 2;  // the top row full, the second column empty: no grid
    testing::writeBytes(dir.file("none.kvr"), files::encodeKvr(none, files::ClueLayout::Padded));
    files::Puzzle bad = files::Puzzle::blank(2, 1, 1, 1);
    bad.rowClue(0, 0) = 2;
    bad.columnClue(0, 0) = 1;
    testing::writeBytes(dir.file("bad.kvr"), files::encodeKvr(bad, files::ClueLayout::Padded));

    // An empty `truth` means that the text is not fixed, and the loop then checks just its first
    // line and the number of cells that differ.
    const struct {
        const char* file;
        const char* options;
        std::string truth;
    } cases[] = {
        {"one.kvr", "--report", "truth: unique\nfirst:\n.#.\n###\n.#.\n"},
        {"two.kvr", "",
         "truth: multiple\nfirst:\n#..\n.#.\n...\nsecond:\n.#.\n#..\n...\ndiffers: 4\n"},
        {"two.kvr", "--no-double --report", ""},
        {"none.kvr", "", "truth: none\n"},
        {"bad.kvr", "--report", "truth: none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.options);
        const std::string args = std::string("--ms 0 ") + c.options + " " + dir.file(c.file);
        // The same arguments run with and without --truth. The fixed --ms 0 matters here, since
        // measured times would make the two blocks differ by themselves.
        const Output plain = kvorsolve(args);
        const Output truth = kvorsolve("--truth " + args);
        EXPECT_EQ(truth.status, plain.status);
        const TruthSplit split = splitTruth(truth.text);
        EXPECT_EQ(split.block, plain.text);
        EXPECT_NE(truth.text.find("truth-ms: "), std::string::npos);
        if (!c.truth.empty()) {
            EXPECT_EQ(split.truth, c.truth);
        } else {
            // Which two grids the search meets first is its own affair.
            EXPECT_EQ(split.truth.rfind("truth: multiple\n", 0), 0u) << split.truth;
            // The two solutions are the two diagonals of the 2 x 2 corner, so all four of its
            // cells change whichever grid comes first.
            EXPECT_NE(split.truth.find("differs: 4\n"), std::string::npos) << split.truth;
        }
    }
    // A budget that ends the search at once, on a diagonal that any permutation matches.
    std::vector<std::string> diagonal(12, std::string(12, '.'));
    // Each of the 12 rows and columns has the single clue 1, so every way of placing one black
    // cell in each row and column is a solution, and a single node cannot settle the matter.
    for (int i = 0; i < 12; ++i) diagonal[i][i] = '#';
    writePuzzle(dir.file("diagonal.kvr"), diagonal);
    EXPECT_EQ(
        splitTruth(kvorsolve("--truth --truth-nodes 1 " + dir.file("diagonal.kvr")).text).truth,
        "truth: undecided\n");
}

// --unique on text pictures: the verdict and the test grid for each good file, the bad one
// named among them and the others still tested, in one run.
TEST(Kvorsolve, UniqueTestsEachPictureAndNamesTheOneItCannotRead) {
    testing::TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
        std::string block;  // after "file: "
    } cases[] = {
        {"black.txt", "###\r\n###\r\n", "size: 3 2\nunique: yes\ngrid:\n###\n###\n"},
        {"bad.txt", "#.\n#?\n", "error: 不正なファイルです\n"},
        {"cross.txt", ".#.\n###\n.#.", "size: 3 3\nunique: yes\ngrid:\n.#.\n###\n.#.\n"},
        {"white.txt", ".....\n", "size: 5 1\nunique: yes\ngrid:\n.....\n"},
        // Two solutions: the pair on either diagonal of the corner.
        {"corner.txt", "#....\n.#...\n.....\n",
         "size: 5 3\nunique: no\ngrid:\n??...\n??...\n.....\n"},
        // A trial completes it when not strict; the strict test proves too little.
        {"loose.txt",
         ".#...#..\n....#.##\n.#.#..##\n...#....\n#....###\n##...#..\n..#.#..#\n##..####\n",
         "size: 8 8\nunique: no\ngrid:\n.#...?.?\n...??.##\n.#.#.?#?\n...??..?\n#...?##?\n"
         "##...#..\n..#.#..#\n##..####\n"},
    };
    std::string args = "--unique --pic", expected;
    for (const auto& c : cases) {
        testing::writeBytes(dir.file(c.name), c.bytes);
        args += " " + dir.file(c.name);
        // Builds the expected output in the order of the arguments, with an empty line before each
        // block but the first.
        expected += (expected.empty() ? "" : "\n") + ("file: " + dir.file(c.name) + "\n") + c.block;
    }
    const Output out = kvorsolve(args, dir.file("err"));
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.text, expected);
    // Lines and cells are counted from 1: the '?' is the second character of the second line.
    EXPECT_EQ(testing::readBytes(dir.file("err")),
              "kvorsolve: " + dir.file("bad.txt") + ": line 2, cell 2: neither '#' nor '.'\n");

    // A puzzle file takes the same test.
    writePuzzle(dir.file("two.kvr"), {"#.", ".#"});
    // A 1 in every line leaves both diagonals open, so no cell is proved and each prints as '?'.
    EXPECT_EQ(kvorsolve("--unique " + dir.file("two.kvr")).text,
              "file: " + dir.file("two.kvr") + "\nsize: 2 2\nunique: no\ngrid:\n??\n??\n");
}

// What is no picture of 1 to 100 cells a side is refused with a reason, never read on.
TEST(Kvorsolve, PicturesItRefuses) {
    testing::TempDir dir;
    // The limits are passed by little: 101 cells where 100 are allowed, and 31 clues in a row
    // where 30 are. The latter row is 62 cells wide, so its width is not what gets it refused. The
    // 20000 characters of big.txt would also be too wide as a line, but the size of the file is
    // judged first.
    const struct {
        const char* name;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"empty.txt", "", "an empty file"},
        {"ragged.txt", "###\n##\n", "line 2: 2 cells where the first line has 3"},
        {"gap.txt", "#\n\n#\n", "line 2: an empty line"},
        {"wide.txt", std::string(101, '#') + "\n", "more than 100 cells a side"},
        {"tall.txt",
         [] {
             std::string s;
             for (int i = 0; i < 101; ++i) s += "#\n";
             return s;
         }(),
         "more than 100 cells a side"},
        {"big.txt", std::string(20000, '.'), "larger than a picture of 100 x 100 cells"},
        {"runs.txt",
         [] {
             std::string s;
             for (int i = 0; i < 31; ++i) s += "#.";
             return s + "\n";
         }(),
         "横の要素数 31 が範囲外です（1〜30）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeBytes(dir.file(c.name), c.bytes);
        const Output out = kvorsolve("--unique --pic " + dir.file(c.name), dir.file("err"));
        EXPECT_EQ(out.status, 1);
        // Standard output is the same for every refusal; the reasons differ on standard error
        // alone.
        EXPECT_EQ(out.text, "file: " + dir.file(c.name) + "\nerror: 不正なファイルです\n");
        EXPECT_EQ(testing::readBytes(dir.file("err")),
                  "kvorsolve: " + dir.file(c.name) + ": " + c.why + "\n");
    }
    // The largest picture is taken, and --pic serves the computer run too.
    std::string full;
    // With CRLF line ends this is 100 x 102 = 10200 bytes, so the limit on the file's size must
    // leave room for two characters after each row.
    for (int i = 0; i < 100; ++i) full += std::string(100, '#') + "\r\n";
    testing::writeBytes(dir.file("full.txt"), full);
    EXPECT_EQ(kvorsolve("--unique --pic " + dir.file("full.txt")).status, 0);
    EXPECT_NE(kvorsolve("--ms 0 --pic " + dir.file("full.txt")).text.find("result: solved\n"),
              std::string::npos);
}

TEST(Kvorsolve, UsageMistakes) {
    EXPECT_EQ(kvorsolve("--help").status, 0);
    EXPECT_NE(kvorsolve("--help").text.find("usage: kvorsolve"), std::string::npos);
    // Status 2 is kept for the command line. The a.kvr named below need not exist: a file that
    // cannot be read would give 1, so the 2 shows that the options are judged first.
    EXPECT_EQ(kvorsolve("").status, 2);
    EXPECT_EQ(kvorsolve("--ms x a.kvr").status, 2);
    EXPECT_EQ(kvorsolve("--bogus a.kvr").status, 2);
    // The option takes the next word as its value, here the file name, which is no number. In the
    // line after it there is no next word at all.
    EXPECT_EQ(kvorsolve("--truth --truth-ms a.kvr").status, 2);
    EXPECT_EQ(kvorsolve("--truth --truth-nodes").status, 2);
    // --unique prints its own kind of block and does a strict test, so it does not go together
    // with --report or --no-double.
    EXPECT_EQ(kvorsolve("--unique --report a.kvr").status, 2);
    EXPECT_EQ(kvorsolve("--unique --no-double a.kvr").status, 2);
}

}  // namespace
}  // namespace kvor
