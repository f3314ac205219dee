#include "app/program/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::program {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetState();
        cwd_ = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(cwd_);
        engine::resetState();
    }

    testing::Scripted pf_;
    testing::TempDir folder_;
    fs::path cwd_;
};

TEST_F(ProgramTest, StartsTheEngineAndEndsItOnceRememberingTheFolder) {
    pf_.settings().write("Kvor", "Color", "Size", " 13");
    {
        Program p({folder_.path()});
        EXPECT_TRUE(engine::state().initialised);
        EXPECT_EQ(p.cellSize, 13);
        EXPECT_EQ(p.savedCellSize, 13);
        EXPECT_EQ(p.helpFile(), folder_.file("kvor.html"));
        EXPECT_TRUE(pf_.settingsWrites().empty());

        p.end();
        EXPECT_FALSE(engine::state().initialised);
        EXPECT_EQ(pf_.settings().read("Kvor", "Menu", "Path", ""), folder_.path());
        // A second end, and the destructor after it, release nothing more and write no more.
        const std::size_t writes = pf_.settingsWrites().size();
        DllInit();  // as if something else had started the engine again
        p.end();
        EXPECT_TRUE(engine::state().initialised);
        EXPECT_EQ(pf_.settingsWrites().size(), writes);
    }
    EXPECT_TRUE(engine::state().initialised);

    // Without end(), going releases the engine but remembers nothing.
    pf_.settings().write("Kvor", "Menu", "Path", "");
    { Program p({folder_.path()}); }
    EXPECT_FALSE(engine::state().initialised);
    EXPECT_EQ(pf_.settings().read("Kvor", "Menu", "Path", ""), "");
}

// The options dialog's pattern: changes are in effect at once, Cancel sets the snapshot back.
TEST_F(ProgramTest, SettingsTakeEffectAtOnceAndASnapshotPutsThemBack) {
    Program p({folder_.path()});
    const settings::Settings before = p.snapshotSettings();
    EXPECT_EQ(GetXorColor(), rgb(0, 255, 0));

    settings::Settings changed = before;
    changed.colours[settings::kCluePart] = {10, 20, 30};
    changed.cross = !before.cross;
    p.setSettings(changed);
    EXPECT_EQ(p.settings().colours[settings::kCluePart], (settings::ColourEntry{10, 20, 30}));
    EXPECT_EQ(GetXorColor(), rgb(10, 20, 30));

    p.setSettings(before);
    EXPECT_EQ(p.settings().colours, before.colours);
    EXPECT_EQ(p.settings().cross, before.cross);
    EXPECT_EQ(GetXorColor(), rgb(0, 255, 0));
    // Nothing reaches the store until someone writes it.
    EXPECT_TRUE(pf_.settingsWrites().empty());
}

TEST_F(ProgramTest, AGiveUpIsHandedToTheWindowAndTakenOnce) {
    Program p({folder_.path()});
    EXPECT_FALSE(p.takeGiveUp());
    p.requestGiveUp();  // no window to hand it to: the request waits
    EXPECT_TRUE(p.giveUpRequested());

    int calls = 0;
    p.setGiveUpHandler([&] { ++calls; });
    p.requestGiveUp();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(p.takeGiveUp());
    EXPECT_FALSE(p.giveUpRequested());
    EXPECT_FALSE(p.takeGiveUp());
}

// A first start: the home folder is current, so the open dialog starts there, and it offers
// the puzzles that come with the program beside it, found from the program's folder as the
// build lays them out (build/bin, build/share/kvor/puzzles).
TEST_F(ProgramTest, AFirstStartBeginsAtHomeAndTheOpenDialogOffersThePuzzles) {
    const fs::path root = fs::canonical(folder_.path());
    fs::create_directories(root / "bin");
    fs::create_directories(root / "home");
    fs::create_directories(root / "share/kvor/puzzles");
    std::vector<char> buffer(4096);
    {
        Program p(StartOptions(root / "bin", root / "home"));
        EXPECT_EQ(p.puzzles(), root / "share/kvor/puzzles");
        EXPECT_EQ(fs::current_path(), root / "home");

        pf_.answerFileDialog(std::nullopt);
        EXPECT_EQ(cFOpen(nullptr, buffer.data(), static_cast<std::int32_t>(buffer.size()), -1), 0);
        ASSERT_EQ(pf_.fileDialogs().size(), 1u);
        EXPECT_EQ(pf_.fileDialogs()[0].places,
                  (std::vector<std::string>{(root / "share/kvor/puzzles").string()}));
        // No name yet, so the dialog opens in the current folder.
        EXPECT_EQ(pf_.fileDialogs()[0].initialFileName, "");
    }

    // Without the puzzles nothing is offered.
    fs::remove_all(root / "share");
    Program bare(StartOptions(root / "bin"));
    EXPECT_TRUE(bare.puzzles().empty());
    pf_.answerFileDialog(std::nullopt);
    cFOpen(nullptr, buffer.data(), static_cast<std::int32_t>(buffer.size()), -1);
    ASSERT_EQ(pf_.fileDialogs().size(), 2u);
    EXPECT_TRUE(pf_.fileDialogs()[1].places.empty());
}

}  // namespace
}  // namespace kvor::program
