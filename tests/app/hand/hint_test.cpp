/*
 * Runs the hint on boards whose clues are computed from a finished picture, and checks what it
 * names, asks and leaves behind. Board registers those clues with the engine, and play() then lays
 * a player's partial grid over them. The engine's state is shared by all boards, so each case
 * resets it first and registers its boards afterwards. Most tests queue the message boxes before
 * calling hintCommand, since it asks in the middle of its run; others call findHint directly. The
 * random test works out the expected hint by running the engine's techniques on a second board.
 */
#include "app/hand/hint.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/solver/solver.h"
#include "engine/state.h"
#include "tests/support/pictures.h"
#include "tests/support/scripted.h"

namespace kvor::hand {
namespace {

using engine::Black;
using engine::BlockState;
using engine::Undecided;
using engine::White;
using kvor::testing::Picture;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

// A picture's clues on a registered board, as the hand window keeps it, with a player's
// grid drawn as '#' black, '.' white and '?' undecided.
class Board {
public:
    explicit Board(const Picture& solution) {
        // Clues and slot counts both come from the picture, so the clue tables fit it and the
        // clues have at least one solution. The board gets its shape first, then its clues, and is
        // registered once both are in place.
        const kvor::testing::PictureClues c = kvor::testing::cluesFromPicture(solution);
        board.reshape({.width = c.width,
                       .height = c.height,
                       .yokoSlots = c.yokoSlots,
                       .tateSlots = c.tateSlots,
                       .cellPitch = 16,
                       .withClueArea = 1,
                       .checkTables = true});
        board.setClues(c.yokoYouso, c.tateYouso);
        board.registerWithEngine();
    }
    // The grid must have the board's width and height. Cells are written directly, with no engine
    // call, so the done tables and flags stay as they were.
    void play(const Picture& grid) {
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x)
                board.at(x, y) = grid[y][x] == '#' ? Black : grid[y][x] == '.' ? White : Undecided;
    }
    // Gives the characters play() takes, so a grid can be compared with the one laid before.
    Picture grid() const {
        return kvor::testing::pictureOfGrid(board.blockGrid, board.width(), board.height());
    }

    engine::RegisteredBoard board;
};

// A cell's message as the hint shows it.
platform::ScriptedPlatform::ExpectedBox cellBox(const std::string& cell, Answer a) {
    // The cell text is column, row and colour, with both numbers counted from 1: " 1 2 白" is
    // column 0, row 1, white. The question after it takes Yes to end the hint and No to go on to
    // the next cell.
    return {.text = cell + "\r元に戻りますか？",
            .title = "がんばってね",
            .icon = Icon::Information,
            .buttons = Buttons::YesNo,
            .answer = a};
}

// The row clues are 1 1, none and 3. Row 1 has no clue, so its three cells are white without any
// further reasoning, and a black cell there contradicts the clues.
const Picture kEmptyRow = {"#.#", "...", "###"};

struct HintCase {
    const char* name;
    Picture solution, played;
    // The boxes in the order they must appear, each with the answer it is given.
    std::vector<platform::ScriptedPlatform::ExpectedBox> boxes;
    HintOutcome outcome;
    // hintCommand sets its flag only when cells were found; a contradiction or an empty search
    // leaves the false it was given.
    bool hintUsed;
    std::vector<std::string> explained;  // the status text at each box, "" at the end
};

TEST(HintTest, EachEndOfAHintLeavesTheBoardAsItWasAndMarksOnlyANamedCell) {
    // In the 2 x 2 case every clue is 1 in a line of two, so each block fits in either place and
    // no line decides a cell. In the full row, clue 5 fills all five cells, but Yes at the second
    // leaves the other three unnamed. In the last case row 3, clues 2 1, fills its four cells as
    // well; the cells are still told from the top, so column 0, row 0 comes first, and that one is
    // decided by its column.
    const HintCase cases[] = {
        {"the empty row's cells, No to each, then their count",
         kEmptyRow,
         {"???", "???", "???"},
         {cellBox(" 1 2 白", Answer::No),
          cellBox(" 2 2 白", Answer::No),
          cellBox(" 3 2 白", Answer::No),
          {.text = " 3個見つかりました", .title = "", .icon = Icon::None, .buttons = Buttons::Ok}},
         HintOutcome::Found,
         true,
         {"横 2: 数字なし", "横 2: 数字なし", "横 2: 数字なし", ""}},
        {"Yes to the first message ends the hint",
         kEmptyRow,
         {"???", "???", "???"},
         {cellBox(" 1 2 白", Answer::Yes)},
         HintOutcome::Found,
         true,
         {"横 2: 数字なし", ""}},
        {"a black cell in the empty row",
         kEmptyRow,
         {"???", "?#?", "???"},
         {{.text = "現段階で間違えています",
           .title = "残念",
           .icon = Icon::Exclamation,
           .buttons = Buttons::Ok}},
         HintOutcome::Contradiction,
         false,
         {}},
        {"nothing a line technique can decide",
         {"#.", ".#"},
         {"??", "??"},
         {{.text = "背理法でがんばってください",
           .title = "がんばって!!",
           .icon = Icon::Question,
           .buttons = Buttons::Ok}},
         HintOutcome::NothingFound,
         false,
         {}},
        {"a full row, its cells decided by the overlap of its row",
         {".....", "#####", "....."},
         {".....", "?????", "....."},
         {cellBox(" 1 2 黒", Answer::No), cellBox(" 2 2 黒", Answer::Yes)},
         HintOutcome::Found,
         true,
         {"横 2: 重なり", "横 2: 重なり", ""}},
        {"a full column, by the overlap of its column",
         {"#.#.", "#..#", "#.#.", "##.#"},
         {"????", "????", "????", "????"},
         {cellBox(" 1 1 黒", Answer::Yes)},
         HintOutcome::Found,
         true,
         {"縦 1: 重なり", ""}},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::resetState();
        kvor::testing::Scripted pf;
        Board b(c.solution);
        b.play(c.played);
        b.board.yokoDone[0] = -1;  // whatever the window had: it stays
        // The random test below runs the techniques with quietFlag -1 and changedFlag 0. Starting
        // from the opposite values shows that the command leaves the flags as it found them.
        b.board.quietFlag = 0;
        b.board.changedFlag = -1;
        // r is a reference and shows the board after the command, while yoko and tate are copies
        // taken before it.
        const engine::RegisteredBoard& r = b.board;
        const std::vector<std::int16_t> yoko = r.yokoDone, tate = r.tateDone;
        std::vector<std::string> explained;
        HintHooks hooks;
        // A hint that names cells ends with an empty text, which clears the status; one that names
        // none never calls the hook.
        hooks.explain = [&](const std::string& text) { explained.push_back(text); };
        for (const auto& box : c.boxes) pf.expectBox(box);
        bool hintUsed = false;

        EXPECT_EQ(hintCommand(b.board, hintUsed, hooks), c.outcome);
        EXPECT_EQ(pf.pendingBoxes(), 0u);
        EXPECT_EQ(hintUsed, c.hintUsed);
        EXPECT_EQ(explained, c.explained);
        EXPECT_EQ(b.grid(), c.played);
        EXPECT_EQ(r.yokoDone, yoko);
        EXPECT_EQ(r.tateDone, tate);
        EXPECT_EQ(r.quietFlag, 0);
        EXPECT_EQ(r.changedFlag, -1);
        EXPECT_EQ(r.contradictionFlag, 0);
        EXPECT_TRUE(r.registered());
    }
}

// Mended: the contradiction a hint finds is not left raised for the next hint.
TEST(HintTest, AfterAWrongCellIsPutRightTheNextHintFindsCells) {
    engine::resetState();
    kvor::testing::Scripted pf;
    Board b(kEmptyRow);
    b.play({"???", "?#?", "???"});
    bool hintUsed = false;
    pf.expectBox("現段階で間違えています", "残念");
    EXPECT_EQ(hintCommand(b.board, hintUsed), HintOutcome::Contradiction);
    // Nothing but the cell is changed between the two calls, so the second result depends on what
    // the first one left in the engine.
    b.board.at(1, 1) = Undecided;
    pf.expectBox(" 1 2 白\r元に戻りますか？", "がんばってね", Answer::Yes);
    EXPECT_EQ(hintCommand(b.board, hintUsed), HintOutcome::Found);
    EXPECT_TRUE(hintUsed);
}

// A technique examines rows before columns, so one hint may hold cells of both; each is
// told the line that decided it.
TEST(HintTest, EachCellIsExplainedByTheLineThatDecidedIt) {
    engine::resetState();
    kvor::testing::Scripted pf;
    // Row 0, clue 5, is filled by the row half of the technique. Rows 1 to 4 have clue 1 in five
    // cells, which overlaps nowhere. The columns then start from a black top cell: columns 0 to 3,
    // clue 1, whiten the four cells below it, and column 4, clue 5, blackens them. That makes 5
    // cells told by a row and 20 by a column.
    Board b({"#####", "....#", "....#", "....#", "....#"});
    b.play({"?????", "?????", "?????", "?????", "?????"});
    const HintFinding f = findHint(b.board);
    ASSERT_EQ(f.outcome, HintOutcome::Found);
    EXPECT_EQ(techniqueName(f.technique), "重なり");
    std::vector<std::string> told, expected;
    for (const HintCell& c : f.cells) told.push_back(hintExplanation(f.technique, c));
    for (int x = 0; x < 5; ++x) expected.push_back("横 1: 重なり");
    for (int y = 1; y < 5; ++y)
        for (int x = 0; x < 5; ++x) expected.push_back("縦 " + std::to_string(x + 1) + ": 重なり");
    EXPECT_EQ(told, expected);
}

// The first technique of a pass that decides anything, run on a copy of the player's board:
// the hint names exactly the cells it decides, with their values, row by row.
TEST(HintTest, AHintNamesExactlyWhatTheFirstProductiveTechniqueDecides) {
    // The fixed seed gives the same pictures in every run.
    std::mt19937 rng(11);
    std::set<int> techniques;
    int found = 0;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        engine::resetState();
        // Widths run from 8 to 20 and heights from 6 to 16. As 13 and 11 share no factor, no pair
        // of sizes repeats within the 120 rounds.
        const int w = 8 + round % 13, h = 6 + round % 11;
        const Picture solution = kvor::testing::randomPicture(rng, w, h, 0.55);
        // A grid where a player who makes no mistake might be: some cells of the solution
        // marked, or all that the first few techniques decide when repeated.
        Picture played = solution;
        // 0 keeps a random share of the solution, from none to about 60 percent: round 24 keeps
        // each cell with chance 0.3. 1 to 7 is the number of techniques already used up on the
        // grid.
        const int before = round % 8;
        if (before == 0) {
            std::bernoulli_distribution known(0.1 * (round % 7));
            for (auto& row : played)
                for (char& ch : row)
                    if (!known(rng)) ch = '?';
        } else {
            Board solving(solution);
            solving.board.quietFlag = -1;
            ZeroInit();
            // Goes round until a whole turn of the first techniques changes nothing. None of them
            // can then decide another cell, which is why the technique found below must be at
            // least before.
            do {
                solving.board.changedFlag = 0;
                for (int t = 0; t < before; ++t) engine::kPassTechniques[t]();
            } while (solving.board.changedFlag != 0);
            ASSERT_EQ(solving.board.contradictionFlag, 0);
            played = solving.grid();
        }

        Board player(solution);
        player.play(played);
        const HintFinding f = findHint(player.board);
        EXPECT_EQ(player.grid(), played);
        EXPECT_TRUE(player.board.registered());

        // The techniques take no argument and work on the registered board, so the copy is
        // registered after findHint is done with the player's.
        Board copy(solution);
        copy.play(played);
        copy.board.quietFlag = -1;
        ZeroInit();
        // If ZeroInit() already whitened a cell, the lines without clues are the whole hint and no
        // technique runs. Otherwise -2 stands for nothing found yet, and it remains if all eight
        // pass without a change.
        int technique = kLinesWithoutClues;
        if (copy.grid() == played) {
            technique = -2;
            for (int t = 0; t < 8 && technique == -2; ++t) {
                copy.board.changedFlag = 0;
                engine::kPassTechniques[t]();
                ASSERT_EQ(copy.board.contradictionFlag, 0) << "a correct grid";
                if (copy.board.changedFlag != 0) technique = t;
            }
        }
        std::vector<HintCell> decided;
        // Going row by row gives the order in which findHint must list its cells.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (copy.board.at(x, y) != (played[y][x] == '#'   ? Black
                                            : played[y][x] == '.' ? White
                                                                  : Undecided))
                    decided.push_back({.column = x, .row = y, .value = copy.board.at(x, y)});

        if (technique == -2) {
            EXPECT_EQ(f.outcome, HintOutcome::NothingFound);
            EXPECT_TRUE(f.cells.empty());
            continue;
        }
        ASSERT_EQ(f.outcome, HintOutcome::Found);
        EXPECT_EQ(f.technique, technique);
        ASSERT_EQ(f.cells.size(), decided.size());
        for (std::size_t i = 0; i < decided.size(); ++i) {
            EXPECT_EQ(f.cells[i].column, decided[i].column);
            EXPECT_EQ(f.cells[i].row, decided[i].row);
            EXPECT_EQ(f.cells[i].value, decided[i].value);
            // A line without clues whitens its cells before the columns do.
            const bool emptyRow = copy.board.yokoYouso[f.cells[i].row] == 0;
            // yokoYouso at the row's index is its first clue, 0 for an empty row. A cell lying in
            // both an empty row and an empty column therefore counts as the row's.
            if (technique == kLinesWithoutClues) {
                EXPECT_EQ(f.cells[i].byRow, emptyRow);
            }
        }
        EXPECT_TRUE(technique == kLinesWithoutClues || technique >= before);
        techniques.insert(technique);
        ++found;
    }
    // Rounds without a finding skip most of the checks, so these bounds keep the test from passing
    // with hardly anything compared.
    EXPECT_GT(found, 30);
    EXPECT_GE(techniques.size(), 4u) << "the order of the techniques is exercised";
}

}  // namespace
}  // namespace kvor::hand
