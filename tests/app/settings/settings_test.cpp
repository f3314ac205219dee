/*
 * Checks how settings travel between a Settings value and the store of a scripted platform.
 * Readers fill the value passed in and return the section/key names that failed; writers return
 * whether the store took the values. A test seeds the store by key, calls a reader or writer, then
 * compares the value, the stored text or the log of writes. A missing key is no failure and a
 * refused one leaves its field alone, so a default Settings shows both. The start-folder tests
 * also move the process's current directory, which their fixture puts back.
 */
#include "app/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scripted.h"

namespace kvor::settings {
namespace {

namespace fs = std::filesystem;

class Stored : public ::testing::Test {
protected:
    // The memory that a write failure was already reported outlives a single test. Without this
    // reset, an earlier failure would silence the box that the write-failure test expects.
    Stored() { forgetReportedWriteFailure(); }
    void store(const std::string& section, const std::string& key, const std::string& text) {
        pf.settings().write(kApplication, section, key, text);
    }
    // The marker passed as the default tells a key that was not written from one that was.
    std::string stored(const std::string& section, const std::string& key) {
        return pf.settings().read(kApplication, section, key, "<missing>");
    }

    // The settings functions take no store argument but work on what this object holds, so it must
    // be alive while they run. GoogleTest builds the fixture anew for each test, which gives a
    // fresh store and fresh logs.
    testing::Scripted pf;
};

TEST(NumberText, BlankBeforeNonNegativeAndReadBackWithBlanksIgnored) {
    EXPECT_EQ(numberText(5), " 5");
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(128), " 128");
    EXPECT_EQ(numberText(-3), "-3");
    struct Case {
        const char* text;
        // No value means the text is refused as a whole: 2147483648 is one more than an int32
        // holds, and "12abc" does not yield its leading 12. Blanks and tabs are dropped at the
        // ends, but one between digits, as in "1 2", makes the text invalid.
        std::optional<int> value;
    } cases[] = {
        {" 12", 12},        {"-40", -40},  {"12", 12},
        {"  7\t", 7},       {"+5", 5},     {"-2147483648", INT32_MIN},
        {"2147483648", {}}, {"", {}},      {"  ", {}},
        {"-", {}},          {"1,5", {}},   {"1.5", {}},
        {"abc", {}},        {"12abc", {}}, {"--5", {}},
        {"1 2", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(Stored, AnEmptyStoreGivesEveryDefaultAndWritesNothing) {
    Settings s;
    EXPECT_TRUE(readStartOptions(s).empty());
    EXPECT_TRUE(readMini(s).empty());
    EXPECT_TRUE(readPrinter(s.printer).empty());
    EXPECT_TRUE(readCluePosition(ClueWindow::Yoko, s.yokoPos).empty());
    EXPECT_EQ(s, Settings{});
    // The defaults themselves.
    EXPECT_EQ(s.cellPitch, 20);
    EXPECT_EQ(s.colours[kBlackPart], (ColourEntry{255, 0, 255}));
    EXPECT_EQ(s.colours[kWhitePart], (ColourEntry{192, 192, 192}));
    EXPECT_EQ(s.colours[kCluePart].rgb(), rgb(0, 255, 0));
    EXPECT_EQ(s.colours[kCreationBlack], (ColourEntry{0, 0, 0}));
    EXPECT_EQ(s.colours[kCreationWhite], (ColourEntry{192, 192, 192}));
    EXPECT_FALSE(s.computer);
    EXPECT_TRUE(s.number && s.cross && s.doubleCheck && s.optimize && s.kakudai && s.mini);
    for (const std::string& sound : s.sounds) EXPECT_EQ(sound, "(標準)");
    EXPECT_EQ(s.miniSize, 3);
    EXPECT_EQ(s.printer.fontName, "ＭＳ ゴシック");
    EXPECT_EQ(s.printer.fontSize, 8);
    EXPECT_EQ(s.printer.colorVal, 48);
    EXPECT_TRUE(s.printer.qStyle);
    // Reading a missing key must not store its default as a side effect.
    EXPECT_TRUE(pf.settingsWrites().empty());
}

TEST_F(Stored, EverythingWrittenReadsBackAndIsStoredAsNumberText) {
    Settings s;
    // The values changed here differ from the defaults checked above, so a key left out by a
    // writer or a reader breaks the comparison with `back`.
    s.colours = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}}};
    s.cellPitch = 13;
    s.computer = true;
    s.cross = false;
    s.mini = false;
    s.sounds[0] = "";
    s.sounds[9] = "fanfare.wav";
    s.miniPos = {-40, 300};
    s.miniSize = 9;
    s.tatePos = {12, -7};
    s.printer = {"IPAexGothic", 12, 3, 1, 5, 13, 0, 255, false};
    ASSERT_TRUE(writeOptions(s));
    ASSERT_TRUE(writeSounds(s));
    ASSERT_TRUE(writeMini(s));
    ASSERT_TRUE(writePrinter(s.printer));
    ASSERT_TRUE(writeCluePosition(ClueWindow::Tate, s.tatePos));

    Settings back;
    EXPECT_TRUE(readStartOptions(back).empty());
    EXPECT_TRUE(readMini(back).empty());
    EXPECT_TRUE(readPrinter(back.printer).empty());
    EXPECT_TRUE(readCluePosition(ClueWindow::Tate, back.tatePos).empty());
    EXPECT_EQ(back, s);

    EXPECT_EQ(stored("Color", "Size"), " 13");
    EXPECT_EQ(stored("Menu", "Computer"), " 1");
    EXPECT_EQ(stored("Menu", "Cross"), " 0");
    EXPECT_EQ(stored("Mini", "Left"), "-40");
    EXPECT_EQ(stored("Sound", "( 0)"), "");
    EXPECT_EQ(stored("Sound", "( 9)"), "fanfare.wav");
    EXPECT_EQ(stored("YousoPos", "TateTop"), "-7");
    // The position was written for the Tate window alone, so the keys of the other window must
    // stay absent.
    EXPECT_EQ(stored("YousoPos", "YokoLeft"), "<missing>");
}

TEST_F(Stored, OptionsAreWrittenInTheirOrder) {
    ASSERT_TRUE(writeOptions(Settings{}));
    std::vector<std::string> keys;
    for (const auto& w : pf.settingsWrites()) keys.push_back(w.section + "/" + w.key);
    const std::vector<std::string> want = {
        "Color/MR_Color",  "Color/MG_Color",  "Color/MB_Color",  "Color/SR_Color",
        "Color/SG_Color",  "Color/SB_Color",  "Color/YR_Color",  "Color/YG_Color",
        "Color/YB_Color",  "Color/MMR_Color", "Color/MMG_Color", "Color/MMB_Color",
        "Color/MSR_Color", "Color/MSG_Color", "Color/MSB_Color", "Color/Size",
        "Menu/Computer",   "Menu/Number",     "Menu/Cross",      "Menu/Double",
        "Menu/Optimize",   "Menu/Kakudai",    "Menu/Mini",
    };
    EXPECT_EQ(keys, want);
    EXPECT_EQ(pf.settingsSaves(), 1);  // one write of the store, so one save of its file
    EXPECT_EQ(pf.settingsWrites()[0].application, "Kvor");
    // The first key carries the red part of the default kBlackPart colour, 255, with the blank
    // that numberText puts before a non-negative number.
    EXPECT_EQ(pf.settingsWrites()[0].value, " 255");
}

TEST_F(Stored, AFailedReadKeepsItsValueAndTheNextKeysAreStillRead) {
    store("Color", "Size", "abc");
    store("Color", "MR_Color", " 1");
    store("Color", "MG_Color", " 300");  // beyond what its slider can take
    store("Color", "MB_Color", "1,5");   // a hand-edited comma is text, not a list
    store("Color", "SB_Color", "  7 ");
    store("Menu", "Computer", " 2");
    store("Menu", "Number", " 0");
    store("Sound", "( 3)", "a,b.wav");
    Settings s;
    const Failures failures = readStartOptions(s);
    // Failures come in the order the reader visits the keys, not the order they were stored: Size
    // was stored first but follows the colours. The failed green and blue keep their defaults 0
    // and 255 while red takes the stored 1, so a colour can end up mixed.
    EXPECT_EQ(failures,
              (Failures{"Color/MG_Color", "Color/MB_Color", "Color/Size", "Menu/Computer"}));
    EXPECT_EQ(s.colours[kBlackPart], (ColourEntry{1, 0, 255}));
    EXPECT_EQ(s.cellPitch, 20);
    EXPECT_EQ(s.colours[kWhitePart].blue, 7);
    EXPECT_FALSE(s.computer);
    EXPECT_FALSE(s.number);
    EXPECT_EQ(s.sounds[3], "a,b.wav");
}

// The limits are inclusive: 3 and 20 are taken, while 2 and 21 fail. A refused size is not moved
// to the nearest limit but leaves the default 20.
TEST_F(Stored, CellSizeIsTakenAsStoredWithinItsRange) {
    struct Case {
        const char* text;
        int size;
        bool ok;
    } cases[] = {{" 13", 13, true}, {" 3", 3, true},    {" 20", 20, true},
                 {" 2", 20, false}, {" 21", 20, false}, {"-5", 20, false}};
    // Optimize is switched on to show that it does not alter the stored size: 13 must still come
    // back as 13.
    store("Menu", "Optimize", " 1");
    for (const Case& c : cases) {
        store("Color", "Size", c.text);
        // A fresh value for each case, or a refused size would show the one accepted before it
        // instead of the default.
        Settings s;
        EXPECT_EQ(readStartOptions(s).empty(), c.ok) << c.text;
        EXPECT_EQ(s.cellPitch, c.size) << c.text;
    }
}

// Each number is checked against its own choices, so 5 passes for DrawStyle while 3 fails for
// ThickDrawStyle. The font name is free text, and its comma does not split it.
TEST_F(Stored, PrinterAndMiniValuesOutsideTheirChoicesFail) {
    store("Printer", "FontName", "ＭＳ ゴシック, Bold");
    store("Printer", "ThickDrawStyle", " 3");
    store("Printer", "DrawStyle", " 5");
    store("Printer", "FontSize", " 37");
    store("Mini", "Size", " 4");
    Settings s;
    EXPECT_EQ(readPrinter(s.printer), (Failures{"Printer/FontSize", "Printer/ThickDrawStyle"}));
    EXPECT_EQ(s.printer.fontName, "ＭＳ ゴシック, Bold");
    EXPECT_EQ(s.printer.drawStyle, 5);
    EXPECT_EQ(s.printer.thickDrawStyle, 0);
    EXPECT_EQ(s.printer.fontSize, 8);
    EXPECT_EQ(readMini(s), (Failures{"Mini/Size"}));
    EXPECT_EQ(s.miniSize, 3);
}

TEST_F(Stored, WriteFailuresAreReportedAndDeleteRemovesEverything) {
    EXPECT_FALSE(deleteAll());  // nothing there yet
    ASSERT_TRUE(writePath("/home/taro"));
    EXPECT_TRUE(deleteAll());
    EXPECT_TRUE(pf.settings().tree().empty());
    pf.setFailingWrites(true, "/home/taro/.config/Kvor/Kvor.ini: Permission denied");
    // The box has to be announced before the write that raises it, since the scripted platform
    // needs its answer ready by then.
    pf.expectBox({"設定を保存できませんでした。",
                  "ヌボラ",
                  platform::Icon::Exclamation,
                  platform::Buttons::Ok,
                  0,
                  platform::Answer::Ok,
                  {}});
    EXPECT_FALSE(writeOptions(Settings{}));
    // The log also counts refused writes and survives deleteAll: 1 from the earlier writePath plus
    // the 23 option keys makes 24. The tree stays empty, so a refused write leaves no part of
    // itself behind.
    EXPECT_EQ(pf.settingsWrites().size(), 24u);  // every key, in the one write refused
    EXPECT_TRUE(pf.settings().tree().empty());
    // Told once a run, with the file and the reason below the text; later failures are quiet.
    EXPECT_FALSE(writeSounds(Settings{}));
    EXPECT_FALSE(writePath("/home/taro"));
    ASSERT_EQ(pf.shownBoxes().size(), 1u);
    EXPECT_EQ(pf.shownBoxes()[0].details, "/home/taro/.config/Kvor/Kvor.ini: Permission denied");
    pf.setFailingWrites(false);
    EXPECT_TRUE(writePath("/home/taro"));
    EXPECT_EQ(pf.shownBoxes().size(), 1u);
}

// Gives each test its own folder tree and restores the current directory, which is shared by the
// whole process and would otherwise leak into later tests.
class StartFolder : public Stored {
protected:
    void SetUp() override {
        before = fs::current_path();
        // The test's name in the folder name keeps tests of one run from sharing a tree.
        root =
            fs::temp_directory_path() /
            ("kvor_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "prog");
        fs::create_directories(root / "puzzles");
        // The temporary folder may be reached through a symbolic link, while current_path() can
        // report the resolved path. Canonical paths let the two be compared, and canonical() needs
        // the folder to exist, hence the creation first.
        program = fs::canonical(root / "prog");
    }
    void TearDown() override {
        // Step out before deleting: the current directory may lie inside root, and some systems
        // refuse to remove a directory in use.
        fs::current_path(before);
        fs::remove_all(root);
    }
    fs::path before, root, program;
};

TEST_F(StartFolder, TheStoredFolderBecomesCurrent) {
    const std::string puzzles = fs::canonical(root / "puzzles").string();
    store("Menu", "Path", puzzles);
    Settings s;
    EXPECT_TRUE(readStartFolder(s, program).empty());
    EXPECT_EQ(fs::current_path(), puzzles);
    EXPECT_EQ(s.path, puzzles);
}

TEST_F(StartFolder, AMissingOrVanishedFolderLeavesTheProgramFolderCurrent) {
    Settings s;
    EXPECT_TRUE(readStartFolder(s, program).empty());  // missing: the program folder
    EXPECT_EQ(fs::current_path(), program);
    // Moves away from the program folder first; otherwise the check below would pass even if
    // readStartFolder had left the current directory untouched.
    fs::current_path(root);
    store("Menu", "Path", (root / "deleted").string());
    // A stored folder that does not exist is reported, unlike a missing key, yet both end in the
    // program folder.
    EXPECT_EQ(readStartFolder(s, program), (Failures{"Menu/Path"}));
    EXPECT_EQ(fs::current_path(), program);
    // The next steps go on as usual.
    store("Color", "Size", " 12");
    EXPECT_TRUE(readStartOptions(s).empty());
    EXPECT_EQ(s.cellPitch, 12);
}

TEST_F(StartFolder, AFirstStartBeginsInTheHomeFolderAndAStoredFolderWins) {
    fs::create_directories(root / "home");
    const fs::path home = fs::canonical(root / "home");
    Settings s;
    EXPECT_TRUE(readStartFolder(s, program, home).empty());
    EXPECT_EQ(fs::current_path(), home);
    EXPECT_EQ(s.path, home.string());

    // A home that is not there leaves the program folder, as before.
    EXPECT_TRUE(readStartFolder(s, program, root / "no home").empty());
    EXPECT_EQ(fs::current_path(), program);

    const std::string puzzles = fs::canonical(root / "puzzles").string();
    store("Menu", "Path", puzzles);
    EXPECT_TRUE(readStartFolder(s, program, home).empty());
    EXPECT_EQ(fs::current_path(), puzzles);
}

}  // namespace
}  // namespace kvor::settings

namespace kvor::settings {
namespace {

TEST_F(Stored, TheComfortsAreOffUntilStoredAndOkStoresThemWithTheOptionsInOneWrite) {
    Settings s;
    EXPECT_TRUE(readStartOptions(s).empty());
    EXPECT_EQ(s.comforts, Comforts{}) << "all off";
    EXPECT_FALSE(s.comforts.autoTicks || s.comforts.check || s.comforts.pauseMinimized ||
                 s.comforts.largeCells || s.comforts.scrolling);

    // One flag stays off among four that are on, so the test sees that an off flag is written too,
    // as " 0", and that the fields are not mixed up.
    s.comforts = {.autoTicks = true,
                  .check = false,
                  .pauseMinimized = true,
                  .largeCells = true,
                  .scrolling = true};
    ASSERT_TRUE(writeOptionsAndComforts(s));
    EXPECT_EQ(pf.settingsSaves(), 1);
    std::vector<std::string> keys;
    for (const auto& w : pf.settingsWrites()) keys.push_back(w.section + "/" + w.key);
    ASSERT_EQ(keys.size(), 28u) << "the options' 23 keys, then the comforts'";
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 23, keys.end()),
              (std::vector<std::string>{"Comfort/AutoTick", "Comfort/Check", "Comfort/Pause",
                                        "Comfort/Large", "Comfort/Scroll"}));
    EXPECT_EQ(stored("Comfort", "Check"), " 0");
    Settings back;
    EXPECT_TRUE(readStartOptions(back).empty());
    EXPECT_EQ(back, s);

    // A value that is no flag fails by its key and keeps what it had.
    store("Comfort", "Large", " 2");
    store("Comfort", "Pause", "yes");
    Settings bad;
    // The order is again that of reading: Pause precedes Large although it was stored second.
    // AutoTick still holds the 1 written above, so bad neighbours do not stop it from being read,
    // while the two failed flags fall back to the defaults of `bad`, not to the values stored
    // earlier.
    EXPECT_EQ(readStartOptions(bad), (Failures{"Comfort/Pause", "Comfort/Large"}));
    EXPECT_TRUE(bad.comforts.autoTicks);
    EXPECT_FALSE(bad.comforts.pauseMinimized);
    EXPECT_FALSE(bad.comforts.largeCells);
}

}  // namespace
}  // namespace kvor::settings
