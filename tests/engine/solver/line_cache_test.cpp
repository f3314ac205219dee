// The line solver's cache against the plain form, where the grid or the clues change
// behind the techniques' backs: writes the engine does not see, clues edited in place and
// seen through a new registration or a new solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/kvordll.h"
#include "engine/solver/line.h"
#include "engine/solver/plain.h"
#include "engine/state.h"
#include "tests/engine/solver/board.h"

namespace kvor::testing {
namespace {

Picture seededPicture(unsigned seed, int side) {
    std::mt19937 rng(seed);
    return testing::randomPicture(rng, side, side, 0.35);
}

// Writes the clues of `p` into the board's tables in place (the slot counts stay).
void setClues(Board& b, const Picture& p) {
    for (int r = 0; r < b.height(); ++r) b.setRowClues(r, rowRuns(p, r));
    for (int c = 0; c < b.width(); ++c) b.setColumnClues(c, columnRuns(p, c));
}

void clearGrid(Board& b) {
    std::fill(b.blockGrid.begin(), b.blockGrid.end(), 0);
    std::fill(b.yokoDone.begin(), b.yokoDone.end(), 0);
    std::fill(b.tateDone.begin(), b.tateDone.end(), 0);
    b.contradictionFlag = 0;
}

// The whole visible state after each step of a script of passes and outside changes.
std::vector<std::string> script(bool plain) {
    engine::resetState();
    engine::setPlainSolver(plain);
    const int side = 20;
    const Picture first = seededPicture(11, side), second = seededPicture(12, side);
    Board b(side, side, 10, 10);
    setClues(b, first);
    b.registerAll();
    std::vector<std::string> trace;
    auto passes = [&] {
        solveByPasses(b);
        std::string s;
        for (BlockState v : b.blockGrid) s += cellChar(v);
        for (auto d : b.yokoDone) s += d ? '1' : '0';
        for (auto d : b.tateDone) s += d ? '1' : '0';
        s += b.contradictionFlag ? " contradiction" : "";
        trace.push_back(s);
    };
    ZeroInit();
    passes();

    // A guess written straight into the grid, then the grid put back (as a hint does).
    std::vector<std::int16_t> saved(b.blockGrid.size());
    StokChe(saved.data());
    const auto yokoDone = b.yokoDone, tateDone = b.tateDone;
    int open = 0;
    for (auto& v : b.blockGrid)
        if (v == 0 && open++ % 3 == 0) v = engine::Black;
    passes();
    CheMoto(saved.data());
    b.yokoDone = yokoDone;
    b.tateDone = tateDone;
    b.contradictionFlag = 0;
    passes();

    // Other clues in the same tables, seen by a new solve only.
    setClues(b, second);
    clearGrid(b);
    ZeroInit();
    passes();

    // The first clues again, seen by a new registration of the same arrays only.
    setClues(b, first);
    clearGrid(b);
    Set_YT_Pointer(b.yokoYouso.data(), b.tateYouso.data(), b.yokoDone.data(), b.tateDone.data());
    passes();
    engine::setPlainSolver(false);
    return trace;
}

TEST(LineCache, FollowsChangesMadeBehindTheTechniques) {
    const std::vector<std::string> plain = script(true);
    const std::vector<std::string> fast = script(false);
    ASSERT_EQ(plain.size(), fast.size());
    for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(fast[k], plain[k]) << "step " << k;
    ASSERT_NE(plain[0].find('U'), std::string::npos) << "the passes must leave cells open";
    EXPECT_NE(plain[1], plain[0]) << "the guess must change what the passes decide";
    EXPECT_EQ(plain[2], plain[0]) << "and putting the grid back undoes it";
    EXPECT_NE(plain[3], plain[0]) << "and so must the other clues";
}

// Entries keep only the generation's low half: one made 2^32 generations before must not
// read as live.
TEST(LineCache, TakesNoEntryOfAGeneration2To32Back) {
    engine::resetState();
    const int side = 20;
    Board b(side, side, 10, 10);
    setClues(b, seededPicture(14, side));
    b.registerAll();
    ZeroInit();
    MoreHalf();
    const engine::EngineState& s = engine::state();
    auto live = [&] {
        int count = 0;
        for (const auto& e : s.lineEntries)
            count += e.generation == static_cast<std::uint32_t>(s.lineCacheGeneration);
        return count;
    };
    ASSERT_GT(live(), 0);
    engine::state().lineCacheGeneration += (std::uint64_t{1} << 32) - 1;
    ZeroInit();  // the next generation, whose low half is that of the entries
    ASSERT_TRUE(engine::syncLineCache(true));
    EXPECT_EQ(live(), 0);
}

// A 20 x 20 board of random clues, solved in either form, that a script saves for the
// search (StokStok), restores (MotoMoto) and records grid by grid.
struct SearchBoard {
    static constexpr int kSide = 20;
    Board b{kSide, kSide, 10, 10};
    std::vector<std::int16_t> yokoSaved = std::vector<std::int16_t>(kSide);
    std::vector<std::int16_t> tateSaved = std::vector<std::int16_t>(kSide);
    std::vector<std::string> trace;

    SearchBoard(bool plain, unsigned seed) {
        engine::resetState();
        engine::setPlainSolver(plain);
        std::mt19937 rng(seed);
        setClues(b, testing::randomPicture(rng, kSide, kSide, 0.5));
        b.registerAll();
        ZeroInit();
    }
    ~SearchBoard() { engine::setPlainSolver(false); }
    void save() {
        StokStok(b.yokoDone.data(), yokoSaved.data(), b.tateDone.data(), tateSaved.data());
    }
    void restore() {
        MotoMoto(nullptr, b.yokoDone.data(), yokoSaved.data(), b.tateDone.data(), tateSaved.data());
    }
    void record() {
        std::string s;
        for (BlockState v : b.blockGrid) s += cellChar(v);
        trace.push_back(s);
    }
};

// The search's restore in the middle of a pass: the techniques after it (in pass order,
// so they do not look for outside writes) must see every line the restore put back.
std::vector<std::string> restoreScript(bool plain) {
    SearchBoard sb(plain, 13);
    MoreHalf();  // something for the other techniques to start from
    sb.save();
    solveByPasses(sb.b);
    MoreHalf();
    sb.record();
    sb.restore();
    sb.record();
    for (const engine::PassRoutine t : engine::kPassTechniques)
        if (t != MoreHalf) t();
    sb.record();
    return sb.trace;
}

TEST(LineCache, FollowsTheRestoreWithinAPass) {
    const std::vector<std::string> plain = restoreScript(true);
    EXPECT_EQ(restoreScript(false), plain);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_NE(plain[0].find('U'), std::string::npos) << "the passes must leave lines open";
    EXPECT_NE(plain[1], plain[0]) << "the passes must decide cells the restore takes back";
    EXPECT_NE(plain[2], plain[1]) << "and the rest of the pass must decide some again";
}

// A restore to a snapshot the caller changed after the save (the search takes a trial
// that completes the grid as the solution by making it the snapshot): the techniques
// after it must see the grid the restore brought, not the one saved.
std::vector<std::string> changedSnapshotScript(bool plain) {
    SearchBoard sb(plain, 15);
    Board& b = sb.b;
    solveByPasses(b);
    sb.save();
    // A trial's cell, taken into the snapshot before the passes have seen it.
    const auto open = std::find(b.blockGrid.begin(), b.blockGrid.end(), 0);
    const int cell = static_cast<int>(open - b.blockGrid.begin());
    PutBlock(cell % b.width(), cell / b.width(), engine::Black);
    b.stokGrid = b.blockGrid;
    sb.yokoSaved = b.yokoDone;
    sb.tateSaved = b.tateDone;
    sb.restore();
    sb.record();
    // The passes over the grid the restore brought.
    solveByPasses(b);
    b.contradictionFlag = 0;
    sb.record();
    return sb.trace;
}

TEST(LineCache, FollowsARestoreToAChangedSnapshot) {
    const std::vector<std::string> plain = changedSnapshotScript(true);
    EXPECT_EQ(changedSnapshotScript(false), plain);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_NE(plain[1], plain[0]) << "the passes must decide more from the trial's cell";
}

}  // namespace
}  // namespace kvor::testing
