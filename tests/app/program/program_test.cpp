#include "app/program/program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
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
    testing::DataHome data_;  // the user's copy of the puzzles goes here, not into the home
    fs::path cwd_;
};

TEST_F(ProgramTest, TellsItsListenersAndANewCellSizeIsWhatALeaseGivesBack) {
    Program p({folder_.path()});
    std::vector<int> heard;
    SettingsListening second;
    SettingsListening first = p.listenToSettings([&](const settings::Settings& before) {
        heard.push_back(before.cellPitch);
        second.stop();  // a window that closes on the change is not told of it
    });
    second = p.listenToSettings([&](const settings::Settings&) { heard.push_back(-1); });
    PitchLease lease(p);
    lease.set(7);
    settings::Settings s = p.snapshotSettings();
    s.cellPitch = 12;
    p.setSettings(s);
    EXPECT_EQ(heard, std::vector<int>{20});
    EXPECT_EQ(p.cellPitch(), 12);
    lease.set(9);
    PitchLease moved = std::move(lease);
    EXPECT_FALSE(lease.held());
    moved.giveBack();
    EXPECT_EQ(p.cellPitch(), 12);
    first.stop();
    p.setSettings(p.snapshotSettings());
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ProgramTest, ALeaseOrAListeningThatOutlivesTheProgramLetsGoOfIt) {
    PitchLease lease;
    SettingsListening listening;
    {
        Program p({folder_.path()});
        lease.take(p);
        listening = p.listenToSettings([](const settings::Settings&) {});
    }
    EXPECT_FALSE(lease.held());
    lease.giveBack();
    listening.stop();
}

TEST_F(ProgramTest, StartsTheEngineAndEndsItOnceRememberingTheFolder) {
    pf_.settings().write("Kvor", "Color", "Size", " 13");
    {
        Program p({folder_.path()});
        EXPECT_TRUE(engine::state().initialised);
        EXPECT_EQ(p.cellPitch(), 13);
        {
            PitchLease lease(p);
            lease.set(7);
            EXPECT_EQ(p.cellPitch(), 7);
        }
        EXPECT_EQ(p.cellPitch(), 13);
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

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename());
    return names;
}

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The program's folder as the build lays it out (build/bin, build/share/kvor/puzzles), with
// a puzzle group and its member in the shipped folder.
class PuzzleCopyTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        root_ = fs::canonical(folder_.path());
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "home");
        fs::create_directories(shipped() / "not-a-puzzle");
        ship("mini.kgr", "[group]\r\n\x96\xe2\x91\xe8 mini001.kvr\r\n");
        ship("mini001.kvr", std::string("KVR\0\x01\x82\xa0\r\n", 9));
    }
    void ship(const std::string& name, const std::string& bytes) {
        testing::writeBytes((shipped() / name).string(), bytes);
    }
    StartOptions start() const { return StartOptions(root_ / "bin", root_ / "home"); }
    fs::path shipped() const { return root_ / "share/kvor/puzzles"; }
    fs::path copy() const { return fs::path(data_.folder()) / "puzzles"; }
    std::string copied(const std::string& name) const {
        return testing::readBytes((copy() / name).string());
    }
    std::string original(const std::string& name) const {
        return testing::readBytes((shipped() / name).string());
    }

    fs::path root_;
};

// A first start: the home folder is current, so the open dialog starts there, and it offers
// the user's own copy of the puzzles that come with the program, made from the shipped ones.
TEST_F(PuzzleCopyTest, AFirstStartCopiesThePuzzlesAndTheOpenDialogOffersTheCopy) {
    std::vector<char> buffer(4096);
    {
        Program p(start());
        EXPECT_EQ(p.puzzles(), copy());
        EXPECT_EQ(fs::current_path(), root_ / "home");
        EXPECT_EQ(namesIn(copy()), (std::set<std::string>{"mini.kgr", "mini001.kvr"}));
        for (const char* name : {"mini.kgr", "mini001.kvr"})
            EXPECT_EQ(copied(name), original(name)) << name;
        // The program's own folders are the user's alone.
        EXPECT_EQ(modeOf(data_.folder()), 0700u);
        EXPECT_EQ(modeOf(copy()), 0700u);

        pf_.answerFileDialog(std::nullopt);
        EXPECT_EQ(cFOpen(nullptr, buffer.data(), static_cast<std::int32_t>(buffer.size()),
                         dll::kPuzzleFiles),
                  0);
        ASSERT_EQ(pf_.fileDialogs().size(), 1u);
        EXPECT_EQ(pf_.fileDialogs()[0].places, (std::vector<std::string>{copy().string()}));
        // No name yet, so the dialog opens in the current folder.
        EXPECT_EQ(pf_.fileDialogs()[0].initialFileName, "");
    }

    // Without the puzzles nothing is offered, and the copy is not touched.
    fs::remove_all(root_ / "share");
    testing::writeBytes((copy() / "mini001.kvr").string(), "played");
    Program bare(start());
    EXPECT_TRUE(bare.puzzles().empty());
    pf_.answerFileDialog(std::nullopt);
    cFOpen(nullptr, buffer.data(), static_cast<std::int32_t>(buffer.size()), dll::kPuzzleFiles);
    ASSERT_EQ(pf_.fileDialogs().size(), 2u);
    EXPECT_TRUE(pf_.fileDialogs()[1].places.empty());
    EXPECT_EQ(copied("mini001.kvr"), "played");
}

// The user's files hold their times and places: a later start, also of a later version with
// puzzles of its own changed and new ones, only adds the files the copy lacks.
TEST_F(PuzzleCopyTest, ALaterStartKeepsTheUsersFilesAndAddsOnlyTheMissingOnes) {
    { Program p(start()); }
    const std::string finished = std::string("KVR\0\x02 finished by hand\r\n", 22);
    testing::writeBytes((copy() / "mini001.kvr").string(), finished);
    testing::writeBytes((copy() / "mine.kvr").string(), "the user's own");
    ship("mini001.kvr", "a later version");
    ship("mini002.kvr", "a new puzzle");

    Program p(start());
    EXPECT_EQ(p.puzzles(), copy());
    EXPECT_EQ(copied("mini001.kvr"), finished);
    EXPECT_EQ(copied("mine.kvr"), "the user's own");
    EXPECT_EQ(copied("mini002.kvr"), "a new puzzle");
    EXPECT_EQ(namesIn(copy()),
              (std::set<std::string>{"mini.kgr", "mini001.kvr", "mini002.kvr", "mine.kvr"}));
}

// What stands where the copy goes is looked at without following links: nothing is written
// through a link or into a folder that is not the user's alone, and the shipped folder is
// offered as it is.
TEST_F(PuzzleCopyTest, NoCopyIsWrittenThroughALinkOrIntoAFolderNotTheUsersAlone) {
    // The program's folders as it makes them, so that only the case's own fault stands.
    const auto ownFolders = [](const fs::path& kvor) {
        ::mkdir(kvor.c_str(), 0700);
        ::mkdir((kvor / "puzzles").c_str(), 0700);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& kvor, const fs::path& elsewhere)> arrange;
    };
    const Case cases[] = {
        {"the copy's folder is a link",
         [](const fs::path& kvor, const fs::path& elsewhere) {
             ::mkdir(kvor.c_str(), 0700);
             fs::create_directory_symlink(elsewhere, kvor / "puzzles");
         }},
        {"the program's data folder is a link",
         [](const fs::path& kvor, const fs::path& elsewhere) {
             fs::create_directory(elsewhere / "puzzles");
             fs::create_directory_symlink(elsewhere, kvor);
         }},
        {"a file in the copy is a link",
         [&](const fs::path& kvor, const fs::path& elsewhere) {
             ownFolders(kvor);
             testing::writeBytes((elsewhere / "theirs").string(), "someone else's");
             fs::create_symlink(elsewhere / "theirs", kvor / "puzzles/mini.kgr");
         }},
        {"a link in the copy names nothing yet",
         [&](const fs::path& kvor, const fs::path& elsewhere) {
             ownFolders(kvor);
             fs::create_symlink(elsewhere / "new", kvor / "puzzles/mini001.kvr");
         }},
        {"a folder stands where a file goes",
         [&](const fs::path& kvor, const fs::path&) {
             ownFolders(kvor);
             fs::create_directory(kvor / "puzzles/mini.kgr");
         }},
        {"the copy's folder is a file",
         [](const fs::path& kvor, const fs::path&) {
             ::mkdir(kvor.c_str(), 0700);
             testing::writeBytes((kvor / "puzzles").string(), "a file");
         }},
        {"others may write to the copy's folder",
         [&](const fs::path& kvor, const fs::path&) {
             ownFolders(kvor);
             ::chmod((kvor / "puzzles").c_str(), 0777);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::DataHome data;
        testing::TempDir elsewhere;
        const fs::path kvor = data.folder();
        c.arrange(kvor, elsewhere.path());
        const fs::path other = elsewhere.path();
        const std::set<std::string> before = namesIn(kvor / "puzzles");
        const std::set<std::string> otherBefore = namesIn(other);
        {
            Program p(start());
            EXPECT_TRUE(engine::state().initialised);
            EXPECT_EQ(p.puzzles(), shipped());
        }
        EXPECT_EQ(namesIn(kvor / "puzzles"), before);
        EXPECT_EQ(namesIn(other), otherBefore);
        EXPECT_TRUE(namesIn(other / "puzzles").empty());
        if (otherBefore.count("theirs")) {
            EXPECT_EQ(testing::readBytes(elsewhere.file("theirs")), "someone else's");
        }
    }
}

// A copy that fails keeps what was there, and the program starts with the shipped folder.
TEST_F(PuzzleCopyTest, AFailedCopyKeepsWhatWasThereAndOffersTheShippedPuzzles) {
    {
        // No folder can be made: the data folder is a file.
        testing::DataHome data;
        testing::writeBytes(data.folder(), "a file");
        ::setenv("XDG_DATA_HOME", data.folder().c_str(), 1);
        Program p(start());
        EXPECT_TRUE(engine::state().initialised);
        EXPECT_EQ(p.puzzles(), shipped());
        EXPECT_EQ(testing::readBytes(data.folder()), "a file");
    }

    // A shipped file that cannot be read, after the others in the order of copying.
    ::mkdir(data_.folder().c_str(), 0700);
    ::mkdir(copy().c_str(), 0700);
    testing::writeBytes((copy() / "mini001.kvr").string(), "played");
    ship("zz-too-large.kvr", "");
    fs::resize_file(shipped() / "zz-too-large.kvr", (16u << 20) + 1);
    Program p(start());
    EXPECT_EQ(p.puzzles(), shipped());
    EXPECT_EQ(copied("mini001.kvr"), "played");
    // The file copied before the failure is whole, and nothing else is left behind.
    EXPECT_EQ(copied("mini.kgr"), original("mini.kgr"));
    EXPECT_EQ(namesIn(copy()), (std::set<std::string>{"mini.kgr", "mini001.kvr"}));
}

}  // namespace
}  // namespace kvor::program
