/*
 * Checks the dialog that edits a puzzle's two comments, both through editComments, which blocks in
 * a modal loop, and on a CommentDialog shown directly. For the modal case a test queues its user
 * actions with whileOpen first and then makes the blocking call. The tests that need a window
 * manager skip themselves elsewhere, and a separate runner test starts them on a framed display.
 */
#include "app/dialogs/comment_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/support/framed_display.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"

namespace kvor::dialogs {
namespace {

class CommentDialogTest : public ::testing::Test {
protected:
    void SetUp() override { kvor::testing::qtApp(); }

    // Runs `user` on the dialog once it is open and modal, as a user would act on it.
    static void whileOpen(std::function<void(CommentDialog&)> user) {
        // The zero timer fires once the dialog's own event loop runs, so this must be queued
        // before the blocking call. `user` is captured by copy because the parameter is gone by
        // then.
        QTimer::singleShot(0, [user] {
            auto* d = qobject_cast<CommentDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr) << "the dialog is open";
            user(*d);
        });
    }

    kvor::testing::Scripted pf_;
};

TEST_F(CommentDialogTest, OkStoresBothTextsAndSaysWhetherEitherChanged) {
    struct Case {
        QString title, solved;
        bool ok;
        bool changed;
        std::string titleAfter, solvedAfter;
    };
    // Each row starts from 枠 and 完成. OK with the same texts returns false, so the result means a
    // change, not merely OK.
    const Case cases[] = {
        {"猫の絵", "よくできました", true, true, "猫の絵", "よくできました"},
        {"枠", "完成", true, false, "枠", "完成"},                 // the same texts again
        {"猫の絵", "よくできました", false, false, "枠", "完成"},  // Cancel after editing
    };
    for (const Case& c : cases) {
        // Set anew for each row, because editComments writes its result into these strings.
        std::string title = "枠", solved = "完成";
        whileOpen([&c](CommentDialog& d) {
            EXPECT_EQ(d.titleBox()->text(), QStringLiteral("枠"));
            EXPECT_EQ(d.solvedBox()->text(), QStringLiteral("完成"));
            d.titleBox()->setText(c.title);
            d.solvedBox()->setText(c.solved);
            (c.ok ? d.okButton() : d.cancelButton())->click();
        });
        EXPECT_EQ(editComments(nullptr, title, solved), c.changed) << c.title.toStdString();
        EXPECT_EQ(title, c.titleAfter);
        EXPECT_EQ(solved, c.solvedAfter);
    }
}

TEST_F(CommentDialogTest, OnAFramedDisplayTheFrameIsCentredOverItsOwnersFrame) {
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    QWidget owner;
    owner.setGeometry(300, 200, 600, 400);
    owner.show();
    // The owner must have its frame before the dialog is built, since that frame is what the
    // dialog is centred over.
    ASSERT_TRUE(kvor::testing::waitUntilFramed(owner));
    CommentDialog d(&owner, "題名", "正解の言葉");
    d.show();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(d));
    const QRect o = kvor::testing::frameOf(owner), f = kvor::testing::frameOf(d);
    EXPECT_LE(std::abs(f.center().x() - o.center().x()), 2);
    EXPECT_LE(std::abs(f.center().y() - o.center().y()), 2);
}

// A dialog that ends through its own buttons: neither minimise nor maximise, which the
// window manager would otherwise be told are all allowed.
TEST_F(CommentDialogTest, OnAFramedDisplayItAsksForNoMinimiseOrMaximise) {
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    CommentDialog d(nullptr, "題名", "正解の言葉");
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(kvor::testing::hintsWithoutMinimiseOrMaximise(d));
}

// The filter picks the tests by the start of their names, so a renamed test must keep the prefix.
// This suite has another name and does not match its own filter.
TEST(CommentDialogPlacement, CentredOnAFramedDisplay) {
    KVOR_RUN_ON_FRAMED_DISPLAY("CommentDialogTest.OnAFramedDisplay*");
}

TEST_F(CommentDialogTest, LabelsMoveTheFocusAndAFocusedBoxHasItsWholeTextSelected) {
    auto owner = std::make_unique<QWidget>();
    owner->setGeometry(100, 120, 600, 400);
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    CommentDialog d(owner.get(), "題名", "正解の言葉");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("コメント入力"));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint) << "no control box";
    EXPECT_TRUE(d.okButton()->isDefault());
    EXPECT_EQ(d.okButton()->text(), QStringLiteral("Ok"));
    EXPECT_EQ(d.cancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    using Request = platform::ScriptedPlatform::WindowRequest;
    // Compared before show, so the single request comes from building the dialog.
    EXPECT_EQ(pf_.windowRequests(), (std::vector<Request>{{Request::TopMost, &d, true}}));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    const QRect o = owner->frameGeometry(), f = d.frameGeometry();
    // One pixel is allowed because QRect::center rounds to whole pixels.
    EXPECT_LE(std::abs(f.center().x() - o.center().x()), 1) << "centred over its owner";
    EXPECT_LE(std::abs(f.center().y() - o.center().y()), 1);

    auto* lblTitle = d.findChild<QLabel*>(QStringLiteral("lblTitle"));
    auto* lblSolved = d.findChild<QLabel*>(QStringLiteral("lblSolved"));
    ASSERT_NE(lblTitle, nullptr);
    ASSERT_NE(lblSolved, nullptr);
    EXPECT_EQ(lblTitle->text(), QStringLiteral("タイトルバーに表示されるコメント(&T)"));
    EXPECT_EQ(lblSolved->text(), QStringLiteral("正解時に表示されるコメント(&C)"));
    // Pending events run first, so a selection made just after the focus change is seen too.
    const auto wholeSelected = [](QLineEdit* e) {
        QApplication::processEvents();
        return QApplication::focusWidget() == e && e->selectedText() == e->text();
    };
    EXPECT_TRUE(wholeSelected(d.titleBox())) << "the first box has the focus at the start";

    // A QLabel's buddy answers only to the mnemonic, so focus by click needs handling of its own.
    QTest::mouseClick(lblSolved, Qt::LeftButton);
    EXPECT_TRUE(wholeSelected(d.solvedBox())) << "a click on the label";
    QTest::keyClick(&d, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(wholeSelected(d.titleBox())) << "the label's mnemonic";
    // A plain click in a QLineEdit sets the cursor and drops the selection, so the whole text must
    // be selected after that.
    QTest::mouseClick(d.solvedBox(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(wholeSelected(d.solvedBox())) << "a click in the box itself";

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    EXPECT_EQ(d.solvedComment(), "ab") << "typing replaces the whole text";
    EXPECT_EQ(d.titleComment(), "題名");
}

}  // namespace
}  // namespace kvor::dialogs
