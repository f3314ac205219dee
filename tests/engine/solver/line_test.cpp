// Line examples on a one-row board and, transposed, on a one-column board: each case runs
// one routine and checks the cells and flags it leaves.
#include <functional>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/kvordll.h"
#include "engine/solver/line.h"
#include "engine/solver/plain.h"
#include "engine/state.h"
#include "tests/engine/solver/board.h"

namespace kvor::testing {
namespace {

using Run = std::function<void(bool asRow)>;

// The direction is ignored because the routine takes no line: it goes over the open lines itself,
// and check() leaves open just the one under test.
Run tech(void (*routine)()) {
    return [routine](bool) { routine(); };
}
Run settle() {
    return [](bool asRow) { asRow ? engine::settleYoko(0) : engine::settleTate(0); };
}
// p counts cells along the line, so it is the first coordinate for the row and the second for the
// column; the other coordinate is 0 because the board has a single line that way.
Run hashi(int p) {
    return [p](bool asRow) { asRow ? S_Hashi(p, 0) : S_Hashi(0, p); };
}

// Unchecked makes no claim about the line's done flag, so a table entry that leaves the field out
// passes whether the routine settles the line or not.
enum class Settled { Unchecked, No, Yes };

// One table entry, used in both directions. The members with defaults come last so that an entry
// can stop after the expected cells.
struct LineCase {
    const char* name;
    Run run;
    std::vector<int> clues;
    // One letter per cell, B black, W white, U undecided; the number of letters sets the length of
    // the board.
    const char* before;
    const char* after;
    bool contradiction = false;
    Settled settled = Settled::Unchecked;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of LineCase; without
// it a failing parameter would be printed as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Each case runs by its name, as <group>/LineCases.AsRow/<name> (or AsColumn).
std::string caseName(const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; }

class LineCases : public ::testing::TestWithParam<LineCase> {
protected:
    // The routines take no board argument and work on state kept outside the fixture, so what an
    // earlier case left there has to go first.
    void SetUp() override { engine::resetState(); }

    void check(bool asRow) {
        const LineCase& c = GetParam();
        const auto cells = parseCells(c.before);
        const int n = static_cast<int>(cells.size());
        // Even a case with an empty clue list gets a board with one slot.
        const int slots = std::max<int>(1, static_cast<int>(c.clues.size()));
        Board b(asRow ? n : 1, asRow ? 1 : n, asRow ? slots : 1, asRow ? 1 : slots);
        if (asRow) {
            b.setRowClues(0, c.clues);
            // The crossing lines have no clues of their own. Marking them done keeps a routine
            // that walks the open lines from examining these one-cell lines as well.
            for (auto& d : b.tateDone) d = -1;
        } else {
            b.setColumnClues(0, c.clues);
            for (auto& d : b.yokoDone) d = -1;
        }
        // One dimension is 1, so the index in the grid equals the position along the line in both
        // directions and the same copy serves row and column.
        b.blockGrid.assign(cells.begin(), cells.end());
        b.registerAll();

        c.run(asRow);

        // Both sides pass through the same formatter, so a difference shows up as two readable
        // lines of cells.
        EXPECT_EQ(lineText(asRow ? b.row(0) : b.column(0)), lineText(parseCells(c.after)));
        // The flag is compared in every case, so a case that does not expect a contradiction also
        // proves that none was raised.
        EXPECT_EQ(b.contradictionFlag, c.contradiction ? -1 : 0);
        // The flag is -1 for a settled line and 0 for an open one.
        const std::int16_t done = asRow ? b.yokoDone[0] : b.tateDone[0];
        if (c.settled == Settled::Yes) {
            EXPECT_EQ(done, -1);
        }
        if (c.settled == Settled::No) {
            EXPECT_EQ(done, 0);
        }
    }
};

TEST_P(LineCases, AsRow) { check(true); }
TEST_P(LineCases, AsColumn) { check(false); }

const Settled kYes = Settled::Yes, kNo = Settled::No;

// The clue sum decides both directions: 3 2 needs five blacks, so with five present the rest turns
// white; 1 1 on three cells needs one white, so with one present the rest turns black. The runs
// are compared after the filling, which is why WrongFirstRun ends with its cells whitened, a
// contradiction and an open line. With too many of one colour the cells stay as they were.
INSTANTIATE_TEST_SUITE_P(
    SettleCheck, LineCases,
    ::testing::Values(
        LineCase{
            "WhitesTheRestAndSettles", settle(), {3, 2}, "BBBWBBUUUU", "BBBWBBWWWW", false, kYes},
        LineCase{"WrongFirstRun", settle(), {3, 2}, "BBWBBBUUUU", "BBWBBBWWWW", true, kNo},
        LineCase{"BlacksTheRest", settle(), {1, 1}, "UWU", "BWB", false, kYes},
        LineCase{"NeitherCountKnown", settle(), {1, 1}, "UUUU", "UUUU", false, kNo},
        LineCase{"TooManyBlacks", settle(), {1}, "BUB", "BUB", true, kNo},
        LineCase{"TooManyWhites", settle(), {2}, "WUW", "WUW", true, kNo},
        LineCase{"RunAtTheEnd", settle(), {1, 2}, "BWUB", "BWBB", false, kYes},
        LineCase{"MoreRunsThanSlots", settle(), {2}, "BWBUU", "BWBWW", true, kNo}),
    caseName);

// A clue blackens the cells shared by its leftmost and rightmost placement: 7 in ten cells lies at
// 0..6 or 3..9, so 3..6 are black. In eight free cells a 3 shares none. A run touching a decided
// edge is completed and closed with a white before the overlap is taken.
INSTANTIATE_TEST_SUITE_P(
    MoreHalf, LineCases,
    ::testing::Values(
        LineCase{"OneLongClue", tech(MoreHalf), {7}, "UUUUUUUUUU", "UUUBBBBUUU"},
        LineCase{"TwoClues", tech(MoreHalf), {3, 5}, "UUUUUUUUUU", "UBBUUBBBBU"},
        LineCase{"WhiteStartLeavesNoOverlap", tech(MoreHalf), {3}, "WWUUUUUUUU", "WWUUUUUUUU"},
        LineCase{"EdgeRunCompletedFirst", tech(MoreHalf), {2, 2}, "WBUUUUUU", "WBBWUUUU"},
        LineCase{"RunFromTheRightEdge", tech(MoreHalf), {1, 3}, "UUUUUUB", "UUUWBBB"},
        LineCase{"SingleUndecidedSettles", tech(MoreHalf), {2, 1}, "BBWUW", "BBWBW", false, kYes},
        LineCase{"ClueDoesNotFit", tech(MoreHalf), {4}, "UUWUU", "UUWUU", true}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    YousoSu, LineCases,
    ::testing::Values(
        LineCase{"OneGroupOneClue", tech(cYousoSu), {4}, "UUUBUUUUUU", "UUUBUUUWWW"},
        LineCase{"TwoGroupsTwoClues", tech(cYousoSu), {1, 1}, "UUBUUUUBUU", "WWBWWWWBWW"},
        LineCase{"MoreClueThanGroups", tech(cYousoSu), {1, 1}, "UUBUUUUUUU", "UUBUUUUUUU"}),
    caseName);

// In the first case the 2 holding cell 1 ends at cell 2 at the latest, and the 3 cannot fit before
// the white at 4, so cell 3 is white. In the second, a 3 and a gap do not fit before the block at
// 2..3, so the block is part of the 3 and cell 0 is out of reach.
INSTANTIATE_TEST_SUITE_P(
    HashiKara, LineCases,
    ::testing::Values(
        LineCase{
            "NextClueCannotFitBeforeWhite", tech(cHashiKara), {2, 3}, "UBUUWUUUUU", "UBUWWUUUUU"},
        LineCase{"BlockBelongsToFirstClue", tech(cHashiKara), {3, 2}, "UUBBUUUUUU", "WUBBUUUUUU"},
        LineCase{"WhiteFirstSkipsTheLine", tech(cHashiKara), {2, 2}, "UWBUUUUU", "UWBUUUUU"}),
    caseName);

// Cell 1 is white whoever owns black cell 2: a 1 needs a white neighbour, and a 3 needs the 1 and
// a gap before it. In the second case the 3 lies at 3..5 or 4..6, which share cells 4 and 5, so 5
// turns black.
INSTANTIATE_TEST_SUITE_P(
    TwoYou, LineCases,
    ::testing::Values(
        LineCase{"SingleFirstClueGap", tech(cTwoYou), {1, 3}, "UUBUUUUUUU", "UWBUUUUUUU"},
        LineCase{"SecondClueExtent", tech(cTwoYou), {2, 3}, "UBUUBUUUUUUU", "UBUUBBUUUUUU"},
        LineCase{"OneOpenClueLeftAlone", tech(cTwoYou), {3}, "UUBUU", "UUBUU"}),
    caseName);

// No run may be longer than the largest clue: a block already at 3 gets a white on each side, and
// filling cell 2 between two blacks would make 3 where the largest clue is 2.
INSTANTIATE_TEST_SUITE_P(
    MaxElement, LineCases,
    ::testing::Values(
        LineCase{"CompleteBlockBounded", tech(cMaxElement), {3, 1}, "UBBBUUUUUU", "WBBBWUUUUU"},
        LineCase{"GapWouldJoinTooLong", tech(cMaxElement), {2, 2}, "UBUBUUUUUU", "UBWBUUUUUU"}),
    caseName);

// The white at 0 leaves one free cell before the block, so the 4 lies at 1..4 or 2..5 and cells
// 2..4 are black.
INSTANTIATE_TEST_SUITE_P(
    MinElement, LineCases,
    ::testing::Values(
        LineCase{"ReachFromTheWhite", tech(cMinElement), {4, 1}, "WUBUUUUUUU", "WUBBBUUUUU"},
        LineCase{
            "DecidedEndRestartsTheLine", tech(cMinElement), {6}, "UUBUUU", "BBBBBB", false, kYes}),
    caseName);

// A stretch between whites that is shorter than the smallest clue turns white, unless it holds a
// black cell: in the second case cell 3 is whitened while cells 0..1 stay.
INSTANTIATE_TEST_SUITE_P(
    NoMid, LineCases,
    ::testing::Values(
        LineCase{"ShortStretchWhite", tech(cNoMid), {3, 3}, "UUWUUUWUUU", "WWWUUUWUUU"},
        LineCase{"StretchWithBlackKept", tech(cNoMid), {2, 2}, "UBWUWUUUUU", "UBWWWUUUUU"}),
    caseName);

// Blocks with a known owner cut the line into parts. The BBB is the 3, which leaves the first 2
// the cells 0..2, at 0..1 or 1..2, so cell 1 is black; the last 2 has four cells and no overlap.
INSTANTIATE_TEST_SUITE_P(MoreMoreHalf, LineCases,
                         ::testing::Values(LineCase{"OwnedBlockSplitsTheWindow",
                                                    tech(cMoreMoreHalf),
                                                    {2, 3, 2},
                                                    "UUUWBBBWUUUU",
                                                    "UBUWBBBWUUUU"},
                                           LineCase{"PartDownToOneCellBesideAnOpenRun",
                                                    tech(cMoreMoreHalf),
                                                    {1, 1, 2, 5},
                                                    "UUWBWBBWWBBBBBU",
                                                    "UUWBWBBWWBBBBBW"}),
                         caseName);

// This routine compares and writes no cell in these cases. Runs are checked inward from both ends,
// as far as the cells are decided: the run of 2 in OnlyMiddleDecided fits neither clue, yet raises
// nothing because undecided cells lie on both sides.
INSTANTIATE_TEST_SUITE_P(
    EdgeCheck, LineCases,
    ::testing::Values(
        LineCase{"ClosedRunDiffers",
                 tech(cShoukyoCheckReturn),
                 {2, 3},
                 "WBBBWUUUUU",
                 "WBBBWUUUUU",
                 true},
        LineCase{"ClosedRunAgrees", tech(cShoukyoCheckReturn), {2, 3}, "WBBWUUUUUU", "WBBWUUUUUU"},
        LineCase{"RunFromTheEdgeIsCompared",
                 tech(cShoukyoCheckReturn),
                 {3, 2},
                 "BBWUUUUUUU",
                 "BBWUUUUUUU",
                 true},
        LineCase{"RightEndComparedWithLastClue",
                 tech(cShoukyoCheckReturn),
                 {3, 2},
                 "UUUUUUWBBBW",
                 "UUUUUUWBBBW",
                 true},
        LineCase{"MoreRunsThanClues", tech(cShoukyoCheckReturn), {1}, "BWBWUUUU", "BWBWUUUU", true},
        LineCase{
            "OnlyMiddleDecided", tech(cShoukyoCheckReturn), {1, 1}, "UUWBBWUUUU", "UUWBBWUUUU"}),
    caseName);

// The argument is the cell whose run gets extended. A run that does not fit, or has no clue left
// for it, leaves cells and flags alone. FromTheRightEdge shows that the line can stay open even
// with all its cells decided.
INSTANTIATE_TEST_SUITE_P(
    Hashi, LineCases,
    ::testing::Values(
        LineCase{"FromTheLeftEdge", hashi(3), {2, 3}, "BBWBUUUUUU", "BBWBBBWUUU", false, kNo},
        LineCase{"FillsAndSettles", hashi(3), {2, 3}, "BBWBUU", "BBWBBB", false, kYes},
        LineCase{"FromTheRightEdge", hashi(3), {3}, "UUUBWW", "WBBBWW", false, kNo},
        LineCase{"RunReachingTheEdge", hashi(1), {3}, "BBUUUU", "BBBWUU", false, kNo},
        LineCase{"RunDoesNotFit", hashi(3), {2, 3}, "BBWBU", "BBWBU", false, kNo},
        LineCase{"MoreRunsThanClues", hashi(3), {2}, "BBWBUU", "BBWBUU", false, kNo},
        LineCase{"MoreRunsThanCluesOnTheRight", hashi(1), {1}, "UBWB", "UBWB", false, kNo}),
    caseName);

// clueRange on a window given by hand (the line window steps would first complete a run
// that touches an end).
class ClueRange : public ::testing::Test {
protected:
    void SetUp() override { engine::resetState(); }
    // Builds a new board on each call, which destroys the previous one, so a Line from an earlier
    // call must not be used afterwards.
    engine::Line row(const std::vector<int>& clues, const char* cells) {
        const auto parsed = parseCells(cells);
        Board& b =
            board.emplace(static_cast<int>(parsed.size()), 1, static_cast<int>(clues.size()), 1);
        b.setRowClues(0, clues);
        b.blockGrid.assign(parsed.begin(), parsed.end());
        b.registerAll();
        return engine::rowLine(0);
    }
    // Kept in the fixture because the returned Line works on this board's cells and must not
    // outlive it; optional because the size is known only when row() runs.
    std::optional<Board> board;
};

// The 2 holding black cell 1 ends at cell 2 at the latest, so no clue reaches cell 5. The call
// still returns true; the white is its result.
TEST_F(ClueRange, UnreachableUndecidedCellBecomesWhite) {
    const engine::Line line = row({2}, "UBUUUU");
    engine::Range r;
    EXPECT_TRUE(engine::clueRange(line, engine::Window{0, 5, 0, 0, 0}, 5, r));
    EXPECT_EQ(lineText(board->row(0)), "U B U U U W");
    EXPECT_EQ(board->contradictionFlag, 0);
}

// The cell asked about lies outside the window 2..4, in a block that touches the edge of the line.
TEST_F(ClueRange, BlockTouchingAnEndIsAContradiction) {
    const engine::Line line = row({3}, "BBUUU");
    engine::Range r;
    EXPECT_FALSE(engine::clueRange(line, engine::Window{2, 4, 0, 0, 0}, 0, r));
    EXPECT_EQ(board->contradictionFlag, -1);
}

// Length alone would allow either 1 for cell 3. The BB at 5..6 has to be the 2, and no other 1
// fits between, so the owner is the second clue, index 1.
TEST_F(ClueRange, NamesTheOnlyOwner) {
    const engine::Line line = row({1, 1, 2, 5}, "UUWBWBBWWBBBBBU");
    engine::Range r;
    ASSERT_TRUE(engine::clueRange(line, engine::Window{0, 14, 0, 0, 3}, 3, r));
    EXPECT_EQ(r.lo, 1);
    EXPECT_EQ(r.hi, 1);
}

// A false result alone is no contradiction; the flag has to be read to tell the two apart.
TEST_F(ClueRange, WhiteCellHasNoRange) {
    const engine::Line line = row({1}, "UWU");
    engine::Range r;
    EXPECT_FALSE(engine::clueRange(line, engine::Window{0, 2, 0, 0, 0}, 1, r));
    EXPECT_EQ(board->contradictionFlag, 0);
}

// Inside a technique's line loop the walks of a range are kept for the line's cells: a
// cell decided between two questions, by a commit or behind the engine's back, must give
// the answer the plain form gives. Row 2 1 on "UUUUUBUU": the black cell 5 may be either
// clue's until cell 4 turns white.
TEST_F(ClueRange, KeptWalksFollowTheLineChanging) {
    // Always asks about cell 5, whose owners depend on cell 4: a 2 at 4..5 leaves cell 7 for the
    // 1, but with 4 white a 2 at 5..6 leaves no room for it.
    auto ask = [](const engine::Line& line, const engine::Window& w) {
        engine::Range r;
        EXPECT_TRUE(engine::clueRange(line, w, 5, r));
        return std::to_string(r.lo) + ".." + std::to_string(r.hi);
    };
    auto script = [&](bool plain) {
        engine::resetState();
        engine::setPlainSolver(plain);
        row({2, 1}, "UUUUUBUU");
        // Leaves only the row open, so the passes below examine no column.
        std::fill(board->tateDone.begin(), board->tateDone.end(), -1);
        std::vector<std::string> answers;
        // A commit between two questions of one examination.
        engine::forEachOpenLine(engine::kMaxElement,
                                [&](const engine::Line& line, const engine::Window& w) {
                                    answers.push_back(ask(line, w));
                                    line.put(4, engine::White);
                                    answers.push_back(ask(line, w));
                                    return engine::Next::Stop;
                                });
        // The cell back and written again behind the engine's back, each seen by the
        // next pass (whose first technique looks for such writes).
        board->blockGrid[4] = engine::Undecided;
        // The first pass sees cell 4 undecided, the second sees the white written at the end of
        // the first.
        for (int k = 0; k < 2; ++k) {
            engine::forEachOpenLine(engine::kMoreHalf,
                                    [&](const engine::Line& line, const engine::Window& w) {
                                        answers.push_back(ask(line, w));
                                        return engine::Next::Line;
                                    });
            board->blockGrid[4] = engine::White;
        }
        // The choice of form outlives this call, so it is put back for whatever runs next.
        engine::setPlainSolver(false);
        return answers;
    };
    const std::vector<std::string> plain = script(true);
    // The plain answers are pinned to known values first, so that the comparison after it cannot
    // pass on two equally wrong lists.
    EXPECT_EQ(plain, (std::vector<std::string>{"0..1", "1..1", "0..1", "1..1"}));
    EXPECT_EQ(script(false), plain);
}

// The kept walks answer a cell asked again from what they found the first time: on random
// lines (many with no placement at all), each cell asked in a random order and again,
// the answers, commits and flags are those of the plain form, which works out every
// answer afresh.
TEST_F(ClueRange, KeptAnswersAreThoseOfThePlainForm) {
    // A fixed seed and plain remainders give the same lines on every platform, so a failing trial
    // can be repeated.
    std::mt19937 random(4934);
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 1 + static_cast<int>(random() % 20);
        std::string cells;
        for (int p = 0; p < n; ++p) cells += "UUUBW"[random() % 5];
        std::vector<int> clues(1 + random() % 4);
        // Four clues of 5 need 23 cells and a line has at most 20, often far fewer, so some clue
        // lists cannot fit at all.
        for (int& c : clues) c = 1 + static_cast<int>(random() % 5);
        std::vector<int> order;
        // Drawing 2n times from n cells is sure to ask some cell more than once, which is what
        // makes a kept answer get used.
        for (int k = 0; k < 2 * n; ++k) order.push_back(static_cast<int>(random() % n));
        auto script = [&](bool plain) {
            engine::resetState();
            engine::setPlainSolver(plain);
            row(clues, cells.c_str());
            std::fill(board->tateDone.begin(), board->tateDone.end(), -1);
            std::string answers;
            engine::forEachOpenLine(
                engine::kMaxElement, [&](const engine::Line& line, const engine::Window& w) {
                    for (int p : order) {
                        engine::Range r;
                        // A question may itself whiten a cell or raise the flag, so later answers
                        // depend on earlier ones and both forms must get the same order.
                        const bool ok = engine::clueRange(line, w, p, r);
                        answers += ok ? std::to_string(r.lo) + ".." + std::to_string(r.hi)
                                      : std::string("-");
                        // The flag is noted after each question, so the texts differ even if the
                        // two forms raise it at different points.
                        answers += board->contradictionFlag ? "! " : " ";
                    }
                    return engine::Next::Stop;
                });
            engine::setPlainSolver(false);
            // The final cells are appended so that a differing commit is caught even when all
            // answers agree.
            return answers + lineText(board->row(0));
        };
        const std::string plain = script(true);
        ASSERT_EQ(script(false), plain) << cells;
    }
}

}  // namespace
}  // namespace kvor::testing
