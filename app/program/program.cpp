/*
 * Starts and ends the program's shared state: the working folder, the engine, the puzzle and sound
 * folders, the settings and the cell pitch. At the start it copies shipped puzzles the user lacks
 * into their data folder and falls back to the shipped folder if that fails. setSettings is the
 * one path by which new settings reach the engine, the pitch and the listeners. PitchLease and
 * SettingsListening are movable handles that the program lists by address; each side clears the
 * other's pointer, so either may be destroyed first.
 */
#include "app/program/program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "app/files/puzzle_file.h"
#include "app/sound/scene_sound.h"
#include "engine/kvordll.h"
#include "platform/text/file_io.h"

namespace kvor::program {

std::filesystem::path puzzleFolder(const std::filesystem::path& programFolder) {
    return dataFolder(programFolder, "puzzles");
}

std::filesystem::path soundFolder(const std::filesystem::path& programFolder) {
    return dataFolder(programFolder, "sounds");
}

// Takes the first candidate that exists as a folder: from /usr/bin, "../share/kvor" and "puzzles"
// give /usr/share/kvor/puzzles. An error while looking counts as not found, and an empty path
// means neither exists, which callers have to test.
std::filesystem::path dataFolder(const std::filesystem::path& programFolder, const char* name) {
    for (const char* data : {KVOR_DATA_FROM_PROGRAM, "../share/kvor"}) {
        const std::filesystem::path folder = (programFolder / data / name).lexically_normal();
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) return folder;
    }
    return {};
}

std::filesystem::path puzzleCopyFolder() {
    const std::string folder = text::userFolder("XDG_DATA_HOME", ".local/share");
    if (folder.empty()) return {};
    return std::filesystem::path(folder) / "puzzles";
}

namespace {

CopyResult failure(const std::filesystem::path& path, const std::string& what) {
    return {false, path.string() + ": " + what};
}

// One of the program's own folders, made when missing: a real folder (not a link) of the
// user's that nobody else may write to, so that no name in it can be turned elsewhere.
CopyResult ownFolder(const std::filesystem::path& folder) {
    // An existing entry is accepted here whatever it is; the checks below decide whether it will
    // do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return failure(folder, std::strerror(errno));
    struct stat st {};
    // lstat, since stat would follow a link and report the folder behind it.
    if (::lstat(folder.c_str(), &st) != 0) return failure(folder, std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return failure(folder, S_ISLNK(st.st_mode) ? "a link" : "not a folder");
    // 022 are the write bits of group and others: 0755 passes, 0775 leaves 020 and is refused.
    if (st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
        return failure(folder, "not the user's alone");
    return {true, {}};
}

}  // namespace

CopyResult copyMissingPuzzles(const std::filesystem::path& shipped,
                              const std::filesystem::path& copy) {
    // The user's data folder and what lies above it are theirs to arrange (a link to another
    // disk is fine), made 0700 where missing as the folders of a user's data are; the
    // program's own two folders below are checked.
    text::makeUserFolders(copy.parent_path().parent_path().string());
    // The parent comes first, because mkdir makes one level only.
    for (const std::filesystem::path& folder : {copy.parent_path(), copy})
        if (CopyResult r = ownFolder(folder); !r.ok) return r;

    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator listing(shipped, ec);
    if (ec) return failure(shipped, ec.message());
    for (const auto& entry : listing)
        if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorted, the same name fails first at each run.
    std::sort(names.begin(), names.end());

    // Every name looked at before the first file is written: one that is a link, a folder or
    // anything but a plain file leaves the copy as it is.
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        const std::filesystem::path target = copy / name;
        struct stat st {};
        // With lstat a link to nowhere still counts as present; stat would call it missing and the
        // name would be written to. A plain file already there is kept without comparing it, so
        // the user's changes survive.
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT) return failure(target, std::strerror(errno));
            missing.push_back(name);
        } else if (!S_ISREG(st.st_mode)) {
            return failure(target, S_ISLNK(st.st_mode) ? "a link" : "not a file");
        }
    }
    // Stops at the first failure and leaves the files already written. The next start finds those
    // present and goes on with the rest.
    for (const std::string& name : missing) {
        std::string bytes;
        if (text::FileResult r =
                text::readFile((shipped / name).string(), bytes, files::kMaxFileBytes);
            !r.ok)
            return failure(shipped / name, std::strerror(r.error));
        if (text::FileResult r = text::saveFile((copy / name).string(), bytes); !r.ok)
            return failure(copy / name, std::strerror(r.error));
    }
    return {true, {}};
}

Program::Program(StartOptions options) : options_(std::move(options)) {
    std::error_code ec;
    std::filesystem::current_path(options_.programFolder, ec);
    DllInit();
    // Pairs DllInit with one DllRelease, made by end() or else by the destructor.
    engineStarted_ = true;
    helpFile_ = (options_.programFolder / kHelpFileName).string();
    puzzles_ = puzzleFolder(options_.programFolder);
    // puzzles_ moves to the copy only when the copying succeeded in full; until then it names the
    // shipped folder, or is empty if none was found.
    if (const std::filesystem::path copy = puzzleCopyFolder(); !puzzles_.empty() && !copy.empty()) {
        if (const CopyResult r = copyMissingPuzzles(puzzles_, copy); r.ok)
            puzzles_ = copy;
        else
            std::fprintf(stderr, "kvor32: offering the puzzles read-only, no copy in %s\n",
                         r.why.c_str());
    }
    SetDialogPlace(puzzles_.string().c_str());
    sound::setSoundFolders({soundFolder(options_.programFolder), sound::userSoundFolder()});

    settings::readStartFolder(settings_, options_.programFolder, options_.homeFolder);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (!settings::readStartOptions(settings_).empty())
        std::filesystem::current_path(options_.programFolder, ec);
    setSettings(settings_);
    // Needed although setSettings has just run: it was passed settings_ itself, so it saw no
    // change of pitch and left cellPitch_ alone.
    cellPitch_ = settings_.cellPitch;
}

Program::~Program() {
    if (engineStarted_) DllRelease();
    // Handles that outlive the program find a null pointer, and their giveBack() and stop() then
    // do nothing.
    for (PitchLease* lease : leases_) lease->program_ = nullptr;
    for (SettingsListening* listening : listenings_) listening->program_ = nullptr;
}

void Program::setSettings(const settings::Settings& s) {
    // Copied before the assignment, for the comparison below and for the listeners; `s` may be
    // settings_ itself.
    const settings::Settings before = settings_;
    settings_ = s;
    SetXorColor(settings_.colours[settings::kCluePart].rgb());
    // Only a changed pitch overrides a leased one. Taken at 20 and set to 30, a lease sees new
    // settings of 24 make both the pitch and before_ 24, so giving back does not return to 20.
    if (s.cellPitch != before.cellPitch) {
        cellPitch_ = s.cellPitch;
        for (PitchLease* lease : leases_) lease->before_ = s.cellPitch;
    }
    // By id, as it stands at each call: a listener may stop itself or another (a window
    // closing on the change), and one that stopped is not called.
    std::vector<int> ids;
    for (const auto& l : listeners_) ids.push_back(l.first);
    for (int id : ids) {
        const auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                     [id](const auto& l) { return l.first == id; });
        if (it == listeners_.end()) continue;
        // Called through a copy, because a listener that stops itself erases the stored function
        // while it runs.
        const SettingsListener listener = it->second;
        listener(before);
    }
}

PitchLease::PitchLease(PitchLease&& other) noexcept { *this = std::move(other); }

// Gives back its own lease first, then takes over the other's place in the program's list, which
// holds addresses. The emptied `other` gives nothing back.
PitchLease& PitchLease::operator=(PitchLease&& other) noexcept {
    if (this != &other) {
        giveBack();
        program_ = std::exchange(other.program_, nullptr);
        before_ = other.before_;
        if (program_)
            std::replace(program_->leases_.begin(), program_->leases_.end(), &other, this);
    }
    return *this;
}

void PitchLease::take(Program& program) {
    // Must come before before_ is read, or a second take() would record the pitch this lease had
    // set itself.
    giveBack();
    program_ = &program;
    before_ = program.cellPitch_;
    program.leases_.push_back(this);
}

void PitchLease::set(int pitch) {
    if (program_) program_->cellPitch_ = pitch;
}

void PitchLease::giveBack() {
    if (!program_) return;
    program_->cellPitch_ = before_;
    program_->forgetLease(*this);
    program_ = nullptr;
}

void Program::forgetLease(const PitchLease& lease) { std::erase(leases_, &lease); }

SettingsListening::SettingsListening(Program& program, int id) : program_(&program), id_(id) {
    // Registers its own address; listenToSettings returns it without a move, so the address is
    // already the caller's.
    program.listenings_.push_back(this);
}

SettingsListening::SettingsListening(SettingsListening&& other) noexcept {
    *this = std::move(other);
}

SettingsListening& SettingsListening::operator=(SettingsListening&& other) noexcept {
    if (this != &other) {
        stop();
        program_ = std::exchange(other.program_, nullptr);
        id_ = other.id_;
        if (program_)
            std::replace(program_->listenings_.begin(), program_->listenings_.end(), &other, this);
    }
    return *this;
}

void SettingsListening::stop() {
    if (!program_) return;
    std::erase_if(program_->listeners_, [this](const auto& l) { return l.first == id_; });
    std::erase(program_->listenings_, this);
    program_ = nullptr;
}

SettingsListening Program::listenToSettings(SettingsListener listener) {
    // Ids are not reused, so an id collected by setSettings cannot hit a listener added later in
    // the same round.
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return SettingsListening(*this, id);
}

void Program::discardPuzzle() {
    hasPuzzle_ = false;
    puzzle_ = files::Puzzle{};
}

void Program::requestGiveUp() {
    // Set before the callback, which may therefore call takeGiveUp() itself. Requests made before
    // it is taken count as one.
    giveUp_ = true;
    if (onGiveUp_) onGiveUp_();
}

bool Program::takeGiveUp() {
    const bool was = giveUp_;
    giveUp_ = false;
    return was;
}

// A second call returns at once, and the destructor will not release the engine again. The working
// folder is stored only if it can be read.
void Program::end() {
    if (!engineStarted_) return;
    DllRelease();
    engineStarted_ = false;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (!ec) settings::writePath(folder.string());
}

}  // namespace kvor::program
