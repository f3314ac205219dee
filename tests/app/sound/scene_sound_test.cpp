/*
 * Checks how a scene's sound setting becomes a beep, a wave request or silence, and how a wave
 * name is resolved against two folders. The fixture fills a shipped and a user folder under a
 * temporary directory and hands both to the sound code, so calls without a folder argument look
 * there. Playing is judged by what the scripted platform recorded, lookups by the path returned.
 * The last test needs no files and works on environment variables alone.
 */
#include "app/sound/scene_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::sound {
namespace {

namespace fs = std::filesystem;

// The shipped folder and the user's, with a few files in each; the lookups use them.
class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(shipped_);
        fs::create_directories(user_);
        fs::create_directories(shipped_ / "sub");
        for (const char* name : {"ding.wav", "Both.wav", "LOUD.WAV", "notes.txt", "sub/deep.wav"})
            kvor::testing::writeBytes((shipped_ / name).string(), "RIFF");
        for (const char* name : {"mine.Wav", "Both.wav"})
            kvor::testing::writeBytes((user_ / name).string(), "RIFF");
        fs::create_directory(user_ / "folder.wav");  // no file
        setSoundFolders({shipped_, user_});
    }
    // The folders are set outside the fixture object, so without this reset they would stay in
    // force for later tests in the same process.
    void TearDown() override { setSoundFolders({}); }

    // Must stay declared before the two paths: members are initialised in declaration order, and
    // both call dir_.path().
    kvor::testing::TempDir dir_;
    fs::path shipped_ = fs::path(dir_.path()) / "share/kvor/sounds";
    fs::path user_ = fs::path(dir_.path()) / "data/Kvor/sounds";
};

TEST_F(Sounds, EachScenesSettingReachesTheBeepTheWavePlayerOrNothing) {
    kvor::testing::Scripted pf;
    std::array<std::string, settings::kSceneCount> sounds{};  // every scene silent
    sounds[3] = settings::kBeepSound;
    sounds[5] = "ding.wav";
    sounds[6] = "Both.wav";      // in both folders: the user's
    sounds[7] = "gone.wav";      // no such file: silent
    sounds[8] = "sub/deep.wav";  // a stored path with folders: not found
    // From the shipped folder this path leads back to the existing ding.wav, so silence here means
    // the name was refused, not that the file was missing.
    sounds[9] = "../sounds/ding.wav";
    struct Case {
        int scene, beeps;
        std::string wave;  // empty for none
    };
    // Scenes outside 0 .. 9 play nothing, whatever the table holds.
    const Case cases[] = {
        {3, 1, ""},
        {0, 0, ""},
        {5, 0, "play " + (shipped_ / "ding.wav").string()},
        {6, 0, "play " + (user_ / "Both.wav").string()},
        {7, 0, ""},
        {8, 0, ""},
        {9, 0, ""},
        {-1, 0, ""},
        {settings::kSceneCount, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scene " << c.scene);
        // The recorder runs on through all cases, so each is judged by its difference: scene 6
        // starts with one request and must end with two.
        const int before = pf.beeps();
        const std::size_t waves = pf.waveRequests().size();
        playScene(sounds, c.scene);
        EXPECT_EQ(pf.beeps() - before, c.beeps);
        if (c.wave.empty()) {
            EXPECT_EQ(pf.waveRequests().size(), waves);
        } else {
            ASSERT_EQ(pf.waveRequests().size(), waves + 1);
            EXPECT_EQ(pf.waveRequests().back(), c.wave);
        }
    }
    playSound(kNoSound);
    // The two are those of scenes 5 and 6; kNoSound added none.
    EXPECT_EQ(pf.waveRequests().size(), 2u);
}

TEST_F(Sounds, TheListHoldsTheWaveFilesOfBothFoldersInAnyCaseEachOnce) {
    // The order ignores case too: by plain character codes LOUD.WAV would come before ding.wav.
    EXPECT_EQ(waveNames(),
              (std::vector<std::string>{"Both.wav", "ding.wav", "LOUD.WAV", "mine.Wav"}));
    EXPECT_EQ(waveFile("LOUD.WAV"), shipped_ / "LOUD.WAV");
    EXPECT_EQ(waveFile("mine.Wav"), user_ / "mine.Wav");
    for (const char* no :
         {"", "notes.txt", "sub/deep.wav", "/etc/x.wav", "..", "folder.wav", ".wav", "ding.wav/"})
        EXPECT_TRUE(waveFile(no).empty()) << no;
    // Without folders (no home, nothing shipped) nothing is listed or found.
    EXPECT_TRUE(waveNames(SoundFolders{}).empty());
    // The fixture's folders are still set and hold ding.wav, so an empty result shows that the
    // argument replaces them.
    EXPECT_TRUE(waveFile("ding.wav", SoundFolders{}).empty());
}

TEST(SoundFolder, TheUsersIsTheirDataFoldersOrTheDefaultUnderHome) {
    const char* data = std::getenv("XDG_DATA_HOME");
    // Copied because the changes to the environment below may invalidate the pointer from getenv.
    const std::string saved = data ? data : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(userSoundFolder(), fs::path("/tmp/xdg-data/Kvor/sounds"));
    ::unsetenv("XDG_DATA_HOME");
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(userSoundFolder(), fs::path(home) / ".local/share/Kvor/sounds");
    }
    // If the variable was unset at the start, the unsetenv above has already restored that state.
    // EXPECT failures don't return, so this line is reached after them too.
    if (data) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace kvor::sound
