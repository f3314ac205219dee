// kvorconvert as a user runs it, on files written with the program's own writers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/files/creation_file.h"
#include "app/files/import_non.h"
#include "app/files/puzzle_file.h"
#include "tests/support/temp_dir.h"

namespace kvor {
namespace {

// The exit status; standard error goes to `errors`.
int kvorconvert(const std::string& args, const std::string& errors = "/dev/null") {
    // The command line goes through the shell, so `args` can hold several arguments, but a path
    // with a space in it would be split in two. Standard output is dropped.
    const int rc = std::system(
        (std::string(KVORCONVERT_PATH) + " " + args + " 2>" + errors + " >/dev/null").c_str());
    // A program ended by a signal, or a shell that could not be started, gives -1, which matches
    // none of the statuses 0, 1 and 2 the tests expect.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Each line's clues without the empty slots, rows first: what a conversion must keep.
std::vector<std::vector<int>> runs(const files::Puzzle& p) {
    // The result has p.height rows and then p.width columns, with an empty list for a line without
    // clues, so that each line keeps its place.
    std::vector<std::vector<int>> out;
    for (int r = 0; r < p.height; ++r) {
        out.emplace_back();
        // Skipping zeros makes the comparison independent of the slot count: 1 2 0 in three slots
        // equals 1 2 in two.
        for (int s = 0; s < p.yokoSlots; ++s)
            if (p.rowClue(r, s)) out.back().push_back(p.rowClue(r, s));
    }
    for (int c = 0; c < p.width; ++c) {
        out.emplace_back();
        for (int s = 0; s < p.tateSlots; ++s)
            if (p.columnClue(c, s)) out.back().push_back(p.columnClue(c, s));
    }
    return out;
}

files::Puzzle read(const std::string& path) {
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return no value and cannot be used
    // in a function that returns a puzzle. After a failed load the caller goes on with the puzzle
    // the result holds.
    files::LoadResult r = files::readPuzzleFile(path);
    EXPECT_TRUE(r.ok()) << path << " " << r.reason;
    return r.puzzle;
}

TEST(Kvorconvert, KvrToNonAndBackKeepsCluesAndComments) {
    testing::TempDir dir;
    // Typed with 3 slots a row; a row and a column without clues.
    files::Puzzle p = files::Puzzle::blank(4, 3, 3, 2);
    p.rowClue(0, 0) = 1;
    p.rowClue(0, 1) = 2;
    p.rowClue(2, 0) = 4;
    for (int c : {0, 2, 3}) p.columnClue(c, 0) = 1;
    p.columnClue(3, 1) = 1;
    p.columnClue(0, 1) = 1;
    // One string tries both the quoting and the author split: the inner quotes must be escaped in
    // the NON file, and the bracket at the end must become its own `by` line with 山田.
    p.titleComment = "ねこ, \"二\"（作：山田）";
    p.solvedComment = "できた";
    // Filled in so that the check on the way back can tell a dropped hall of fame from one that
    // was empty from the start.
    p.fameNames[0] = "someone";
    p.fameTimes[0] = 1000;
    testing::writeBytes(dir.file("a.kvr"), files::encodeKvr(p, files::ClueLayout::Padded));

    // The upper-case extension must select the format just as the lower-case one does further
    // down.
    ASSERT_EQ(kvorconvert(dir.file("a.kvr") + " " + dir.file("a.NON")), 0);
    const std::string non = testing::readBytes(dir.file("a.NON"));
    // rfind with position 0 is a "starts with" test: it returns 0 on a match at the start and npos
    // otherwise.
    EXPECT_EQ(non.rfind("title \"ねこ, \\\"二\\\"\"\nby \"山田\"\ncomment \"できた\"\n", 0), 0u)
        << non;
    ASSERT_EQ(kvorconvert(dir.file("a.NON") + " " + dir.file("b.kvr")), 0);
    const files::Puzzle back = read(dir.file("b.kvr"));
    EXPECT_EQ(runs(back), runs(p));
    EXPECT_EQ(back.titleComment, p.titleComment);
    EXPECT_EQ(back.solvedComment, p.solvedComment);
    EXPECT_EQ(back.fameNames[0], files::kEmptyFameName) << "the hall of fame is not carried";
    EXPECT_EQ(back.yokoSlots, 2) << "as many slots as the most clues of a row";

    // And the other way: a NON file through the own format gives the same file again.
    ASSERT_EQ(kvorconvert(dir.file("b.kvr") + " " + dir.file("c.non")), 0);
    EXPECT_EQ(testing::readBytes(dir.file("c.non")), non);
}

TEST(Kvorconvert, AnAuthorHoldingTheAuthorBracketComesBackWhole) {
    testing::TempDir dir;
    // The bracket that marks an author stands twice in the joined comment 猫（作：A（作：B）. Splitting it
    // at the first gives back 猫 and "A（作：B"; splitting at the last would give the title "猫（作：A"
    // and the author B.
    const std::string header = "title \"猫\"\nby \"A（作：B\"\n";
    testing::writeBytes(dir.file("a.non"), header + "rows\n1\ncolumns\n1\n");
    ASSERT_EQ(kvorconvert(dir.file("a.non") + " " + dir.file("b.kvr")), 0);
    EXPECT_EQ(read(dir.file("b.kvr")).titleComment, "猫（作：A（作：B）");
    ASSERT_EQ(kvorconvert(dir.file("b.kvr") + " " + dir.file("c.non")), 0);
    EXPECT_EQ(testing::readBytes(dir.file("c.non")).rfind(header, 0), 0u)
        << testing::readBytes(dir.file("c.non"));
}

// A creation file gives its picture's clues and its two comments, to either format.
TEST(Kvorconvert, CreationFileGivesItsPicturesClues) {
    testing::TempDir dir;
    files::CreationPicture p;
    p.width = 5;
    p.height = 5;
    // Columns 0, 1 and 3 of the top row give the row clue 2 1. With the corner at (4, 4), columns
    // 0, 1, 3 and 4 each get a single 1 and column 2 stays empty.
    for (int x : {0, 1, 3}) p.at(x, 0) = engine::Black;
    p.at(4, 4) = engine::Black;
    p.at(7, 2) = engine::Black;  // hidden beyond the grid: no clue
    p.titleComment = "ねこ, いぬ";
    p.solvedComment = "できた";
    ASSERT_TRUE(files::writeCreationFile(dir.file("a.mou"), p).ok());
    const files::Puzzle expected = files::puzzleFromCreation(p).puzzle;

    ASSERT_EQ(kvorconvert(dir.file("a.mou") + " " + dir.file("b.kvr")), 0);
    const files::Puzzle kvr = read(dir.file("b.kvr"));
    EXPECT_EQ(runs(kvr),
              (std::vector<std::vector<int>>{{2, 1}, {}, {}, {}, {1}, {1}, {1}, {}, {1}, {1}}));
    EXPECT_EQ(kvr.titleComment, "ねこ, いぬ");
    EXPECT_EQ(kvr.solvedComment, "できた");
    ASSERT_EQ(kvorconvert(dir.file("a.mou") + " " + dir.file("c.non")), 0);
    const files::Puzzle non = read(dir.file("c.non"));
    EXPECT_EQ(runs(non), runs(expected));
    EXPECT_EQ(non.titleComment, "ねこ, いぬ");

    // A creation picture takes 5 to 100 cells across, less than the 180 a NON file may have, so
    // 120 is refused here although a puzzle could be that wide.
    testing::writeBytes(dir.file("wide.mou"), " 120  5 \r\n");
    EXPECT_EQ(kvorconvert(dir.file("wide.mou") + " " + dir.file("d.kvr"), dir.file("err")), 1);
    EXPECT_EQ(testing::readBytes(dir.file("err")),
              "kvorconvert: " + dir.file("wide.mou") +
                  ": 不正なファイルです: 幅 120 が範囲外です（5〜100）\n");
}

TEST(Kvorconvert, RefusalsLeaveTheTargetAsItWas) {
    testing::TempDir dir;
    testing::writeBytes(dir.file("old.kvr"), "old");
    testing::writeBytes(dir.file("bad.non"), "width 181\nheight 1\n");
    testing::writeBytes(dir.file("ok.non"), "rows\n1\ncolumns\n1\n");
    // Status 1 means that a file failed: bad content, a source that is not there, or a target that
    // cannot be written. Status 2 means that the command itself makes no sense: an unknown
    // extension, the same file as source and target, or no target.
    EXPECT_EQ(kvorconvert(dir.file("bad.non") + " " + dir.file("old.kvr"), dir.file("err")), 1);
    EXPECT_EQ(testing::readBytes(dir.file("err")),
              "kvorconvert: " + dir.file("bad.non") +
                  ": 不正なファイルです: 幅 181 が範囲外です（1〜180）\n");
    EXPECT_EQ(kvorconvert(dir.file("missing.kvr") + " " + dir.file("old.kvr")), 1);
    EXPECT_EQ(kvorconvert(dir.file("ok.non") + " " + dir.file("out.txt")), 2);
    EXPECT_EQ(kvorconvert(dir.file("ok.non") + " " + dir.file("ok.non")), 2);
    EXPECT_EQ(kvorconvert(dir.file("ok.non")), 2);
    EXPECT_EQ(kvorconvert(dir.file("ok.non") + " " + dir.path() + "/no/such/folder/x.kvr"), 1);
    // Read after the whole series, so one check covers each refusal that named old.kvr as its
    // target or ok.non as both files.
    EXPECT_EQ(testing::readBytes(dir.file("old.kvr")), "old");
    EXPECT_EQ(testing::readBytes(dir.file("ok.non")), "rows\n1\ncolumns\n1\n");

    // Opening a pipe for writing waits until somebody reads it, so a converter that did not look
    // at the kind of file first would hang here.
    ASSERT_EQ(::mkfifo(dir.file("pipe.kvr").c_str(), 0666), 0);
    EXPECT_EQ(kvorconvert(dir.file("ok.non") + " " + dir.file("pipe.kvr"), dir.file("err")), 1);
    EXPECT_EQ(testing::readBytes(dir.file("err")),
              "kvorconvert: " + dir.file("pipe.kvr") + ": not a regular file\n");
    // lstat shows that the pipe itself is still there and was not replaced by a regular file under
    // its name.
    struct stat st {};
    EXPECT_TRUE(::lstat(dir.file("pipe.kvr").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

#ifdef KVORCONVERT_PDF
// A PDF page needs no display; what cannot be printed leaves the target as it was.
TEST(Kvorconvert, PdfPagesWithoutADisplayAndTheirRefusals) {
    testing::TempDir dir;
    testing::writeBytes(dir.file("ok.non"), "rows\n1\ncolumns\n1\n");
    testing::writeBytes(dir.file("sums.non"), "rows\n1\ncolumns\n1\n1\n");  // 1 across, 2 down
    testing::writeBytes(dir.file("old.pdf"), "old");
    // A stored setting out of its range is reported and its default used.
    ::mkdir(dir.file("Kvor").c_str(), 0700);
    testing::writeBytes(dir.file("Kvor/Kvor.ini"), "[Printer]\r\nFontSize=\" 99\"\r\n");
    // Both display variables are removed, and the configuration folder is the test's own, so the
    // Kvor.ini above is the one read and the user's settings stay out of it.
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" + dir.path() + " ";
    // Each run empties `err` before writing to it, so its text has to be checked before the next
    // run.
    const auto run = [&](const std::string& args) {
        const int rc = std::system(
            (env + KVORCONVERT_PATH + " " + args + " >/dev/null 2>" + dir.file("err")).c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    EXPECT_EQ(run("--answer " + dir.file("ok.non") + " " + dir.file("page.pdf")), 0);
    EXPECT_EQ(testing::readBytes(dir.file("page.pdf")).rfind("%PDF-", 0), 0u);
    EXPECT_NE(testing::readBytes(dir.file("err")).find("Printer/FontSize"), std::string::npos);

    EXPECT_EQ(run("--answer " + dir.file("sums.non") + " " + dir.file("old.pdf")), 1);
    EXPECT_EQ(run("--answer " + dir.file("ok.non") + " " + dir.file("out.kvr")), 2);
    EXPECT_EQ(run(dir.file("ok.non") + " " + dir.path() + "/no/such/folder/x.pdf"), 1);
    ASSERT_EQ(::mkfifo(dir.file("pipe.pdf").c_str(), 0666), 0);
    EXPECT_EQ(run(dir.file("ok.non") + " " + dir.file("pipe.pdf")), 1);
    EXPECT_NE(testing::readBytes(dir.file("err")).find("not a regular file"), std::string::npos);
    EXPECT_EQ(testing::readBytes(dir.file("old.pdf")), "old");
}
#endif

}  // namespace
}  // namespace kvor
