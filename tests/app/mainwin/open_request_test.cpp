/*
 * Follows a puzzle file from the command line to the main window. One test turns launch arguments
 * into an absolute path; the fixture tests then push saved puzzles through the scripted platform's
 * hand-over and check whether the window opens them or shows a box with the reason it can't. Hand
 * play, typed entry, a modal dialog and a running solve each keep the file out. The last test
 * covers the sending side, where a second start passes its file to the running instance or is
 * refused. Expected boxes are queued before the step that raises them.
 */
#include "app/mainwin/open_request.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>

#include "app/files/puzzle_file.h"
#include "tests/app/mainwin/entry_fixture.h"
#include "tests/support/puzzle_of.h"

namespace kvor::mainwin {
namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

TEST(StartFile, TheFirstArgumentBecomesAnAbsolutePath) {
    const fs::path cwd = "/home/a/puzzles";
    const struct {
        std::vector<std::string> args;
        std::string path;
        int ignored;
    } cases[] = {
        {{}, "", 0},
        {{"cat.kvr"}, "/home/a/puzzles/cat.kvr", 0},
        {{"../b/dog.kvr"}, "/home/a/b/dog.kvr", 0},
        {{"/tmp/x.non"}, "/tmp/x.non", 0},
        {{"file:///tmp/%E7%8C%AB%20a.kvr"}, "/tmp/猫 a.kvr", 0},
        {{"a.kvr", "b.kvr", "c.kvr"}, "/home/a/puzzles/a.kvr", 2},
    };
    for (const auto& c : cases) {
        // Relative names are joined to cwd with ".." folded away, and a file URL is
        // percent-decoded, so %20 becomes a space. Arguments after the first are only counted:
        // three give ignored == 2.
        const StartFile f = startFile(c.args, cwd);
        EXPECT_EQ(f.path, c.path) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(f.ignored, c.ignored);
    }
}

class OpenRequestTest : public EntryTest {
protected:
    std::string save(const std::string& name) {
        // 17 of the 25 cells are black (5+2+3+2+5), which is the 68.00 % in the solver's
        // completion box below.
        const files::Puzzle p =
            kvor::testing::puzzleOf({"#####", "#...#", "#.#.#", "#...#", "#####"});
        const std::string path = files_.file(name);
        kvor::testing::writeBytes(path, files::encodeKvr(p, files::ClueLayout::Padded));
        return path;
    }
    // Play by hand as a stand-in that only counts its starts.
    MainWindow& startCountingHandPlay() {
        start();
        w().setHandPlay([this](MainWindow&) { ++handStarts_; });
        return w();
    }
    void expectBusy(const std::string& path, const std::string& reason) {
        pf_.expectBox({.text = path + "\r" + reason,
                       .title = "ファイルを開けません",
                       .icon = Icon::Exclamation,
                       .buttons = Buttons::Ok,
                       .defaultButton = 0,
                       .answer = Answer::Ok});
    }
    int handStarts_ = 0;
};

const char kHandBusy[] =
    "手で解いている間は、ファイルを開けません。\r初期メニューに戻ってから、もう一度開いてください"
    "。";

TEST_F(OpenRequestTest, ALaterStartsFileOpensAsADropOnTheRestoredWindow) {
    startCountingHandPlay();
    const std::string path = save("Frame.kvr");
    w().showMinimized();
    ASSERT_TRUE(pf_.handOver(path));
    EXPECT_FALSE(w().isMinimized());
    EXPECT_TRUE(w().hasPuzzle());
    EXPECT_EQ(w().currentPath(), path);
    EXPECT_TRUE(w().cluesSaved());
    EXPECT_FALSE(w().acceptDrops());
    // The count is read only after the event loop has run, so a start that was posted rather than
    // made inside the hand-over is included.
    QCoreApplication::processEvents();
    EXPECT_EQ(handStarts_, 1);  // started at once, as after a drop
    EXPECT_TRUE(w().handPlaying());

    // During the game another file is refused with the reason; the game keeps its puzzle.
    const std::string other = save("Other.kvr");
    expectBusy(other, kHandBusy);
    pf_.handOver(other);
    EXPECT_EQ(w().currentPath(), path);
    // Gives a wrongly queued second start its chance to run; without this the unchanged count
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(handStarts_, 1);

    // Back at the start window it opens again.
    w().returnToStart();
    EXPECT_FALSE(w().handPlaying());
    pf_.handOver(other);
    EXPECT_EQ(w().currentPath(), other);
}

TEST_F(OpenRequestTest, TypedEntryAndAModalDialogKeepTheFileOut) {
    startTyping({.width = 5, .height = 5, .yokoSlots = 3, .tateSlots = 3});
    const std::string path = save("Frame.kvr");
    expectBusy(
        path, "要素の入力中は、ファイルを開けません。\r入力を終えてから、もう一度開いてください。");
    pf_.handOver(path);
    EXPECT_TRUE(w().entryActive());
    // Having some puzzle after typing is acceptable here, as long as it did not come from this
    // file.
    EXPECT_FALSE(w().hasPuzzle() && w().currentPath() == path);

    // Ends the typed entry, so that the dialog is the only reason left for the next refusal.
    w().newSolve();
    ASSERT_FALSE(w().entryActive());
    QDialog dialog(&w());
    dialog.setModal(true);
    // show() returns at once, where exec() would block the test in a nested event loop.
    dialog.show();
    expectBusy(path,
               "ダイアログが開いているので、ファイルを開けません。\r"
               "ダイアログを閉じてから、もう一度開いてください。");
    pf_.handOver(path);
    EXPECT_FALSE(w().hasPuzzle());
    dialog.hide();
    pf_.handOver(path);
    EXPECT_TRUE(w().hasPuzzle());
}

TEST_F(OpenRequestTest, AnActiveRunFinishesAndKeepsItsPuzzle) {
    start();
    settings::Settings s = w().program().snapshotSettings();
    s.computer = true;
    w().program().setSettings(s);
    const std::string path = save("Frame.kvr");
    const std::string other = save("Other.kvr");
    w().dropFile(path);
    bool handed = false;
    pf_.onPump([&] {
        // The pump may call this many times during a run. exchange returns false only the first
        // time, so the file is handed over once and raises one box.
        if (!std::exchange(handed, true)) pf_.handOver(other);
    });
    expectBusy(other,
               "解読中は、ファイルを開けません。\r解読が終わってから、もう一度開いてください。");
    pf_.expectBox(
        "お待たせ致しました。\r所要時間は [ 0分 0秒 000 ] です。\r背理法による決定数: 0\r"
        "黒マス率 68.00 %\r.00 ms/個\rLevel .8",
        "ヌボラ 完成");
    // The dropped file is solved in here, which is why both boxes could still be queued after
    // dropFile.
    QCoreApplication::processEvents();
    EXPECT_TRUE(handed);
    EXPECT_EQ(w().runState(), RunState::Finished);
    EXPECT_EQ(w().currentPath(), path);
}

TEST_F(OpenRequestTest, ASecondStartHandsItsFileOverAndIsRefusedOnlyWithoutOne) {
    pf_.setInstanceHeld(true);
    const auto refusal = [this] {
        pf_.expectBox({.text = "ヌボラは、すでに起動されています。",
                       .title = "複数起動",
                       .icon = Icon::Stop,
                       .buttons = Buttons::Ok,
                       .defaultButton = 0,
                       .answer = Answer::Ok});
    };
    EXPECT_EQ(claimInstance("/p/a.kvr"), Claim::HandedOver);
    EXPECT_EQ(pf_.beeps(), 0);
    EXPECT_EQ(pf_.shownBoxes().size(), 0u);

    refusal();
    EXPECT_EQ(claimInstance(""), Claim::Refused);
    refusal();
    EXPECT_FALSE(claimSingleInstance());
    // The start without a path left nothing in the list.
    EXPECT_EQ(pf_.handedToHolder(), (std::vector<std::string>{"/p/a.kvr"}));

    // Nobody takes the file: refused as without one.
    pf_.setHolderListening(false);
    refusal();
    EXPECT_EQ(claimInstance("/p/b.kvr"), Claim::Refused);
    // One beep for each of the three refusals; the successful hand-over was silent.
    EXPECT_EQ(pf_.beeps(), 3);

    pf_.setInstanceHeld(false);
    EXPECT_EQ(claimInstance("/p/c.kvr"), Claim::Alone);
    // The unheard attempt with b.kvr is recorded too, while c.kvr, claimed with no holder, is not.
    EXPECT_EQ(pf_.handedToHolder().size(), 2u);
}

}  // namespace
}  // namespace kvor::mainwin
