// "印刷(&P)..." of the hand window and of the main window, wired as the program wires them:
// each opens the print dialog on a copy of its own grid.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app/printwin/print_dialog.h"
#include "tests/support/puzzle_of.h"
#include "tests/support/wired_program.h"

namespace kvor::hand {
namespace {

using kvor::testing::Picture;

const Picture kFrame = {"#####", "#...#", "#.#.#", "#...#", "#####"};

class PrintCommandsTest : public kvor::testing::WiredProgramTest {
protected:
    // The answer form, so that the grid copied is printed.
    void answerForm() { pf_.settings().write("Kvor", "Printer", "qStyle", " 0"); }
    // Runs `action`, prints from the dialog it opens, and counts the boxes printed.
    long printThrough(QAction* action) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<printwin::PrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr) << "the print dialog is open";
            opened = true;
            d->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        });
        pf_.printer().clear();
        action->trigger();
        EXPECT_TRUE(opened);
        const auto& calls = pf_.printer().calls();
        return std::count_if(calls.begin(), calls.end(),
                             [](const std::string& c) { return c.rfind("box ", 0) == 0; });
    }
};

TEST_F(PrintCommandsTest, TheHandWindowPrintsThePlayersGrid) {
    answerForm();
    prog_->setPuzzle(kvor::testing::puzzleOf(kFrame));
    prog_->setCluesSaved(true);
    main_->startCommand();
    ASSERT_NE(hand_.data(), nullptr);
    QAction* print = hand_->item(HandItem::Print);
    ASSERT_TRUE(print->isEnabled());
    EXPECT_EQ(printThrough(print), 0);  // nothing marked yet
    hand_->board().blockGrid[0] = engine::Black;
    hand_->board().blockGrid[6] = engine::Black;
    EXPECT_EQ(printThrough(print), 2);
}

TEST_F(PrintCommandsTest, TheMainWindowPrintsTheFinishedRunsGrid) {
    answerForm();
    settings::Settings s = prog_->settings();
    s.computer = true;
    prog_->setSettings(s);
    prog_->setPuzzle(kvor::testing::puzzleOf(kFrame));
    prog_->setCluesSaved(true);
    QAction* print = main_->findChild<QAction*>(QStringLiteral("mnuPrint"));
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isEnabled());
    pf_.expectBox({.text = "お待たせ致しました。\r所要時間は [ 0分 0秒 000 ] です。\r"
                           "背理法による決定数: 0\r黒マス率 68.00 %\r.00 ms/個\rLevel .8",
                   .title = "ヌボラ 完成"});
    main_->startCommand();
    ASSERT_TRUE(print->isEnabled());
    EXPECT_EQ(printThrough(print), 17);  // every black cell of the frame
    main_->newSolve();                   // leaves the result
    EXPECT_FALSE(print->isEnabled());
}

}  // namespace
}  // namespace kvor::hand
