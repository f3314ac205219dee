/*
 * Drives the modal input dialog from inside its own event loop. ask() returns only when the dialog
 * closes, so what to do with it is queued through a zero timer before the call and runs once that
 * loop turns. One box is asked twice: Return must give the edited text, and Escape must give no
 * value even though a letter was typed.
 */
#include "platform/qt/qt_input_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "tests/support/qt_app.h"

namespace kvor::platform {
namespace {

// Runs `act` on the input dialog once it is open.
void whenOpen(std::function<void(InputDialog&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<InputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TEST(QtInputBox, ReturnsTheTextTypedOrComposedAndNothingWhenCancelled) {
    testing::qtApp();
    QtInputBox box;
    const InputRequest request{.prompt = "おめでとうございます！\r名前を入力して下さい。",
                               .title = "歴代スター登録",
                               .defaultText = "名無し"};
    whenOpen([](InputDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("歴代スター登録"));
        EXPECT_EQ(dialog.edit()->text(), QStringLiteral("名無し"));
        EXPECT_EQ(dialog.focusWidget(), dialog.edit());
        QTest::keyClicks(dialog.edit(), "Kvor ");  // replaces the selected default
        // Finished input-method text arrives as a commit string, not as key presses; it goes in at
        // the cursor, after "Kvor ".
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("山田"));
        QApplication::sendEvent(dialog.edit(), &composed);
        QTest::keyClick(dialog.edit(), Qt::Key_Return);
    });
    EXPECT_EQ(box.ask(request), "Kvor 山田");

    whenOpen([](InputDialog& dialog) {
        QTest::keyClicks(dialog.edit(), "x");
        QTest::keyClick(dialog.edit(), Qt::Key_Escape);
    });
    EXPECT_EQ(box.ask(request), std::nullopt);
}

}  // namespace
}  // namespace kvor::platform
