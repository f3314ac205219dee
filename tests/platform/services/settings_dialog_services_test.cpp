/*
 * Checks the dialog and settings services in two setups: the ones in force when a test installs
 * nothing, and those a ScriptedPlatform puts in place for as long as it lives. Both are reached
 * through services(), so the end of the platform's scope decides which store a caller gets. The
 * middle test collects the platform's complaints through a callback, which turns the failures
 * themselves into something to assert on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/scripted_platform.h"

namespace kvor::platform {
namespace {

TEST(HeadlessServices, DialogsCancelAndSettingsStayInMemory) {
    const Services& s = services();
    EXPECT_FALSE(s.files->chooseFile({}));
    CustomColours custom{};
    custom[2] = rgb(1, 2, 3);
    EXPECT_FALSE(s.colours->chooseColour(nullptr, kWhite, custom));
    EXPECT_EQ(custom[2], rgb(1, 2, 3));
    EXPECT_FALSE(s.fonts->chooseFont({}));
    EXPECT_EQ(s.settings->read("HeadlessTest", "Menu", "Size", " 20"), " 20");
    EXPECT_TRUE(s.settings->write("HeadlessTest", "Menu", "Size", " 7"));
    // The leading blank must survive: " 7" comes back, neither trimmed nor replaced by the default
    // " 20".
    EXPECT_EQ(s.settings->read("HeadlessTest", "Menu", "Size", " 20"), " 7");
    EXPECT_TRUE(s.settings->deleteApplication("HeadlessTest"));
    // The first delete took the application's only entries, so a second one finds nothing and says
    // so.
    EXPECT_FALSE(s.settings->deleteApplication("HeadlessTest"));
}

TEST(ScriptedPlatform, DialogsWithoutAnAnswerAndAnswersLeftOverFail) {
    // Declared outside the block because the callback holds a reference to it and the entries are
    // read after the platform is gone.
    std::vector<std::string> failures;
    {
        ScriptedPlatform pf([&](const std::string& f) { failures.push_back(f); });
        FileDialogRequest r;
        r.title = "ヌボラファイルを開く";
        EXPECT_FALSE(services().files->chooseFile(r));
        // Queued only after the dialog was asked for, so both answers stay unused: one unexpected
        // dialog plus two leftovers make the three failures.
        pf.answerFileDialog(FileChoice{"/a.kvr", 1});
        pf.answerFontDialog(std::nullopt);
        pf.verifyAllShown();
        ASSERT_EQ(pf.fileDialogs().size(), 1u);
        EXPECT_EQ(pf.fileDialogs()[0].title, "ヌボラファイルを開く");
    }
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("unexpected file dialog"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("file dialog"), std::string::npos) << failures[1];
    EXPECT_NE(failures[2].find("font dialog"), std::string::npos) << failures[2];
}

TEST(ScriptedPlatform, SettingsAreItsOwnAndPutBackWithIt) {
    SettingsStore* before = services().settings;
    {
        ScriptedPlatform pf;
        EXPECT_EQ(services().settings, &pf);
        services().settings->write("Kvor", "Menu", "Path", "/x");
        EXPECT_EQ(pf.settings().tree().at("Kvor").at("Menu").at("Path"), "/x");
        pf.setFailingWrites(true);
        EXPECT_FALSE(services().settings->write("Kvor", "Menu", "Path", "/y"));
        // A refused write is recorded too, "/x" and then "/y", while the stored value stays "/x".
        EXPECT_EQ(pf.settingsWrites().size(), 2u);
        EXPECT_EQ(services().settings->read("Kvor", "Menu", "Path", "?"), "/x");
    }
    EXPECT_EQ(services().settings, before);
}

}  // namespace
}  // namespace kvor::platform
