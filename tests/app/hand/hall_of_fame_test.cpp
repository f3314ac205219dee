/*
 * Checks the three-place hall of fame and the writing of a play's state to its file. famePlace
 * finds the place a time earns, enterFameName asks until a name is confirmed or given up, and
 * insertFame shifts the lower places to make room. playStateFile turns the flags into the puzzle
 * to be stored, and writePlayState puts that on disk. An empty place holds the longest time the
 * hall of fame can show, so it needs no special case when times are compared.
 */
#include "app/hand/hall_of_fame.h"

#include <gtest/gtest.h>

#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::hand {
namespace {

using engine::Black;
using engine::Undecided;
using engine::White;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using namespace std::string_literals;

files::Puzzle famous() {
    files::Puzzle p = files::Puzzle::blank(2, 2, 1, 1);
    p.fameNames = {"一郎", "二郎", files::kEmptyFameName};
    p.fameTimes = {100'000, 200'000, files::kEmptyFameTime};
    return p;
}

// The comparison is strict: 100,000 passes over the equal first place and stops at 200,000, giving
// place 2. An empty place holds 599,999,999, so that time itself finds nothing longer and yields
// 0, meaning no place. The last time is above the signed 32-bit range; taken as signed it would be
// negative and win place 1.
TEST(HallOfFame, APlaceIsTheFirstWithALongerTime) {
    const files::Puzzle p = famous();
    EXPECT_EQ(famePlace(p, 0), 1);
    EXPECT_EQ(famePlace(p, 99'999), 1);
    EXPECT_EQ(famePlace(p, 100'000), 2) << "an equal time does not displace";
    EXPECT_EQ(famePlace(p, 200'000), 3);
    EXPECT_EQ(famePlace(p, 599'999'998), 3);
    EXPECT_EQ(famePlace(p, 599'999'999), 0);
    EXPECT_EQ(famePlace(p, 4'000'000'000u), 0);
}

// Milliseconds are cut off, not rounded: 59,999 is still 59 seconds. A negative time counts as 0.
TEST(HallOfFame, TheDialogsTexts) {
    EXPECT_EQ(fameNameText(1, "一郎"), "１位　一郎");
    EXPECT_EQ(fameNameText(3, files::kEmptyFameName), "３位　未登録");
    EXPECT_EQ(fameTimeText(0), " 0分 00秒");
    EXPECT_EQ(fameTimeText(59'999), " 0分 59秒");
    EXPECT_EQ(fameTimeText(60'000), " 1分 00秒");
    EXPECT_EQ(fameTimeText(files::kEmptyFameTime), " 9999分 59秒");
    EXPECT_EQ(fameTimeText(-5), " 0分 00秒");
}

TEST(HallOfFame, FromOwnFileByTheExtensionInAnyCase) {
    EXPECT_TRUE(fromOwnFile("/a/b.KVR"));
    EXPECT_TRUE(fromOwnFile("/a/b.kvr"));
    EXPECT_FALSE(fromOwnFile("/a/b.puz"));
    EXPECT_FALSE(fromOwnFile(""));
}

// Names place 2, so the tests that compare with it must call enterFameName with 2.
const char kPrompt[] = "おめでとうございます！\rあなたは歴代 No. 2です。\r名前を入力して下さい。";

void expectNoName(testing::Scripted& s, Answer a) {
    s.expectBox({.text = "名前の登録は行いません",
                 .title = "名前登録なし",
                 .icon = Icon::Exclamation,
                 .buttons = Buttons::OkCancel,
                 .defaultButton = 1,
                 .answer = a});
}

void expectConfirm(testing::Scripted& s, const std::string& name, Answer a) {
    s.expectBox({.text = "あなたの名前は\r" + name + "\rでよろしいですか",
                 .title = "登録名前確認",
                 .icon = Icon::Question,
                 .buttons = Buttons::YesNo,
                 .answer = a});
}

// nullopt is a cancelled prompt and "" an empty entry. Both lead to the same question, where OK
// gives up: the result is false and the puzzle is unchanged.
TEST(EnterFameName, CancelledOrEmptyThenOkRegistersNothing) {
    for (std::optional<std::string> answer : {std::optional<std::string>{}, std::optional{""s}}) {
        testing::Scripted s;
        files::Puzzle p = famous();
        s.answerInputBox(answer);
        expectNoName(s, Answer::Ok);
        EXPECT_FALSE(enterFameName(p, 2, 150'000));
        EXPECT_EQ(p, famous());
        ASSERT_EQ(s.inputBoxes().size(), 1u);
        EXPECT_EQ(s.inputBoxes()[0].prompt, kPrompt);
    }
}

// In the box about no name, Cancel means going back to the prompt, as No does after a name. Two
// refusals, one rejected name and one accepted name make four prompts. Only the confirmed name is
// inserted: 二郎 moves from place 2 to 3 and the empty place falls away.
TEST(EnterFameName, CancelAndNoAskAgainUntilANameIsConfirmed) {
    testing::Scripted s;
    files::Puzzle p = famous();
    s.answerInputBox(std::nullopt);
    expectNoName(s, Answer::Cancel);
    s.answerInputBox("");
    expectNoName(s, Answer::Cancel);
    s.answerInputBox("三朗");
    expectConfirm(s, "三朗", Answer::No);
    s.answerInputBox("三郎");
    expectConfirm(s, "三郎", Answer::Yes);
    EXPECT_TRUE(enterFameName(p, 2, 150'000));
    EXPECT_EQ(s.inputBoxes().size(), 4u);
    EXPECT_EQ(p.fameNames, (std::array<std::string, 3>{"一郎", "三郎", "二郎"}));
    EXPECT_EQ(p.fameTimes, (std::array<std::int32_t, 3>{100'000, 150'000, 200'000}));
}

// The place is taken from the argument, so the caller must pass one that keeps the times rising.
// At place 1 both others move down and 三郎 is lost; at place 3 nothing moves and 二郎 is simply
// replaced.
TEST(InsertFame, PlacesBelowMoveDownAndTheThirdIsDropped) {
    files::Puzzle p = famous();
    p.fameNames[2] = "三郎";
    p.fameTimes[2] = 300'000;
    insertFame(p, 1, "新人", 50'000);
    EXPECT_EQ(p.fameNames, (std::array<std::string, 3>{"新人", "一郎", "二郎"}));
    EXPECT_EQ(p.fameTimes, (std::array<std::int32_t, 3>{50'000, 100'000, 200'000}));
    insertFame(p, 3, "末尾", 190'000);
    EXPECT_EQ(p.fameNames, (std::array<std::string, 3>{"新人", "一郎", "末尾"}));
}

// A clean completion overrides the hint flag, which may still be set from earlier play: the first
// case gives completed and not both. Without one, the two flags are stored as they stand, and
// neither gives 0.
TEST(PlayStateFile, TheStatusCodeFromTheFlagsACleanCompletionFirst) {
    struct Case {
        bool solvedClean, hintUsed, solvedBefore;
        std::int16_t code;
    };
    const Case cases[] = {
        {true, true, false, files::kStatusCompleted},
        {true, false, false, files::kStatusCompleted},
        {false, true, true, files::kStatusBoth},
        {false, true, false, files::kStatusHint},
        {false, false, true, files::kStatusCompleted},
        {false, false, false, 0},
    };
    for (const Case& c : cases) {
        files::Puzzle p = famous();
        p.hintUsed = c.hintUsed;
        p.solvedBefore = c.solvedBefore;
        const files::Puzzle out = playStateFile(p, {.solvedClean = c.solvedClean}, 0, {});
        // A failure prints the three flags as digits, so 011 is the case with hint and earlier
        // completion.
        EXPECT_EQ(files::statusCode(out.solvedBefore, out.hintUsed), c.code)
            << c.solvedClean << c.hintUsed << c.solvedBefore;
    }
}

// The state here is not finished, so board, ticks and time are kept for going on later, where a
// completed play would store a fresh board and time 0.
TEST(WritePlayState, DuringPlayTheBoardTicksAndTimeAreReadBack) {
    testing::Scripted s;
    testing::TempDir dir;
    const std::string path = dir.file("game.KVR");
    files::Puzzle p = famous();
    p.titleComment = "題";
    const std::vector<engine::BlockState> grid = {Black, White, Undecided, Black};
    // The two lists are mirror images, so a mix-up of yoko and tate would show when they are read
    // back.
    const std::vector<std::int16_t> yoko = {0, -1}, tate = {-1, 0};
    PlayState state;
    ASSERT_TRUE(writePlayState(path, p, state, 83'000, {grid, yoko, tate}));

    files::LoadResult back = files::readPuzzleFile(path);
    ASSERT_TRUE(back.ok()) << back.reason;
    EXPECT_EQ(back.puzzle.handGrid, grid);
    EXPECT_EQ(back.puzzle.yokoCheck, (std::vector<std::int16_t>{0, -1}));
    EXPECT_EQ(back.puzzle.tateCheck, (std::vector<std::int16_t>{-1, 0}));
    EXPECT_EQ(back.puzzle.elapsedMs, 83'000);
    EXPECT_EQ(back.puzzle.fameNames, p.fameNames);
    EXPECT_EQ(back.puzzle.fameTimes, p.fameTimes);
    EXPECT_EQ(back.puzzle.titleComment, "題");
}

// An empty path is refused with a box before anything is stored. solvedClean must stay set, or a
// later write under a real name would lose the completion.
TEST(WritePlayState, AnUntitledPuzzleIsNotWritten) {
    testing::Scripted s;
    s.expectBox({.text = "無題の場合は保存できません",
                 .title = "前もってファイル名を決めましょう",
                 .icon = Icon::Exclamation,
                 .buttons = Buttons::Ok});
    PlayState state{.finished = true, .solvedClean = true};
    EXPECT_FALSE(writePlayState("", famous(), state, 0, {}));
    EXPECT_TRUE(state.solvedClean) << "still to be recorded";
}

}  // namespace
}  // namespace kvor::hand
