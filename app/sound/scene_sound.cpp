/*
 * Turns a stored sound setting into a beep, silence or a wave file found in one of two folders.
 * playScene() picks the setting by scene number and playSound() resolves it through waveFile(),
 * which looks in the user's folder first. waveNames() lists the same two folders with the same
 * name and file tests, so what it offers can be found again by name. The folders are shared by the
 * whole program and read at each lookup unless the caller passes others.
 */
#include "scene_sound.h"

#include <algorithm>
#include <system_error>

#include "platform/services.h"
#include "platform/text/file_io.h"

namespace kvor::sound {

namespace {

SoundFolders& folders() {
    static SoundFolders f;
    return f;
}

// Folds ASCII only, so the bytes of UTF-8 names pass through unchanged.
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

void setSoundFolders(SoundFolders f) { folders() = std::move(f); }
const SoundFolders& soundFolders() { return folders(); }

std::filesystem::path userSoundFolder() {
    const std::string folder = text::userFolder("XDG_DATA_HOME", ".local/share");
    if (folder.empty()) return {};
    return std::filesystem::path(folder) / "sounds";
}

// Five characters leave at least one before the ending: "a.WAV" passes, ".wav" does not. Refusing
// '/' keeps the joined path directly inside its folder.
bool isWaveName(const std::string& name) {
    if (name.size() < 5 || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), folded);
    return tail == ".wav";
}

bool listedBefore(const std::string& a, const std::string& b) {
    const bool less =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is
            // signed.
            return static_cast<unsigned char>(folded(x)) < static_cast<unsigned char>(folded(y));
        });
    const bool more =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
            return static_cast<unsigned char>(folded(x)) < static_cast<unsigned char>(folded(y));
        });
    // Names equal after folding fall back to bytes, which puts "A.wav" before "a.wav" and leaves
    // only identical names equivalent, as sort() needs to bring duplicates together for unique().
    return less || (!more && a < b);
}

std::vector<std::string> waveNames(const SoundFolders& f) {
    std::vector<std::string> names;
    for (const std::filesystem::path& folder : {f.shipped, f.user}) {
        if (folder.empty()) continue;
        std::error_code ec;
        // A folder that is missing or fails midway sets ec and ends its own loop without throwing;
        // names already found are kept.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (isWaveName(name) && isFile(it->path())) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), listedBefore);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::filesystem::path waveFile(const std::string& name, const SoundFolders& f) {
    if (!isWaveName(name)) return {};
    for (const std::filesystem::path& folder : {f.user, f.shipped})
        if (!folder.empty() && isFile(folder / name)) return folder / name;
    return {};
}

void playSound(const std::string& setting) {
    if (setting == settings::kBeepSound) {
        platform::services().sound->beep();
        return;
    }
    if (setting.empty() || setting == kNoSound) return;
    if (const std::filesystem::path file = waveFile(setting); !file.empty())
        platform::services().waves->play(file.string());
}

void playScene(const std::array<std::string, settings::kSceneCount>& sounds, int scene) {
    // Checked before the cast, which would turn -1 into a huge index.
    if (scene < 0 || scene >= settings::kSceneCount) return;
    playSound(sounds[static_cast<std::size_t>(scene)]);
}

}  // namespace kvor::sound
