#include "platform/text/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace kvor::text {

namespace {

// Closes a descriptor once, keeping errno of the failure being reported.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
        }
    }
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The kernel's rule for links in shared folders, which a save that reads its links itself
// must keep too: in a sticky folder that everybody may write to, only the links of the
// saver and of the folder's owner are followed.
bool linkMayBeFollowed(const struct stat& folder, const struct stat& link) {
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) != shared || link.st_uid == ::geteuid() ||
           link.st_uid == folder.st_uid;
}

// The file a save replaces: symbolic links are followed to the end of their chain. A link
// whose target does not exist names the file to create.
FileResult finalTarget(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return {true, 0};
            return {false, errno};
        }
        if (!S_ISLNK(st.st_mode)) return {true, 0};
        struct stat folder {};
        if (::stat(folderOf(target).c_str(), &folder) != 0) return {false, errno};
        if (!linkMayBeFollowed(folder, st)) return {false, EACCES};
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link);
        if (n < 0) return {false, errno};
        if (n == static_cast<ssize_t>(sizeof link)) return {false, ENAMETOOLONG};
        const std::string next(link, static_cast<std::size_t>(n));
        if (next.empty()) return {false, ENOENT};
        // A relative target is read from the link's folder.
        target = next.front() == '/' ? next : folderOf(target) + "/" + next;
    }
    return {false, ELOOP};
}

// The part of every temporary name of the target `base`: a dot, the name's start (cut at a
// character boundary, so that a listing shows which file it belongs to), a hash of the
// whole name (which tells apart names that start alike) and a dot. The process id and a
// random number follow, then ".tmp": at most about 75 bytes in all.
std::string temporaryPrefix(const std::string& base) {
    std::size_t cut = std::min<std::size_t>(base.size(), 40);
    while (cut > 0 && cut < base.size() && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
        --cut;
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : base) hash = (hash ^ c) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
    return "." + base.substr(0, cut) + "~" + hex + ".";
}

// Takes the decimal number (of up to 10 digits) off the start of `s`; -1 when there is none.
long takeNumber(std::string_view& s) {
    long n = 0;
    std::size_t i = 0;
    while (i < s.size() && i < 10 && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
    if (i == 0 || (i < s.size() && s[i] >= '0' && s[i] <= '9')) return -1;
    s.remove_prefix(i);
    return n;
}

bool takeText(std::string_view& s, std::string_view text) {
    if (s.substr(0, text.size()) != text) return false;
    s.remove_prefix(text.size());
    return true;
}

bool takeHex(std::string_view& s) {
    std::size_t i = 0;
    while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
    s.remove_prefix(i);
    return i > 0;
}

// The process that wrote the temporary file `name` of the target `base`, or -1 when the
// name is no such file's: "<prefix><pid>.<hex>.tmp", or the earlier form
// ".<base>.<pid>-<counter>-<random>.tmp".
long writerOf(std::string_view name, const std::string& prefix, const std::string& base) {
    std::string_view rest = name;
    if (takeText(rest, prefix)) {
        const long pid = takeNumber(rest);
        return pid > 0 && takeText(rest, ".") && takeHex(rest) && rest == ".tmp" ? pid : -1;
    }
    rest = name;
    if (!takeText(rest, ".") || !takeText(rest, base) || !takeText(rest, ".")) return -1;
    const long pid = takeNumber(rest);
    return pid > 0 && takeText(rest, "-") && takeNumber(rest) >= 0 && takeText(rest, "-") &&
                   takeNumber(rest) >= 0 && rest == ".tmp"
               ? pid
               : -1;
}

// Removes the temporary files of the target `base` in the folder whose writers are gone: no
// process has their id here, and nobody holds the lock a save keeps on its temporary file
// while writing (which also covers a writer whose id is not seen here, as on a shared
// folder). Only regular files are removed; every doubt leaves the file alone.
void removeStaleTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    const std::string prefix = temporaryPrefix(base);
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = writerOf(entry->d_name, prefix, base);
        if (pid <= 0 || pid == ::getpid() || pid > INT_MAX) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        Fd f{::openat(dirFd, entry->d_name,
                      O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC)};
        struct stat opened {
        }, named{};
        if (f.fd < 0 || ::fstat(f.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
        if (::flock(f.fd, LOCK_SH | LOCK_NB) != 0) continue;
        // Still the same file under that name.
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
            continue;
        }
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Opens a fresh temporary file beside `path`, locked while it is being written; its name
// goes to `tempPath`.
int openTemporary(const std::string& path, std::string& tempPath) {
    std::random_device rd;
    const std::string stem =
        folderOf(path) + "/" + temporaryPrefix(baseOf(path)) + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(rd()));
        tempPath = stem + hex + ".tmp";
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Takes the disk space for `size` bytes of the open file, whose old size is `oldSize`,
// without changing a byte of it. Where the file system cannot reserve space, its free
// space and the process's file size limit are checked instead.
int reserve(int fd, off_t oldSize, off_t size) {
    if (size == 0) return 0;
    if (::fallocate(fd, 0, 0, size) == 0) return 0;
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size != oldSize) (void)!::ftruncate(fd, oldSize);
        return error;
    }
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur) {
        return EFBIG;
    }
    struct statvfs fs {};
    if (size > oldSize && ::fstatvfs(fd, &fs) == 0 &&
        static_cast<unsigned long long>(size - oldSize) >
            static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize) {
        return ENOSPC;
    }
    return 0;
}

// --- The copy of the old contents that an in-place write keeps until it is complete.
//
// One copy per file, named by a hash of the file's real path, in the user's state folder:
// a header line "kvor-in-place 1 <device> <inode> <old size> <old hash> <new size> <new
// hash> <path length>", the path and a line feed, then the old contents. It is written under
// a temporary name, flushed, and linked to its name (which fails when there is one already),
// the folder flushed, before the file's first byte changes; the writer holds a lock on it,
// so that nobody mends a file that is still being written.

constexpr char kCopyMagic[] = "kvor-in-place 1";
constexpr char kCopySuffix[] = ".inplace";

// A 64-bit check of contents fed in parts of any length: FNV-1a over 8-byte words, each
// step mixed down, so that a megabyte costs little; a check against damage, not against
// an adversary (the copies are the user's alone).
class Hasher {
public:
    void add(std::string_view part) {
        total_ += part.size();
        while (!part.empty()) {
            if (filled_ == 0 && part.size() >= 8) {
                std::uint64_t word;
                std::memcpy(&word, part.data(), 8);
                mix(word);
                part.remove_prefix(8);
                continue;
            }
            word_[filled_++] = part.front();
            part.remove_prefix(1);
            if (filled_ == 8) {
                std::uint64_t word;
                std::memcpy(&word, word_, 8);
                mix(word);
                filled_ = 0;
            }
        }
    }
    std::uint64_t value() const {
        Hasher h = *this;
        if (filled_ > 0) {
            char last[8] = {};
            std::memcpy(last, word_, filled_);
            std::uint64_t word;
            std::memcpy(&word, last, 8);
            h.mix(word);
        }
        h.mix(total_);
        return h.hash_;
    }

private:
    void mix(std::uint64_t word) {
        hash_ = (hash_ ^ word) * 1099511628211ull;
        hash_ ^= hash_ >> 32;
    }
    std::uint64_t hash_ = 14695981039346656037ull, total_ = 0;
    char word_[8] = {};
    std::size_t filled_ = 0;
};

std::uint64_t hashOf(std::string_view bytes) {
    Hasher h;
    h.add(bytes);
    return h.value();
}

std::string hex64(std::uint64_t n) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(n));
    return hex;
}

// The state folder's path; empty when there is no home to put it in.
std::string stateFolderPath() { return userFolder("XDG_STATE_HOME", ".local/state"); }

// Opens the state folder, made when `create` (with its missing parents, 0700 as the folders
// of a user's state are). Only a folder of the user's own that nobody else may write to or
// read is taken: the copies hold the contents of the user's files.
int openStateFolder(bool create) {
    const std::string path = stateFolderPath();
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (create) makeUserFolders(path);
    Fd dir{::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat st {};
    if (dir.fd < 0 || ::fstat(dir.fd, &st) != 0) return -1;
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        errno = EACCES;
        return -1;
    }
    return dir.release();
}

std::string copyName(const std::string& realPath) { return hex64(hashOf(realPath)) + kCopySuffix; }

// The canonical path of an existing file: every link and "." or ".." resolved.
bool realPathOf(const std::string& path, std::string& real) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return false;
    real = buffer;
    return true;
}

bool writeAllAt(int fd, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

// Streams `size` bytes of `from` (from `fromAt`) through `each`; false when the file ends
// early or cannot be read.
template <class Each>
bool streamOf(int from, off_t fromAt, off_t size, Each each) {
    char buffer[65536];
    while (size > 0) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(size, sizeof buffer));
        const ssize_t n = ::pread(from, buffer, want, fromAt);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        if (!each(std::string_view(buffer, static_cast<std::size_t>(n)), fromAt)) return false;
        fromAt += n;
        size -= n;
    }
    return true;
}

bool hashOf(int fd, off_t size, std::uint64_t& hash) {
    Hasher h;
    const bool read = streamOf(fd, 0, size, [&](std::string_view part, off_t) {
        h.add(part);
        return true;
    });
    hash = h.value();
    return read;
}

struct CopyHeader {
    unsigned long long device = 0, inode = 0, oldSize = 0, newSize = 0;
    std::uint64_t oldHash = 0, newHash = 0;
    std::string path;
    off_t dataStart = 0;
};

std::string headerText(const CopyHeader& h) {
    char line[200];
    std::snprintf(line, sizeof line, "%s %llu %llu %llu %s %llu %s %zu\n", kCopyMagic, h.device,
                  h.inode, h.oldSize, hex64(h.oldHash).c_str(), h.newSize, hex64(h.newHash).c_str(),
                  h.path.size());
    return line + h.path + "\n";
}

// Reads the header of the copy `fd` of `size` bytes; false when it is not a whole copy.
bool readHeader(int fd, off_t size, CopyHeader& h) {
    char line[200] = {};
    const ssize_t n = ::pread(fd, line, sizeof line - 1, 0);
    if (n <= 0) return false;
    const char* end = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(n)));
    if (!end) return false;
    char magic[2][16] = {};
    char oldHash[17] = {}, newHash[17] = {};
    unsigned long long pathLength = 0;
    int used = 0;
    if (std::sscanf(line, "%15s %15s %llu %llu %llu %16s %llu %16s %llu%n", magic[0], magic[1],
                    &h.device, &h.inode, &h.oldSize, oldHash, &h.newSize, newHash, &pathLength,
                    &used) != 9 ||
        line + used != end || std::string(magic[0]) + " " + magic[1] != kCopyMagic ||
        pathLength == 0 || pathLength >= PATH_MAX) {
        return false;
    }
    h.oldHash = std::strtoull(oldHash, nullptr, 16);
    h.newHash = std::strtoull(newHash, nullptr, 16);
    const off_t pathStart = end + 1 - line;
    h.dataStart = pathStart + static_cast<off_t>(pathLength) + 1;
    // Sizes checked before the path is read: a whole copy is exactly this long.
    if (h.oldSize > static_cast<unsigned long long>(size) ||
        h.dataStart + static_cast<off_t>(h.oldSize) != size) {
        return false;
    }
    std::string path(pathLength + 1, '\0');
    if (::pread(fd, path.data(), path.size(), pathStart) != static_cast<ssize_t>(path.size()) ||
        path.back() != '\n') {
        return false;
    }
    path.pop_back();
    if (path.front() != '/' || path.find('\0') != std::string::npos) return false;
    h.path = std::move(path);
    return true;
}

enum class Mend { Nothing, Mended, Failed };

// Mends the file that the copy `name` in the state folder `dir` belongs to, when the copy
// is not being written now: the old contents go back unless the file holds the old or the
// new ones whole; then the copy goes. `expected`, when given, is the real path the copy
// must name. Links are not followed on the way to the file, and only the very file that was
// being written is written to: a copy whose file is gone or replaced is kept aside.
Mend mendFrom(int dir, const std::string& name, const std::string* expected) {
    Fd copy{::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (copy.fd < 0) return Mend::Nothing;
    struct stat st {
    }, named{};
    if (::fstat(copy.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return Mend::Nothing;
    if (::flock(copy.fd, LOCK_EX | LOCK_NB) != 0) return Mend::Nothing;  // being written
    if (::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_ino != st.st_ino || named.st_dev != st.st_dev) {
        return Mend::Nothing;  // finished and removed meanwhile
    }
    // Kept aside, not removed, where it cannot be put back, so that it neither holds up the
    // next save in place nor gets lost.
    auto keepAside = [&] {
        ::renameat(dir, name.c_str(), dir, (name + ".kept").c_str());
        ::fsync(dir);
        return Mend::Nothing;
    };
    CopyHeader h;
    if (!readHeader(copy.fd, st.st_size, h)) return keepAside();  // damaged
    if ((expected && h.path != *expected) || copyName(h.path) != name)
        return Mend::Nothing;  // another file's, whose name hashes alike
    Hasher check;
    if (!streamOf(copy.fd, h.dataStart, static_cast<off_t>(h.oldSize),
                  [&](std::string_view part, off_t) {
                      check.add(part);
                      return true;
                  })) {
        return Mend::Failed;
    }
    if (check.value() != h.oldHash) return keepAside();
    std::string real;
    if (!realPathOf(h.path, real)) return errno == ENOENT ? keepAside() : Mend::Failed;
    if (real != h.path) return keepAside();  // a link now stands on the way
    // Looked at before the open, which a file put there since might not allow.
    struct stat target {};
    const auto sameFile = [&] {
        return S_ISREG(target.st_mode) && target.st_dev == h.device && target.st_ino == h.inode;
    };
    if (::lstat(h.path.c_str(), &target) != 0) return Mend::Failed;
    if (!sameFile()) return keepAside();
    // Read only while it may be whole, so that a file made read-only since is still read.
    const auto openFile = [&](int mode) {
        Fd f{::open(h.path.c_str(), mode | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        if (f.fd >= 0 && (::fstat(f.fd, &target) != 0 || !sameFile())) return -1;
        return f.release();
    };
    Fd file{openFile(O_RDONLY)};
    if (file.fd < 0) return Mend::Failed;
    const auto size = static_cast<unsigned long long>(target.st_size);
    std::uint64_t hash = 0;
    const bool whole =
        (size == h.newSize && hashOf(file.fd, target.st_size, hash) && hash == h.newHash) ||
        (size == h.oldSize && hashOf(file.fd, target.st_size, hash) && hash == h.oldHash);
    if (!whole) {
        ::close(file.release());
        file.fd = openFile(O_RDWR);
        if (file.fd < 0) return Mend::Failed;
        const auto oldSize = static_cast<off_t>(h.oldSize);
        if (reserve(file.fd, target.st_size, oldSize) != 0 ||
            !streamOf(copy.fd, h.dataStart, oldSize,
                      [&](std::string_view part, off_t at) {
                          return writeAllAt(file.fd, part, at - h.dataStart);
                      }) ||
            ::ftruncate(file.fd, oldSize) != 0 || ::fsync(file.fd) != 0) {
            return Mend::Failed;
        }
    }
    if (::unlinkat(dir, name.c_str(), 0) != 0) return Mend::Failed;
    ::fsync(dir);
    return whole ? Mend::Nothing : Mend::Mended;
}

// Mends the file at `realPath` when an interrupted in-place save left its copy.
Mend mendFile(const std::string& realPath) {
    Fd dir{openStateFolder(false)};
    if (dir.fd < 0) return Mend::Nothing;
    return mendFrom(dir.fd, copyName(realPath), &realPath);
}

// Puts the copy of the old contents of the open file `fd` (described by `st`, at the real
// path `realPath`) into the state folder, flushed, before the file is written; `copy`
// keeps it open and locked, and `dir` the state folder.
FileResult keepOldContents(int fd, const struct stat& st, const std::string& realPath,
                           std::string_view bytes, Fd& dir, Fd& copy, std::string& name) {
    dir.fd = openStateFolder(true);
    if (dir.fd < 0) return {false, EACCES};
    CopyHeader h;
    h.device = st.st_dev;
    h.inode = st.st_ino;
    h.oldSize = static_cast<unsigned long long>(st.st_size);
    h.newSize = bytes.size();
    h.newHash = hashOf(bytes);
    h.path = realPath;
    name = copyName(realPath);
    const std::string folder = stateFolderPath();
    removeStaleTemporaries(folder, name);
    std::string tempPath;
    copy.fd = openTemporary(folder + "/" + name, tempPath);
    if (copy.fd < 0) return {false, errno};
    auto abandon = [&](int error) {
        ::unlink(tempPath.c_str());
        return FileResult{false, error};
    };
    if (::fchmod(copy.fd, 0600) != 0) return abandon(errno);
    // The contents first, checked on the way; then the header, whose length does not
    // depend on the check.
    const auto start = static_cast<off_t>(headerText(h).size());
    Hasher check;
    if (!streamOf(fd, 0, st.st_size, [&](std::string_view part, off_t at) {
            check.add(part);
            return writeAllAt(copy.fd, part, start + at);
        })) {
        return abandon(errno);
    }
    h.oldHash = check.value();
    if (!writeAllAt(copy.fd, headerText(h), 0) || ::fsync(copy.fd) != 0) return abandon(errno);
    // Fails when a copy is there already: the file is being written by another save, or its
    // copy could not be put back.
    if (::link(tempPath.c_str(), (folder + "/" + name).c_str()) != 0)
        return abandon(errno == EEXIST ? EBUSY : errno);
    ::unlink(tempPath.c_str());
    if (::fsync(dir.fd) != 0) {
        const int error = errno;
        ::unlinkat(dir.fd, name.c_str(), 0);
        return {false, error};
    }
    return {true, 0};
}

// Overwrites the regular file `path` (described by `target`, at the real path `realPath`)
// with `bytes`, keeping a copy of the old contents until the new ones are on the disk.
FileResult writeInPlace(const std::string& path, const std::string& realPath,
                        const struct stat& target, std::string_view bytes) {
    Fd f{::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    // A file that may be written but not read cannot be copied first.
    if (f.fd < 0) return {false, errno};
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return {false, errno};
    if (!S_ISREG(st.st_mode) || st.st_ino != target.st_ino || st.st_dev != target.st_dev)
        return {false, EAGAIN};  // replaced since it was looked at
    Fd dir, copy;
    std::string name;
    if (FileResult r = keepOldContents(f.fd, st, realPath, bytes, dir, copy, name); !r.ok) return r;
    auto failed = [&](int error) {
        // The old contents go back at once; should that fail too, the copy stays for the
        // next read.
        ::close(copy.release());  // its lock would keep the mending off
        mendFrom(dir.fd, name, &realPath);
        return FileResult{false, error};
    };
    const auto size = static_cast<off_t>(bytes.size());
    if (int error = reserve(f.fd, st.st_size, size); error != 0) return failed(error);
    if (!writeAllAt(f.fd, bytes, 0)) return failed(errno);
    if (::ftruncate(f.fd, size) != 0) return failed(errno);
    if (::fsync(f.fd) != 0) return failed(errno);
    if (::close(f.release()) != 0) return failed(errno);
    // The copy goes only now; should its removal be lost, the file holds the new contents,
    // which the next read recognises.
    ::unlinkat(dir.fd, name.c_str(), 0);
    return {true, 0};
}

}  // namespace

FileResult readFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    if (std::string real; realPathOf(path, real) && mendFile(real) == Mend::Failed)
        return {false, EIO};
    // Looked at before the open, so that no device is opened at all; the open itself does not
    // wait for a FIFO's writer, and what it opened is checked again.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {false, errno};
    if (S_ISDIR(st.st_mode)) return {false, EISDIR};
    if (!S_ISREG(st.st_mode)) return {false, EINVAL};
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) return {false, errno};
    if (::fstat(f.fd, &st) != 0) return {false, errno};
    if (S_ISDIR(st.st_mode)) return {false, EISDIR};
    if (!S_ISREG(st.st_mode)) return {false, EINVAL};
    const int flags = ::fcntl(f.fd, F_GETFL);
    if (flags < 0 || ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return {false, errno};
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {false, errno};
        }
        if (n == 0) break;
        // Checked while reading, so a file that grows cannot exceed the limit.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) return {false, EFBIG};
        data.append(buffer, static_cast<std::size_t>(n));
    }
    bytes = std::move(data);
    return {true, 0};
}

bool isNonRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

FileResult saveFile(const std::string& path, std::string_view bytes) {
    std::string finalPath;
    if (FileResult r = finalTarget(path, finalPath); !r.ok) return r;
    // A file left mixed by an interrupted in-place save is mended first, so that its copy
    // cannot later be put back over the new contents.
    std::string realPath;
    if (realPathOf(finalPath, realPath) && mendFile(realPath) == Mend::Failed) return {false, EIO};
    struct stat target {};
    const bool exists = ::stat(finalPath.c_str(), &target) == 0;
    if (exists) {
        if (S_ISDIR(target.st_mode)) return {false, EISDIR};
        if (!S_ISREG(target.st_mode)) return {false, ENXIO};
        if (::faccessat(AT_FDCWD, finalPath.c_str(), W_OK, AT_EACCESS) != 0) return {false, errno};
    }
    // Before the new temporary file, so that their room is free for it.
    removeStaleTemporaries(folderOf(finalPath), baseOf(finalPath));

    std::string tempPath;
    Fd f{openTemporary(finalPath, tempPath)};
    if (f.fd < 0) {
        if ((errno == EACCES || errno == EPERM) && exists && !realPath.empty())
            return writeInPlace(finalPath, realPath, target, bytes);
        return {false, errno};
    }
    auto abandon = [&](int error) {
        if (f.fd >= 0) ::close(f.release());
        ::unlink(tempPath.c_str());
        return FileResult{false, error};
    };
    if (exists) {
        // Another user's file stays theirs when root saves it; an ordinary user cannot give
        // a file away, and may at least keep its group. Before the mode, which a change of
        // owner can clear bits of.
        struct stat made {};
        if (::fstat(f.fd, &made) == 0 &&
            (made.st_uid != target.st_uid || made.st_gid != target.st_gid) &&
            ::fchown(f.fd, target.st_uid, target.st_gid) != 0) {
            (void)!::fchown(f.fd, static_cast<uid_t>(-1), target.st_gid);
        }
        if (::fchmod(f.fd, target.st_mode & 07777) != 0) return abandon(errno);
    }
    if (!writeAll(f.fd, bytes)) return abandon(errno);
    if (::fsync(f.fd) != 0) return abandon(errno);
    // A close can report a delayed write error (network file systems), so it is checked.
    if (::close(f.release()) != 0) return abandon(errno);
    if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) return abandon(errno);
    // Makes the rename itself durable; the data is already safe, so a failure here is not
    // reported.
    Fd dir{::open(folderOf(finalPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {true, 0};
}

void recoverInterruptedSaves() {
    Fd dir{openStateFolder(false)};
    if (dir.fd < 0) return;
    const int listed = ::dup(dir.fd);
    DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0) ::close(listed);
        return;
    }
    std::vector<std::string> copies;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() == 16 + std::strlen(kCopySuffix) && name.substr(16) == kCopySuffix)
            copies.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : copies) mendFrom(dir.fd, name, nullptr);
}

std::string userFolder(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/Kvor";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/" + underHome + "/Kvor";
}

void makeUserFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
    ::mkdir(path.c_str(), 0700);
}

}  // namespace kvor::text
