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
#include <random>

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

// Overwrites the regular file `path` (described by `target`) with `bytes`.
FileResult writeInPlace(const std::string& path, const struct stat& target,
                        std::string_view bytes) {
    Fd f{::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) return {false, errno};
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return {false, errno};
    if (!S_ISREG(st.st_mode) || st.st_ino != target.st_ino || st.st_dev != target.st_dev)
        return {false, EAGAIN};  // replaced since it was looked at
    const auto size = static_cast<off_t>(bytes.size());
    if (int error = reserve(f.fd, st.st_size, size); error != 0) return {false, error};
    if (!writeAll(f.fd, bytes)) return {false, errno};
    if (::ftruncate(f.fd, size) != 0) return {false, errno};
    if (::fsync(f.fd) != 0) return {false, errno};
    if (::close(f.release()) != 0) return {false, errno};
    return {true, 0};
}

}  // namespace

FileResult readFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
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
    struct stat target {};
    const bool exists = ::stat(finalPath.c_str(), &target) == 0;
    if (exists) {
        if (S_ISDIR(target.st_mode)) return {false, EISDIR};
        if (::faccessat(AT_FDCWD, finalPath.c_str(), W_OK, AT_EACCESS) != 0) return {false, errno};
    }
    // Before the new temporary file, so that their room is free for it.
    removeStaleTemporaries(folderOf(finalPath), baseOf(finalPath));

    std::string tempPath;
    Fd f{openTemporary(finalPath, tempPath)};
    if (f.fd < 0) {
        if ((errno == EACCES || errno == EPERM) && exists && S_ISREG(target.st_mode))
            return writeInPlace(finalPath, target, bytes);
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

}  // namespace kvor::text
