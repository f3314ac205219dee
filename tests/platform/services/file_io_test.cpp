#include "platform/text/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>

#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"

namespace kvor::text {
namespace {

using testing::readBytes;
using testing::writeBytes;

struct stat statOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Runs `save` with the file size limited to `limit` bytes, as a full disk would stop it.
FileResult withFileSizeLimit(rlim_t limit, const std::function<FileResult()>& save) {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &small);
    FileResult r = save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return r;
}

TEST(SaveFile, CreatesAndReplacesKeepingThePermissions) {
    testing::TempDir dir;
    const std::string path = dir.file("a.kvr");
    ASSERT_TRUE(saveFile(path, "first").ok);
    EXPECT_EQ(readBytes(path), "first");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(saveFile(path, std::string("second\0", 7)).ok);
    EXPECT_EQ(readBytes(path), std::string("second\0", 7));
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), 1u);  // no temporary file left
}

// The failures a save meets: each leaves the old file byte for byte and no temporary file.
TEST(SaveFile, FailureLeavesTheOldFileAndNoTemporary) {
    const std::string old = "old contents\r\n";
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
        FileResult r = withFileSizeLimit(4, [&] { return saveFile(path, std::string(100, 'x')); });
        EXPECT_EQ(r.error, EFBIG);
        EXPECT_EQ(readBytes(path), old);
        EXPECT_EQ(dir.entries(), 1u);
    }
    {
        testing::TempDir dir;  // the folder does not exist
        EXPECT_EQ(saveFile(dir.file("no/a.kvr"), "x").error, ENOENT);
    }
}

// A writable file in a folder that takes no new files is overwritten where it is; the room
// for the new contents is taken before the first old byte goes.
TEST(SaveFile, WritableFileInAClosedFolderIsWrittenInPlace) {
    testing::TempDir dir;
    const std::string path = dir.file("a.kvr");
    const std::string old = "old contents\r\n";
    writeBytes(path, old);
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    const ino_t inode = statOf(path).st_ino;
    testing::AsUnprivileged user;
    for (const std::string& bytes : {std::string(5000, 'L'), std::string("short")}) {
        ASSERT_TRUE(saveFile(path, bytes).ok);
        EXPECT_EQ(readBytes(path), bytes);
    }
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_mode & 07777, 0666u);

    FileResult full = withFileSizeLimit(20, [&] { return saveFile(path, std::string(100, 'x')); });
    EXPECT_EQ(full.error, EFBIG);
    EXPECT_EQ(readBytes(path), "short");
    EXPECT_EQ(dir.entries(), 1u);
}

// A link stays a link: the file at the end of the chain gets the new contents, created
// when the link dangles, and no temporary file stays anywhere.
TEST(SaveFile, SavesThroughSymbolicLinks) {
    testing::TempDir dir;
    const std::string real = dir.file("real"), links = dir.file("links");
    std::filesystem::create_directory(real);
    std::filesystem::create_directory(links);
    writeBytes(real + "/a.kvr", "old a");
    writeBytes(real + "/b.kvr", "old b");
    struct Case {
        const char* link;
        const char* target;  // as written in the link
        const char* file;    // in `real`
    } cases[] = {
        {"direct", "../real/a.kvr", "a.kvr"},
        {"chain", "second", "b.kvr"},
        {"dangling", "../real/new.kvr", "new.kvr"},
    };
    ::symlink((real + "/b.kvr").c_str(), (links + "/second").c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = links + "/" + c.link;
        ::symlink(c.target, link.c_str());
        ASSERT_TRUE(saveFile(link, std::string("new ") + c.link).ok);
        struct stat st {};
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(std::filesystem::read_symlink(link).string(), c.target);
        EXPECT_EQ(readBytes(real + "/" + c.file), std::string("new ") + c.link);
    }
    EXPECT_EQ(namesIn(real), (std::set<std::string>{"a.kvr", "b.kvr", "new.kvr"}));
    EXPECT_EQ(namesIn(links), (std::set<std::string>{"direct", "chain", "second", "dangling"}));
}

// The name saved to gets the new contents; the file's other names keep the old ones.
TEST(SaveFile, OtherHardLinksKeepTheOldContents) {
    testing::TempDir dir;
    writeBytes(dir.file("a.kvr"), "old");
    ASSERT_EQ(::link(dir.file("a.kvr").c_str(), dir.file("b.kvr").c_str()), 0);
    ASSERT_TRUE(saveFile(dir.file("a.kvr"), "new").ok);
    EXPECT_EQ(readBytes(dir.file("a.kvr")), "new");
    EXPECT_EQ(readBytes(dir.file("b.kvr")), "old");
}

TEST(SaveFile, NamesOfTheLongestLengthSave) {
    testing::TempDir dir;
    std::string japanese;
    for (int i = 0; i < 84; ++i) japanese += "問";  // 252 bytes
    for (const std::string& name : {std::string(251, 'n') + ".kvr", japanese + ".kv"}) {
        ASSERT_EQ(name.size(), 255u);
        ASSERT_TRUE(saveFile(dir.file(name), "first").ok);
        ASSERT_TRUE(saveFile(dir.file(name), "second").ok);
        EXPECT_EQ(readBytes(dir.file(name)), "second");
    }
    EXPECT_EQ(dir.entries(), 2u);
}

// Saves `name` in a child process that the file size limit kills in the middle of the
// write, leaving its temporary file behind; gives the child's process id.
pid_t killedSave(const testing::TempDir& dir, const std::string& name) {
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        saveFile(dir.file(name), std::string(100, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    return child;
}

TEST(SaveFile, RemovesStaleTemporariesOfItsOwnTarget) {
    testing::TempDir dir;
    writeBytes(dir.file("a.kvr"), "old a");
    writeBytes(dir.file("b.kvr"), "old b");
    const std::set<std::string> before = namesIn(dir.path());
    const pid_t dead = killedSave(dir, "a.kvr");
    std::set<std::string> left = namesIn(dir.path());
    for (const auto& n : before) left.erase(n);
    ASSERT_EQ(left.size(), 1u);
    const std::string stale = *left.begin();
    killedSave(dir, "b.kvr");  // another target's

    // The same name written by a process that still runs.
    struct Sleeper {
        pid_t pid = ::fork();
        ~Sleeper() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } live;
    if (live.pid == 0) {
        ::pause();
        ::_exit(0);
    }
    std::string running = stale;
    const std::string deadDigits = "." + std::to_string(dead) + ".";
    ASSERT_NE(running.find(deadDigits), std::string::npos) << running;
    running.replace(running.find(deadDigits), deadDigits.size(),
                    "." + std::to_string(live.pid) + ".");
    writeBytes(dir.file(running), "being written");
    // The form of earlier versions, and what only looks like a temporary file.
    writeBytes(dir.file(".a.kvr." + std::to_string(dead) + "-0-17.tmp"), "stale");
    std::filesystem::create_directory(dir.file(".a.kvr." + std::to_string(dead) + "-1-17.tmp"));
    writeBytes(dir.file(".a.kvr.notes"), "mine");
    const std::set<std::string> kept = [&] {
        auto names = namesIn(dir.path());
        names.erase(stale);
        names.erase(".a.kvr." + std::to_string(dead) + "-0-17.tmp");
        return names;
    }();

    ASSERT_TRUE(saveFile(dir.file("a.kvr"), "new a").ok);
    EXPECT_EQ(namesIn(dir.path()), kept);
}

TEST(SaveFile, RootKeepsTheOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root";
    testing::TempDir dir;
    const std::string path = dir.file("theirs.kvr");
    writeBytes(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02604), 0);
    ASSERT_TRUE(saveFile(path, "new").ok);
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 02604u);
    EXPECT_EQ(readBytes(path), "new");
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

// Only regular files are read: a FIFO without a writer would block the open for ever.
TEST(ReadFile, RefusesWhatIsNoRegularFile) {
    testing::TempDir dir;
    testing::Fifo fifo(dir.file("pipe.kvr"));
    std::string bytes = "unchanged";
    for (const std::string& path : {fifo.path(), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(readFile(path, bytes).error, EINVAL);
        EXPECT_EQ(bytes, "unchanged");
    }
    EXPECT_FALSE(fifo.opened());
    EXPECT_TRUE(isNonRegularFile(fifo.path()));
    EXPECT_TRUE(isNonRegularFile(dir.path()));
    EXPECT_FALSE(isNonRegularFile(dir.file("missing")));
    writeBytes(dir.file("plain"), "x");
    EXPECT_FALSE(isNonRegularFile(dir.file("plain")));
}

}  // namespace
}  // namespace kvor::text
