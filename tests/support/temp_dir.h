// A temporary folder for tests that write files, and a way to make permission checks bite
// when the tests run as root (root may write into read-only folders).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kvor::testing {

class TempDir {
public:
    // In `base` when given (a folder on another file system), else in the system's.
    explicit TempDir(const std::string& base = {}) {
        std::string templ =
            ((base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base)) /
             "kvor-test-XXXXXX")
                .string();
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        path_ = templ;
        // Traversable by the unprivileged user of AsUnprivileged.
        ::chmod(path_.c_str(), 0755);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the folder, for checking that nothing was left behind.
    std::size_t entries() const {
        std::size_t n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(path_)) ++n;
        return n;
    }

private:
    std::string path_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// While alive, file permission checks apply as for an ordinary user: a process running as
// root drops its effective user id to "nobody" and takes it back at the end.
class AsUnprivileged {
public:
    AsUnprivileged() : root_(::geteuid() == 0) {
        if (root_ && ::seteuid(65534) != 0) std::abort();
    }
    ~AsUnprivileged() {
        if (root_ && ::seteuid(0) != 0) std::abort();
    }
    AsUnprivileged(const AsUnprivileged&) = delete;
    AsUnprivileged& operator=(const AsUnprivileged&) = delete;

private:
    bool root_;
};

// While alive, the XDG folder variable `variable` names a fresh folder (in `base` when given)
// that the unprivileged user of AsUnprivileged may also use, so that the program's files go
// there and not into the user's own folders.
class XdgHome {
public:
    explicit XdgHome(const char* variable, const std::string& base = {})
        : variable_(variable), dir_(base) {
        ::chmod(dir_.path().c_str(), 0777);
        if (const char* old = std::getenv(variable)) {
            had_ = true;
            old_ = old;
        }
        ::setenv(variable, dir_.path().c_str(), 1);
    }
    ~XdgHome() {
        if (had_)
            ::setenv(variable_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(variable_.c_str());
    }
    XdgHome(const XdgHome&) = delete;
    XdgHome& operator=(const XdgHome&) = delete;

    const std::string& path() const { return dir_.path(); }
    // The program's own folder in it.
    std::string folder() const { return dir_.file("Kvor"); }

private:
    std::string variable_;
    TempDir dir_;
    bool had_ = false;
    std::string old_;
};

// Where saves keep the copies of files they write in place.
class StateHome : public XdgHome {
public:
    explicit StateHome(const std::string& base = {}) : XdgHome("XDG_STATE_HOME", base) {}
};

// Where the user's copy of the puzzles the program comes with goes.
class DataHome : public XdgHome {
public:
    explicit DataHome(const std::string& base = {}) : XdgHome("XDG_DATA_HOME", base) {}
};

}  // namespace kvor::testing
