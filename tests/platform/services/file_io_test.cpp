#include "platform/text/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "tests/support/fifo.h"
#include "tests/support/kill_at_random.h"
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
    testing::StateHome state;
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
    EXPECT_TRUE(namesIn(state.folder()).empty());  // the copy of the old contents is gone
    EXPECT_EQ(statOf(state.folder()).st_mode & 07777, 0700u);
}

// Where no private copy of the old contents can be kept, the file is not written in place.
TEST(SaveFile, AnInPlaceSaveWithoutASafeCopyIsRefused) {
    testing::StateHome state;
    testing::TempDir dir;
    const std::string path = dir.file("a.kvr");
    writeBytes(path, "old");
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    testing::AsUnprivileged user;
    ASSERT_EQ(::mkdir(state.folder().c_str(), 0777), 0);
    ::chmod(state.folder().c_str(), 0777);  // others could change the copy
    EXPECT_EQ(saveFile(path, "new").error, EACCES);
    EXPECT_EQ(readBytes(path), "old");
}

// Whenever a save that writes in place is killed, the next read finds the old or the new
// contents, never a mix of them: the old ones are kept aside until the new ones are
// complete, and put back by the next read (or the start of the program).
TEST(SaveFile, AKilledInPlaceSaveLeavesTheOldOrTheNewContents) {
    // In memory where there is such a folder, so that the kills are cheap.
    const std::string memory = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "";
    testing::StateHome state(memory);
    testing::TempDir dir(memory);
    const std::string path = dir.file("big.kvr");
    std::string a(1 << 20, 'a'), b(600000, 'b');
    for (std::size_t i = 0; i < a.size(); i += 4096) a[i] = static_cast<char>('0' + i % 10);
    writeBytes(path, a);
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    testing::AsUnprivileged user;
    std::mt19937 random(7);
    int torn = 0, copies = 0, corrupt = 0;
    const int kills = 40;
    for (int i = 0; i < kills; ++i) {
        int round = 0;
        testing::killAtRandom(random, 3000, [&] { saveFile(path, ++round % 2 ? b : a); });
        const std::string left = readBytes(path);
        torn += left != a && left != b;
        copies += std::filesystem::exists(state.folder()) && !namesIn(state.folder()).empty();
        std::string bytes;
        if (i % 2 == 0) {
            ASSERT_TRUE(readFile(path, bytes).ok);
        } else {
            recoverInterruptedSaves();
            bytes = readBytes(path);
        }
        corrupt += bytes != a && bytes != b;
    }
    std::printf(
        "%d kills: %d left a copy or its temporary, %d the file mixed; %d corrupt after "
        "the recovery\n",
        kills, copies, torn, corrupt);
    EXPECT_EQ(corrupt, 0);
    ASSERT_TRUE(saveFile(path, "last").ok);
    EXPECT_EQ(dir.entries(), 1u);
    EXPECT_TRUE(namesIn(state.folder()).empty());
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

// Saves `bytes` to `path` in a child process that the file size limit `limit` kills in the
// middle of the save (by default in the write of the temporary file, which stays behind);
// gives the child's process id.
pid_t killedSave(const std::string& path, const std::string& bytes = std::string(100, 'x'),
                 rlim_t limit = 4) {
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        saveFile(path, bytes);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    return child;
}

// A save in place killed after the copy of the old contents was made: the next read puts
// them back into a file left mixed; a copy whose file was replaced since is only kept aside.
TEST(SaveFile, AnInterruptedInPlaceSaveIsMendedOrItsCopyKeptAside) {
    testing::StateHome state;
    testing::TempDir dir;
    const std::string path = dir.file("a.kvr"), old(3000, 'o'), mixed = "new" + old.substr(3);
    writeBytes(path, old);
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    const auto interrupted = [&] {
        testing::AsUnprivileged user;
        // Killed when it takes the room for the new contents, the copy being smaller.
        killedSave(path, std::string(8000, 'n'), 5000);
        return namesIn(state.folder()).size();
    };
    ASSERT_EQ(interrupted(), 1u);
    std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << "new";
    ASSERT_EQ(readBytes(path), mixed);
    {
        testing::AsUnprivileged user;
        std::string bytes;
        ASSERT_TRUE(readFile(path, bytes).ok);
        EXPECT_EQ(bytes, old);
        EXPECT_TRUE(namesIn(state.folder()).empty());
    }

    ASSERT_EQ(interrupted(), 1u);
    const std::string copy = *namesIn(state.folder()).begin();
    ::chmod(dir.path().c_str(), 0755);
    writeBytes(dir.file("other"), "another file");
    std::filesystem::rename(dir.file("other"), path);
    {
        testing::AsUnprivileged user;
        recoverInterruptedSaves();
    }
    EXPECT_EQ(readBytes(path), "another file");
    EXPECT_EQ(namesIn(state.folder()), std::set<std::string>{copy + ".kept"});
}

TEST(SaveFile, RemovesStaleTemporariesOfItsOwnTarget) {
    testing::TempDir dir;
    writeBytes(dir.file("a.kvr"), "old a");
    writeBytes(dir.file("b.kvr"), "old b");
    const std::set<std::string> before = namesIn(dir.path());
    const pid_t dead = killedSave(dir.file("a.kvr"));
    std::set<std::string> left = namesIn(dir.path());
    for (const auto& n : before) left.erase(n);
    ASSERT_EQ(left.size(), 1u);
    const std::string stale = *left.begin();
    killedSave(dir.file("b.kvr"));  // another target's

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

// What is not a regular file is never replaced by one, also at the end of a link.
TEST(SaveFile, RefusesATargetThatIsNoRegularFile) {
    testing::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.kvr").c_str(), 0666), 0);
    ::symlink("pipe.kvr", dir.file("to-pipe.kvr").c_str());
    ::symlink("/dev/null", dir.file("to-null.kvr").c_str());
    std::filesystem::create_directory(dir.file("folder.kvr"));
    const std::set<std::string> before = namesIn(dir.path());
    struct Case {
        const char* name;
        int error;
    } cases[] = {{"pipe.kvr", ENXIO},
                 {"to-pipe.kvr", ENXIO},
                 {"to-null.kvr", ENXIO},
                 {"folder.kvr", EISDIR}};
    // Unprivileged, so that a regression cannot replace the system's /dev/null, in a folder
    // that takes new files.
    ::chmod(dir.path().c_str(), 0777);
    testing::AsUnprivileged user;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveFile(dir.file(c.name), "new").error, c.error);
    }
    EXPECT_TRUE(S_ISFIFO(statOf(dir.file("pipe.kvr")).st_mode));
    EXPECT_TRUE(S_ISCHR(statOf("/dev/null").st_mode));
    EXPECT_EQ(namesIn(dir.path()), before);
}

// In a sticky folder that everybody may write to, a link is followed only when its owner is
// the saver or the folder's owner: another user could have planted it to make the save
// replace one of the saver's own files.
TEST(SaveFile, FollowsALinkInAStickyFolderOnlyFromATrustedOwner) {
    testing::TempDir dir;
    const std::string sticky = dir.file("shared"), mine = dir.file("mine.kvr");
    std::filesystem::create_directory(sticky);
    ::chmod(sticky.c_str(), 01777);
    const uid_t me = ::geteuid(), other = 65534;
    struct Case {
        const char* what;
        uid_t folderOwner, linkOwner;
        mode_t folderMode;
        int error;
    } cases[] = {
        {"own link", me, me, 01777, 0},
        {"another user's link", me, other, 01777, EACCES},
        {"the folder owner's link", other, other, 01777, 0},
        {"another user's link, folder not sticky", me, other, 0777, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (me != 0 && (c.folderOwner != me || c.linkOwner != me)) {
            std::printf("skipped \"%s\": giving a link away needs root\n", c.what);
            continue;
        }
        writeBytes(mine, "old");
        const std::string link = sticky + "/planted.kvr";
        std::filesystem::remove(link);
        ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chown(sticky.c_str(), c.folderOwner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(sticky.c_str(), c.folderMode), 0);
        EXPECT_EQ(saveFile(link, "new").error, c.error);
        EXPECT_EQ(readBytes(mine), c.error == 0 ? "new" : "old");
        EXPECT_EQ(std::filesystem::read_symlink(link), mine);
    }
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
