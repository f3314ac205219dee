// Typed clue entry with the clue-entry board window open. These tests need the real board
// window: where it cannot open (a stand-in that never finds room) they are skipped.
#include <QApplication>
#include <QMenuBar>

#include "app/cluewin/clue_board_window.h"
#include "tests/app/mainwin/entry_fixture.h"

namespace kvor::mainwin {
namespace {

class BoardEntryTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        startTyping({10, 10, 3, 3});
        if (!w().clueBoard()->isBoardShown())
            GTEST_SKIP() << "needs the clue-entry board window open";
    }
    // A press in the middle of board cell (x, y), counted from the window's client area
    // below its menu.
    void click(int x, int y) {
        cluewin::ClueBoardWindow* board = w().clueBoard();
        const int cell = w().cellPitch();
        QPoint at(x * cell + cell / 2, y * cell + cell / 2);
        QWidget* target = board->findChild<platform::SurfaceWidget*>();
        if (!target) {
            target = board;
            if (auto* bar = board->findChild<QMenuBar*>()) at.ry() += bar->height();
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }
};

TEST_F(BoardEntryTest, AClickOnAClueAreaChoosesThatLine) {
    // Three slots each way: the grid starts at cell (3, 3).
    click(1, 3 + 4);
    EXPECT_FALSE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 4);
    EXPECT_EQ(prompt(), QStringLiteral("横5番目の要素を\n入力して下さい。"));
    EXPECT_EQ(child<QScrollBar>("HScroll1")->value(), 4);

    click(3 + 6, 0);
    EXPECT_TRUE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 6);
    EXPECT_EQ(child<QScrollBar>("HScroll1")->maximum(), 9);
    type("21\n");
    EXPECT_EQ(column(6), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(w().entryLine(), 7);

    // The grid and the corner ask for nothing.
    click(3 + 2, 3 + 2);
    click(1, 1);
    EXPECT_TRUE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 7);
}

// A click makes the board the active window; the line it chooses takes the keyboard back to
// the entry box, so the keypad and the access keys go on working.
TEST_F(BoardEntryTest, TheLineChosenByAClickTakesTheKeysToTheEntryBox) {
    cluewin::ClueBoardWindow* board = w().clueBoard();
    board->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(board));
    click(1, 3 + 2);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w()));
    EXPECT_EQ(QApplication::focusWidget(), box());
    // Keys to whatever has the keyboard: digits and Enter commit the chosen row.
    QTest::keyClick(static_cast<QWidget*>(nullptr), '4', Qt::KeypadModifier);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(row(2), (std::vector<int>{4, 0, 0}));
    EXPECT_EQ(w().entryLine(), 3);
}

TEST_F(BoardEntryTest, TheBoardWindowFollowsTheMainWindowAndGoesWhenEntryEnds) {
    EXPECT_TRUE(w().clueBoard()->isVisible());
    EXPECT_TRUE(w().isVisible());
    w().showMinimized();
    EXPECT_FALSE(w().clueBoard()->isVisible());
    w().showNormal();
    EXPECT_TRUE(w().clueBoard()->isVisible());
    w().newSolve();
    EXPECT_FALSE(w().entryActive());
    EXPECT_FALSE(w().clueBoard()->isBoardShown());
}

}  // namespace
}  // namespace kvor::mainwin
