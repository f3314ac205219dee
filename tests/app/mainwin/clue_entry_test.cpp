// Typed clue entry in the main window: the key rules through the real entry box, the
// stored lines, moving from line to line, the line list editing, save and solve.
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTimer>

#include "app/cluewin/clue_board_window.h"
#include "app/dialogs/comment_dialog.h"
#include "app/files/puzzle_file.h"
#include "tests/app/mainwin/entry_fixture.h"

namespace kvor::mainwin {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

const std::string kMistake = "入力が間違っています。\rもう一度入力してください。";

// The default argument is evaluated where the helper is called, so the expectation carries the
// line of the test that queued it and not a line in here. Call it before the key that brings the
// box up.
void expectMistake(kvor::testing::Scripted& pf,
                   std::source_location where = std::source_location::current()) {
    pf.expectBox({.text = kMistake,
                  .title = "入力ミス",
                  .icon = Icon::Question,
                  .buttons = Buttons::Ok,
                  .defaultButton = 0,
                  .answer = Answer::Ok,
                  .where = where});
}

using ClueEntryTest = EntryTest;

// Each digit typed comes with its own comma, so two digits start as two numbers. A joining key
// ("+", "*", "=" or space) glues the last two numbers together by their digits and does not add
// them: "10+0+" goes 1,0, then 10, then 10,0, and ends as 100, in the box.
TEST_F(ClueEntryTest, KeysMakeTheTextOfTheBox) {
    struct Case {
        std::string keys;
        QString text;
        int refused = 0;  // warning sounds
    };
    // A comma typed by hand goes in as it is, which is how "1," ends with two. A refused key costs
    // one sound and leaves the text alone, so "1a2" still takes the 2 after the a.
    const Case cases[] = {
        {"1", "1,"},        {"12", "1,2,"},   {"12+", "12,"},     {"312", "3,1,2,"},
        {"312\b", "3,1,"},  {"312+\b", "3,"},  // 3,12, loses the whole twelve
        {"1\b", ""},        {"7+", "7,"},      // one number: nothing to join
        {"10+0+", "100,"},  {"12*", "12,"},   {"12=", "12,"},     {"12 ", "12,"},
        {"#1#2#+", "12,"},  // the keypad alone
        {"#7#*#3", "7,3,"}, {"1,", "1,,"},    {"1a2", "1,2,", 1}, {"x.", "", 2},
    };
    startTyping({10, 10, 7, 7});
    // The scene picked here decides which event's sound the beep count sees; other tests pick
    // another number for another event.
    onlyScene(8);
    for (const Case& c : cases) {
        // Backspace over a full selection empties the box instead of taking the last number, so
        // each case starts from nothing. The assertion stops the test here, since leftover text
        // would spoil the cases that follow.
        box()->selectAll();
        type("\b");
        ASSERT_EQ(boxText(), QString());
        // The count runs on through the whole test, so only the difference belongs to this case.
        const int beeps = pf_.beeps();
        type(c.keys);
        EXPECT_EQ(boxText(), c.text) << c.keys;
        EXPECT_EQ(box()->cursorPosition(), boxText().size()) << c.keys;
        EXPECT_EQ(pf_.beeps() - beeps, c.refused) << c.keys;
        // None of these keys may move the editor to another line.
        EXPECT_EQ(w().entryLine(), 0) << c.keys;
    }

    // Backspace on a line shown without its trailing comma takes the last number.
    box()->setText(QStringLiteral("3,1,2"));
    // Taking a whole number needs the caret at the end of the text. The missing comma stays
    // missing: 3,1,2 becomes 3,1 and not 3,1, with a comma.
    box()->end(false);
    type("\b");
    EXPECT_EQ(boxText(), QStringLiteral("3,1"));
    // Elsewhere it is the ordinary Backspace.
    box()->setText(QStringLiteral("3,1,2,"));
    // Position 3 is just behind the 1, so only that character goes and both commas around it
    // remain.
    box()->setCursorPosition(3);
    type("\b");
    EXPECT_EQ(boxText(), QStringLiteral("3,,2,"));
    // A digit in the middle comes with its comma, where the caret is.
    box()->setText(QStringLiteral("3,2,"));
    // Position 2 is between "3," and "2,". The key puts in two characters, which is why the caret
    // is expected at 4, behind the new comma.
    box()->setCursorPosition(2);
    type("1");
    EXPECT_EQ(boxText(), QStringLiteral("3,1,2,"));
    EXPECT_EQ(box()->cursorPosition(), 4);
}

// Committed text has to pass through the same rules as key presses, one character after another,
// with full-width digits taken as plain ones.
TEST_F(ClueEntryTest, AnInputMethodCommitsDigitsLikeKeys) {
    startTyping({10, 10, 7, 7});
    onlyScene(8);
    // The event goes straight to the box, so the test needs no input method on the machine.
    auto commit = [&](const QString& text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(box(), &e);
    };
    commit(QStringLiteral("１"));
    commit(QStringLiteral("２"));
    EXPECT_EQ(boxText(), QStringLiteral("1,2,"));
    // One commit may hold several characters: the "+" first joins 1 and 2 to 12, then the 3 is
    // added as a number of its own.
    commit(QStringLiteral("+3"));
    EXPECT_EQ(boxText(), QStringLiteral("12,3,"));
    commit(QStringLiteral("あ"));
    EXPECT_EQ(boxText(), QStringLiteral("12,3,"));
    EXPECT_EQ(pf_.beeps(), 1);
    // What is still being composed does not reach the text.
    QInputMethodEvent composing(QStringLiteral("よ"), {});
    QApplication::sendEvent(box(), &composing);
    EXPECT_EQ(boxText(), QStringLiteral("12,3,"));
}

TEST_F(ClueEntryTest, EnterStoresValidLinesAndRefusesTheOthers) {
    struct Case {
        std::string keys;
        std::optional<std::vector<int>> stored;  // nothing: refused
    };
    // A row of 10 cells with 3 slots.
    const Case cases[] = {
        {"45", std::vector<int>{4, 5, 0}},
        {"55", std::nullopt},  // 5 + 1 + 5 cells
        {"0", std::vector<int>{0, 0, 0}},
        {"01", std::nullopt},
        {"10+", std::vector<int>{10, 0, 0}},
        {"11+", std::nullopt},
        {"1111", std::nullopt},  // fits the row, not the slots
        {"111", std::vector<int>{1, 1, 1}},
        {"1,2", std::nullopt},        // an empty field is a zero
        {"12+3+4+5+", std::nullopt},  // five digits
    };
    startTyping({10, 10, 3, 3});
    for (const Case& c : cases) {
        w().requestLine(false, 2);
        files::Puzzle& p = w().program().puzzle();
        for (int s = 0; s < 3; ++s) p.rowClue(2, s) = 9;
        type(c.keys);
        const QString typed = boxText();
        onlyScene(5);
        const int beeps = pf_.beeps();
        if (!c.stored) expectMistake(pf_);
        type("\n");
        pf_.verifyAllShown();
        if (c.stored) {
            EXPECT_EQ(row(2), *c.stored) << c.keys;
            EXPECT_EQ(w().entryLine(), 3) << c.keys;
            EXPECT_EQ(pf_.beeps(), beeps) << c.keys;
        } else {
            // Nothing stored, the text kept for correction.
            EXPECT_EQ(row(2), (std::vector<int>{9, 9, 9})) << c.keys;
            EXPECT_EQ(w().entryLine(), 2) << c.keys;
            EXPECT_EQ(boxText(), typed) << c.keys;
            EXPECT_EQ(pf_.beeps(), beeps + 1) << c.keys;
        }
    }

    // Enter on an empty box moves on and keeps what the line holds.
    w().requestLine(false, 4);
    w().program().puzzle().rowClue(4, 0) = 3;
    box()->clear();
    type("\n");
    EXPECT_EQ(w().entryLine(), 5);
    EXPECT_EQ(row(4), (std::vector<int>{3, 0, 0}));
}

// An all-zero line counts as empty: the display shows "0" but the box stays blank, ready for
// typing. A line with clues comes into the box without a trailing comma and fully selected, so the
// first digit replaces it.
TEST_F(ClueEntryTest, ALineIsShownWithItsPromptAndTypingReplacesIt) {
    startTyping({10, 10, 3, 3});
    EXPECT_EQ(prompt(), QStringLiteral("横1番目の要素を\n入力して下さい。"));
    EXPECT_EQ(shown(), QStringLiteral("0"));
    EXPECT_EQ(boxText(), QString());
    type("31\n");
    EXPECT_EQ(prompt(), QStringLiteral("横2番目の要素を\n入力して下さい。"));
    EXPECT_EQ(boxText(), QString());
    child<QPushButton>("cmdMai")->click();
    EXPECT_EQ(w().entryLine(), 0);
    EXPECT_EQ(shown(), QStringLiteral("3,1"));
    EXPECT_EQ(boxText(), QStringLiteral("3,1"));
    EXPECT_EQ(box()->selectedText(), QStringLiteral("3,1"));
    // Without an active window no widget has the focus at all, and that is accepted too.
    EXPECT_TRUE(box()->hasFocus() || QApplication::focusWidget() == nullptr);
    // The selection stays while the focus is elsewhere.
    child<QPushButton>("cmdPlu")->setFocus();
    EXPECT_EQ(box()->selectedText(), QStringLiteral("3,1"));
    box()->setFocus();
    type("2");
    EXPECT_EQ(boxText(), QStringLiteral("2,"));

    // The line selector: one position a line, five a page.
    QScrollBar* selector = child<QScrollBar>("HScroll1");
    // Ten rows are positions 0 to 9, so the last position is one less than the number of lines.
    EXPECT_EQ(selector->maximum(), 9);
    EXPECT_EQ(selector->pageStep(), 5);
    selector->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w().entryLine(), 5);
    EXPECT_EQ(prompt(), QStringLiteral("横6番目の要素を\n入力して下さい。"));
    child<QPushButton>("cmdPlu")->click();
    EXPECT_EQ(selector->value(), 6);
}

// The two directions differ in length on purpose, so the selector's maximum also shows which one
// is active: 4 for the five rows, 9 for the ten columns.
TEST_F(ClueEntryTest, TheLastLineOfADirectionWrapsToTheOther) {
    // Five rows, ten columns.
    startTyping({10, 5, 3, 3});
    QScrollBar* selector = child<QScrollBar>("HScroll1");
    onlyScene(1);
    type("1\n");
    EXPECT_EQ(pf_.beeps(), 1);  // a row stored

    // Moving the selector moves the editor, just as moving the editor moves the selector.
    selector->setValue(4);
    onlyScene(3);
    type("2\n");
    EXPECT_EQ(row(4), (std::vector<int>{2, 0, 0}));
    EXPECT_TRUE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 0);
    EXPECT_EQ(pf_.beeps(), 2);  // rows finished
    EXPECT_EQ(selector->maximum(), 9);
    EXPECT_EQ(prompt(), QStringLiteral("縦1番目の要素を\n入力して下さい。"));

    onlyScene(2);
    type("3\n");
    EXPECT_EQ(pf_.beeps(), 3);  // a column stored
    selector->setValue(9);
    onlyScene(4);
    type("4\n");
    EXPECT_EQ(column(9), (std::vector<int>{4, 0, 0}));
    EXPECT_FALSE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 0);
    EXPECT_EQ(pf_.beeps(), 4);  // columns finished
    EXPECT_EQ(selector->maximum(), 4);

    // "－" on row 0 goes to the last column, on column 0 to the last row.
    child<QPushButton>("cmdMai")->click();
    // The scene chosen for finished columns is still in force here and counts this step as well:
    // the passage between the last column and row 0 sounds the same both ways.
    EXPECT_TRUE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 9);
    EXPECT_EQ(selector->value(), 9);
    EXPECT_EQ(pf_.beeps(), 5);
    selector->setValue(0);
    // Back to the scene of the passage between the last row and column 0. It counts the minus step
    // here and the plus step below, one sound each.
    onlyScene(3);
    type("-");  // the minus key is "－"
    EXPECT_FALSE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 4);
    EXPECT_EQ(pf_.beeps(), 6);
    EXPECT_EQ(prompt(), QStringLiteral("横5番目の要素を\n入力して下さい。"));
    // "＋" on the last row goes on with column 0.
    child<QPushButton>("cmdPlu")->click();
    EXPECT_TRUE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 0);
    EXPECT_EQ(pf_.beeps(), 7);

    // "縦横変更(&H)" switches to line 0 of the other direction, silently.
    selector->setValue(3);
    // Started from column 3 so that landing on row 0, and not on row 3, can be seen.
    child<QPushButton>("cmdXYXY")->click();
    EXPECT_FALSE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 0);
    EXPECT_EQ(selector->maximum(), 4);
    EXPECT_EQ(pf_.beeps(), 7);
}

// Rows A, B, C of a 3-row puzzle are 1, 2 and 3.
class ClueListTest : public EntryTest {
protected:
    // Three Enters store the three rows and wrap to the columns, which the assertion confirms; the
    // direction button then returns to row 0, where each test begins. A failure here keeps the
    // test body from running.
    void SetUp() override {
        EntryTest::SetUp();
        startTyping({5, 3, 2, 2});
        type("1\n2\n3\n");
        ASSERT_TRUE(w().entryColumns());
        child<QPushButton>("cmdXYXY")->click();
    }
    // Only the first slot of each row is compared; the second is unused in these tests.
    std::vector<int> rows() { return {row(0)[0], row(1)[0], row(2)[0]}; }
    // Buttons are counted from 0, so the default 1 is No: a plain Enter must not change the clues.
    void expectAsk(const std::string& text, const std::string& title, Answer answer,
                   std::source_location where = std::source_location::current()) {
        pf_.expectBox({.text = text,
                       .title = title,
                       .icon = Icon::Question,
                       .buttons = Buttons::YesNo,
                       .defaultButton = 1,
                       .answer = answer,
                       .where = where});
    }
};

// The number of rows is fixed, so inserting at row 0 keeps a copy of it there, pushes the others
// down and drops the last: 1, 2, 3 becomes 1, 1, 2. The answer No must leave everything as it was.
TEST_F(ClueListTest, InsertCopiesTheLineDownwards) {
    expectAsk("横1番目に挿入します。\rよろしいですか？", "要素挿入", Answer::No);
    child<QPushButton>("cmdIns")->click();
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3}));
    expectAsk("横1番目に挿入します。\rよろしいですか？", "要素挿入", Answer::Yes);
    child<QPushButton>("cmdIns")->click();
    EXPECT_EQ(rows(), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(w().entryLine(), 0);
    // At the last row nothing moves.
    w().requestLine(false, 2);
    expectAsk("横3番目に挿入します。\rよろしいですか？", "要素挿入", Answer::Yes);
    child<QPushButton>("cmdIns")->click();
    EXPECT_EQ(rows(), (std::vector<int>{1, 1, 2}));
    EXPECT_TRUE(box()->hasFocus() || QApplication::focusWidget() == nullptr);
}

// No line comes in from below, so the last row is left standing twice: 1, 2, 3 becomes 2, 3, 3.
// The box has to be refilled, as the current line number now holds other clues.
TEST_F(ClueListTest, DeleteCopiesTheLinesUpwardsAndShowsTheNewLine) {
    expectAsk("横1番目を削除します。\rよろしいですか？", "要素削除", Answer::No);
    child<QPushButton>("cmdDel")->click();
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3}));
    expectAsk("横1番目を削除します。\rよろしいですか？", "要素削除", Answer::Yes);
    child<QPushButton>("cmdDel")->click();
    EXPECT_EQ(rows(), (std::vector<int>{2, 3, 3}));
    EXPECT_EQ(boxText(), QStringLiteral("2"));
    // The last row keeps its clues.
    w().requestLine(false, 2);
    expectAsk("横3番目を削除します。\rよろしいですか？", "要素削除", Answer::Yes);
    child<QPushButton>("cmdDel")->click();
    EXPECT_EQ(rows(), (std::vector<int>{2, 3, 3}));
    // Columns are asked about as such.
    child<QPushButton>("cmdXYXY")->click();
    w().requestLine(true, 4);
    expectAsk("縦5番目を削除します。\rよろしいですか？", "要素削除", Answer::No);
    child<QPushButton>("cmdDel")->click();
}

TEST_F(EntryTest, ASizeChangeKeepsTheCluesThatStillFit) {
    startTyping({10, 10, 7, 7});
    type("123\n");  // three clues of seven slots
    child<QPushButton>("cmdXYXY")->click();
    for (int c = 0; c < 10; ++c) type("1\n");
    ASSERT_FALSE(w().entryColumns());
    w().requestLine(false, 5);
    w().program().setCluesSaved(true);
    w().program().setCurrentPath("somewhere.kvr");
    w().program().puzzle().titleComment = "題";

    // Fewer slots: every row keeps its first two clues.
    bool leftTopMost = false;
    dialogs::setBoardSizeAnswerer([&](const dialogs::BoardSize& current, dialogs::SizeFor) {
        asked_.push_back(current);
        const auto& r = pf_.windowRequests();
        leftTopMost = !r.empty() &&
                      r.back().kind == platform::ScriptedPlatform::WindowRequest::TopMost &&
                      r.back().window == &w() && !r.back().on;
        return dialogs::BoardSize{10, 10, 2, 7};
    });
    w().clueBoard()->sizeChangeRequested();
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_.back(), (dialogs::BoardSize{10, 10, 7, 7}));
    EXPECT_TRUE(leftTopMost);
    EXPECT_EQ(pf_.windowRequests().back().on, true);
    EXPECT_EQ(row(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(w().entryLine(), 0);
    EXPECT_FALSE(w().cluesSaved());
    EXPECT_EQ(w().currentPath(), "");
    EXPECT_EQ(w().puzzle().titleComment, "");
    EXPECT_EQ(boxText(), QStringLiteral("1,2"));

    // Wider: the old columns stay, the new ones are empty.
    answerSize(dialogs::BoardSize{15, 10, 2, 7});
    w().clueBoard()->sizeChangeRequested();
    EXPECT_EQ(w().puzzle().width, 15);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(column(c), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    for (int c = 10; c < 15; ++c) EXPECT_EQ(column(c), std::vector<int>(7, 0)) << c;
    child<QPushButton>("cmdXYXY")->click();
    EXPECT_EQ(child<QScrollBar>("HScroll1")->maximum(), 14);

    // Cancel changes nothing.
    answerSize(std::nullopt);
    w().clueBoard()->sizeChangeRequested();
    EXPECT_EQ(w().puzzle().width, 15);
    EXPECT_TRUE(pf_.windowRequests().back().on);
}

// The rows, then the columns, of a frame with a dot in its middle.
const std::string kFrameKeys = "5\n11\n111\n11\n5\n5\n11\n111\n11\n5\n";

TEST_F(EntryTest, ATypedPuzzleIsSavedReopenedAndSolved) {
    // Ten lines of keys are exactly five rows and five columns, so the last Enter wraps back to
    // the rows.
    startTyping({5, 5, 3, 3});
    type(kFrameKeys);
    ASSERT_FALSE(w().entryColumns());
    // A copy, since opening the file later replaces the puzzle in the window.
    const files::Puzzle typed = w().puzzle();
    // The third number of the middle row and the only number of the last column show that both
    // halves of the keys landed in the right direction.
    EXPECT_EQ(typed.rowClue(2, 2), 1);
    EXPECT_EQ(typed.columnClue(4, 0), 5);

    // Saving is there during entry; the file reads back as typed.
    const std::string path = files_.file("FRAME.KVR");
    pf_.answerFileDialog(platform::FileChoice{path, 1});
    ASSERT_TRUE(child<QPushButton>("cmdSave")->isEnabled());
    child<QPushButton>("cmdSave")->click();
    EXPECT_TRUE(w().cluesSaved());
    const files::LoadResult back = files::readPuzzleFile(path);
    ASSERT_TRUE(back.ok());
    // Compared as clue sets, so only that part of the puzzle decides.
    EXPECT_EQ(static_cast<const ClueSet&>(back.puzzle), static_cast<const ClueSet&>(typed));

    // Reopened, the loaded clues are there to be changed again.
    pf_.answerFileDialog(platform::FileChoice{path, 1});
    w().openCommand();
    EXPECT_FALSE(w().entryActive());
    EXPECT_EQ(child<QPushButton>("cmdMake")->text(), QStringLiteral("要素変更(&Y)"));
    // With a loaded puzzle the button takes over its clues as they are. No question is queued for
    // it, and the count of sizes asked stays at the one from the start.
    child<QPushButton>("cmdMake")->click();  // no size asked
    EXPECT_TRUE(w().entryActive());
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(child<QPushButton>("cmdMake")->text(), QStringLiteral("作成(&M)..."));
    EXPECT_EQ(static_cast<const ClueSet&>(w().puzzle()), static_cast<const ClueSet&>(typed));
    EXPECT_EQ(boxText(), QStringLiteral("5"));
}

TEST_F(EntryTest, TheCommentButtonEditsTheTypedPuzzlesCommentsThatTheFileKeeps) {
    startTyping({5, 5, 3, 3});
    type(kFrameKeys);
    // Runs on the dialog once the button has opened it.
    const auto onDialog = [](std::function<void(dialogs::CommentDialog&)> user) {
        // The click on the comment button returns only after the dialog has closed, so the user's
        // part must be queued before it and run from the dialog's own event loop. The function is
        // captured by value because the timer fires after this helper has returned.
        QTimer::singleShot(0, [user] {
            auto* d = qobject_cast<dialogs::CommentDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr) << "the comment dialog is open";
            user(*d);
        });
    };
    onDialog([](dialogs::CommentDialog& d) {
        EXPECT_EQ(d.titleBox()->text(), QString());
        d.titleBox()->setText(QStringLiteral("額縁"));
        d.solvedBox()->setText(QStringLiteral("できた"));
        d.okButton()->click();
    });
    child<QPushButton>("cmdOpt")->click();
    EXPECT_EQ(w().puzzle().titleComment, "額縁");
    EXPECT_EQ(w().puzzle().solvedComment, "できた");
    // The second opening shows the title kept by OK; what is typed before Cancel must not reach
    // the puzzle or the file.
    onDialog([](dialogs::CommentDialog& d) {
        EXPECT_EQ(d.titleBox()->text(), QStringLiteral("額縁"));
        d.titleBox()->setText(QStringLiteral("取り消す"));
        d.cancelButton()->click();
    });
    child<QPushButton>("cmdOpt")->click();
    EXPECT_EQ(w().puzzle().titleComment, "額縁");

    const std::string path = files_.file("FRAME.KVR");
    pf_.answerFileDialog(platform::FileChoice{path, 1});
    child<QPushButton>("cmdSave")->click();
    const files::LoadResult back = files::readPuzzleFile(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.puzzle.titleComment, "額縁");
    EXPECT_EQ(back.puzzle.solvedComment, "できた");
}

TEST_F(EntryTest, ATypedPuzzleIsSolvedAfterTheSaveQuestion) {
    startTyping({5, 5, 3, 3});
    type(kFrameKeys);
    pf_.expectBox({.text = "ファイルの保存がされていません。\r強制描画します。",
                   .title = "保存しましょう",
                   .icon = Icon::Exclamation,
                   .buttons = Buttons::OkCancel,
                   .defaultButton = 1,
                   .answer = Answer::Ok});
    pf_.expectBox({.text = "お待たせ致しました。\r所要時間は [ 0分 0秒 000 ] です。\r"
                           "背理法による決定数: 0\r黒マス率 68.00 %\r.00 ms/個\rLevel .8",
                   .title = "ヌボラ 完成",
                   .icon = Icon::Information,
                   .buttons = Buttons::Ok,
                   .defaultButton = 0,
                   .answer = Answer::Ok});
    child<QPushButton>("cmdEnd")->click();
    EXPECT_EQ(w().runState(), RunState::Finished);
    EXPECT_EQ(w().blackTotal(), 17);
    EXPECT_FALSE(w().entryActive());
    EXPECT_FALSE(w().clueBoard()->isBoardShown());
    // Neither a title nor a file to name it by.
    EXPECT_EQ(w().windowTitle(), QStringLiteral("ヌボラ (無題)"));
}

// A second maker (the creation window) takes the way typed entry takes: No hands it a blank
// puzzle of the size the dialog's mouse form asked for, and the next "作成(&M)..." takes
// the puzzle back from it.
TEST_F(EntryTest, NoHandsABlankPuzzleToTheCreationWindow) {
    struct Maker : PuzzleMaker {
        std::vector<std::string> calls;
        const program::Program* program = nullptr;
        files::Puzzle seen;
        void begin(bool fresh) override {
            calls.push_back(fresh ? "fresh" : "kept");
            seen = program->puzzle();
        }
        void end() override { calls.push_back("end"); }
    };
    start();
    auto owned = std::make_unique<Maker>();
    Maker& maker = *owned;
    maker.program = &w().program();
    w().setCreation(std::move(owned));
    std::vector<dialogs::SizeFor> forms;
    dialogs::setBoardSizeAnswerer([&](const dialogs::BoardSize&, dialogs::SizeFor form) {
        forms.push_back(form);
        return std::optional<dialogs::BoardSize>(dialogs::BoardSize{30, 25, 0, 0});
    });
    expectTyping(Answer::No);
    child<QPushButton>("cmdMake")->click();
    EXPECT_EQ(forms, std::vector<dialogs::SizeFor>{dialogs::SizeFor::Mouse});
    EXPECT_EQ(maker.calls, std::vector<std::string>{"fresh"});
    EXPECT_EQ(maker.seen.width, 30);
    EXPECT_EQ(maker.seen.height, 25);
    EXPECT_EQ(maker.seen.rowSum(), 0);
    EXPECT_TRUE(w().hasPuzzle());
    EXPECT_FALSE(w().entryActive());
    EXPECT_EQ(w().windowTitle(), QString::fromUtf8(files::kUntitledCaption));

    // The size dialog cancelled: the puzzle is taken back, and nothing is handed over.
    dialogs::setBoardSizeAnswerer(
        [](const dialogs::BoardSize&, dialogs::SizeFor) { return std::nullopt; });
    expectTyping(Answer::No);
    child<QPushButton>("cmdMake")->click();
    EXPECT_EQ(maker.calls, (std::vector<std::string>{"fresh", "end"}));
}

TEST_F(EntryTest, StartingEntryAsksHowAndForTheSize) {
    start();
    ASSERT_TRUE(child<QPushButton>("cmdMake")->isEnabled());
    // Cancel, and No without a creation window handed in, leave the window idle.
    answerSize(dialogs::BoardSize{10, 10, 7, 7});
    expectTyping(Answer::Cancel);
    child<QPushButton>("cmdMake")->click();
    expectTyping(Answer::No);
    child<QPushButton>("cmdMake")->click();
    EXPECT_FALSE(w().entryActive());
    EXPECT_TRUE(asked_.empty());

    // Cancel in the size dialog leaves the editor off.
    answerSize(std::nullopt);
    expectTyping(Answer::Yes);
    child<QPushButton>("cmdMake")->click();
    ASSERT_EQ(asked_.size(), 1u);
    // Without a puzzle the dialog starts from the default size.
    EXPECT_EQ(asked_[0], dialogs::BoardSize{});
    EXPECT_FALSE(w().entryActive());
    EXPECT_FALSE(child<QPushButton>("cmdEnd")->isEnabled());
    EXPECT_TRUE(w().acceptDrops());

    // Four different numbers, so a mixed-up pair would show: 15 wide, 10 high, 4 slots for a row
    // and 6 for a column.
    answerSize(dialogs::BoardSize{15, 10, 4, 6});
    expectTyping(Answer::Yes);
    child<QPushButton>("cmdMake")->click();
    EXPECT_TRUE(w().entryActive());
    EXPECT_FALSE(w().entryColumns());
    EXPECT_EQ(w().entryLine(), 0);
    EXPECT_EQ(w().windowTitle(), QStringLiteral("ヌボラ (無題)"));
    EXPECT_EQ(w().puzzle().width, 15);
    EXPECT_EQ(w().puzzle().tateSlots, 6);
    // The row clues are one flat array of height times slots, here 40 zeros.
    EXPECT_EQ(w().puzzle().yokoYouso, std::vector<std::int16_t>(10 * 4, 0));
    EXPECT_FALSE(w().cluesSaved());
    EXPECT_TRUE(w().isVisible());
    for (const char* name :
         {"cmdEnd", "cmdSave", "cmdIns", "cmdDel", "cmdXYXY", "cmdPlu", "cmdMai", "cmdMake"})
        EXPECT_TRUE(child<QPushButton>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QScrollBar>("HScroll1")->isEnabled());
    EXPECT_TRUE(box()->isEnabled());
    EXPECT_EQ(child<QScrollBar>("HScroll1")->maximum(), 9);
    // The options button is the comment button during entry.
    EXPECT_EQ(child<QPushButton>("cmdOpt")->text(), QStringLiteral("ｺﾒﾝﾄ(&C)..."));
    EXPECT_TRUE(child<QPushButton>("cmdOpt")->isEnabled());
    // The menu states are brought up to date by this call, so it comes before the checks. The
    // options entry is off although the button, now for comments, is on.
    w().updateMenu();
    EXPECT_FALSE(w().findChild<QAction*>(QStringLiteral("mnuOpt"))->isEnabled());
    EXPECT_TRUE(w().findChild<QAction*>(QStringLiteral("mnuNew"))->isEnabled());

    // Once entry is under way a new puzzle is asked about first.
    type("3\n");
    pf_.expectBox({.text = "新規に問題を作成しますか？",
                   .title = "新規問題作成",
                   .icon = Icon::Question,
                   .buttons = Buttons::OkCancel,
                   .defaultButton = 0,
                   .answer = Answer::Cancel});
    child<QPushButton>("cmdMake")->click();
    EXPECT_TRUE(w().entryActive());
    EXPECT_EQ(w().entryLine(), 1);
    // Three answers in the order they are needed: the warning, the way of entry, then the size,
    // which starts from the 15 by 10 puzzle being given up.
    pf_.expectBox("新規に問題を作成しますか？", "新規問題作成", Answer::Ok);
    expectTyping(Answer::Yes);
    answerSize(dialogs::BoardSize{5, 5, 2, 2});
    child<QPushButton>("cmdMake")->click();
    EXPECT_EQ(asked_.back(), (dialogs::BoardSize{15, 10, 4, 6}));
    EXPECT_EQ(w().puzzle().width, 5);
    // The 3 typed into row 0 of the earlier puzzle must not survive.
    EXPECT_EQ(row(0), (std::vector<int>{0, 0}));

    // "新規解読(&N)" ends entry.
    w().newSolve();
    EXPECT_FALSE(w().entryActive());
    EXPECT_FALSE(w().hasPuzzle());
    EXPECT_FALSE(box()->isEnabled());
    EXPECT_EQ(prompt(), QString());
}

}  // namespace
}  // namespace kvor::mainwin
