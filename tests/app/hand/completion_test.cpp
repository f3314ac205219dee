/*
 * Checks the end of a hand-played puzzle, from deciding that the grid is complete to showing the
 * messages and recording the result in the puzzle and its file. The completion test is tried alone
 * on pairs of pictures, then inside a running clock's tick. The later tests call completePlay with
 * a count of black cells and a time in milliseconds, and compare the boxes shown, the puzzle in
 * memory and what is read back from disk. Boxes and typed names must be queued on the Scripted
 * object before the call that shows them. The question asked before a finished puzzle is played
 * again comes last.
 */
#include "app/hand/completion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/files/puzzle_file.h"
#include "app/hand/hand_clock.h"
#include "tests/support/pictures.h"
#include "tests/support/puzzle_of.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::hand {
namespace {

using engine::Black;
using engine::BlockState;
using engine::Undecided;
using engine::White;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

using kvor::testing::puzzleOf;

const testing::Picture kFrame = {"#####", "#...#", "#.#.#", "#...#", "#####"};  // 17 black

// Each case builds the clues from one picture and the played grid from another, so a grid can
// differ from the picture the clues came from. In a grid '?' is an undecided cell, and a single
// one left is enough to make the answer false, even in a puzzle without any black cell.
TEST(IsComplete, OnlyThePictureWithEveryWhiteCellMarked) {
    struct Case {
        const char* what;
        testing::Picture clues, grid;
        bool complete;
    };
    // In the case of another solution both pictures have rows 2, 0, 1 and columns 1, 1, 1, so the
    // test goes by the clues and not by a stored picture. In the case of wrong runs the columns
    // agree (2, 1, 0, 1) and each row has two black cells, but the rows' runs are 2 and 1 1 in one
    // picture and 1 1 and 2 in the other.
    const Case cases[] = {
        {"the picture", kFrame, kFrame, true},
        {"white cells left open", kFrame, {"#####", "#???#", "#?#?#", "#???#", "#####"}, false},
        {"one white cell open", kFrame, {"#####", "#...#", "#.#.#", "#..?#", "#####"}, false},
        {"one cell wrong", kFrame, {"#####", "#...#", "#...#", "#...#", "#####"}, false},
        {"another solution", {"##.", "...", "..#"}, {".##", "...", "#.."}, true},
        {"counts right, runs wrong", {"##..", "#..#"}, {"#..#", "##.."}, false},
        {"an empty puzzle, all white", {"...", "..."}, {"...", "..."}, true},
        {"an empty puzzle, one open", {"...", "..."}, {"...", ".?."}, false},
        {"runs to both ends", {"#.#", "###"}, {"#.#", "###"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isComplete(puzzleOf(c.clues), testing::gridOfPicture(c.grid)), c.complete)
            << c.what;
}

// The hand window's tick: the time shown, then the test, and the clock stopped on success.
TEST(IsComplete, TheTickAfterTheLastCorrectCellCompletesAndNoneBefore) {
    testing::Scripted s;
    const files::Puzzle p = puzzleOf(kFrame);
    // The last cell is the one left open: row 4, column 4 of a 5 wide grid, index 4 * 5 + 4 = 24.
    std::vector<BlockState> grid =
        testing::gridOfPicture({"#####", "#...#", "#.#.#", "#...#", "####?"});
    HandClock clock;
    std::string label;
    int completions = 0;
    clock.start(0, [&] {
        label = clock.label();
        if (!isComplete(p, grid)) return;
        // Stopping happens inside the clock's own callback, so HandClock has to bear a stop during
        // a tick. Without it the grid, still complete, would be counted again at the next tick.
        clock.stop();
        ++completions;
    });

    s.advance(3'000);
    EXPECT_EQ(completions, 0);
    grid[24] = White;  // wrong: never complete
    s.advance(1'000);
    EXPECT_EQ(completions, 0);
    // Half a second past the tick at 4,000 ms. The cell is filled at 4,500, nothing happens up to
    // 4,999, and the tick at 5,000 sees it, so the time recorded is the tick's and not that of the
    // last move.
    s.advance(500);
    grid[24] = Black;  // the last cell, between two ticks
    EXPECT_EQ(completions, 0) << "only a tick tests the grid";
    s.advance(499);
    EXPECT_EQ(completions, 0);
    s.advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(label, "    0'05");
    EXPECT_EQ(clock.elapsedMs(), 5'000u);
    s.advance(10'000);
    EXPECT_EQ(completions, 1) << "the timer stops at completion";
    EXPECT_EQ(s.activeTimers(), 0u);
}

// The share is black cells over all cells, 17 / 25 = 68.00 %, and the time per cell divides by all
// cells too, not by the black ones: 754,321 / 25 = 30,172.84. Below one the integer digit is
// dropped, so 12 / 25 gives ".48", and 1 cell in 32,400 shows as ".00".
TEST(CompletionTexts, BlackShareAndTimePerCellTwoDecimalsWithoutLeadingZero) {
    EXPECT_EQ(blackShareText(17, 5, 5), "黒マス率 68.00 %");
    EXPECT_EQ(blackShareText(25, 5, 5), "黒マス率 100.00 %");
    EXPECT_EQ(blackShareText(1, 100, 10), "黒マス率 .10 %");
    EXPECT_EQ(blackShareText(1, 180, 180), "黒マス率 .00 %");
    EXPECT_EQ(blackShareText(1, 3, 1), "黒マス率 33.33 %");
    EXPECT_EQ(perCellText(754'321, 5, 5), "30,172.84 ms/個");
    EXPECT_EQ(perCellText(12, 5, 5), ".48 ms/個");
    EXPECT_EQ(perCellText(999, 1, 1), "999.00 ms/個");
    EXPECT_EQ(perCellText(123'456'789, 1, 1), "123,456,789.00 ms/個");
    EXPECT_EQ(perCellText(1'000'000, 1, 1), "1,000,000.00 ms/個");
}

const char kDefaultTitle[] = "ヌボラ 完成";

// The three lines are joined by "\r", not "\n", and the comparison is exact, so `time` has to
// bring its own leading space.
std::string completionText(const char* time, const char* share, const char* perCell) {
    return std::string("お疲れさまです。\r所要時間は [") + time + " ] です。\r" + share + "\r" +
           perCell;
}

// The path ends in .txt and the result says nothing was written, yet the puzzle in memory still
// changes: the hint flag is cleared and the empty completion comment takes the default title. The
// hint set beforehand brings no second box here, unlike with a .kvr file.
TEST(CompletePlay, AnotherProgramsPuzzleGetsTheMessageOnlyAndIsNotWritten) {
    testing::Scripted s;
    files::Puzzle p = puzzleOf(kFrame);
    p.hintUsed = true;
    PlayState state;
    int reveals = 0;
    s.expectBox({.text = completionText(" 12分 34秒 321", "黒マス率 68.00 %", "30,172.84 ms/個"),
                 .title = kDefaultTitle,
                 .icon = Icon::Information,
                 .buttons = Buttons::Ok,
                 .whileShown = [&] { EXPECT_EQ(reveals, 1) << "the reveal comes first"; }});
    const CompletionResult r =
        completePlay(p, state, "/tmp/puzzle.txt", 17, 754'321, {.reveal = [&] { ++reveals; }});
    EXPECT_EQ(r.place, 0);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(state.finished);
    EXPECT_FALSE(p.hintUsed);
    EXPECT_EQ(p.solvedComment, kDefaultTitle);
}

TEST(CompletePlay, TheMessageIsTitledWithTheCompletionCommentAndShowsLongTimesInFull) {
    testing::Scripted s;
    files::Puzzle p = puzzleOf(kFrame);
    p.solvedComment = "額縁";
    PlayState state;
    // 600,005,007 ms is 10,000 minutes, 5 seconds and 7 ms: minutes are not carried into hours,
    // and milliseconds are padded to three digits.
    s.expectBox(
        {.text = completionText(" 10000分 5秒 007", "黒マス率 68.00 %", "24,000,200.28 ms/個"),
         .title = "額縁",
         .icon = Icon::Information});
    completePlay(p, state, "", 17, 600'005'007);
    EXPECT_EQ(p.solvedComment, "額縁");
}

// A .kvr path in a directory of its own, with a reader for what was written there. `dir` must stay
// declared before `path`, since members are initialised in that order and `path` is made from it.
struct OwnFile {
    testing::TempDir dir;
    std::string path = dir.file("puzzle.kvr");
    files::Puzzle read() {
        files::LoadResult r = files::readPuzzleFile(path);
        EXPECT_TRUE(r.ok()) << r.reason;
        return r.puzzle;
    }
};

// Holds for the 5 x 5 frame finished in 150,000 ms alone: 2 minutes 30 seconds, and 150,000 / 25 =
// 6,000.00 ms a cell. A test with another time must queue its own box.
void expectCompletionBox(testing::Scripted& s) {
    s.expectBox({.text = completionText(" 2分 30秒 000", "黒マス率 68.00 %", "6,000.00 ms/個"),
                 .title = kDefaultTitle});
}

// The list starts with 100, 200 and 300 seconds, and each new time falls before one of them. With
// 150,000 ms the newcomer takes place 2, the former second moves to 3 and the former third drops
// out. Names and times have to shift together.
TEST(CompletePlay, AFastTimeEntersAtItsPlaceWithTheShiftsAndIsWrittenBack) {
    struct Case {
        std::uint32_t ms;
        int place;
        std::array<const char*, 3> names;
        std::array<std::int32_t, 3> times;
    };
    const Case cases[] = {
        {50'000, 1, {"新人", "一郎", "二郎"}, {50'000, 100'000, 200'000}},
        {150'000, 2, {"一郎", "新人", "二郎"}, {100'000, 150'000, 200'000}},
        {250'000, 3, {"一郎", "二郎", "新人"}, {100'000, 200'000, 250'000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        testing::Scripted s;
        OwnFile file;
        files::Puzzle p = puzzleOf(kFrame);
        p.fameNames = {"一郎", "二郎", "三郎"};
        p.fameTimes = {100'000, 200'000, 300'000};
        p.handGrid = testing::gridOfPicture(kFrame);  // the board played: the file gets a fresh one
        PlayState state;
        // 250,000 ms gives 250,000 / 60,000 = 4 minutes and 250 % 60 = 10 seconds; the
        // milliseconds are 000 in all three cases.
        const std::string m = std::to_string(c.ms / 60000), sec = std::to_string(c.ms / 1000 % 60);
        s.expectBox(
            {.text = completionText((" " + m + "分 " + sec + "秒 000").c_str(), "黒マス率 68.00 %",
                                    c.ms == 50'000    ? "2,000.00 ms/個"
                                    : c.ms == 150'000 ? "6,000.00 ms/個"
                                                      : "10,000.00 ms/個"),
             .title = kDefaultTitle});
        s.answerInputBox("新人");
        s.expectBox({.text = "あなたの名前は\r新人\rでよろしいですか",
                     .title = "登録名前確認",
                     .icon = Icon::Question,
                     .buttons = Buttons::YesNo,
                     .answer = Answer::Yes});
        int dialogs = 0;
        const CompletionResult r =
            completePlay(p, state, file.path, 17, c.ms, {.showHallOfFame = [&] {
                             // Places count from 1 and the arrays from 0. The check runs while
                             // completePlay is still at work, so it proves the name is in the list
                             // before the dialog shows it.
                             ++dialogs;
                             EXPECT_EQ(p.fameNames[c.place - 1], "新人") << "entered first";
                         }});
        ASSERT_EQ(s.inputBoxes().size(), 1u);
        EXPECT_EQ(s.inputBoxes()[0].prompt, "おめでとうございます！\rあなたは歴代 No. " +
                                                std::to_string(c.place) +
                                                "です。\r名前を入力して下さい。");
        EXPECT_EQ(s.inputBoxes()[0].title, "歴代スター登録");
        EXPECT_EQ(r.place, c.place);
        EXPECT_TRUE(r.entered);
        EXPECT_TRUE(r.written);
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(state.finished);
        EXPECT_FALSE(state.solvedClean) << "the write recorded it";
        // The completion is marked in the file but not in the puzzle in memory, which still says
        // it was not solved before; the copy read back below says it was.
        EXPECT_FALSE(p.solvedBefore);

        const files::Puzzle back = file.read();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(back.fameNames[i], c.names[i]);
            EXPECT_EQ(back.fameTimes[i], c.times[i]);
        }
        EXPECT_TRUE(back.solvedBefore);
        EXPECT_FALSE(back.hintUsed);
        EXPECT_EQ(back.elapsedMs, 0);
        EXPECT_EQ(back.solvedComment, kDefaultTitle);
        // The board in memory is fully played, so an undecided grid here shows that the write did
        // not take p.handGrid over.
        EXPECT_EQ(back.handGrid, std::vector<BlockState>(25, Undecided));
        EXPECT_EQ(back.yokoYouso, p.yokoYouso);
        EXPECT_EQ(back.tateYouso, p.tateYouso);
    }
}

// A place needs a time strictly below the one that holds it: 150,000 against 150,000 gives place 0
// and no name is asked for.
TEST(CompletePlay, ATimeEqualToPlaceThreeEarnsNothingButTheCompletionIsWritten) {
    testing::Scripted s;
    OwnFile file;
    files::Puzzle p = puzzleOf(kFrame);
    p.fameNames = {"一郎", "二郎", "三郎"};
    p.fameTimes = {100'000, 120'000, 150'000};
    PlayState state;
    expectCompletionBox(s);
    const CompletionResult r = completePlay(p, state, file.path, 17, 150'000);
    EXPECT_EQ(r.place, 0);
    EXPECT_TRUE(s.inputBoxes().empty());
    const files::Puzzle back = file.read();
    EXPECT_EQ(back.fameNames[2], "三郎");
    EXPECT_TRUE(back.solvedBefore);
}

// The same time on the same fresh list earns an entry in the failed write test below, so it is the
// hint that bars it here. The file's completion mark keeps its earlier value, while the hint flag
// is cleared so that it does not count against the next attempt.
TEST(CompletePlay, AfterAHintNoPlaceAndTheFileKeepsOnlyAnEarlierCompletion) {
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        testing::Scripted s;
        OwnFile file;
        files::Puzzle p = puzzleOf(kFrame);
        p.hintUsed = true;
        p.solvedBefore = before;
        PlayState state;
        expectCompletionBox(s);
        s.expectBox({.text = "次は「ヒント」を使わずに解きましょう",
                     .title = "頑張ろう",
                     .icon = Icon::Exclamation,
                     .buttons = Buttons::Ok});
        const CompletionResult r = completePlay(p, state, file.path, 17, 150'000);
        EXPECT_EQ(r.place, 0);
        EXPECT_TRUE(r.written);
        EXPECT_TRUE(s.inputBoxes().empty());
        const files::Puzzle back = file.read();
        EXPECT_EQ(back.solvedBefore, before);
        EXPECT_FALSE(back.hintUsed);
        EXPECT_EQ(back.fameNames[0], files::kEmptyFameName);
    }
}

TEST(CompletePlay, AFailedWriteShowsItsBoxAndKeepsTheOldFile) {
    testing::Scripted s;
    OwnFile file;
    files::Puzzle p = puzzleOf(kFrame);
    // Encoded before the play, so these bytes hold neither the new name nor the completion, and
    // any partial write would show in the comparison.
    const std::string old = files::encodeKvr(p, files::ClueLayout::Padded);
    testing::writeBytes(file.path, old);
    ASSERT_EQ(::chmod(file.path.c_str(), 0444), 0);
    PlayState state;
    expectCompletionBox(s);
    s.answerInputBox("新人");
    s.expectBox({.text = "あなたの名前は\r新人\rでよろしいですか",
                 .title = "登録名前確認",
                 .answer = Answer::Yes});
    s.expectBox({.text = "Error!", .title = "", .icon = Icon::None, .buttons = Buttons::Ok});
    CompletionResult r;
    {
        // Root ignores the read-only mode set above, so the write has to run as an ordinary user
        // to fail. The block gives the rights back before the file is read, and `r` is declared
        // outside it to be checked afterwards.
        testing::AsUnprivileged user;
        r = completePlay(p, state, file.path, 17, 150'000);
    }
    EXPECT_FALSE(r.written);
    EXPECT_EQ(testing::readBytes(file.path), old);
    EXPECT_EQ(s.shownBoxes().back().details, file.path + "\r書き込みの権限がありません");
    EXPECT_EQ(p.fameNames[0], "新人") << "the entry stays for a later write";
    EXPECT_EQ(file.dir.entries(), 1u) << "no temporary file left";
}

// Three states are covered: never completed, where the answer is yes with no box; completed with a
// record, where the box names the holder and the answer decides; and completed with the record
// cleared.
TEST(ConfirmRechallenge, AsksOnlyForAPuzzleCompletedBeforeNamingPlaceOne) {
    files::Puzzle p = puzzleOf(kFrame);
    {
        testing::Scripted s;
        EXPECT_TRUE(confirmRechallenge(p));
        EXPECT_TRUE(s.shownBoxes().empty());
    }
    p.solvedBefore = true;
    p.fameNames[0] = "一郎";
    // Shown as 12 minutes 45 seconds: 765,432 ms is 12 * 60,000 + 45,432, and the last 432 ms are
    // left out, unlike in the completion message.
    p.fameTimes[0] = 765'432;
    for (Answer a : {Answer::Yes, Answer::No}) {
        testing::Scripted s;
        s.expectBox({.text = "過去に完成したことがあるパズルです。\r歴代１位：一郎\r"
                             "所要時間： 12分 45秒\rよろしいですか",
                     .title = "再チャレンジ？",
                     .icon = Icon::Question,
                     .buttons = Buttons::YesNo,
                     .answer = a});
        EXPECT_EQ(confirmRechallenge(p), a == Answer::Yes);
    }
    // Clearing the list leaves solvedBefore set, so the question is still asked, with a text that
    // says the record was deleted in place of a name and time.
    p.clearFame();
    testing::Scripted s;
    s.expectBox({.text = "過去に完成したことがあるパズルです。\r"
                         "しかし、そのデータは削除されています。\rよろしいですか",
                 .title = "再チャレンジ？",
                 .icon = Icon::Question,
                 .buttons = Buttons::YesNo,
                 .answer = Answer::Yes});
    EXPECT_TRUE(confirmRechallenge(p));
}

}  // namespace
}  // namespace kvor::hand
