#include "app/files/group_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/files/puzzle_file.h"
#include "tests/app/files/files_test_support.h"

namespace kvor::files {
namespace {

std::string groupBytes(const std::string& stem, const std::string& current,
                       const std::string& header = "KVOR GROUP HEADER") {
    return cp932(header + "\r\n[File Name]\r\n" + stem + "\r\n[Current Number]\r\n" + current +
                 "\r\n[Max Number]\r\n 50 \r\n");
}

// A member puzzle whose title tells which file was read.
std::string memberBytes(const std::string& title) {
    Puzzle p = Puzzle::blank(1, 1, 1, 1);
    p.rowClue(0, 0) = 1;
    p.columnClue(0, 0) = 1;
    p.titleComment = title;
    return encodeKvr(withEmptyPlayState(p), ClueLayout::Padded);
}

TEST(GroupFile, MemberNames) {
    struct Case {
        std::int64_t number;
        const char* name;
    } cases[] = {{7, "BOOK007.KVR"},     {5, "BOOK005.KVR"}, {123, "BOOK123.KVR"},
                 {1000, "BOOK1000.KVR"}, {0, "BOOK000.KVR"}, {-5, "BOOK-005.KVR"}};
    for (const auto& c : cases) EXPECT_EQ(memberFileName("BOOK", c.number), c.name);
}

TEST(GroupFile, OpensTheCurrentMemberFoundWithoutRegardToCase) {
    testing::TempDir dir;
    const std::string group = dir.file("Series.kgr");
    testing::writeBytes(group, groupBytes("BOOK", " 7 "));
    testing::writeBytes(dir.file("book007.kvr"), memberBytes("seven"));
    testing::writeBytes(dir.file("BOOK006.KVR"), memberBytes("six"));

    LoadResult r = readPuzzleFile(group);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.puzzle.titleComment, "seven");
    EXPECT_EQ(r.path, dir.file("book007.kvr"));  // the name as it is on the disk
    ASSERT_TRUE(r.group.has_value());
    EXPECT_EQ(*r.group, (PuzzleGroup{group, "BOOK", 7, 50}));
    EXPECT_EQ(r.group->folder(), dir.path() + "/");

    // Of names differing only in case the exact one is taken; 1000 has four digits.
    testing::writeBytes(dir.file("BOOK1000.KVR"), memberBytes("exact"));
    testing::writeBytes(dir.file("Book1000.kvr"), memberBytes("other"));
    testing::writeBytes(group, groupBytes("BOOK", " 1000 "));
    Puzzle held = heldPuzzle();
    testing::Scripted s;
    ASSERT_TRUE(loadPuzzleFile(group, held));
    EXPECT_EQ(held.titleComment, "exact");
    // The current number is not checked against the highest.
    EXPECT_EQ(memberPath(*r.group, 60), dir.file("BOOK060.KVR"));
}

TEST(GroupFile, RefusedGroupsLoadNothing) {
    testing::TempDir dir;
    testing::writeBytes(dir.file("BOOK001.KVR"), memberBytes("one"));
    struct Case {
        const char* what;
        std::string bytes;
        FileMessage message;
    } cases[] = {
        {"lower-case header", groupBytes("BOOK", " 1 ", "kvor group header"), kInvalid},
        {"a missing member", groupBytes("BOOK", " 2 "), kReadError},
        {"a number that is no number", groupBytes("BOOK", " one "), kReadError},
        {"no highest number",
         cp932("KVOR GROUP HEADER\r\n[File Name]\r\nBOOK\r\n[Current "
               "Number]\r\n 1 \r\n[Max Number]\r\n"),
         kReadError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeBytes(dir.file("g.kgr"), c.bytes);
        LoadResult r = readPuzzleFile(dir.file("g.kgr"));
        EXPECT_FALSE(r.group.has_value());
        expectRefused(c.bytes, c.message, "g.kgr");
    }
    // A member that fails is named in the details, with its reason.
    testing::writeBytes(dir.file("g.kgr"), groupBytes("BOOK", " 2 "));
    EXPECT_EQ(readPuzzleFile(dir.file("g.kgr")).message().details,
              details(dir.file("BOOK002.KVR"), "ファイルが見つかりません"));
    // A member that is not an own puzzle file.
    testing::writeBytes(dir.file("BOOK003.KVR"), "3\r\n");
    testing::writeBytes(dir.file("g.kgr"), groupBytes("BOOK", " 3 "));
    EXPECT_EQ(readPuzzleFile(dir.file("g.kgr")).error, LoadError::BadHeader);

    // A path without a folder names a group in the current folder, and its member is
    // looked for there.
    testing::writeBytes(dir.file("g.kgr"), groupBytes("BARE", " 1 "));
    testing::writeBytes(dir.file("bare001.kvr"), memberBytes("one"));
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    LoadResult bare = readPuzzleFile("g.kgr");
    ASSERT_EQ(::chdir(cwd), 0);
    std::free(cwd);
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare.puzzle.titleComment, "one");
    EXPECT_EQ(bare.path, "bare001.kvr");
}

// A stem is a name in the group's folder, never a path: the file it would name elsewhere
// (made here, a valid puzzle) is never read, and the group file is refused.
TEST(GroupFile, AStemThatIsNoPlainNameIsRefused) {
    testing::TempDir dir;
    const std::string folder = dir.file("in");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/a").c_str(), 0755), 0);
    const std::string group = folder + "/g.kgr";
    struct Case {
        std::string stem;
        std::string reason;
    } cases[] = {
        {"../OUT", "問題ファイルの名前「../OUT」にフォルダーの区切りがあります"},
        {"../../../../etc/passwd",
         "問題ファイルの名前「../../../../etc/passwd」にフォルダーの区切りがあります"},
        {"a/b", "問題ファイルの名前「a/b」にフォルダーの区切りがあります"},
        {dir.file("OUT"),
         "問題ファイルの名前「" + dir.file("OUT") + "」にフォルダーの区切りがあります"},
        {"..\\OUT", "問題ファイルの名前「..\\OUT」にフォルダーの区切りがあります"},
        {"..", "問題ファイルの名前「..」はフォルダーを指しています"},
        {".", "問題ファイルの名前「.」はフォルダーを指しています"},
        {"", "問題ファイルの名前がありません"},
        {"BO\tOK", "問題ファイルの名前に制御文字があります"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        const std::string wouldOpen = folder + "/" + memberFileName(c.stem, 1);
        // (Nothing is planted outside the temporary folder.)
        if (c.stem.find("etc") == std::string::npos)
            testing::writeBytes(wouldOpen, memberBytes("outside"));
        testing::writeBytes(group, groupBytes(c.stem, " 1 "));
        testing::Scripted s;
        expectBox(s, kInvalid);
        Puzzle held = heldPuzzle();
        EXPECT_FALSE(loadPuzzleFile(group, held));
        EXPECT_EQ(held, heldPuzzle());
        ASSERT_EQ(s.shownBoxes().size(), 1u);
        EXPECT_EQ(s.shownBoxes()[0].details, details(group, c.reason));
        LoadResult r = readPuzzleFile(group);
        EXPECT_EQ(r.error, LoadError::Invalid);
        EXPECT_EQ(r.path, group);  // no member was opened
        ::unlink(wouldOpen.c_str());
    }
    // Dots inside a name are no parent.
    testing::writeBytes(folder + "/..BOOK001.KVR", memberBytes("dots"));
    testing::writeBytes(group, groupBytes("..BOOK", " 1 "));
    LoadResult dots = readPuzzleFile(group);
    ASSERT_TRUE(dots.ok());
    EXPECT_EQ(dots.puzzle.titleComment, "dots");
}

TEST(GroupFile, WriterRecordsTheNumberReached) {
    const PuzzleGroup group{"", "ブック", 8, 50};
    EXPECT_EQ(encodeGroupFile(group),
              cp932("KVOR GROUP HEADER\r\n[File Name]\r\nブック\r\n[Current Number]\r\n 8 \r\n"
                    "[Max Number]\r\n 50 \r\n"));

    testing::TempDir dir;
    testing::writeBytes(dir.file("g.kgr"), groupBytes("BOOK", " 7 "));
    PuzzleGroup reached{dir.file("g.kgr"), "BOOK", 9, 50};
    ASSERT_EQ(saveGroupFile(reached), SaveError::None);
    GroupFileResult back = parseGroupFile(testing::readBytes(dir.file("g.kgr")));
    ASSERT_TRUE(back.ok());
    reached.path.clear();
    EXPECT_EQ(back.group, reached);
}

}  // namespace
}  // namespace kvor::files
