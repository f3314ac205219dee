/*
 * Checks the engine's set-up and registration calls by reading back the fields they leave in the
 * shared state(). The fixture resets that state and runs DllInit before each of its tests, so a
 * test starts from the freshly loaded sheets, and DllRelease follows it. Two tests at the end run
 * without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/kvordll.h"
#include "engine/state.h"

namespace kvor::engine {
namespace {

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        DllInit();
    }
    void TearDown() override { DllRelease(); }
};

// The pairs sit on both sides of each switch: 18 still takes the 20 tile, while 17 drops to 16, so
// a tile may be smaller than the pitch.
TEST_F(Frame, SheetChoiceByPitch) {
    struct Case {
        int pitch, tileSize, sheet;
    } cases[] = {
        {20, 20, kSheet20}, {18, 20, kSheet20}, {17, 16, kSheet16}, {14, 16, kSheet16},
        {13, 12, kSheet12}, {12, 12, kSheet12}, {11, 10, kSheet10}, {3, 10, kSheet10},
    };
    for (const Case& c : cases) {
        SetBitmap(c.pitch);
        EXPECT_EQ(state().digitTileSize, c.tileSize) << c.pitch;
        EXPECT_EQ(state().digitDC, &state().sheets[c.sheet]) << c.pitch;
        EXPECT_EQ(state().cellPitch, c.pitch);
    }
}

TEST_F(Frame, PitchAbove20KeepsTheSheetButSetsThePitch) {
    // Moves off the 16 sheet that DllInit selects, so the 12 found below can only have been kept
    // from this call.
    SetBitmap(13);
    SetBitmap(21);
    EXPECT_EQ(state().digitTileSize, 12);
    EXPECT_EQ(state().digitDC, &state().sheets[kSheet12]);
    EXPECT_EQ(state().cellPitch, 21);
}

TEST_F(Frame, InitLoadsTheSheetsAndSetsTheGreyRamp) {
    // Ten tiles a side at a step of one less than the tile size: 10 * 19 = 190 and 10 * 9 = 90.
    EXPECT_EQ(state().sheets[kSheet20].width(), 190);
    EXPECT_EQ(state().sheets[kSheet10].height(), 90);
    EXPECT_EQ(state().xorBitmap.width(), 19);
    EXPECT_EQ(state().digitDC, &state().sheets[kSheet16]);
    EXPECT_EQ(state().customColours[0], rgb(0, 0, 0));
    EXPECT_EQ(state().customColours[15], rgb(240, 240, 240));
    EXPECT_EQ(state().dotPen, dottedPen(kBlack));
}

TEST_F(Frame, HighlightColourRoundTrip) {
    EXPECT_EQ(GetXorColor(), rgb(0, 255, 0));
    for (Rgb c : {rgb(255, 0, 128), rgb(1, 2, 3), kBlack}) {
        SetXorColor(c);
        EXPECT_EQ(GetXorColor(), c);
        // The bitmap is 19 wide, so x = 18 is its last column.
        EXPECT_EQ(state().xorBitmap.pixel(18, 18), c);
    }
}

TEST_F(Frame, SelObjReplacesItsTwoBrushesAndSetsThePitch) {
    SelObj(rgb(1, 1, 1), rgb(2, 2, 2), 15);
    SelObj(rgb(3, 3, 3), rgb(4, 4, 4), 16);
    // Two calls make four brushes; a count of 2 means the first pair was given up.
    EXPECT_EQ(state().liveBrushes, 2);
    EXPECT_EQ(state().blackBrush, solidBrush(rgb(3, 3, 3)));
    EXPECT_EQ(state().whiteBrush, solidBrush(rgb(4, 4, 4)));
    EXPECT_EQ(state().cellPitch, 16);
}

// Each surface starts with a brush of its own, so restoring the wrong one would show. Unloading
// must bring back the brush from before the load, not the white one selected in between.
TEST_F(Frame, WindowLoadSelectsTheBlackBrushAndUnloadPutsTheOldOneBack) {
    Surface mainDC(10, 10), handDC(10, 10);
    mainDC.selectBrush(solidBrush(rgb(9, 9, 9)));
    handDC.selectBrush(solidBrush(rgb(7, 7, 7)));
    cMainLoad(&mainDC);
    cHandLoad(&handDC);
    EXPECT_EQ(mainDC.brush(), stock::kBlackBrush);
    mainDC.selectBrush(stock::kWhiteBrush);
    cMainBrushInit();
    EXPECT_EQ(mainDC.brush(), stock::kBlackBrush);
    cUnloadHand();
    cUnloadMain();
    EXPECT_EQ(mainDC.brush(), solidBrush(rgb(9, 9, 9)));
    EXPECT_EQ(handDC.brush(), solidBrush(rgb(7, 7, 7)));
}

TEST_F(Frame, RegistrationStoresTheLastCall) {
    std::int16_t a[4] = {}, b[4] = {};
    InitTable(2, 2, 1, 1, 12, a, 1, b);
    // Swaps the grids and changes the other values, so a field left from the first call would be
    // noticed.
    InitTable(2, 2, 3, 4, 13, b, 0, a);
    EXPECT_EQ(state().blockGrid, b);
    EXPECT_EQ(state().stokGrid, a);
    EXPECT_EQ(state().yokoSlots, 3);
    EXPECT_EQ(state().tateSlots, 4);
    EXPECT_EQ(state().withClueArea, 0);
    std::int32_t f[4] = {};
    SetPointer(&f[0], &f[1], &f[2], &f[3]);
    EXPECT_EQ(state().contradictionFlag, &f[2]);
}

// A suite name of its own is needed because googletest does not let TEST and TEST_F share one.
// After the reset no flag pointer may still refer to the local array.
TEST(FrameTests, ResetPointsTheFlagsAtTheEnginesOwnSpares) {
    std::int32_t f[4] = {};
    SetPointer(&f[0], &f[1], &f[2], &f[3]);
    resetState();
    EngineState& s = state();
    EXPECT_EQ(s.quietFlag, &s.spareFlags[0]);
    EXPECT_EQ(s.contradictionFlag, &s.spareFlags[2]);
    EXPECT_EQ(s.crossFlag, &s.spareFlags[3]);
}

TEST(FrameTests, TestRoutines) {
    EXPECT_EQ(Test2Dll(), 352);
    EXPECT_EQ(TestDll(7), 7);
    EXPECT_EQ(TestDll(-5), -5);
}

}  // namespace
}  // namespace kvor::engine
