/*
 * Checks storing and restoring a board, taking either back, stepping through single marks and
 * flashing the title bar. The fixture hands the store the board's own arrays, while mark() goes
 * through the engine so that the step history knows of it. Snapshots taken around a call show
 * which of board, stored state and backup it changed. A box must be queued before the call that
 * shows it, and the flash advances only with the scripted clock.
 */
#include "app/hand/play_store.h"

#include <gtest/gtest.h>

#include "engine/kvordll.h"
#include "engine/registered_board.h"
#include "engine/state.h"
#include "tests/support/scripted.h"

namespace kvor::hand {
namespace {

using engine::Black;
using engine::Undecided;
using engine::White;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

// A registered 4 x 3 board with two clue slots each way, as the hand window holds it.
class PlayStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetState();
        board_.reshape({.width = 4,
                        .height = 3,
                        .yokoSlots = 2,
                        .tateSlots = 2,
                        .cellPitch = 12,
                        .withClueArea = 1,
                        .checkTables = true});
        board_.registerWithEngine();
        // The engine's hand functions are given the board's own cells, so a mark made through them
        // shows in arrays() and in snapshots.
        const engine::BoardGeometry& g = board_.geometry();
        InitTable(g.width, g.height, g.yokoSlots, g.tateSlots, g.cellPitch, board_.blockGrid.data(),
                  1, board_.blockGrid.data());
        HandInit();
        // The store takes its shape from the arrays, so it is cleared after the board has been
        // reshaped.
        store_.clear(arrays());
        silent_.fill("");
    }
    void TearDown() override { engine::resetState(); }

    // The store writes through these to the board itself; a snapshot is a copy that later marks do
    // not touch.
    PlayArrays arrays() { return {board_.blockGrid, board_.yokoCheck, board_.tateCheck}; }
    PlaySnapshot now() { return snapshotOf(arrays()); }
    // A mark through the engine, so that it is in the single-step history.
    void mark(int action, int column, int row) {
        // The engine counts cells with the clue area included, so board cell (3, 2) is passed as
        // (5, 4). Action 1 marks black and 2 white.
        HandMouseMove(action, column + board_.yokoSlots(), row + board_.tateSlots());
    }
    void expectTakeBackOfStore(Answer answer) {
        pf_.expectBox({.text = "ストアをアンドゥします。",
                       .title = "アンドゥ確認",
                       .icon = Icon::Exclamation,
                       .buttons = Buttons::OkCancel,
                       .answer = answer});
    }
    // Taking back a restore offers only Ok, so unlike the take back of a store it cannot be
    // cancelled.
    void expectTakeBackOfRestore() {
        pf_.expectBox({.text = "リストアをアンドゥします。",
                       .title = "アンドゥ確認",
                       .icon = Icon::Exclamation,
                       .buttons = Buttons::Ok});
    }

    // Declared first, so the scripted platform is there before the board and the store are built
    // and outlives them.
    kvor::testing::Scripted pf_;
    engine::RegisteredBoard board_;
    PlayStore store_;
    SceneSounds silent_;
};

TEST_F(PlayStoreTest, StoreStoreTakeBackKeepsTheFirstStoreAndLeavesTheBoard) {
    EXPECT_FALSE(store_.canRestore());
    EXPECT_FALSE(store_.canTakeBack());
    mark(1, 0, 0);
    // Ticks are set directly and are not steps in the history, but a snapshot holds them.
    board_.yokoCheck[1] = -1;
    const PlaySnapshot first = now();
    store_.store(arrays(), silent_);
    EXPECT_TRUE(store_.canRestore());
    EXPECT_TRUE(store_.canTakeBack());
    mark(2, 3, 2);
    board_.tateCheck[0] = -1;
    const PlaySnapshot second = now();
    store_.store(arrays(), silent_);
    EXPECT_EQ(store_.stored(), second);
    // The second store moves the earlier state into the backup, which is what taking it back
    // returns to.
    EXPECT_EQ(store_.backup(), first);

    // Cancel changes nothing and may be asked again.
    expectTakeBackOfStore(Answer::Cancel);
    EXPECT_EQ(store_.takeBack(arrays(), silent_), TakenBack::Nothing);
    EXPECT_EQ(store_.stored(), second);
    EXPECT_TRUE(store_.canTakeBack());

    expectTakeBackOfStore(Answer::Ok);
    EXPECT_EQ(store_.takeBack(arrays(), silent_), TakenBack::Store);
    EXPECT_EQ(store_.stored(), first);
    EXPECT_EQ(now(), second) << "the board is untouched";
    EXPECT_FALSE(store_.canTakeBack()) << "taken back once only";
    EXPECT_TRUE(store_.canRestore());
    // -1 means there is no step to undo. The two marks were in the history before, so the take
    // back has emptied it.
    EXPECT_EQ(HandUnDo(), -1) << "the history is emptied";
    // No box is queued for this call: with nothing to take back, it returns without asking.
    EXPECT_EQ(store_.takeBack(arrays(), silent_), TakenBack::Nothing);
}

TEST_F(PlayStoreTest, RestoreAndItsTakeBackCarryGridAndTicksInPlaceAndEmptyTheHistory) {
    mark(1, 1, 1);
    board_.yokoCheck[0] = -1;
    const PlaySnapshot stored = now();
    store_.store(arrays(), silent_);
    mark(2, 1, 1);  // black to white
    mark(1, 2, 2);
    board_.yokoCheck[0] = 0;
    board_.tateCheck[5] = -1;
    const PlaySnapshot before = now();
    // The engine keeps using this address, so restore has to copy into the cells and not replace
    // the array.
    const engine::BlockState* registered = board_.blockGrid.data();

    ASSERT_TRUE(store_.restore(arrays(), silent_));
    EXPECT_EQ(now(), stored) << "ticks come back with the grid";
    // Restoring saves the board it overwrites, so the ticks and marks made since the store can be
    // brought back.
    EXPECT_EQ(store_.backup(), before);
    EXPECT_EQ(board_.blockGrid.data(), registered) << "the engine's grid, written in place";
    EXPECT_TRUE(store_.lastWasRestore());
    EXPECT_EQ(HandUnDo(), -1) << "the steps before no longer lead to this board";

    // Done after the restore, so it is lost too: the take back copies the whole backup over the
    // board. It also gives the history something to empty.
    mark(3, 1, 1);
    expectTakeBackOfRestore();
    EXPECT_EQ(store_.takeBack(arrays(), silent_), TakenBack::Restore);
    EXPECT_EQ(now(), before);
    EXPECT_EQ(HandUnDo(), -1);
    EXPECT_FALSE(store_.canTakeBack());
    EXPECT_EQ(store_.stored(), stored) << "the stored state stays";
}

TEST_F(PlayStoreTest, ClearForgetsTheStoreInTheNewShape) {
    EXPECT_FALSE(store_.restore(arrays(), silent_)) << "nothing stored yet";
    mark(1, 0, 0);
    store_.store(arrays(), silent_);
    // Both shapes have 12 cells, but rows now have one clue slot instead of two and columns three
    // instead of two.
    board_.reshape({.width = 6,
                    .height = 2,
                    .yokoSlots = 1,
                    .tateSlots = 3,
                    .cellPitch = 12,
                    .withClueArea = 1,
                    .checkTables = true});
    store_.clear(arrays());
    EXPECT_FALSE(store_.canRestore());
    EXPECT_FALSE(store_.canTakeBack());
    EXPECT_EQ(store_.stored(), now()) << "all zero, shaped like the new board";
    EXPECT_EQ(store_.backup(), now());
}

TEST_F(PlayStoreTest, StoreRestoreAndTakeBackOfARestoreSoundTheirScenes) {
    struct Case {
        int scene;
        int store, restore, takeBack;  // beeps at each step
    };
    // One scene sounds at a time, so a beep at the wrong step would show. With scene 7, storing is
    // silent, restoring beeps once and taking it back is silent.
    for (const Case c : {Case{6, 1, 0, 0}, Case{7, 0, 1, 0}, Case{8, 0, 0, 1}}) {
        SceneSounds sounds = silent_;
        sounds[c.scene] = settings::kBeepSound;
        store_.clear(arrays());
        // The platform's count only grows, so each step is measured from the count just before it.
        int beeps = pf_.beeps();
        store_.store(arrays(), sounds);
        EXPECT_EQ(pf_.beeps() - beeps, c.store) << c.scene;
        beeps = pf_.beeps();
        store_.restore(arrays(), sounds);
        EXPECT_EQ(pf_.beeps() - beeps, c.restore) << c.scene;
        beeps = pf_.beeps();
        expectTakeBackOfRestore();
        store_.takeBack(arrays(), sounds);
        EXPECT_EQ(pf_.beeps() - beeps, c.takeBack) << c.scene;
    }
}

TEST_F(PlayStoreTest, StepsTellTheCellTheyChangedOrThatThereIsNothingToStep) {
    pf_.expectBox({.text = "これ以上戻れません",
                   .title = "UnDoできません",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    // The last argument is the board's width, needed to tell a cell as column and row.
    EXPECT_EQ(stepHistory(HistoryStep::Back, board_.blockGrid, 4), std::nullopt);
    pf_.expectBox({.text = "これ以上進めません",
                   .title = "最終です",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::Ok});
    EXPECT_EQ(stepHistory(HistoryStep::Ahead, board_.blockGrid, 4), std::nullopt);

    mark(1, 3, 2);
    mark(2, 3, 2);  // black to white
    // The value told is the cell's after the step: back from white gives black, ahead again gives
    // white.
    auto back = stepHistory(HistoryStep::Back, board_.blockGrid, 4);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cell, (engine::CellPos{3, 2}));
    EXPECT_EQ(back->value, Black);
    auto ahead = stepHistory(HistoryStep::Ahead, board_.blockGrid, 4);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->cell, (engine::CellPos{3, 2}));
    EXPECT_EQ(ahead->value, White);
    // Still the two boxes from the start, so a step that succeeds shows none.
    EXPECT_EQ(pf_.shownBoxes().size(), 2u);
}

// The title bar's flash runs on timers: the caller returns at once and the fake clock steps it.
TEST(TitleFlash, TogglesSixTimesAHundredMillisecondsApartAndEndsNormal) {
    kvor::testing::Scripted pf;
    using Request = platform::ScriptedPlatform::WindowRequest;
    // Only its address is used, as the window the requests must name.
    int window = 0;
    int done = 0;
    TitleFlash flash;
    flash.start(&window, [&] { ++done; });
    ASSERT_EQ(pf.windowRequests(), (std::vector<Request>{{Request::Flash, &window, true}}))
        << "the first toggle at once";
    EXPECT_TRUE(flash.running());
    pf.advance(99);
    EXPECT_EQ(pf.windowRequests().size(), 1u);
    pf.advance(1);
    EXPECT_EQ(pf.windowRequests().size(), 2u);
    // Brings the clock to 500: the toggles fall at 0, 100, 200, 300, 400 and 500, and the sixth
    // leaves the title normal.
    pf.advance(400);
    std::vector<bool> states;
    for (const Request& r : pf.windowRequests()) {
        EXPECT_EQ(r.kind, Request::Flash);
        EXPECT_EQ(r.window, &window);
        states.push_back(r.on);
    }
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(flash.running());
    EXPECT_EQ(pf.activeTimers(), 0u);

    // Cut short while flashed, the title is left normal.
    flash.start(&window);
    // The second flash toggles at once and after 100 and 200, which ends on; stop() adds one
    // request to turn it off. With the six from before that makes ten.
    pf.advance(200);
    flash.stop();
    EXPECT_FALSE(pf.windowRequests().back().on);
    EXPECT_EQ(pf.windowRequests().size(), 10u);
    pf.advance(1000);
    EXPECT_EQ(pf.windowRequests().size(), 10u);
    // The second start was given no callback, and the one from the first flash is not called
    // again.
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace kvor::hand
