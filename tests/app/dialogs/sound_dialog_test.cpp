/*
 * Tests the dialog that assigns a sound to each scene of the program: a wave file, the standard
 * beep or silence. The fixture builds two folders of wave files, one shipped and one of the
 * user's, and points the sound code at them. The dialog works on its own copy of the sounds;
 * editSounds runs it modally and stores the choices on OK, nothing on Cancel. A file that has gone
 * is reported in a message box and replaced by the beep.
 */
#include "app/dialogs/sound_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "app/sound/scene_sound.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::dialogs {
namespace {

namespace fs = std::filesystem;
using platform::Icon;

// The sound folders are set outside the fixture and outlast it, so TearDown resets them before the
// temporary directory goes.
class SoundDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvor::testing::qtApp();
        fs::create_directories(shipped_);
        fs::create_directories(user_);
        // Four bytes of content do, as these tests list and request the files without decoding
        // them. The capital Z and the upper-case extension are there for the listing's order and
        // its matching.
        for (const char* name : {"complete.wav", "warning.wav", "Zoo.WAV"})
            kvor::testing::writeBytes((shipped_ / name).string(), "RIFF");
        kvor::testing::writeBytes((user_ / "mine.wav").string(), "RIFF");
        sound::setSoundFolders({shipped_, user_});
    }
    void TearDown() override { sound::setSoundFolders({}); }

    static void whileOpen(std::function<void(SoundDialog&)> user) {
        // Fires once the dialog's event loop runs, so it must be queued before editSounds blocks.
        QTimer::singleShot(0, [user] {
            auto* d = qobject_cast<SoundDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr) << "the dialog is open";
            user(*d);
        });
    }
    static QStringList entries(const SoundDialog& d) {
        QStringList out;
        for (int i = 0; i < d.soundBox()->count(); ++i) out << d.soundBox()->itemText(i);
        return out;
    }
    static void choose(SoundDialog& d, int scene, const char* sound) {
        // The scene comes first, because the sound box always applies to the selected scene.
        d.sceneList()->setCurrentRow(scene);
        d.soundBox()->setCurrentIndex(d.soundBox()->findText(QString::fromUtf8(sound)));
    }
    void expectNotFound(const std::string& file, const std::string& scene) {
        pf_.expectBox(
            {.text = "[" + file + "]が見付かりません\r" + scene + "のｻｳﾝﾄﾞを(標準)に設定します",
             .title = scene + "ｻｳﾝﾄﾞの変更",
             .icon = Icon::Exclamation,
             .buttons = platform::Buttons::Ok});
    }

    kvor::testing::Scripted pf_;
    // Must stay ahead of the two paths below, which are built from it: members are initialised in
    // the order they are declared.
    kvor::testing::TempDir dir_;
    fs::path shipped_ = fs::path(dir_.path()) / "shipped";
    fs::path user_ = fs::path(dir_.path()) / "user";
};

TEST_F(SoundDialogTest, ListsTheScenesAndEveryWaveOfBothFoldersAndShowsSceneZerosSound) {
    settings::Settings s;
    s.sounds[0] = "complete.wav";
    SoundDialog d(nullptr, s.sounds);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("サウンド設定"));
    ASSERT_EQ(d.sceneList()->count(), 10);
    EXPECT_EQ(d.sceneList()->item(0)->text(), QStringLiteral("パズル完成"));
    EXPECT_EQ(d.sceneList()->item(9)->text(), QStringLiteral("パズル開始"));
    EXPECT_EQ(d.sceneList()->currentRow(), 0);
    // The two fixed entries lead, then the files of both folders in one list, sorted without
    // regard to case; by character code "Zoo.WAV" would precede "complete.wav".
    EXPECT_EQ(entries(d), QStringList({"(なし)", "(標準)", "complete.wav", "mine.wav",
                                       "warning.wav", "Zoo.WAV"}));
    EXPECT_EQ(d.soundBox()->currentText(), QStringLiteral("complete.wav"));
    EXPECT_FALSE(d.browseButton()->isEnabled());
    EXPECT_TRUE(d.cancelButton()->isDefault());

    // "更新(&A)" reads the folders again.
    kvor::testing::writeBytes((user_ / "new.wav").string(), "RIFF");
    d.refreshButton()->click();
    EXPECT_TRUE(entries(d).contains("new.wav"));
    // Reading the folders again keeps the current choice.
    EXPECT_EQ(d.soundBox()->currentText(), QStringLiteral("complete.wav"));
}

TEST_F(SoundDialogTest, OkStoresEachScenesFileBeepOrSilenceAndCancelNothing) {
    settings::Settings s;
    whileOpen([](SoundDialog& d) {
        choose(d, 8, "(なし)");
        choose(d, 0, "complete.wav");
        choose(d, 6, "mine.wav");
        d.okButton()->click();
    });
    EXPECT_TRUE(editSounds(nullptr, s));
    EXPECT_EQ(s.sounds[8], "");
    EXPECT_EQ(s.sounds[0], "complete.wav");
    EXPECT_EQ(s.sounds[6], "mine.wav");
    EXPECT_EQ(s.sounds[1], settings::kBeepSound);
    // The fallback "x" tells a stored empty value from a missing one, which would read as "x".
    EXPECT_EQ(pf_.settings().read("Kvor", "Sound", "( 8)", "x"), "");
    EXPECT_EQ(pf_.settings().read("Kvor", "Sound", "( 0)", "x"), "complete.wav");
    // Scene 1 was never touched and is written all the same, with its beep stored under the
    // displayed name.
    EXPECT_EQ(pf_.settings().read("Kvor", "Sound", "( 1)", "x"), "(標準)");

    const std::size_t writes = pf_.settingsWrites().size();
    whileOpen([](SoundDialog& d) {
        choose(d, 0, "(標準)");
        d.cancelButton()->click();
    });
    EXPECT_FALSE(editSounds(nullptr, s));
    EXPECT_EQ(s.sounds[0], "complete.wav");
    // An unchanged count of writes shows that Cancel stored nothing, not even the old values.
    EXPECT_EQ(pf_.settingsWrites().size(), writes);
}

TEST_F(SoundDialogTest, AGoneFileIsReportedWhenItsSceneIsSelectedAndBecomesTheBeep) {
    settings::Settings s;
    s.sounds[5] = "warning.wav";
    s.sounds[7] = "sub/complete.wav";  // a stored path: no file of the folders
    SoundDialog d(nullptr, s.sounds);
    // The file goes after the dialog has been built, and the refresh alone shows no box; the
    // report waits for the scene to be selected.
    fs::remove(shipped_ / "warning.wav");
    d.refreshButton()->click();
    expectNotFound("warning.wav", "要素入力失敗");
    d.sceneList()->setCurrentRow(5);
    // No box is left pending, so the expected one did appear.
    EXPECT_EQ(pf_.pendingBoxes(), 0u);
    EXPECT_EQ(d.working()[5], settings::kBeepSound);
    EXPECT_EQ(d.soundBox()->currentText(), QStringLiteral("(標準)"));
    // OK looks at every scene again, so the one never clicked is reported too.
    expectNotFound("sub/complete.wav", "リストア");
    // Scene 5 already has the beep and is not reported twice; just the box for scene 7 is
    // expected.
    d.okButton()->click();
    EXPECT_EQ(d.chosen()[7], settings::kBeepSound);
}

TEST_F(SoundDialogTest, TestPlaysTheSelectedScenesSound) {
    settings::Settings s;
    s.sounds[1] = "mine.wav";
    s.sounds[2] = "";
    SoundDialog d(nullptr, s.sounds);
    d.testButton()->click();  // scene 0: the beep
    EXPECT_EQ(pf_.beeps(), 1);
    d.sceneList()->setCurrentRow(1);
    d.testButton()->click();
    ASSERT_EQ(pf_.waveRequests().size(), 1u);
    // The bare name is looked up in the folders and played by its full path, here from the second
    // one.
    EXPECT_EQ(pf_.waveRequests()[0], "play " + (user_ / "mine.wav").string());
    d.sceneList()->setCurrentRow(2);
    EXPECT_EQ(d.soundBox()->currentText(), QStringLiteral("(なし)"));
    // Silence asks for neither a wave nor a beep, so both counts stay where they were.
    d.testButton()->click();
    EXPECT_EQ(pf_.waveRequests().size(), 1u);
    EXPECT_EQ(pf_.beeps(), 1);
}

}  // namespace
}  // namespace kvor::dialogs
