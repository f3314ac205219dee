/*
 * Plays puzzles from real files in a temporary folder through the main window and the play window,
 * and checks what reaches the board, the puzzle and the disk. The fixture writes a puzzle or group
 * file, answers the file dialog, starts play, and then runs the window's save, load, next and
 * previous commands. Message boxes are scripted, so each expected box has to be queued before the
 * command that shows it, in the order of showing. Time is scripted as well and moves when a test
 * advances it. Results are read back from the file wherever a later play would depend on them.
 */
#include "app/hand/hand_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/files/group_file.h"
#include "app/files/puzzle_file.h"
#include "app/hand/completion.h"
#include "app/hand/fame_dialog.h"
#include "app/hand/hand_window.h"
#include "app/mainwin/main_window.h"
#include "app/render/mini_window.h"
#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/support/pictures.h"
#include "tests/support/puzzle_of.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wired_program.h"

namespace kvor::hand {
namespace {

namespace fs = std::filesystem;
using engine::Black;
using engine::Undecided;
using engine::White;
using kvor::testing::Picture;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

using kvor::testing::puzzleOf;

// A ring with a dot in the middle: 5 + 2 + 3 + 2 + 5 = 17 black cells of 25, the 17 that the
// completion text below is built from.
const Picture kFive = {"#####", "#...#", "#.#.#", "#...#", "#####"};

// The length is compared first because size() is unsigned: for a tail longer than s the
// subtraction would wrap round to a huge position.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(HandFiles, OnlyTheOwnFormatIsWrittenOrReadAndBothAskWithCancelTheDefault) {
    kvor::testing::Scripted s;
    const std::string format = "詳しくは説明ファイルをご覧下さい";
    // The extension alone decides here. "/p/a.txt" is refused with a plain notice, and no question
    // about overwriting follows it.
    s.expectBox({.text = "「ヌボラ V3.0」以上のファイル形式でないとデータ保存は出来ません",
                 .title = format,
                 .icon = Icon::Exclamation});
    EXPECT_FALSE(confirmSave("/p/a.txt"));
    s.expectBox({.text = "「ヌボラ V3.0」以上のファイル形式でないとデータ読み込みは出来ません",
                 .title = format,
                 .icon = Icon::Exclamation});
    // An empty path has no extension either, so it gets the same refusal as a foreign format.
    EXPECT_FALSE(confirmLoad(""));
    // Both answers are run so that the result is seen to follow the button. The default button is
    // number 1, counted from 0, which is Cancel in an OK/Cancel box.
    for (Answer a : {Answer::Cancel, Answer::Ok}) {
        s.expectBox({.text = "書き込みを行います。\r以前のファイルのデータは無効になります。",
                     .title = "よろしいですか",
                     .icon = Icon::Question,
                     .buttons = Buttons::OkCancel,
                     .defaultButton = 1,
                     .answer = a});
        // The paths are spelled ".Kvr" here and ".KVR" below: the extension is accepted in either
        // case.
        EXPECT_EQ(confirmSave("/p/a.Kvr"), a == Answer::Ok);
        s.expectBox({.text = "読み込みを行います。\r現在のデータは無効になります。",
                     .title = "よろしいですか",
                     .icon = Icon::Question,
                     .buttons = Buttons::OkCancel,
                     .defaultButton = 1,
                     .answer = a});
        EXPECT_EQ(confirmLoad("/p/a.KVR"), a == Answer::Ok);
    }
}

// The main window with play by hand handed in as main does it; puzzles come from files, and
// the end of the program is counted instead of taken.
class HandFilesTest : public kvor::testing::WiredProgramTest {
protected:
    // The hook replaces the host's endProgram before a test starts play, so a forced end raises a
    // counter and the test goes on to look at what is left.
    HandFilesTest() {
        adjustHost_ = [this](HandHost& host) { host.endProgram = [this] { ++programEnds_; }; };
    }

    // Writes a puzzle straight to disk, without the window and its boxes. The overload without
    // arguments further down goes through the window's own save command instead.
    std::string save(const std::string& name, const files::Puzzle& p) {
        const std::string path = files_.file(name);
        kvor::testing::writeBytes(path, files::encodeKvr(p, files::ClueLayout::Padded));
        return path;
    }
    // A group BOOK.KGR of `highest` members, on member `current`.
    std::string saveGroup(int current, int highest) {
        // The members are found by the stem and a three-digit number, so this group goes with
        // BOOK001.KVR, BOOK002.KVR and so on, which a test has to write itself.
        const std::string path = files_.file("BOOK.KGR");
        kvor::testing::writeBytes(path, files::encodeGroupFile({.path = path,
                                                                .stem = "BOOK",
                                                                .currentNumber = current,
                                                                .highestNumber = highest}));
        return path;
    }
    // Parses the file on disk and not the group held by the program, so it shows the member at
    // which a later opening would resume.
    files::PuzzleGroup groupInFile(const std::string& path) {
        return files::parseGroupFile(kvor::testing::readBytes(path)).group;
    }
    // "読み込み(&L)..." on the main window, then "解読(&K)".
    HandWindow* openAndPlay(const std::string& path) {
        // The dialog's answer must be waiting before openCommand() runs, since the command asks
        // for the file at once. The result is null if no play window was opened.
        pf_.answerFileDialog(platform::FileChoice{path, 1});
        main_->openCommand();
        main_->startCommand();
        return hand_.data();
    }
    HandWindow& h() { return *hand_; }
    engine::RegisteredBoard& board() { return h().board(); }
    // Writes the cells straight into the board, past the mouse handling. White cells are set as
    // well as black ones, because a board with undecided cells does not count as completed; the
    // completion itself is noticed on the next tick of the clock.
    void solve(const Picture& picture) {
        for (int y = 0; y < static_cast<int>(picture.size()); ++y)
            for (int x = 0; x < static_cast<int>(picture[y].size()); ++x)
                board().at(x, y) = picture[y][x] == '#' ? Black : White;
    }
    // The default argument is evaluated at the call, so a box that fails to match is reported at
    // the test's line and not at this helper.
    void expectSaveQuestion(Answer a,
                            std::source_location where = std::source_location::current()) {
        pf_.expectBox({.text = "現在のデータを保存します",
                       .title = "保存確認",
                       .icon = Icon::Exclamation,
                       .buttons = Buttons::YesNoCancel,
                       .answer = a,
                       .where = where});
    }
    void expectOkCancel(const std::string& text,
                        std::source_location where = std::source_location::current()) {
        pf_.expectBox({.text = text,
                       .title = "よろしいですか",
                       .buttons = Buttons::OkCancel,
                       .answer = Answer::Ok,
                       .where = where});
    }
    // Queues the overwrite question with the answer OK and then saves as the menu does. A test
    // that expects the save to fail queues its error box itself and calls saveCommand() directly.
    void save() {
        expectOkCancel("書き込みを行います。\r以前のファイルのデータは無効になります。");
        h().saveCommand();
    }
    void load() {
        expectOkCancel("読み込みを行います。\r現在のデータは無効になります。");
        h().loadCommand();
    }
    // "戻る(&X)", keeping nothing of an unfinished game.
    void closeUnsaved(bool finished = false) {
        // The order matters: the return question comes first, and the question about saving
        // follows for a game that is not finished.
        pf_.expectBox("初期メニューに戻ります", "初期メニュー", Answer::Ok);
        if (!finished) expectSaveQuestion(Answer::No);
        h().back();
        // The window goes by deferred deletion, which needs its event delivered. Without this line
        // hand_ could still point at the old window when the next play starts.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    kvor::testing::TempDir files_;
    int programEnds_ = 0;
};

TEST_F(HandFilesTest, AGameSavedMidwayComesBackInTheWindowAndInTheNextPlay) {
    // Thirty clue slots each way, so that every tick position of a line is written.
    files::Puzzle p = files::Puzzle::blank(6, 4, 30, 30);
    // Slot 29 is the last of 30, next to the board. Four rows and four columns have a 1 each, so
    // both sums are 4, the black total checked further down; columns 4 and 5 have no clue.
    for (int r = 0; r < 4; ++r) p.rowClue(r, 29) = 1;
    for (int c = 0; c < 4; ++c) p.columnClue(c, 29) = 1;
    p.titleComment = "題名";
    p.solvedComment = "完成です";
    p.fameNames[0] = "一郎";
    p.fameTimes[0] = 90'000;
    const std::string path = save("wide.kvr", p);
    pf_.setScreenSize({2000, 2000});
    pf_.setTime(10'000);
    ASSERT_NE(openAndPlay(path), nullptr);

    board().at(0, 0) = Black;
    board().at(2, 1) = White;
    const int width = 6;
    for (int pos = 0; pos < 30; ++pos) {
        // Row ticks are stored row by row, 30 to a row, so row 3 takes the indices 90 to 119.
        // Column ticks are stored position by position, 6 to a position, so column 5 takes 5, 11,
        // 17 and so on.
        board().yokoCheck[pos + 3 * 30] = -1;                   // row 3: all 30
        board().tateCheck[5 + pos * width] = pos % 2 ? -1 : 0;  // column 5: odd ones
    }
    // These are copies, taken before play goes on, and serve as the reference for both ways of
    // reading the game back.
    const std::vector<engine::BlockState> grid = board().blockGrid;
    const std::vector<std::int16_t> yoko = board().yokoCheck, tate = board().tateCheck;
    pf_.advance(65'000);
    save();

    // Played on after the save; and the file edited by hand, a white cell written as "2".
    board().at(1, 0) = Black;
    // Index 90 is the first tick of row 3. With the extra black cell and five more seconds, the
    // grid, the ticks and the clock have all moved off the saved state before the load.
    board().yokoCheck[3 * 30] = 0;
    pf_.advance(5'000);
    std::string bytes = kvor::testing::readBytes(path);
    // The line breaks on both sides make the search match one whole grid line: row 1, whose third
    // cell is white. Of the matched text two characters are the line break and two are cells 0 and
    // 1, so the star stands at offset 4.
    const auto row1 = bytes.find("\r\n00*000\r\n");
    ASSERT_NE(row1, std::string::npos);
    bytes[row1 + 4] = '2';
    kvor::testing::writeBytes(path, bytes);
    load();

    // Used after both ways back into the game. The trace text tells which of the two failed, since
    // the line numbers are the same.
    auto expectSaved = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(board().blockGrid, grid);
        EXPECT_EQ(board().yokoCheck, yoko);
        EXPECT_EQ(board().tateCheck, tate);
        EXPECT_EQ(prog_->puzzle().fameNames[0], "一郎");
        EXPECT_EQ(prog_->puzzle().fameTimes[0], 90'000);
        EXPECT_EQ(prog_->puzzle().solvedComment, "完成です");
        EXPECT_EQ(h().windowTitle(), QStringLiteral("ヌボラ [題名]"));
        EXPECT_EQ(h().elapsedMs(), 65'000u);
        EXPECT_TRUE(h().clockRunning());
    };
    expectSaved("read again in the window");
    EXPECT_EQ(prog_->blackTotal(), 4);
    pf_.advance(1'000);
    // 65 seconds from the file and one more make 66, shown as 1'06. That second is not saved, so
    // the second check finds 65,000 ms again.
    EXPECT_EQ(h().timeLabel()->text(), QStringLiteral("    1'06")) << "the clock goes on";
    closeUnsaved();

    ASSERT_NE(openAndPlay(path), nullptr);
    expectSaved("played again from the main window");
    closeUnsaved();
}

TEST_F(HandFilesTest, TheHintAndCompletionFlagsComeBackAsTheyWereSaved) {
    // The four combinations of two flags, so that a flag written in the place of the other would
    // show up in the mixed ones.
    const struct {
        bool solvedBefore, hintUsed;
    } cases[] = {{false, true}, {true, true}, {true, false}, {false, false}};
    const std::string path = save("five.kvr", puzzleOf(kFive));
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "solved before " << c.solvedBefore << ", hint used " << c.hintUsed);
        ASSERT_NE(openAndPlay(path), nullptr);
        prog_->puzzle().solvedBefore = c.solvedBefore;
        prog_->puzzle().hintUsed = c.hintUsed;
        save();
        // Spoils the flags in memory before the load. For {true, true} both become false and for
        // {false, false} both become true, so there the right values can come from the file alone.
        prog_->puzzle().solvedBefore = prog_->puzzle().hintUsed = !c.hintUsed;
        load();
        EXPECT_EQ(prog_->puzzle().solvedBefore, c.solvedBefore);
        EXPECT_EQ(prog_->puzzle().hintUsed, c.hintUsed);
        // The next game starts clean whatever this one left.
        prog_->puzzle().solvedBefore = prog_->puzzle().hintUsed = false;
        // Written to the file because the next round opens it again. With solvedBefore left set,
        // the start would ask about the earlier completion, and no box is queued for that.
        save();
        closeUnsaved();
    }
}

TEST_F(HandFilesTest, AFileThatCannotBeReadShowsItsBoxAndTheGameGoesOn) {
    const std::string path = save("five.kvr", puzzleOf(kFive));
    const std::string good = kvor::testing::readBytes(path);
    ASSERT_NE(openAndPlay(path), nullptr);
    board().at(1, 1) = White;
    // The second case swaps the first 18 bytes for another text of 18 characters, so the length
    // and everything after the header stay good. The third breaks off halfway, behind a good
    // header, and gets a different box.
    const struct {
        std::string bytes;  // empty: the file is gone
        const char* text;
        const char* title;
        Icon icon;
    } cases[] = {
        {"", "ファイルが見つかりません", "", Icon::Exclamation},
        {"kvor puzzle header" + good.substr(18), "不正なファイルです", "不正ファイル",
         Icon::Exclamation},
        {good.substr(0, good.size() / 2), "Error!", "", Icon::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The file is removed first in every round. For the missing file that is all; for the
        // others the spoiled bytes are then written under the same path.
        fs::remove(path);
        if (!c.bytes.empty()) kvor::testing::writeBytes(path, c.bytes);
        expectOkCancel("読み込みを行います。\r現在のデータは無効になります。");
        pf_.expectBox({.text = c.text, .title = c.title, .icon = c.icon});
        h().loadCommand();
        // The box's text is general, and the path is carried in its details.
        EXPECT_NE(pf_.shownBoxes().back().details.find(path), std::string::npos);
        // The mark set before the first attempt survives all three: a load that fails has touched
        // neither the board, the current path, the clock nor the registration with the engine.
        EXPECT_EQ(board().at(1, 1), White);
        EXPECT_EQ(prog_->currentPath(), path);
        EXPECT_TRUE(h().clockRunning());
        EXPECT_TRUE(board().registered());
    }
    closeUnsaved();
}

TEST_F(HandFilesTest, AGroupIsPlayedThroughAndResumesAtTheMemberReached) {
    files::Puzzle first = puzzleOf(kFive);
    // The completion below takes 1,000 ms too. That only equals the three times held here, so no
    // name is asked for and the completion message is the single box.
    first.fameNames = {"一郎", "二郎", "三郎"};
    first.fameTimes = {1'000, 1'000, 1'000};  // no place left to earn
    // Twelve wide and ten high with 7 black cells a row, so that size, clues and black total all
    // differ from the 5 x 5 puzzle before it.
    files::Puzzle second = puzzleOf(Picture(10, "##..##..#.##"));
    second.titleComment = "二番";
    save("BOOK001.KVR", first);
    const std::string path2 = save("BOOK002.KVR", second);
    save("book003.kvr", puzzleOf({"#.#", "###", "#.#"}));  // found in any case
    const std::string group = saveGroup(1, 3);
    pf_.setTime(10'000);
    ASSERT_NE(openAndPlay(group), nullptr);
    ASSERT_TRUE(endsWith(prog_->currentPath(), "/BOOK001.KVR"));
    EXPECT_TRUE(h().item(HandItem::Next)->isVisible());
    EXPECT_TRUE(h().item(HandItem::Next)->isEnabled());
    EXPECT_FALSE(h().item(HandItem::Previous)->isEnabled());

    // The first is completed: its file gets a fresh game with the completed code.
    solve(kFive);
    pf_.expectBox({.text = "お疲れさまです。\r所要時間は [ 0分 1秒 000 ] です。\r" +
                           blackShareText(17, 5, 5) + "\r" + perCellText(1000, 5, 5),
                   .title = "ヌボラ 完成"});
    pf_.advance(1'000);
    ASSERT_TRUE(h().finished());
    // Read from disk, since this is what a later play of the member gets: the completed flag is
    // set, while grid, ticks and time are back at nothing.
    const files::Puzzle done = files::readPuzzleFile(files_.file("BOOK001.KVR")).puzzle;
    EXPECT_TRUE(done.solvedBefore);
    EXPECT_FALSE(done.hintUsed);
    EXPECT_EQ(done.elapsedMs, 0);
    for (engine::BlockState v : done.handGrid) EXPECT_EQ(v, Undecided);
    for (std::int16_t t : done.yokoCheck) EXPECT_EQ(t, 0);

    // F7 after a completion asks nothing; the second puzzle is in the window, sized anew.
    int beeps = pf_.beeps();
    h().item(HandItem::Next)->trigger();
    EXPECT_EQ(pf_.beeps(), beeps + 1) << "the start's sound";
    EXPECT_EQ(prog_->currentPath(), path2);
    EXPECT_EQ(prog_->group()->currentNumber, 2);
    EXPECT_EQ(board().geometry().width, 12);
    EXPECT_EQ(board().geometry().height, 10);
    EXPECT_EQ(prog_->blackTotal(), second.rowSum());
    EXPECT_EQ(h().windowTitle(), QStringLiteral("ヌボラ [二番]"));
    EXPECT_FALSE(h().finished());
    EXPECT_TRUE(h().clockRunning());
    EXPECT_EQ(h().elapsedMs(), 0u);
    for (HandItem i :
         {HandItem::Save, HandItem::Load, HandItem::New, HandItem::Previous, HandItem::Next})
        EXPECT_TRUE(h().item(i)->isEnabled()) << h().item(i)->text().toStdString();
    // Nothing has been stored in this puzzle yet; a position stored in the one before would not
    // fit its size.
    EXPECT_FALSE(h().item(HandItem::Restore)->isEnabled());
    ASSERT_NE(h().miniWindow(), nullptr);
    EXPECT_TRUE(h().miniWindow()->isOpen());
    // Clue slots and cells side by side at one pitch, plus one pixel for the closing grid line.
    EXPECT_EQ(h().surfaceWidget()->width(), (second.yokoSlots + 12) * h().cellPitch() + 1);

    // Saved on the way to the third, which is the last: F7 does nothing there.
    board().at(3, 4) = Black;
    // With Yes the game is written to the second file before the third is opened. The check of
    // cell (3, 4) on the way back relies on that.
    expectSaveQuestion(Answer::Yes);
    h().nextPuzzle();
    ASSERT_EQ(prog_->group()->currentNumber, 3);
    EXPECT_TRUE(endsWith(prog_->currentPath(), "/book003.kvr"));
    EXPECT_FALSE(h().item(HandItem::Next)->isEnabled());
    // The count is compared before and after, because a step past the last member must not even
    // show a box.
    const std::size_t boxes = pf_.shownBoxes().size();
    h().nextPuzzle();
    EXPECT_EQ(pf_.shownBoxes().size(), boxes);
    EXPECT_EQ(prog_->group()->currentNumber, 3);
    EXPECT_EQ(board().geometry().width, 3);

    // Back with F6: the second as it was saved, then the first, whose hall of fame opens.
    expectSaveQuestion(Answer::No);
    h().item(HandItem::Previous)->trigger();
    EXPECT_EQ(board().at(3, 4), Black);
    expectSaveQuestion(Answer::No);
    QString shown;
    // previousPuzzle() does not return while the dialog is open. The timer fires inside the
    // dialog's own event loop, reads the first name and presses OK, which lets the call finish.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FameDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = d->nameBox(1)->text();
        d->okButton()->click();
    });
    h().previousPuzzle();
    EXPECT_EQ(shown, QStringLiteral("１位　一郎"));
    EXPECT_EQ(prog_->group()->currentNumber, 1);
    EXPECT_FALSE(h().item(HandItem::Previous)->isEnabled());
    // Goes forward once more so that the play ends on member 2, a number that differs from the one
    // the group file started with.
    expectSaveQuestion(Answer::No);
    h().nextPuzzle();
    closeUnsaved();
    EXPECT_EQ(groupInFile(group).currentNumber, 2);
    EXPECT_EQ(groupInFile(group).highestNumber, 3);

    // The main window opens the group at the member reached, with its saved game.
    ASSERT_NE(openAndPlay(group), nullptr);
    EXPECT_EQ(prog_->currentPath(), path2);
    EXPECT_EQ(board().at(3, 4), Black);
    closeUnsaved();
}

TEST_F(HandFilesTest, AMissingMemberLeavesTheGroupAndTheGameWhereTheyWere) {
    const std::string path1 = save("BOOK001.KVR", puzzleOf(kFive));
    save("BOOK003.KVR", puzzleOf(kFive));
    const std::string group = saveGroup(1, 3);
    ASSERT_NE(openAndPlay(group), nullptr);
    board().at(2, 2) = Black;
    // The question about the game comes before the next member is looked for, so its answer is
    // spent even though the move then fails.
    expectSaveQuestion(Answer::No);
    pf_.expectBox({.text = "ファイルが見つかりません", .title = "", .icon = Icon::Exclamation});
    h().nextPuzzle();
    EXPECT_NE(pf_.shownBoxes().back().details.find("BOOK002.KVR"), std::string::npos);
    EXPECT_EQ(prog_->group()->currentNumber, 1);
    EXPECT_EQ(prog_->currentPath(), path1);
    EXPECT_EQ(board().at(2, 2), Black);
    EXPECT_TRUE(h().clockRunning());
    EXPECT_TRUE(h().item(HandItem::Next)->isEnabled()) << "it may be tried again";
    closeUnsaved();
    // The group file has not been moved on either, so the next opening does not run into the
    // missing member.
    EXPECT_EQ(groupInFile(group).currentNumber, 1);
}

TEST_F(HandFilesTest, AFailedSaveLosesNothingAndTheGroupStaysOnTheGame) {
    const std::string path1 = save("BOOK001.KVR", puzzleOf(kFive));
    save("BOOK002.KVR", puzzleOf(kFive));
    const std::string group = saveGroup(1, 2);
    ASSERT_NE(openAndPlay(group), nullptr);
    const std::string old = kvor::testing::readBytes(path1);
    ASSERT_EQ(::chmod(path1.c_str(), 0444), 0);  // a read-only file, which is not replaced
    board().at(0, 0) = Black;
    {
        // Root ignores permission bits, so the save could succeed for a test run as root. The
        // object covers just the two attempts, and the reading and closing happen after its scope
        // has ended.
        kvor::testing::AsUnprivileged user;
        // Yes means save and then go on. As the save fails, the move is dropped with it, and both
        // the group number and the mark stay.
        expectSaveQuestion(Answer::Yes);
        pf_.expectBox({.text = "Error!", .title = "", .icon = Icon::None});
        h().nextPuzzle();
        EXPECT_EQ(prog_->group()->currentNumber, 1) << "not left without its save";
        EXPECT_EQ(board().at(0, 0), Black);

        expectOkCancel("書き込みを行います。\r以前のファイルのデータは無効になります。");
        pf_.expectBox({.text = "Error!", .title = "", .icon = Icon::None});
        h().saveCommand();
    }
    EXPECT_EQ(kvor::testing::readBytes(path1), old);
    // The three are the two members and the group file.
    EXPECT_EQ(files_.entries(), 3u) << "no temporary file left";
    closeUnsaved();
}

TEST_F(HandFilesTest, AMemberNoCellSizeCanShowEndsTheProgramOnTheOneBefore) {
    pf_.setScreenSize({400, 300});
    save("BOOK001.KVR", puzzleOf(kFive));
    // 180 cells at the smallest pitch of 7 need 1,260 pixels before any clue, far more than the
    // 400 x 300 screen has.
    save("BOOK002.KVR", files::Puzzle::blank(180, 180, 1, 1));
    const std::string group = saveGroup(1, 2);
    ASSERT_NE(openAndPlay(group), nullptr);
    // A guarded pointer, because the mini window may already be deleted when it is looked at after
    // the end.
    QPointer<render::MiniWindow> mini = h().miniWindow();
    expectSaveQuestion(Answer::No);
    pf_.expectBox({.text = "not enought space\r強制終了", .title = "", .icon = Icon::None});
    h().nextPuzzle();  // no question on the way out
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hand_.isNull());
    EXPECT_EQ(programEnds_, 1);
    EXPECT_FALSE(main_->isVisible()) << "not back at the start";
    // The number in the file still names the member that can be shown, so the group can be opened
    // again on this screen.
    EXPECT_EQ(groupInFile(group).currentNumber, 1);
    // The engine holds a plain pointer to the registered board, which must be gone once the window
    // that owned the board is.
    EXPECT_EQ(GetRegistrant(), nullptr);
    EXPECT_TRUE(mini.isNull() || !mini->isVisible());
}

}  // namespace
}  // namespace kvor::hand
