#include "platform/text/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

// Opens a fresh temporary file beside `path`; its name goes to `tempPath`.
int openTemporary(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const std::string stem = folderOf(path) + "/." + baseOf(path) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                   std::to_string(rd() % 1000000) + ".tmp";
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

FileResult readFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) return {false, errno};
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return {false, errno};
    if (S_ISDIR(st.st_mode)) return {false, EISDIR};
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {false, errno};
        }
        if (n == 0) break;
        // Checked while reading, so a file that grows (or a device) cannot exceed the limit.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) return {false, EFBIG};
        data.append(buffer, static_cast<std::size_t>(n));
    }
    bytes = std::move(data);
    return {true, 0};
}

FileResult saveFile(const std::string& path, std::string_view bytes) {
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists) {
        if (S_ISDIR(target.st_mode)) return {false, EISDIR};
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return {false, errno};
    }

    std::string tempPath;
    Fd f{openTemporary(path, tempPath)};
    if (f.fd < 0) return {false, errno};
    auto abandon = [&](int error) {
        if (f.fd >= 0) ::close(f.release());
        ::unlink(tempPath.c_str());
        return FileResult{false, error};
    };
    if (exists && ::fchmod(f.fd, target.st_mode & 07777) != 0) return abandon(errno);
    if (!writeAll(f.fd, bytes)) return abandon(errno);
    if (::fsync(f.fd) != 0) return abandon(errno);
    // A close can report a delayed write error (network file systems), so it is checked.
    if (::close(f.release()) != 0) return abandon(errno);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return abandon(errno);
    // Makes the rename itself durable; the data is already safe, so a failure here is not
    // reported.
    Fd dir{::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {true, 0};
}

}  // namespace kvor::text
