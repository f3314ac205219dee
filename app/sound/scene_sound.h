// The sound of a scene (0 to 9): the system beep for "(標準)", nothing for an empty text,
// else the wave file of that name, played in the background. The wave files are those of
// two folders: the one the program comes with its own sounds in, which its user cannot
// write to, and the user's own ($XDG_DATA_HOME/Kvor/sounds), where a file of the same name
// wins. A file that is missing or cannot be played is silent.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/settings.h"

namespace kvor::sound {

// The scenes' names, in the order of their numbers, as the sound dialog lists them.
inline constexpr const char* kSceneNames[settings::kSceneCount] = {
    "パズル完成",   "横要素入力", "縦要素入力", "横要素入力終了", "縦要素入力終了",
    "要素入力失敗", "ストア",     "リストア",   "警告",           "パズル開始",
};

// The sound dialog's name for silence, stored as an empty text.
inline constexpr char kNoSound[] = "(なし)";

struct SoundFolders {
    std::filesystem::path shipped;  // the sounds the program comes with; empty for none
    std::filesystem::path user;     // the user's own; empty without a home
};

// The folders every lookup below uses; the program sets them at its start.
void setSoundFolders(SoundFolders folders);
const SoundFolders& soundFolders();
// `$XDG_DATA_HOME/Kvor/sounds` (by default ~/.local/share/Kvor/sounds); empty without a home.
std::filesystem::path userSoundFolder();

// Whether `name` may name a wave file: a bare file name (no folder, not "." or "..")
// ending in ".wav" in any case.
bool isWaveName(const std::string& name);
// The names of the wave files of both folders (regular files, or links to them), each once,
// sorted as the sound dialog lists them.
std::vector<std::string> waveNames(const SoundFolders& folders = soundFolders());
// The file a stored name stands for, the user's before the shipped one; empty when the name
// is no wave name or neither folder has it.
std::filesystem::path waveFile(const std::string& name,
                               const SoundFolders& folders = soundFolders());

// Plays a sound setting: "(標準)" beeps, empty or "(なし)" is silent, anything else is the
// wave file of that name.
void playSound(const std::string& setting);
void playScene(const std::array<std::string, settings::kSceneCount>& sounds, int scene);

// The order of the dialog's list: by the names with ASCII letters folded, then as bytes.
bool listedBefore(const std::string& a, const std::string& b);

}  // namespace kvor::sound
