#include "platform/text/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

#include "tests/support/temp_dir.h"

namespace kvor::text {
namespace {

using testing::readBytes;
using testing::writeBytes;

TEST(SaveFile, CreatesAndReplacesKeepingThePermissions) {
    testing::TempDir dir;
    const std::string path = dir.file("a.kvr");
    ASSERT_TRUE(saveFile(path, "first").ok);
    EXPECT_EQ(readBytes(path), "first");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(saveFile(path, std::string("second\0", 7)).ok);
    EXPECT_EQ(readBytes(path), std::string("second\0", 7));
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), 1u);  // no temporary file left
}

// The failures a save meets: each leaves the old file byte for byte and no temporary file.
TEST(SaveFile, FailureLeavesTheOldFileAndNoTemporary) {
    const std::string old = "old contents\r\n";
    {
        testing::TempDir dir;  // read-only folder
        const std::string path = dir.file("a.kvr");
        writeBytes(path, old);
        ::chmod(path.c_str(), 0666);  // the file may be written, its folder may not
        ::chmod(dir.path().c_str(), 0555);
        FileResult r;
        {
            testing::AsUnprivileged user;
            r = saveFile(path, "new");
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, EACCES);
        EXPECT_EQ(readBytes(path), old);
        EXPECT_EQ(dir.entries(), 1u);
    }
    {
        testing::TempDir dir;  // read-only file in a writable folder: not replaced
        const std::string path = dir.file("a.kvr");
        writeBytes(path, old);
        ::chmod(path.c_str(), 0444);
        ::chmod(dir.path().c_str(), 0777);
        FileResult r;
        {
            testing::AsUnprivileged user;
            r = saveFile(path, "new");
        }
        EXPECT_EQ(r.error, EACCES);
        EXPECT_EQ(readBytes(path), old);
        EXPECT_EQ(dir.entries(), 1u);
    }
    {
        testing::TempDir dir;  // the disk gives out in the middle of the write
        const std::string path = dir.file("a.kvr");
        writeBytes(path, old);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &small);
        FileResult r = saveFile(path, std::string(100, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(r.error, EFBIG);
        EXPECT_EQ(readBytes(path), old);
        EXPECT_EQ(dir.entries(), 1u);
    }
    {
        testing::TempDir dir;  // the folder does not exist
        EXPECT_EQ(saveFile(dir.file("no/a.kvr"), "x").error, ENOENT);
    }
}

TEST(ReadFile, ReadsWholeFilesUpToTheLimit) {
    testing::TempDir dir;
    const std::string path = dir.file("f");
    writeBytes(path, std::string(70000, 'z'));
    std::string bytes = "unchanged";
    EXPECT_EQ(readFile(path, bytes, 69999).error, EFBIG);
    EXPECT_EQ(bytes, "unchanged");
    ASSERT_TRUE(readFile(path, bytes, 70000).ok);
    EXPECT_EQ(bytes, std::string(70000, 'z'));
    EXPECT_EQ(readFile(dir.file("missing"), bytes).error, ENOENT);
    EXPECT_EQ(readFile(dir.path(), bytes).error, EISDIR);
}

}  // namespace
}  // namespace kvor::text
