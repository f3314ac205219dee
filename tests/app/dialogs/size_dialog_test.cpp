/*
 * Tests the dialog that asks for the width and height of a board and for its two slot counts,
 * working it by keys, labels and scroll bars as a user would. Sizes are kept to multiples of five
 * and slots to 1 to 30; a typed value is corrected when its field loses the focus, so much of the
 * checking is about where the focus goes and when. The fixture opens an activated dialog and types
 * into whatever control has the focus at each key. The last tests go through askBoardSize, which
 * blocks in the modal dialog unless an answerer is set to reply in its place.
 */
#include "app/dialogs/size_dialog.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/dialogs/size_input_dialog.h"
#include "tests/support/framed_display.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"

namespace kvor::dialogs {
namespace {

// Holds the open dialog and the platform whose warning sounds are counted. Tests may replace the
// sound source and the size answerer, which outlast a dialog, so TearDown clears both for the next
// test.
class SizeDialogTest : public ::testing::Test {
protected:
    void SetUp() override { kvor::testing::qtApp(); }
    void TearDown() override {
        setSceneSoundSource({});
        setBoardSizeAnswerer({});
    }

    // Waits until the window is active, since Qt reports a focus widget only for an active window.
    // Calling it again replaces the dialog and destroys the one before, so a reference returned
    // earlier must not be used after that. The wait is checked with EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    SizeInputDialog& open(BoardSize current = {}, SizeFor mode = SizeFor::TypedEntry) {
        dialog_ = std::make_unique<SizeInputDialog>(nullptr, current, mode);
        dialog_->show();
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return *dialog_;
    }
    // Finds a control by its object name and type. An unknown name fails the test with that name
    // in the message and returns null.
    template <class T>
    T* child(const char* name) {
        T* w = dialog_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* field(const char* name) { return child<QLineEdit>(name); }
    QWidget* focused() { return QApplication::focusWidget(); }
    // Types as a user does: each key goes to the control focused when it is pressed.
    static void type(const char* keys) {
        // The focus is looked up again for every key, because a letter may move it in the middle
        // of the text: in "y23" the y goes to the field focused before, the 2 and 3 to the height.
        for (const char* k = keys; *k; ++k)
            QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*k)));
    }

    kvor::testing::Scripted platform_;
    // Declared after platform_ and so destroyed before it: the platform is still there while the
    // dialog goes.
    std::unique_ptr<SizeInputDialog> dialog_;
};

TEST_F(SizeDialogTest, OpensWithTheInitialTextsAndTheWidthSelected) {
    SizeInputDialog& d = open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("サイズ入力ダイアログ"));
    // Sizes are padded with spaces to three characters and slots to two, so 25 shows as " 25", 5
    // as "  5" and 7 as " 7".
    EXPECT_EQ(field("txtX")->text(), " 25");
    EXPECT_EQ(field("txtY")->text(), " 25");
    EXPECT_EQ(field("txtH")->text(), " 7");
    EXPECT_EQ(field("txtV")->text(), " 7");
    EXPECT_EQ(focused(), field("txtX"));
    // The whole text is selected, spaces included, so that the first digit typed replaces it.
    EXPECT_EQ(field("txtX")->selectedText(), " 25");
    EXPECT_TRUE(field("txtX")->alignment() & Qt::AlignRight);
    // These ranges are the limits of typed entry: 180 for either size, 1 to 30 for the slots.
    EXPECT_EQ(child<QScrollBar>("hscX")->maximum(), 180);
    EXPECT_EQ(child<QScrollBar>("vscY")->maximum(), 180);
    EXPECT_EQ(child<QScrollBar>("hscH")->maximum(), 30);
    EXPECT_EQ(child<QScrollBar>("vscV")->minimum(), 1);
    EXPECT_EQ(child<QLabel>("lblX")->text(), QStringLiteral("横サイズ(&X)"));
    EXPECT_EQ(child<QLabel>("lblV")->text(), QStringLiteral("縦要素数(&V)"));
    EXPECT_EQ(child<QPushButton>("cmdCancel")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // As Cancel is the default, Enter closes the dialog without a result.
    EXPECT_TRUE(child<QPushButton>("cmdCancel")->isDefault());
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A difference of one pixel is allowed, because the centres are rounded to whole pixels.
    EXPECT_LE(std::abs(d.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(d.frameGeometry().center().y() - screen.center().y()), 1);
}

// Under a window manager the dialog is framed only after it is placed: the frame must still
// land centred (to a pixel or two as it settles its size), not one title bar higher.
TEST_F(SizeDialogTest, OnAFramedDisplayTheFrameIsCentredOnTheScreen) {
    // An ordinary run has no window manager to frame the dialog and skips this;
    // SizeDialogPlacement runs it on a framed display.
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    QWidget main;  // the program's window, framed already
    main.setGeometry(300, 200, 400, 200);
    main.show();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(main));
    SizeInputDialog& d = open();
    // The frame is added after the window is shown, so the position means nothing until the frame
    // is there.
    ASSERT_TRUE(kvor::testing::waitUntilFramed(d));
    EXPECT_TRUE(kvor::testing::frameCentredOnScreen(d));
}

TEST_F(SizeDialogTest, OnAFramedDisplayItAsksForNoMinimiseOrMaximise) {
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    SizeInputDialog& d = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(kvor::testing::hintsWithoutMinimiseOrMaximise(d));
}

TEST(SizeDialogPlacement, CentredOnAFramedDisplay) {
    // The filter takes in both framed tests of the fixture. This test is in another suite, so the
    // run it starts does not include it again.
    KVOR_RUN_ON_FRAMED_DISPLAY("SizeDialogTest.OnAFramedDisplay*");
}

TEST_F(SizeDialogTest, StartsFromTheNonzeroCurrentValues) {
    // A zero stands for a value not yet set and gives way to the opening one: the height becomes
    // 25 and the vertical slots 7, while 40 and 12 are kept.
    open({.width = 40, .height = 0, .yokoSlots = 12, .tateSlots = 0});
    EXPECT_EQ(field("txtX")->text(), " 40");
    EXPECT_EQ(field("txtY")->text(), " 25");
    EXPECT_EQ(field("txtH")->text(), "12");
    EXPECT_EQ(field("txtV")->text(), " 7");
    EXPECT_EQ(focused(), field("txtX"));
    EXPECT_EQ(field("txtX")->selectedText(), " 40");
}

// Typed into a field, then the focus moved on with the next field's letter.
struct LeaveCase {
    // Decides the largest size: 180 for typed entry, 100 for the mouse.
    SizeFor mode;
    char from;  // the field's letter
    // May be empty; the field is then left blank.
    const char* typed;
    const char* shown;  // once left
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failing case. It has
// to stay in the namespace of LeaveCase, or the case is shown as raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << (c.mode == SizeFor::Mouse ? "Mouse" : "TypedEntry") << ": \"" << c.typed << "\" in "
        << c.from << " shows \"" << c.shown << '"';
}

// Each case runs by its mode, field and what is typed, e.g. TypedEntry_x_23.
std::string leaveCaseName(const ::testing::TestParamInfo<LeaveCase>& info) {
    // GoogleTest wants these names unique and made of letters, digits and underscores, so an empty
    // entry is spelled "nothing". Two cases with the same mode, field and typed text would clash.
    const LeaveCase& c = info.param;
    return std::string(c.mode == SizeFor::Mouse ? "Mouse" : "TypedEntry") + "_" + c.from + "_" +
           (*c.typed ? c.typed : "nothing");
}

// Adds the case parameter to the fixture, so the parameterised test has open, type and the other
// helpers.
class LeavingAField : public SizeDialogTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingAField, CorrectsItsValue) {
    const LeaveCase c = GetParam();
    open({}, c.mode);
    // type takes a string, so the single letter gets a terminating zero.
    const char letter[] = {c.from, 0};
    type(letter);
    // The field's object name is "txt" and its letter in upper case: x gives txtX.
    const QString name = QStringLiteral("txt") + QChar(c.from).toUpper();
    QLineEdit* edit = dialog_->findChild<QLineEdit*>(name);
    ASSERT_EQ(focused(), edit);
    QTest::keyClick(edit, Qt::Key_Backspace);  // the selected text goes
    type(c.typed);
    // Any other field would do to take the focus away; y is used unless it is the one under test,
    // where its own letter would not leave it.
    type(c.from == 'y' ? "x" : "y");
    EXPECT_EQ(edit->text(), c.shown) << c.from << " " << c.typed;
    // Confirms that the field was really left, as that is what triggers the correction.
    EXPECT_NE(focused(), edit);
}

// Typed sizes are rounded up to a multiple of five and then kept between 5 and the limit: 23
// becomes 25, 176 becomes 180, 3 and an empty field become 5, 999 becomes 180, and with the mouse
// 150 becomes 100. Slots are not rounded, just held within 1 to 30, so 12 stays, 45 becomes 30,
// and 0 or nothing becomes 1.
INSTANTIATE_TEST_SUITE_P(SizeDialog, LeavingAField,
                         ::testing::Values(LeaveCase{SizeFor::TypedEntry, 'x', "23",
                                                     " 25"},  // rounded up
                                           LeaveCase{SizeFor::TypedEntry, 'x', "3", "  5"},
                                           LeaveCase{SizeFor::TypedEntry, 'x', "999", "180"},
                                           LeaveCase{SizeFor::TypedEntry, 'x', "", "  5"},
                                           LeaveCase{SizeFor::TypedEntry, 'y', "176", "180"},
                                           LeaveCase{SizeFor::TypedEntry, 'y', "5", "  5"},
                                           LeaveCase{SizeFor::Mouse, 'x', "150", "100"},
                                           LeaveCase{SizeFor::Mouse, 'y', "96", "100"},
                                           LeaveCase{SizeFor::TypedEntry, 'h', "0", " 1"},
                                           LeaveCase{SizeFor::TypedEntry, 'h', "45", "30"},
                                           LeaveCase{SizeFor::TypedEntry, 'v', "", " 1"},
                                           LeaveCase{SizeFor::TypedEntry, 'v', "12", "12"}),
                         leaveCaseName);

TEST_F(SizeDialogTest, ScrollingRoundsDownAndSelectsTheField) {
    open();
    // The scroll bars round the other way from typing: 23 on the bar gives 20, where 23 typed
    // gives 25.
    child<QScrollBar>("hscX")->setValue(23);
    EXPECT_EQ(field("txtX")->text(), " 20");
    child<QScrollBar>("vscY")->setValue(180);
    EXPECT_EQ(focused(), field("txtY"));
    EXPECT_EQ(field("txtY")->text(), "180");
    EXPECT_EQ(field("txtY")->selectedText(), "180");
    // Slots move in steps of one, so 3 and 15 are shown as they are.
    child<QScrollBar>("hscH")->setValue(3);
    EXPECT_EQ(field("txtH")->text(), " 3");
    child<QScrollBar>("vscV")->setValue(15);
    EXPECT_EQ(focused(), field("txtV"));
    EXPECT_EQ(field("txtV")->text(), "15");
    // A drag that ends at 23 shows the same as a click that stops there.
    QScrollBar* x = child<QScrollBar>("hscX");
    // Starts the drag from 40, so that going to 23 is a real change. The value is read after the
    // handle is released and must match the click above.
    x->setValue(40);
    x->setSliderDown(true);
    x->setSliderPosition(23);
    x->setSliderDown(false);
    EXPECT_EQ(field("txtX")->text(), " 20");
}

TEST_F(SizeDialogTest, ScrollingCorrectsTheFieldLeft) {
    open();
    type("3");
    // Moving the bar of the height puts the focus in its field. The width is thereby left with the
    // 3 just typed and corrected to 5, just as if the user had gone on by keyboard.
    child<QScrollBar>("vscY")->setValue(50);
    EXPECT_EQ(field("txtX")->text(), "  5");
    EXPECT_EQ(field("txtY")->text(), " 50");
}

TEST_F(SizeDialogTest, FocusKeysAreTakenBeforeTheFieldSeesThem) {
    open();
    // The width has the focus at the start, so with x at the end each of the four letters has to
    // move it.
    for (const char* key : {"y", "h", "v", "x"}) {
        type(key);
        const QString name = QStringLiteral("txt") + QString::fromLatin1(key).toUpper();
        EXPECT_EQ(focused()->objectName(), name) << key;
        // The field reached has its whole text selected and unchanged, so the letter was not typed
        // into it.
        EXPECT_EQ(static_cast<QLineEdit*>(focused())->selectedText(),
                  key[0] == 'h' || key[0] == 'v' ? " 7" : " 25")
            << key;
    }
    // Keys reach the dialog from any control, a button too.
    child<QPushButton>("cmdOk")->setFocus();
    type("v");
    EXPECT_EQ(focused(), field("txtV"));
    EXPECT_EQ(field("txtV")->text(), " 7");
    // A letter that moves the focus is not a refused key, so no warning sounds.
    EXPECT_EQ(platform_.beeps(), 0);
}

TEST_F(SizeDialogTest, LabelsFocusTheirFieldByClickAndAccessKey) {
    open();
    QTest::mouseClick(child<QLabel>("lblY"), Qt::LeftButton);
    EXPECT_EQ(focused(), field("txtY"));
    EXPECT_EQ(field("txtY")->selectedText(), " 25");
    // The label's access key works with Alt as well, apart from the plain letters that the dialog
    // handles itself.
    QTest::keyClick(focused(), Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(focused(), field("txtV"));
    EXPECT_EQ(field("txtV")->selectedText(), " 7");
    QTest::mouseClick(child<QLabel>("lblH"), Qt::LeftButton);
    EXPECT_EQ(focused(), field("txtH"));
}

TEST_F(SizeDialogTest, RefusesAnythingButDigitsWithTheWarningSound) {
    open();
    QLineEdit* x = field("txtX");
    type("a");
    // The refused letter leaves the text as it was, and the beep counter below goes up by one for
    // each refused key.
    EXPECT_EQ(x->text(), " 25");
    EXPECT_EQ(platform_.beeps(), 1);
    type("X");  // only the lower-case letters move the focus
    EXPECT_EQ(focused(), x);
    EXPECT_EQ(platform_.beeps(), 2);
    // A digit replaces the selection, then fills the field; a fourth one has no room.
    type("123");
    // Three digits fill the field and none of them sounds, since the first took the place of the
    // selected " 25".
    EXPECT_EQ(x->text(), "123");
    EXPECT_EQ(platform_.beeps(), 2);
    type("4");
    EXPECT_EQ(x->text(), "123");
    EXPECT_EQ(platform_.beeps(), 3);
    QTest::keyClick(x, Qt::Key_Backspace);
    EXPECT_EQ(x->text(), "12");
    // The cursor now stands inside "12" and there is room for a third character, so the minus is
    // refused for what it is and not for lack of space.
    QTest::keyClick(x, Qt::Key_Left);
    type("-");
    EXPECT_EQ(x->text(), "12");
    EXPECT_EQ(platform_.beeps(), 4);
    // The sound is the settings' warning sound: silent when it names none.
    SceneSounds quiet = settings::Settings{}.sounds;
    // Entry 8 of the scene sounds is the one played for a refused key.
    quiet[8] = "";
    // The source keeps its own copy of the sounds, and stays in use until TearDown clears it.
    setSceneSoundSource([quiet] { return quiet; });
    type("a");
    EXPECT_EQ(platform_.beeps(), 4);
    // The key is refused without a sound too; the setting changes what is heard, not what is
    // accepted.
    EXPECT_EQ(x->text(), "12");
}

TEST_F(SizeDialogTest, EnterAndEscapeCancelFromAnyControl) {
    struct Case {
        const char* focus;
        Qt::Key key;
    };
    for (Case c : {Case{"txtX", Qt::Key_Return}, Case{"cmdOk", Qt::Key_Return},
                   Case{"hscH", Qt::Key_Enter}, Case{"txtV", Qt::Key_Escape}}) {
        // Each case closes its dialog, so the next needs a new one. The closed one can still be
        // asked for its result, as the fixture owns it.
        SizeInputDialog& d = open();
        QWidget* w = child<QWidget>(c.focus);
        w->setFocus();
        // The key goes to the control itself. Even with the focus on OK, Enter cancels instead of
        // pressing that button.
        QTest::keyClick(w, c.key);
        EXPECT_FALSE(d.isVisible()) << c.focus;
        EXPECT_EQ(d.result(), QDialog::Rejected) << c.focus;
    }
}

TEST_F(SizeDialogTest, TheMouseFormHasNoSlots) {
    SizeInputDialog& d =
        open({.width = 150, .height = 40, .yokoSlots = 9, .tateSlots = 8}, SizeFor::Mouse);
    // With the mouse the limit is 100, so the width of 150 passed in is cut to 100 at opening,
    // while 40 is kept.
    EXPECT_EQ(d.limit(), 100);
    EXPECT_EQ(child<QScrollBar>("hscX")->maximum(), 100);
    EXPECT_EQ(field("txtX")->text(), "100");
    EXPECT_EQ(field("txtY")->text(), " 40");
    // The 9 and 8 passed in are not shown at all: the slot fields stay blank and cannot be
    // entered.
    for (const char* name : {"txtH", "txtV"}) {
        EXPECT_EQ(field(name)->text(), "") << name;
        EXPECT_FALSE(field(name)->isEnabled()) << name;
    }
    for (const char* name : {"hscH", "vscV", "lblH", "lblV"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    // "h" and "v" move nothing there: the field sees "h" and refuses it.
    type("h");
    EXPECT_EQ(focused(), field("txtX"));
    EXPECT_EQ(platform_.beeps(), 1);
    // The disabled label must not pass the focus on to its field.
    QTest::mouseClick(child<QLabel>("lblV"), Qt::LeftButton);
    EXPECT_EQ(focused(), field("txtX"));
    child<QPushButton>("cmdOk")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The slots come back as 0, not as the 9 and 8 handed in.
    EXPECT_EQ(d.values(), (BoardSize{.width = 100, .height = 40, .yokoSlots = 0, .tateSlots = 0}));
}

TEST_F(SizeDialogTest, OkCorrectsTheFieldBeingLeftFirst) {
    SizeInputDialog& d = open({.width = 30, .height = 45, .yokoSlots = 5, .tateSlots = 9});
    // The y moves to the height, whose selected " 45" is replaced by 23. The field still has the
    // focus when OK comes, so it has not been corrected yet.
    type("y23");
    // Pressed without a click, so nothing but OK itself moves the focus.
    child<QPushButton>("cmdOk")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // 23 has become 25, so OK corrects the field before it reads the values; the other three are
    // returned as given.
    EXPECT_EQ(d.values(), (BoardSize{.width = 30, .height = 25, .yokoSlots = 5, .tateSlots = 9}));
}

// askBoardSize runs the dialog modally; `act` drives it once it is up.
std::optional<BoardSize> ask(const BoardSize& current, SizeFor mode,
                             std::function<void(SizeInputDialog&)> act) {
    // Queued before askBoardSize, which blocks until `act` closes the dialog. The callback is
    // moved into the timer's lambda, as it runs later, inside the dialog's own event loop.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* d = qobject_cast<SizeInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
    return askBoardSize(nullptr, current, mode);
}

TEST_F(SizeDialogTest, AskReturnsTheFourValuesOnOkAndNothingOnCancel) {
    kvor::testing::qtApp();
    auto typed = ask({.width = 25, .height = 25, .yokoSlots = 7, .tateSlots = 7},
                     SizeFor::TypedEntry, [](SizeInputDialog& d) {
                         ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                         // Fills in three fields in one go: 23 for the width, h and 12, then v and
                         // 3. Leaving the width corrects it to 25, and the height keeps the 25
                         // passed in.
                         SizeDialogTest::type("23h12v3");
                         QTest::mouseClick(d.findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
                     });
    EXPECT_EQ(typed, (BoardSize{.width = 25, .height = 25, .yokoSlots = 12, .tateSlots = 3}));
    auto cancelled = ask({}, SizeFor::TypedEntry, [](SizeInputDialog& d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // A cancelled dialog gives no value at all, which a caller can tell from a board with zeros.
    EXPECT_EQ(cancelled, std::nullopt);
}

TEST_F(SizeDialogTest, AnAnswererStandsInForTheDialog) {
    std::optional<BoardSize> seen;
    // The answerer gets what the dialog would have been given, and its reply is returned
    // unchanged. No dialog opens, so nothing has to be queued to close one.
    setBoardSizeAnswerer([&](const BoardSize& current, SizeFor mode) -> std::optional<BoardSize> {
        seen = current;
        EXPECT_EQ(mode, SizeFor::Mouse);
        return BoardSize{10, 15, 0, 0};
    });
    EXPECT_EQ(askBoardSize(nullptr, {30, 30, 4, 4}, SizeFor::Mouse), (BoardSize{10, 15, 0, 0}));
    EXPECT_EQ(seen, (BoardSize{30, 30, 4, 4}));
}

}  // namespace
}  // namespace kvor::dialogs
