/*
 * Checks that the engine's global state points at the arrays and flags of the right board. Each
 * test starts from a reset state, lets boards register, reshape or be destroyed, then compares the
 * addresses held in state() with those inside the board that should own them. Two shared checks
 * describe the outcomes: one board registered, or none. Because the engine keeps raw pointers into
 * vectors, the order of registering, reshaping and destroying decides which board it works on.
 */
#include "engine/registered_board.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/state.h"

namespace kvor::engine {
namespace {

class Registration : public ::testing::Test {
protected:
    void SetUp() override { resetState(); }

    static void expectRegistered(RegisteredBoard& b) {
        const EngineState& s = state();
        EXPECT_EQ(GetRegistrant(), &b);
        EXPECT_TRUE(b.registered());
        EXPECT_EQ(s.boardWidth, b.width());
        EXPECT_EQ(s.boardHeight, b.height());
        EXPECT_EQ(s.blockGrid, b.blockGrid.data());
        EXPECT_EQ(s.stokGrid, b.stokGrid.data());
        EXPECT_EQ(s.yokoYouso, b.yokoYouso.data());
        EXPECT_EQ(s.tateDone, b.tateDone.data());
        EXPECT_EQ(s.quietFlag, &b.quietFlag);
        EXPECT_EQ(s.contradictionFlag, &b.contradictionFlag);
        // A board without tick tables must be registered with a null pointer, and data() of an
        // empty vector need not be null.
        EXPECT_EQ(s.yokoCheck, b.yokoCheck.empty() ? nullptr : b.yokoCheck.data());
    }

    static void expectNothingRegistered() {
        const EngineState& s = state();
        EXPECT_EQ(GetRegistrant(), nullptr);
        EXPECT_EQ(s.boardWidth, 0);
        for (const std::int16_t* p : {s.blockGrid, s.stokGrid, s.yokoYouso, s.tateYouso, s.yokoDone,
                                      s.tateDone, s.yokoCheck, s.tateCheck})
            EXPECT_EQ(p, nullptr);
        // With no board left, the flag pointers lead to spare flags inside the state, not to null,
        // so a flag can still be written.
        EXPECT_EQ(s.quietFlag, &s.spareFlags[0]);
        EXPECT_EQ(s.crossFlag, &s.spareFlags[3]);
    }
};

TEST_F(Registration, TheLastBoardToRegisterIsNamedAndAnEarlierOneGoesWithoutATrace) {
    std::optional<RegisteredBoard> first;
    first.emplace(BoardGeometry{.width = 3, .height = 2, .checkTables = true});
    std::int32_t cross = -1;
    RegisteredBoard second({.width = 4, .height = 5, .yokoSlots = 2, .tateSlots = 3});
    second.crossFlag = &cross;

    first->registerWithEngine();
    expectRegistered(*first);
    EXPECT_NE(state().crossFlag, &state().spareFlags[3]) << "the board's own zero";
    EXPECT_EQ(*state().crossFlag, 0);

    second.registerWithEngine();
    expectRegistered(second);
    EXPECT_FALSE(first->registered());
    EXPECT_EQ(state().crossFlag, &cross);
    EXPECT_EQ(state().yokoCheck, nullptr) << "the first board's tick tables went with it";

    first.reset();  // not the registrant: the second board stays registered
    expectRegistered(second);
}

TEST_F(Registration, ADestroyedRegistrantLeavesTheEngineWithNothingRegistered) {
    {
        RegisteredBoard b({.width = 2, .height = 2, .cellPitch = 12, .checkTables = true});
        b.registerWithEngine();
    }
    expectNothingRegistered();
    EXPECT_EQ(state().cellPitch, 12) << "the pitch stays for drawing";
    PutBlock(0, 0, Black);  // writes nowhere: the board is empty
    // On a board of width 0 the commit lies outside, which raises the contradiction flag, here the
    // spare one.
    EXPECT_EQ(state().spareFlags[2], -1);
}

TEST_F(Registration, ReshapingTheRegistrantRegistersItsNewArrays) {
    RegisteredBoard b({.width = 2, .height = 2});
    RegisteredBoard other({.width = 1, .height = 1});
    b.registerWithEngine();
    // Growing from 4 cells to 600 moves the vectors' storage, so the pointers registered before
    // would dangle.
    b.reshape({.width = 30, .height = 20, .yokoSlots = 4});
    expectRegistered(b);
    // A board that is not the registrant registers nothing by reshaping.
    other.reshape({.width = 7, .height = 7});
    expectRegistered(b);
}

}  // namespace
}  // namespace kvor::engine
