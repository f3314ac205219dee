#include "app/truth/truth_check.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "app/common/num.h"
#include "tests/support/pictures.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"

namespace kvor::truth {
namespace {

using kvor::testing::cluesOf;
using Picture = kvor::testing::Picture;

// The picture as the creation window hands it over: Black, 0 for white.
std::vector<engine::BlockState> referenceOf(const Picture& p) {
    std::vector<engine::BlockState> cells;
    for (const std::string& row : p)
        for (char c : row) cells.push_back(c == '#' ? engine::Black : 0);
    return cells;
}

constexpr int kPitch = 10;

class TruthCheckTest : public ::testing::Test {
protected:
    // Runs the check on the canvas-like board (no clue area) against `picture`.
    std::vector<engine::CellPos> tinted(const Picture& picture) {
        const ClueSet clues = cluesOf(picture);
        const engine::BoardGeometry g{.width = clues.width,
                                      .height = clues.height,
                                      .yokoSlots = clues.yokoSlots,
                                      .tateSlots = clues.tateSlots,
                                      .cellPitch = kPitch,
                                      .withClueArea = 0};
        board.resize(g.surfaceSize().width, g.surfaceSize().height);
        board.show();
        check = std::make_unique<TruthCheck>(clues, g, &board, &owner);
        check->setReference(referenceOf(picture));
        check->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return check->done(); }, 20000));
        return check->overlay() ? check->overlay()->cells() : std::vector<engine::CellPos>{};
    }

    QApplication& app = kvor::testing::qtApp();
    kvor::testing::Scripted platform;
    QWidget owner, board;
    std::unique_ptr<TruthCheck> check;
};

// Two diagonal cells in a corner: the other solution differs in the 2 x 2 block, which is
// tinted at the canvas's own cell positions; the owner takes the tint off.
TEST_F(TruthCheckTest, TintsWhereTheOtherSolutionDiffersFromThePicture) {
    platform.expectBox("この問題には複数の解があります。\r二つの解で違うマス 4個に色を付けました。",
                       "解の検証");
    const std::vector<engine::CellPos> cells =
        tinted({"#....", ".#...", ".....", ".....", "....."});
    const std::vector<engine::CellPos> block = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    EXPECT_TRUE(cells == block);

    const QImage shown = board.grab().toImage();
    const QColor plain = board.palette().color(board.backgroundRole());
    EXPECT_NE(shown.pixelColor(1, 1), plain);                            // cell (0, 0)'s interior
    EXPECT_NE(shown.pixelColor(kPitch + 1, kPitch + 1), plain);          // cell (1, 1)'s
    EXPECT_EQ(shown.pixelColor(0, 0), plain);                            // a grid line
    EXPECT_EQ(shown.pixelColor(2 * kPitch + 1, 2 * kPitch + 1), plain);  // cell (2, 2)

    check->clearOverlay();
    EXPECT_EQ(check->overlay(), nullptr);
    EXPECT_EQ(board.grab().toImage().pixelColor(1, 1), plain);
}

// Four solutions (either corner pair flips): the tint is the difference of a solution that
// is not the picture from the picture, whichever two the search meets.
TEST_F(TruthCheckTest, ComparesWithThePictureNotBetweenTheTwoFound) {
    const Picture picture = {"#.....", ".#....", "......", "......", "....#.", ".....#"};
    const ClueSet clues = cluesOf(picture);
    const engine::truth::Result r =
        engine::truth::findSolutions({clues.width, clues.height, clues.yokoSlots, clues.tateSlots,
                                      clues.yokoYouso.data(), clues.tateYouso.data()});
    ASSERT_EQ(r.verdict, engine::truth::Verdict::Multiple);
    const std::vector<engine::BlockState> ref = referenceOf(picture);
    const auto differs = [&](const std::vector<engine::BlockState>& s, int i) {
        return (s[i] == engine::Black) != (ref[i] == engine::Black);
    };
    const bool firstIsPicture = [&] {
        for (int i = 0; i < 36; ++i)
            if (differs(r.first, i)) return false;
        return true;
    }();
    const std::vector<engine::BlockState>& other = firstIsPicture ? r.second : r.first;
    std::vector<engine::CellPos> expected;
    for (int i = 0; i < 36; ++i)
        if (differs(other, i)) expected.push_back({i % 6, i / 6});
    ASSERT_FALSE(expected.empty());

    platform.expectBox("この問題には複数の解があります。\r二つの解で違うマス" +
                           num(static_cast<int>(expected.size())) + "個に色を付けました。",
                       "解の検証");
    EXPECT_TRUE(tinted(picture) == expected);
}

}  // namespace
}  // namespace kvor::truth
