/*
 * Drives the hall of fame dialog as a user would, with clicks and keys, and compares its boxes
 * with the puzzle it was given. The dialog works on that puzzle directly: a confirmed clear
 * changes it at once, without waiting for the dialog to be accepted. Message boxes are answered by
 * the Scripted fixture member, while the dialog itself is a real Qt window.
 */
#include "app/hand/fame_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"

namespace kvor::hand {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

// Two places taken and the third empty, so both kinds of text are covered. 65,000 ms reads as 1分
// 05秒 and 3,599,000 ms as 59分 59秒.
files::Puzzle famous() {
    files::Puzzle p = files::Puzzle::blank(5, 5, 1, 1);
    p.fameNames = {"一郎", "二郎", files::kEmptyFameName};
    p.fameTimes = {65'000, 3'599'000, files::kEmptyFameTime};
    return p;
}

class FameDialogTest : public ::testing::Test {
protected:
    // Qt needs its QApplication before the first widget is constructed, so this comes ahead of
    // each test body.
    void SetUp() override { kvor::testing::qtApp(); }
    kvor::testing::Scripted s_;
};

TEST_F(FameDialogTest, ShowsTheThreePlacesReadOnly) {
    files::Puzzle p = famous();
    FameDialog d(p);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("歴代スター紹介"));
    EXPECT_EQ(d.objectName(), QStringLiteral("Rekidai"));
    const char* names[] = {"１位　一郎", "２位　二郎", "３位　未登録"};
    const char* times[] = {" 1分 05秒", " 59分 59秒", " 9999分 59秒"};
    for (int place = 1; place <= 3; ++place) {
        EXPECT_EQ(d.nameBox(place)->text(), QString::fromUtf8(names[place - 1]));
        EXPECT_EQ(d.timeBox(place)->text(), QString::fromUtf8(times[place - 1]));
        EXPECT_TRUE(d.nameBox(place)->isReadOnly());
        EXPECT_TRUE(d.timeBox(place)->isReadOnly());
    }
    EXPECT_TRUE(d.okButton()->isDefault());
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(FameDialogTest, ClearAsksThenEmptiesEveryPlaceInThePuzzle) {
    files::Puzzle p = famous();
    FameDialog d(p);
    d.show();
    auto expectAsk = [&](Answer a) {
        s_.expectBox({.text = "歴代スターをクリアします",
                      .title = "クリア確認",
                      .icon = Icon::Exclamation,
                      .buttons = Buttons::OkCancel,
                      .answer = a});
    };
    // The answer is queued before the click, because the box opens and closes inside the click
    // handler. After Cancel the whole puzzle is compared, not just its names.
    expectAsk(Answer::Cancel);
    QTest::mouseClick(d.clearButton(), Qt::LeftButton);
    EXPECT_EQ(p, famous());
    expectAsk(Answer::Ok);
    QTest::mouseClick(d.clearButton(), Qt::LeftButton);
    for (int place = 1; place <= 3; ++place) {
        EXPECT_EQ(p.fameNames[place - 1], files::kEmptyFameName);
        EXPECT_EQ(p.fameTimes[place - 1], files::kEmptyFameTime);
        EXPECT_EQ(d.timeBox(place)->text(), QStringLiteral(" 9999分 59秒"));
    }
    EXPECT_EQ(d.nameBox(1)->text(), QStringLiteral("１位　未登録"));
    // Return reaches the default button, OK. The puzzle was already cleared before this point.
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(FameDialogTest, TheMenuCommandOpensItOnlyForTheOwnFile) {
    files::Puzzle p = famous();
    s_.expectBox({.text = "「ヌボラ V3.0」以上のファイル形式でないと歴代スターはありません",
                  .title = "詳しくは説明ファイルをご覧下さい",
                  .icon = Icon::Exclamation,
                  .buttons = Buttons::Ok});
    // The wrong extension leads to the message alone; no modal dialog opens, so the call returns
    // by itself.
    hallOfFameCommand(p, "/tmp/a.lgc");

    QString shown;
    // hallOfFameCommand blocks until the dialog closes, so the visit is queued beforehand and runs
    // inside the dialog's own event loop. The click on OK is what lets the command return.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FameDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = d->nameBox(1)->text();
        d->okButton()->click();
    });
    hallOfFameCommand(p, "/tmp/a.Kvr");
    EXPECT_EQ(shown, QStringLiteral("１位　一郎"));
}

}  // namespace
}  // namespace kvor::hand
