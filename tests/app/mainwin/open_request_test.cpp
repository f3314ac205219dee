/*
 * Follows a file from outside the program to the main window: the path taken from the start
 * arguments, the claim a start makes while another instance runs, and the hand-over of its path to
 * the open window. The window tests play the later start with pf_.handOver and then look at which
 * puzzle the window holds. Whether the file opens or is refused with a box depends on what the
 * window is doing at that moment. Boxes are answered from expectations, so each must be queued
 * before the call or the event processing that brings it up.
 */
#include "app/mainwin/open_request.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDialog>
#include <QTest>

#include "app/files/puzzle_file.h"
#include "app/truth/truth_check.h"
#include "tests/app/mainwin/entry_fixture.h"
#include "tests/support/puzzle_of.h"

namespace kvor::mainwin {
namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

// A relative argument is joined to cwd and normalised, so "../b/dog.kvr" climbs out of puzzles to
// /home/a/b/dog.kvr. A file URL loses its scheme and its percent escapes. No argument gives an
// empty path, and ignored counts what follows the first argument: three files give 2.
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
        const StartFile f = startFile(c.args, cwd);
        EXPECT_EQ(f.path, c.path) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(f.ignored, c.ignored);
    }
}

class OpenRequestTest : public EntryTest {
protected:
    std::string save(const std::string& name, const std::vector<std::string>& picture = {
                                                  "#####", "#...#", "#.#.#", "#...#", "#####"}) {
        const files::Puzzle p = kvor::testing::puzzleOf(picture);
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
    // The box text is the refused path, a carriage return and the reason. whileShown runs while
    // the box is still open, which lets a test hand over more files from inside it.
    void expectBusy(const std::string& path, const std::string& reason,
                    std::function<void()> whileShown = {}) {
        pf_.expectBox({.text = path + "\r" + reason,
                       .title = "ファイルを開けません",
                       .icon = Icon::Exclamation,
                       .buttons = Buttons::Ok,
                       .defaultButton = 0,
                       .answer = Answer::Ok,
                       .whileShown = std::move(whileShown)});
    }
    int handStarts_ = 0;
};

const char kDialogBusy[] =
    "ダイアログが開いているので、ファイルを開けません。\rダイアログを閉じてから、もう一度開いて"
    "ください。";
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
    // The puzzle is already in place when handOver returns; running the events lets a queued start
    // of the hand play happen before it is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(handStarts_, 1);  // started at once, as after a drop
    EXPECT_TRUE(w().handPlaying());

    // During the game another file is refused with the reason; the game keeps its puzzle.
    const std::string other = save("Other.kvr");
    expectBusy(other, kHandBusy);
    pf_.handOver(other);
    EXPECT_EQ(w().currentPath(), path);
    // Gives a second start that was queued by mistake the chance to run; without this the
    // unchanged count would prove little.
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
    // No puzzle at all, or one from elsewhere, both pass: what must not happen is that the
    // handed-over file became the current one.
    EXPECT_FALSE(w().hasPuzzle() && w().currentPath() == path);

    // Ends the typed entry, so that the next refusal can come from the dialog alone.
    w().newSolve();
    ASSERT_FALSE(w().entryActive());
    QDialog dialog(&w());
    dialog.setModal(true);
    // show() returns at once even for a modal dialog, where exec() would block the test here.
    dialog.show();
    expectBusy(path, kDialogBusy);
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
    // The run starts from the event loop and not inside dropFile, so the pump hook and both boxes
    // can still be set up after this call.
    w().dropFile(path);
    bool handed = false;
    pf_.onPump([&] {
        // The hook may be called many times during the run. The exchange lets the first call alone
        // hand the file over, as one refusal box is expected.
        if (!std::exchange(handed, true)) pf_.handOver(other);
    });
    expectBusy(other,
               "解読中は、ファイルを開けません。\r解読が終わってから、もう一度開いてください。");
    // The picture has 16 frame cells and the dot in the middle, 17 black of 25, hence 68.00 %.
    pf_.expectBox(
        "お待たせ致しました。\r所要時間は [ 0分 0秒 000 ] です。\r背理法による決定数: 0\r"
        "黒マス率 68.00 %\r.00 ms/個\rLevel .8",
        "ヌボラ 完成");
    QCoreApplication::processEvents();
    EXPECT_TRUE(handed);
    EXPECT_EQ(w().runState(), RunState::Finished);
    EXPECT_EQ(w().currentPath(), path);
}

// The box runs an event loop of its own, which takes the next files handed over: each of a
// flood must not open a box (and a loop) inside the one before.
TEST_F(OpenRequestTest, AFloodOfFilesWhileADialogIsOpenShowsOneBoxAndCountsTheRest) {
    start();
    QDialog dialog(&w());
    dialog.setModal(true);
    dialog.show();
    const std::string path = save("Frame.kvr");
    constexpr int kFlood = 3000;
    // The further 3000 files arrive from within the first file's box. That first file is not in
    // the reported number, because its own box already named it.
    expectBusy(path, kDialogBusy, [&] {
        for (int i = 0; i < kFlood; ++i) pf_.handOver(path);
    });
    ::testing::internal::CaptureStderr();
    // The count is reported before this call returns, so capturing stderr round it is enough.
    pf_.handOver(path);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(pf_.shownBoxes().size(), 1u);
    EXPECT_NE(err.find("kvor32: 3000 more handed-over file(s) arrived meanwhile, not opened\n"),
              std::string::npos)
        << err;

    // Once that box is gone the next file gets a box of its own, and nothing is left over.
    expectBusy(path, kDialogBusy);
    ::testing::internal::CaptureStderr();
    pf_.handOver(path);
    // With no file arriving during the second box there is no report at all, which also shows that
    // the count of 3000 was reset.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("kvor32:"), std::string::npos);
    EXPECT_EQ(pf_.shownBoxes().size(), 2u);
    dialog.hide();
}

// "解の検証(&T)..." shows a modal please-wait window; the box names the search, not a dialog.
TEST_F(OpenRequestTest, DuringTheCompleteSearchTheBoxSaysSo) {
    start();
    // Each row and column has the clue 1, which the other diagonal fits as well. The two solutions
    // therefore differ in all 4 cells, the number the last box gives.
    const std::string twoWays = save("Two.kvr", {"#.", ".#"});
    const std::string other = save("Frame.kvr");
    pf_.expectBox("残念ながら、この問題は不成立です。", "Oh, My God!!");
    w().dropFile(twoWays);
    QCoreApplication::processEvents();
    ASSERT_EQ(w().runState(), RunState::Finished);
    w().truthCommand();
    // Its end comes back as a queued call: until events run, the search is on.
    ASSERT_TRUE(w().truthCheck() && w().truthCheck()->running());
    expectBusy(
        other,
        "解の検証中は、ファイルを開けません。\r検証が終わってから、もう一度開いてください。");
    pf_.handOver(other);
    pf_.expectBox("この問題には複数の解があります。\r二つの解で違うマス 4個に色を付けました。",
                  "解の検証");
    // Runs the event loop for up to 20 seconds, so that the queued end of the search can be
    // delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().truthCheck()->done(); }, 20000));
    EXPECT_EQ(w().currentPath(), twoWays);
}

TEST_F(OpenRequestTest, ASecondStartHandsItsFileOverAndIsRefusedOnlyWithoutOne) {
    pf_.setInstanceHeld(true);
    // Queues one box, so it has to be called again before each claim that should be refused.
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
    EXPECT_EQ(pf_.handedToHolder(), (std::vector<std::string>{"/p/a.kvr"}));

    // Nobody takes the file: refused as without one.
    pf_.setHolderListening(false);
    refusal();
    EXPECT_EQ(claimInstance("/p/b.kvr"), Claim::Refused);
    // One beep for each of the three refusals; the successful hand-over made none.
    EXPECT_EQ(pf_.beeps(), 3);

    pf_.setInstanceHeld(false);
    EXPECT_EQ(claimInstance("/p/c.kvr"), Claim::Alone);
    // The two entries are a.kvr and b.kvr: an attempt nobody took is recorded too, while a start
    // that finds itself alone offers its file to no one.
    EXPECT_EQ(pf_.handedToHolder().size(), 2u);
}

}  // namespace
}  // namespace kvor::mainwin
