/*
 * Checks the options dialog on the wired program: what its controls show, how a change takes
 * effect at once, and what OK, Cancel and Standard leave behind. A test usually prepares the
 * settings with put, shows the dialog with open, works the controls by object name and then
 * compares the program's settings, the open hand window or the scripted store. Settings must be
 * put before open where the controls are to show them. The dialog is one object owned by the main
 * window, so repeated showings also check that nothing is carried over from the last one. The last
 * test starts the framed display case in an environment that has a window manager.
 */
#include "app/dialogs/options_dialog.h"

#include <map>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/dialogs/comfort_dialog.h"
#include "engine/kvordll.h"
#include "tests/support/framed_display.h"
#include "tests/support/puzzle_of.h"
#include "tests/support/wired_program.h"

namespace kvor::dialogs {
namespace {

using platform::Answer;
using platform::Icon;
using settings::ColourEntry;
using settings::Settings;

// The main window's own dialog, on the program wired as kvor32 wires it.
class OptionsDialogTest : public kvor::testing::WiredProgramTest {
protected:
    // Looks the dialog up under the main window each time and dereferences the result, so the main
    // window must own one.
    OptionsDialog& d() { return *main_->findChild<OptionsDialog*>(); }
    // Shown without its modal loop: the showing's steps run, and OK and Cancel hide it.
    OptionsDialog& open() {
        d().show();
        return d();
    }
    // The ASSERT macros need a function returning void, so a wrong name is reported with EXPECT_NE
    // and the pointer is returned as found.
    template <class T>
    T* child(const char* name) {
        T* w = d().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QScrollBar* bar(const char* name) { return child<QScrollBar>(name); }
    QCheckBox* box(const char* name) { return child<QCheckBox>(name); }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    // The sliders 0, 1 and 2 stand for red, green and blue, in the order of ColourEntry.
    ColourEntry sliders() {
        return {bar("hscColor0")->value(), bar("hscColor1")->value(), bar("hscColor2")->value()};
    }
    // Changes a copy and hands it back whole, so the program takes up the new values through
    // setSettings as it does in use.
    void put(const std::function<void(Settings&)>& change) {
        Settings s = prog_->settings();
        change(s);
        prog_->setSettings(s);
    }
    // Five distinct colours, none a default.
    static std::array<ColourEntry, settings::kColourCount> distinctColours() {
        std::array<ColourEntry, settings::kColourCount> c{};
        // Entry 0 is {1, 2, 3} and entry 4 is {161, 162, 163}. No number occurs twice, so a
        // mixed-up entry or component shows in a comparison, and all stay within the sliders' 255.
        for (int i = 0; i < settings::kColourCount; ++i)
            c[i] = {i * 40 + 1, i * 40 + 2, i * 40 + 3};
        return c;
    }
};

TEST_F(OptionsDialogTest, EveryControlHasItsCaption) {
    open();
    EXPECT_EQ(d().windowTitle(), QStringLiteral("オプション設定"));
    // The text of a button includes its & marks, so these rows check the mnemonics together with
    // the wording.
    const std::pair<const char*, const char*> captions[] = {
        {"chkMouse", "マウス部分(&Z)"},
        {"optKuro", "黒部分(&K)"},
        {"optShiro", "白部分(&W)"},
        {"optYouso", "要素部分(&X)"},
        {"cmdHLS", "&HLSで色選択..."},
        {"chkComputer", "ｺﾝﾋﾟｭｰﾀ解読(&C)"},
        {"chkCross", "マス目表示(&M)"},
        {"chkNumber", "要素表示(&Y)"},
        {"chkDouble", "重解を厳しく(&J)"},
        {"chkOptimize", "ﾌｫﾝﾄ最適化(&O)"},
        {"chkKakudai", "要素拡大表示(&A)"},
        {"chkMini", "画像縮小表示(&I)"},
        {"chkMov", "画像表示移動((&P)"},
        {"cmdOk", "OK"},
        {"cmdCancel", "ｷｬﾝｾﾙ"},
        {"cmdNormal", "標準(&N)"},
        {"cmdSound", "ｻｳﾝﾄﾞ(&E)..."},
    };
    for (auto [name, caption] : captions)
        EXPECT_EQ(child<QAbstractButton>(name)->text(), QString::fromUtf8(caption)) << name;
    EXPECT_TRUE(child<QPushButton>("cmdCancel")->isDefault());
    for (auto [name, hi, page] : {std::tuple{"hscColor0", 255, 12},
                                  {"hscColor1", 255, 12},
                                  {"hscColor2", 255, 12},
                                  {"hscSize", 20, 4}}) {
        EXPECT_EQ(bar(name)->maximum(), hi) << name;
        EXPECT_EQ(bar(name)->pageStep(), page) << name;
    }
    EXPECT_EQ(bar("hscSize")->minimum(), 3);
    // A fresh start: magenta black part, size 20, its value beside the slider.
    EXPECT_EQ(sliders(), (ColourEntry{255, 0, 255}));
    // The numbers carry a leading space, the same form in which the size is stored.
    EXPECT_EQ(child<QLabel>("lblColor0")->text(), QStringLiteral(" 255"));
    EXPECT_EQ(child<QLabel>("lblSize")->text(), QStringLiteral(" 20"));
    // R, G, B and S reach the sliders from wherever the focus is.
    QApplication::setActiveWindow(&d());
    // The focus starts on a check box, so the first key already has to move it.
    child<QCheckBox>("chkMini")->setFocus();
    for (auto [key, name] : {std::pair{Qt::Key_G, "hscColor1"},
                             {Qt::Key_S, "hscSize"},
                             {Qt::Key_B, "hscColor2"},
                             {Qt::Key_R, "hscColor0"}}) {
        // The key goes to whichever widget has the focus, without Alt. From the second round on
        // that is a slider, so the sliders must pass these letters on as well.
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), bar(name)) << name;
    }
    click("cmdCancel");
    EXPECT_FALSE(d().isVisible());
}

TEST_F(OptionsDialogTest, OptimizeKeepsTheSizeOnTheDigitTileSizes) {
    struct Step {
        int before, after, lands;
    };
    // The sizes landed on are 10, 12, 16 and 20. A single step goes to the next of them in its
    // direction: 12 to 13 gives 16, and 20 to 19 gives 16. Below 10 there is none, so 10 to 9
    // stays at 10. A large step from 10 reaches 14 and lands on 12.
    const Step steps[] = {
        {10, 11, 12}, {12, 13, 16}, {16, 17, 20},               // single steps up
        {20, 19, 16}, {16, 15, 12}, {12, 11, 10}, {10, 9, 10},  // and down
        {10, 14, 12}, {12, 16, 16}, {20, 16, 16}, {12, 8, 10},  // large steps
    };
    for (const Step& s : steps)
        EXPECT_EQ(optimizedStep(s.before, s.after), s.lands) << s.before << " to " << s.after;

    // Through the slider, from 10 up and back.
    put([](Settings& s) { s.cellPitch = 10; });
    open();
    QScrollBar* size = bar("hscSize");
    // Holds the program's pitch after each action, so a value that showed only on the slider would
    // not pass.
    std::vector<int> seen;
    for (auto action : {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepAdd,
                        QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                        QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepSub,
                        QAbstractSlider::SliderPageStepAdd}) {
        // triggerAction moves the slider as a user's step does. From 10 the three steps up give
        // 12, 16 and 20, the three down 16, 12 and 10, and the page step of 4 aims at 14 and gives
        // 12.
        size->triggerAction(action);
        seen.push_back(prog_->cellPitch());
    }
    EXPECT_EQ(seen, (std::vector<int>{12, 16, 20, 16, 12, 10, 12}));
    EXPECT_EQ(size->value(), 12);
    // The keys step the same way: S reaches the size, Left lowers it, Right raises it.
    QApplication::setActiveWindow(&d());
    box("chkOptimize")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
    ASSERT_EQ(QApplication::focusWidget(), size);
    // From 12 the key asks for 11, which lands on 10; Right then asks for 11 from 10 and lands on
    // 12.
    QTest::keyClick(size, Qt::Key_Left);
    EXPECT_EQ(prog_->cellPitch(), 10);
    QTest::keyClick(size, Qt::Key_Right);
    EXPECT_EQ(prog_->cellPitch(), 12);

    // Checking the box snaps the size at once; only the click does.
    for (auto [from, to] : {std::pair{15, 12}, {9, 10}, {19, 16}}) {
        // With the box off, setValue can leave the slider on a size between the tiles, such as 15.
        // The second click turns it on again and snaps 15 to 12, 9 to 10 and 19 to 16, which also
        // leaves the box on for the next round.
        box("chkOptimize")->click();  // off
        size->setValue(from);
        EXPECT_EQ(prog_->cellPitch(), from);
        box("chkOptimize")->click();
        EXPECT_EQ(size->value(), to);
        EXPECT_EQ(prog_->cellPitch(), to);
    }
    click("cmdCancel");
}

// The box set as the dialog opens is no click: a stored 13 stays 13.
TEST_F(OptionsDialogTest, OpeningWithOptimizeLeavesAnUnsnappedSize) {
    // Set before the dialog is shown, so that 13 and the checked box both come from the settings
    // and not from a click.
    put([](Settings& s) {
        s.cellPitch = 13;
        s.optimize = true;
    });
    // Cancel comes first and OK second, so the store read at the end holds what OK wrote.
    for (const char* end : {"cmdCancel", "cmdOk"}) {
        open();
        EXPECT_TRUE(box("chkOptimize")->isChecked());
        EXPECT_EQ(bar("hscSize")->value(), 13);
        EXPECT_EQ(prog_->cellPitch(), 13);
        click(end);
        EXPECT_EQ(prog_->settings().cellPitch, 13) << end;
    }
    EXPECT_EQ(pf_.settings().read("Kvor", "Color", "Size", "?"), " 13");
}

// Each part shows its own colour on the sliders; selecting it changes no colour.
TEST_F(OptionsDialogTest, SelectingAPartShowsItsColourAndLeavesItWhole) {
    const auto colours = distinctColours();
    put([&](Settings& s) { s.colours = colours; });
    open();
    struct Case {
        bool mouse;
        const char* part;
        int entry;
    };
    // With the mouse box off the parts are entries 0, 1 and 2; with it on, black and white are 3
    // and 4. The order goes back and forth so that each row has to load another colour than the
    // one before.
    const Case cases[] = {{false, "optShiro", 1}, {false, "optYouso", 2}, {false, "optKuro", 0},
                          {true, "optShiro", 4},  {true, "optKuro", 3},   {false, "optShiro", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        box("chkMouse")->setChecked(c.mouse);
        click(c.part);
        EXPECT_EQ(d().selectedEntry(), c.entry);
        EXPECT_EQ(sliders(), colours[c.entry]);
        // Showing a colour moves three sliders one after the other. None of those moves may be
        // taken for the user's edit, or the entry would end up with a mixture of old and new
        // components.
        EXPECT_EQ(prog_->settings().colours, colours);
    }
    // The clue part cannot be selected for the creation colours.
    click("optYouso");
    // The clue part is selected when the box is checked, so the selection has to move to a part
    // that exists there, the black one.
    box("chkMouse")->setChecked(true);
    EXPECT_FALSE(child<QRadioButton>("optYouso")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("optKuro")->isChecked());
    EXPECT_EQ(d().selectedEntry(), settings::kCreationBlack);

    // A slider changes its component of the selected entry alone.
    bar("hscColor1")->setValue(77);
    // Starts from the full set, so the comparison also shows that the other four entries were left
    // alone.
    auto want = colours;
    want[settings::kCreationBlack].green = 77;
    EXPECT_EQ(prog_->settings().colours, want);
    EXPECT_EQ(child<QLabel>("lblColor1")->text(), QStringLiteral(" 77"));

    // The colour dialog sets all three; its Cancel nothing.
    pf_.answerColourDialog(rgb(9, 8, 7));
    pf_.answerColourDialog(std::nullopt);
    // The two clicks take the queued answers in order: the first picks a colour, the second is a
    // Cancel.
    click("cmdHLS");
    click("cmdHLS");
    ASSERT_EQ(pf_.colourDialogs().size(), 2u);
    // The colour dialog starts from the entry as it is now, with the green of 77 just set by the
    // slider.
    EXPECT_EQ(pf_.colourDialogs()[0].initial, want[settings::kCreationBlack].rgb());
    want[settings::kCreationBlack] = {9, 8, 7};
    EXPECT_EQ(prog_->settings().colours, want);
    click("cmdCancel");
}

TEST_F(OptionsDialogTest, DoubleClickingTheSampleSwapsTheBlackAndWhitePart) {
    const auto colours = distinctColours();
    put([&](Settings& s) { s.colours = colours; });
    open();
    QWidget* sample = child<QWidget>("picPreview");
    for (bool mouse : {false, true}) {
        box("chkMouse")->setChecked(mouse);
        // The white part follows its black part directly in the colour array, so black + 1 is the
        // other half of the pair in both modes.
        const int black = mouse ? settings::kCreationBlack : settings::kBlackPart;
        QTest::mouseDClick(sample, Qt::LeftButton);
        EXPECT_EQ(prog_->settings().colours[black], colours[black + 1]);
        EXPECT_EQ(prog_->settings().colours[black + 1], colours[black]);
        // The selection stays on the black part, so the sliders must move to the colour that part
        // has just received.
        EXPECT_EQ(sliders(), colours[black + 1]);
        // A second swap undoes the first, which also lets the next round start from the same
        // colours.
        QTest::mouseDClick(sample, Qt::LeftButton);
        EXPECT_EQ(prog_->settings().colours, colours);
    }
    click("cmdCancel");
}

TEST_F(OptionsDialogTest, TheSampleIsDrawnInTheChosenColoursAndSize) {
    const auto colours = distinctColours();
    put([&](Settings& s) { s.colours = colours; });
    // paintPreview is called on a surface of the test's own, without showing the dialog. The same
    // surface serves every size, so each painting has to cover the one before.
    Surface box(kPreviewSide, kPreviewSide);
    struct Case {
        // Size 19 gives 2.5 and so 2, size 17 gives 7.5 and so 8, and size 3 gives 42.5 and so 42.
        // Ordinary rounding up of halves would give 3 and 43 and fail.
        int size, offset;
    };
    // (20 - size) x 2.5 from the corner, half to even.
    for (const Case c : {Case{20, 0}, {12, 20}, {19, 2}, {17, 8}, {3, 42}}) {
        SCOPED_TRACE(c.size);
        Settings s = prog_->settings();
        s.cellPitch = c.size;
        const int p = c.size;
        // Reads one pixel in from the cell's top left corner, clear of the lines on the cell
        // edges. At size 12 with offset 20, column 3 is read at x = 20 + 36 + 1 = 57.
        const auto inside = [&](int x, int y) {
            return box.pixel(c.offset + x * p + 1, c.offset + y * p + 1);
        };
        paintPreview(box, s, false);
        // The first two columns and rows hold the clues, so the board begins at cell (2, 2).
        for (auto [x, y] : {std::pair{2, 2}, {3, 2}, {3, 3}, {4, 4}})
            EXPECT_EQ(inside(x, y), colours[settings::kBlackPart].rgb()) << x << "," << y;
        for (auto [x, y] : {std::pair{2, 3}, {4, 3}, {3, 4}})
            EXPECT_EQ(inside(x, y), colours[settings::kWhitePart].rgb()) << x << "," << y;
        for (auto [x, y] : {std::pair{3, 0}, {3, 1}, {0, 3}, {1, 3}})
            EXPECT_EQ(inside(x, y), GetXorColor()) << x << "," << y;
        EXPECT_EQ(inside(0, 0), kWhite);
        EXPECT_EQ(box.pixel(c.offset + 2 * p, c.offset), kBlack);  // the board's left edge
        EXPECT_EQ(box.pixel(c.offset + 5 * p, c.offset + 5 * p), kBlack);
        // "Cross": dotted lines through the board.
        EXPECT_EQ(box.pixel(c.offset + 3 * p, c.offset + 4 * p), kBlack);
        // `s` is a copy, so the program's own settings keep their lines. The same pixel must turn
        // white on the next painting.
        s.cross = false;
        paintPreview(box, s, false);
        EXPECT_EQ(box.pixel(c.offset + 3 * p, c.offset + 4 * p), kWhite);
        paintPreview(box, s, true);
        // The creation sample has no clue area, so its picture already begins at cell (0, 0).
        EXPECT_EQ(inside(2, 0), colours[settings::kCreationBlack].rgb());
        EXPECT_EQ(inside(1, 1), colours[settings::kCreationBlack].rgb());
        EXPECT_EQ(inside(0, 0), colours[settings::kCreationWhite].rgb());
        EXPECT_EQ(box.pixel(c.offset, c.offset + 3), kBlack);  // framed
    }
}

// Live changes reach the open hand window; Cancel sets every value back there and in the
// program and writes nothing.
TEST_F(OptionsDialogTest, CancelPutsEveryValueBackAfterLiveChanges) {
    // The hand grid is stored row by row, five to a row, so the index 2 + 1 * 5 is column 2 of row
    // 1. That cell is white in the puzzle, so the black found there later comes from the hand
    // grid.
    files::Puzzle p = kvor::testing::puzzleOf({"#####", "#...#", "#.#.#", "#...#", "#####"});
    p.boardLoaded = true;
    p.handGrid[2 + 1 * 5] = engine::Black;
    prog_->setPuzzle(p);
    prog_->setCluesSaved(true);
    main_->startCommand();
    ASSERT_NE(hand_.data(), nullptr);
    const Surface& s = hand_->surfaceWidget()->surface();
    // Reads the middle of that black cell, past the clue slots. The pitch is asked for at each
    // call because the size slider changes it while the window is open.
    const auto blackCell = [&] {
        const int P = hand_->cellPitch();
        return s.pixel((p.yokoSlots + 2) * P + P / 2, (p.tateSlots + 1) * P + P / 2);
    };
    // The state that every Cancel below has to bring back, in the settings and on the screen.
    const Settings before = prog_->snapshotSettings();
    ASSERT_EQ(blackCell(), before.colours[settings::kBlackPart].rgb());
    // The reduced picture and the clue windows store where they were as they close; the
    // options are not stored.
    const auto optionsWritten = [&] {
        return std::count_if(
            pf_.settingsWrites().begin(), pf_.settingsWrites().end(),
            [](const auto& w) { return w.section == "Color" || w.section == "Menu"; });
    };

    // The second round also presses Standard before Cancel, so its defaults have to be undone like
    // any other change.
    for (int round = 0; round < 2; ++round) {
        open();
        // The black part starts as {255, 0, 255}. Red 0 and green 128 with the blue left alone
        // give the (0, 128, 255) expected in the window.
        bar("hscColor0")->setValue(0);
        bar("hscColor1")->setValue(128);
        EXPECT_EQ(blackCell(), rgb(0, 128, 255)) << "live in the open window";
        click("optShiro");
        bar("hscColor2")->setValue(1);
        // The white part stays selected as the box is checked, so the next slider move changes the
        // creation white. By then three different entries have been changed.
        box("chkMouse")->setChecked(true);
        bar("hscColor0")->setValue(5);
        bar("hscSize")->setValue(12);
        EXPECT_EQ(hand_->cellPitch(), 12);
        for (const char* flag : {"chkComputer", "chkCross", "chkNumber", "chkDouble", "chkOptimize",
                                 "chkKakudai", "chkMini"})
            box(flag)->click();
        // Makes sure there is something to put back, or the comparisons after Cancel would prove
        // nothing.
        EXPECT_NE(prog_->settings(), before);
        if (round == 1) click("cmdNormal");
        click("cmdCancel");
        EXPECT_FALSE(d().isVisible());
        EXPECT_EQ(prog_->settings(), before);
        // The pitch in use and the clue colour of the drawing code are kept apart from the
        // settings, so both are checked on their own.
        EXPECT_EQ(prog_->cellPitch(), before.cellPitch);
        EXPECT_EQ(GetXorColor(), before.colours[settings::kCluePart].rgb());
        EXPECT_EQ(blackCell(), before.colours[settings::kBlackPart].rgb());
        EXPECT_EQ(optionsWritten(), 0);
        // The next showing shows the old values, on the black part.
        open();
        EXPECT_FALSE(box("chkMouse")->isChecked());
        EXPECT_EQ(d().selectedEntry(), settings::kBlackPart);
        EXPECT_EQ(sliders(), before.colours[settings::kBlackPart]);
        EXPECT_EQ(bar("hscSize")->value(), before.cellPitch);
        EXPECT_TRUE(box("chkCross")->isChecked());
        click("cmdCancel");
    }
    // The window draws on its own surface again, cell by cell.
    PutBlock2(p.yokoSlots + 3, p.tateSlots + 1, engine::Black);
    // PutBlock2 is given a cell and a colour but no surface, so it draws on the one currently set.
    // The cell is the right neighbour of the one blackCell reads, and a pixel just inside its
    // corner shows whether it reached the hand window.
    const int P = hand_->cellPitch();
    EXPECT_EQ(s.pixel((p.yokoSlots + 3) * P + 1, (p.tateSlots + 1) * P + 1),
              before.colours[settings::kBlackPart].rgb());
}

TEST_F(OptionsDialogTest, OkStoresEveryOptionInOneWriteForTheNextStart) {
    open();
    bar("hscColor2")->setValue(40);
    click("optYouso");
    bar("hscColor0")->setValue(200);
    bar("hscSize")->setValue(16);
    box("chkComputer")->click();
    box("chkMini")->click();
    // Counted just before OK, so only the saves that OK makes enter the comparison. All the
    // options have to go out in one.
    const int saves = pf_.settingsSaves();
    click("cmdOk");
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(pf_.settingsSaves(), saves + 1);
    const Settings chosen = prog_->settings();
    // Only the blue of the black part and the red of the clue part were moved; the other
    // components must still be the defaults.
    EXPECT_EQ(chosen.colours[settings::kBlackPart], (ColourEntry{255, 0, 40}));
    EXPECT_EQ(chosen.colours[settings::kCluePart], (ColourEntry{200, 255, 0}));
    EXPECT_EQ(GetXorColor(), rgb(200, 255, 0));
    EXPECT_EQ(chosen.cellPitch, 16);
    EXPECT_TRUE(chosen.computer);
    EXPECT_FALSE(chosen.mini);
    // The next start reads them all.
    Settings next;
    EXPECT_TRUE(settings::readStartOptions(next).empty());
    // The path is copied over by hand so that the two can be compared as a whole.
    next.path = chosen.path;
    EXPECT_EQ(next, chosen);
}

TEST_F(OptionsDialogTest, StandardSetsTheDefaultsWhichOkThenStores) {
    put([&](Settings& s) {
        // The start values lie away from the defaults, such as size 7, so an option that Standard
        // passes over shows up as a difference.
        s.colours = distinctColours();
        s.cellPitch = 7;
        s.computer = true;
        s.number = s.cross = s.doubleCheck = s.optimize = s.kakudai = s.mini = false;
        s.sounds[3] = "ding.wav";
    });
    const Settings before = prog_->settings();
    open();
    // Moves the selection to the creation white, so Standard also has to bring the mouse box and
    // the part back to where the dialog opens.
    box("chkMouse")->setChecked(true);
    click("optShiro");
    click("cmdNormal");
    Settings want = Settings{};
    want.sounds = before.sounds;  // the sounds are the sound dialog's
    want.path = before.path;
    EXPECT_EQ(prog_->settings(), want);
    EXPECT_FALSE(box("chkMouse")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("optKuro")->isChecked());
    EXPECT_EQ(sliders(), (ColourEntry{255, 0, 255}));
    EXPECT_EQ(bar("hscSize")->value(), 20);
    EXPECT_EQ(pf_.settingsSaves(), 0) << "not stored before OK";
    click("cmdOk");
    // Reading starts from the old values, so an option that OK failed to store would keep its old
    // value and break the comparison. The sounds are set by hand because Standard does not touch
    // them.
    Settings next = before;
    settings::readStartOptions(next);
    next.sounds = want.sounds;
    EXPECT_EQ(next, want);
}

TEST_F(OptionsDialogTest, AFailedWriteIsToldOnceAndLeavesTheStoreAsItWas) {
    // Written while writes still succeed, so there is an old value that the failed save must leave
    // in place.
    pf_.settings().write("Kvor", "Color", "Size", " 20");
    pf_.setFailingWrites(true, "/home/taro/.config/Kvor/Kvor.ini: No space left on device");
    // The message is announced beforehand, so the scripted platform has an answer ready when OK
    // runs into the failure.
    pf_.expectBox({.text = "設定を保存できませんでした。",
                   .title = "ヌボラ",
                   .icon = Icon::Exclamation,
                   .answer = Answer::Ok});
    open();
    bar("hscSize")->setValue(16);
    click("cmdOk");
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(pf_.settings().read("Kvor", "Color", "Size", "?"), " 20");
    // The fallback "?" shows that the key was never written: a failed save leaves no part of the
    // options behind.
    EXPECT_EQ(pf_.settings().read("Kvor", "Menu", "Computer", "?"), "?");
    EXPECT_EQ(prog_->settings().cellPitch, 16) << "in effect for this run";
    // One message for the whole save, not one for each option.
    ASSERT_EQ(pf_.shownBoxes().size(), 1u);
    EXPECT_EQ(pf_.shownBoxes()[0].details,
              "/home/taro/.config/Kvor/Kvor.ini: No space left on device");
}

// A window that changed the pitch (the creation or hand window fitting its board) gives back
// the size chosen on OK, and the size from before on Cancel.
TEST_F(OptionsDialogTest, TheChosenSizeIsWhatEveryLeaseGivesBack) {
    // Both rounds end at 16. In the first, the lease lowers the pitch to 10, OK chooses 16 and
    // giving back yields 16. In the second, the slider goes to 12 but Cancel drops it, so giving
    // back yields the 16 chosen the round before.
    for (auto [end, after] : {std::pair{"cmdOk", 16}, {"cmdCancel", 16}}) {
        program::PitchLease lease(*prog_);
        lease.set(10);
        open();
        // The comparison with a std::string compares the letters; two const char pointers would
        // compare addresses.
        bar("hscSize")->setValue(end == std::string("cmdOk") ? 16 : 12);
        click(end);
        lease.giveBack();
        EXPECT_EQ(prog_->cellPitch(), after) << end;
        EXPECT_EQ(prog_->settings().cellPitch, after) << end;
    }
}

// The desktop's dragging setting is shown; the box changes it only where the desktop heeds
// a change.
TEST_F(OptionsDialogTest, TheDraggingBoxFollowsTheDesktop) {
    struct Case {
        bool shows, fixed;
        bool enabled;
    };
    // The box is enabled exactly where the setting is not fixed, whatever it currently shows.
    for (const Case c : {Case{true, true, false},
                         {false, true, false},
                         {true, false, true},
                         {false, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.shows << c.fixed);
        pf_.setDragContents(c.shows, c.fixed);
        open();
        QCheckBox* mov = box("chkMov");
        EXPECT_EQ(mov->isChecked(), c.shows);
        EXPECT_EQ(mov->isEnabled(), c.enabled);
        EXPECT_EQ(pf_.showsContentsWhileDragging(), c.shows) << "probed and put back";
        // Counted after the dialog is open, because finding out whether the desktop heeds a change
        // writes to the setting too. Only the user's own change is counted from here.
        const std::size_t writes = pf_.dragContentsWrites().size();
        if (c.enabled) mov->click();
        click("cmdOk");
        // An enabled box was clicked once, so the setting is now the opposite; a disabled one
        // leaves it as it was.
        EXPECT_EQ(pf_.showsContentsWhileDragging(), c.enabled ? !c.shows : c.shows);
        EXPECT_EQ(pf_.dragContentsWrites().size(), writes + (c.enabled ? 1 : 0));
    }
}

TEST_F(OptionsDialogTest, TheMainWindowOpensItAndItsSoundButtonOpensTheSoundEditor) {
    int edits = 0;
    QString soundCaption;
    // Must be called before the click that opens the dialog, as that click returns only when the
    // dialog has closed. The flag is captured by copy because the parameter is gone when the timer
    // fires.
    const auto whileOpen = [&](bool soundEditor) {
        QTimer::singleShot(0, [&, soundEditor] {
            auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "the dialog is open";
            EXPECT_TRUE(child<QPushButton>("cmdSound")->isEnabled());
            if (!soundEditor) {
                // Without an editor set, the button opens the sound dialog itself.
                QTimer::singleShot(0, [&] {
                    // This runs inside the sound dialog's loop, which the click on cmdSound
                    // starts. Closing that dialog lets the click return, so the options' Cancel
                    // can follow.
                    QWidget* sound = QApplication::activeModalWidget();
                    ASSERT_NE(sound, nullptr);
                    ASSERT_NE(sound, dialog) << "the sound dialog is open over it";
                    soundCaption = sound->windowTitle();
                    sound->close();
                });
            }
            click("cmdSound");
            click("cmdCancel");
        });
    };
    whileOpen(false);
    main_->findChild<QPushButton*>(QStringLiteral("cmdOpt"))->click();
    // From here the button calls this function instead of opening the sound dialog. It changes a
    // sound while the options are open, which their Cancel must not undo.
    setSoundEditor([&](QWidget* owner) {
        EXPECT_EQ(owner, &d());
        ++edits;
        put([](Settings& s) { s.sounds[8] = ""; });  // as the sound dialog's OK would
    });
    whileOpen(true);
    // The menu entry is the second way to the same dialog; the first opening used the button.
    main_->findChild<QAction*>(QStringLiteral("mnuOpt"))->trigger();
    // The editor set above refers to this test's local variables, so it has to be taken out before
    // they go.
    setSoundEditor({});
    EXPECT_EQ(soundCaption, QStringLiteral("サウンド設定"));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(prog_->settings().sounds[8], "") << "the options' Cancel leaves the sounds";
    // The main window left the top-most level for it.
    ASSERT_FALSE(pf_.windowRequests().empty());
    // The last request recorded must be the main window's, switching its top-most state off.
    EXPECT_EQ(pf_.windowRequests().back(),
              (platform::ScriptedPlatform::WindowRequest{
                  platform::ScriptedPlatform::WindowRequest::TopMost, main_.get(), false}));
}

TEST_F(OptionsDialogTest, OnAFramedDisplayItIsCentredAndAsksForNoMinimiseOrMaximise) {
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    QWidget framed;  // a window of the program's, framed already, as the main window is
    framed.setGeometry(300, 200, 400, 200);
    framed.show();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(framed));
    open();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(d()));
    // Unlike the comment dialog, which is centred over its owner, this one is centred on the
    // screen.
    EXPECT_TRUE(kvor::testing::frameCentredOnScreen(d()));
    EXPECT_TRUE(kvor::testing::hintsWithoutMinimiseOrMaximise(d()));
    click("cmdCancel");
}

TEST_F(OptionsDialogTest, TheComfortsHaveADialogOfTheirOwnUnderTheSameLiveAndCancelRules) {
    open();
    QPushButton* comfortButton = child<QPushButton>("cmdComfort");
    EXPECT_EQ(comfortButton->text(), QStringLiteral("便利機能(&U)..."));
    // The button moves none of the classic controls: they lie where they lie without it.
    const auto places = [&] {
        std::map<QString, QRect> at;
        for (QWidget* w : d().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != comfortButton && !w->objectName().isEmpty() && w->isVisible())
                at[w->objectName()] = w->geometry();
        return at;
    };
    const std::map<QString, QRect> with = places();
    comfortButton->hide();
    // Hiding a widget only marks the layout for later. Activating it does the work now, so the
    // places compared are those without the button.
    d().layout()->activate();
    EXPECT_EQ(places(), with);
    comfortButton->show();
    d().layout()->activate();

    auto* c = d().findChild<ComfortDialog*>();
    ASSERT_NE(c, nullptr);
    // Hides the fixture's box and looks inside the comfort dialog instead.
    const auto box = [&](const char* name) {
        return c->findChild<QCheckBox*>(QString::fromLatin1(name));
    };
    const auto comfortClick = [&](const char* name) {
        c->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    };
    // Shown without its modal loop, as open does for the options, so the test goes on while it is
    // visible.
    c->show();
    EXPECT_EQ(c->windowTitle(), QStringLiteral("便利機能"));
    const std::pair<const char*, const char*> captions[] = {
        {"chkAutoTick", "そろった行・列の要素に自動で印(&T)"},
        {"chkCheck", "間違いチェックを使う(&E)"},
        {"chkPause", "最小化中は時計を止める(&P)"},
        {"chkLarge", "大きなマス(24～40)も使う(&L)"},
        {"chkScroll", "入りきらない盤はスクロールして解く(&S)"},
    };
    for (auto [name, caption] : captions) {
        ASSERT_NE(box(name), nullptr) << name;
        EXPECT_EQ(box(name)->text(), QString::fromUtf8(caption)) << name;
        EXPECT_FALSE(box(name)->isChecked()) << name << " is off at first";
    }
    box("chkAutoTick")->click();
    EXPECT_TRUE(prog_->settings().comforts.autoTicks) << "in effect at once";
    comfortClick("cmdComfortCancel");
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(prog_->settings().comforts, settings::Comforts{}) << "its own Cancel";

    c->show();
    box("chkCheck")->click();
    box("chkLarge")->click();
    // This OK keeps the choices in the program but stores nothing. They still belong to the
    // options' showing, whose Cancel takes them back.
    comfortClick("cmdComfortOk");
    EXPECT_TRUE(prog_->settings().comforts.check && prog_->settings().comforts.largeCells);
    click("cmdCancel");
    EXPECT_EQ(prog_->settings().comforts, settings::Comforts{}) << "the options' Cancel too";
    EXPECT_EQ(pf_.settingsSaves(), 0);

    open();
    c->show();
    // The box was checked at the last showing, so it has to be loaded again from the settings.
    EXPECT_FALSE(box("chkCheck")->isChecked());
    box("chkPause")->click();
    comfortClick("cmdComfortOk");
    click("cmdNormal");
    EXPECT_EQ(prog_->settings().comforts, settings::Comforts{}) << "the defaults are off";
    // Shown again after Standard, so the pause box has to be off before the click that turns it
    // on. A box still checked from before would be turned off instead.
    c->show();
    box("chkPause")->click();
    comfortClick("cmdComfortOk");
    click("cmdOk");
    EXPECT_EQ(pf_.settingsSaves(), 1) << "stored with the options in one write";
    EXPECT_EQ(pf_.settings().read("Kvor", "Comfort", "Pause", ""), " 1");
    Settings next;
    EXPECT_TRUE(settings::readStartOptions(next).empty());
    // Pause was chosen after Standard and stored by OK, while the check choice was cancelled
    // earlier and must not turn up in the store.
    EXPECT_TRUE(next.comforts.pauseMinimized);
    EXPECT_FALSE(next.comforts.check);
}

// Runs the framed display test by the start of its name, so a further test of that kind is picked
// up if it begins the same way.
TEST(OptionsDialogPlacement, CentredOnAFramedDisplay) {
    KVOR_RUN_ON_FRAMED_DISPLAY("OptionsDialogTest.OnAFramedDisplay*");
}

}  // namespace
}  // namespace kvor::dialogs
