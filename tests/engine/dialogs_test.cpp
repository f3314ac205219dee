/*
 * Checks the engine's file, colour and font dialog calls against a scripted platform, so no real
 * dialog has to be answered. A test queues the answer first, then makes the engine call, then
 * compares the request the platform recorded, the caller's buffers and the return value. An empty
 * answer stands for a cancelled dialog. Names, filter choices, custom colours and the last font
 * live in engine state shared between calls, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/support/scripted.h"

namespace kvor::engine {
namespace {

using platform::FileChoice;
using platform::FileDialogKind;
using platform::FileFilter;
namespace ff = platform::file_flags;

constexpr std::int32_t kPuzzle = kvor::dll::kPuzzleFiles;
constexpr std::int32_t kCreation = kvor::dll::kCreationFiles;

// Starts each test from reset, initialised engine state, so a name or filter remembered in one
// test cannot leak into the next.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        DllInit();
        // Fills the buffer with a visible non-zero byte, so a test can tell bytes the engine
        // wrote, zeros included, from bytes it left alone.
        std::memset(buffer, '#', sizeof buffer);
    }
    void TearDown() override { DllRelease(); }

    // Queues the answer before the call, because cFOpen returns only once the dialog is answered.
    // The result is the byte offset of the extension, or 0 when nothing was chosen.
    std::int32_t open(std::int32_t mode, std::optional<FileChoice> answer) {
        pf.answerFileDialog(std::move(answer));
        return cFOpen(this, buffer, sizeof buffer, mode);
    }
    std::int32_t save(std::int32_t mode, std::optional<FileChoice> answer) {
        pf.answerFileDialog(std::move(answer));
        return cFSave(this, buffer, sizeof buffer, mode);
    }
    // Needs at least one file dialog to have been shown already, since back() on an empty list is
    // undefined.
    const platform::FileDialogRequest& lastRequest() { return pf.fileDialogs().back(); }

    testing::Scripted pf;
    char buffer[PATH_MAX];
};

TEST_F(Dialogs, OpenShowsTheFixedFiltersTitleAndFlagsOfEachMode) {
    ASSERT_EQ(open(kPuzzle, std::nullopt), 0);
    const std::vector<FileFilter> puzzleFilters = {
        {"ヌボラ (*.kvr;*.kgr;*.puz)", "*.kvr;*.kgr;*.puz"},
        {"ｱｰﾄ DE ﾛｼﾞｯｸ (*.map;*.da2)", "*.map;*.da2"},
        {"ﾛｼﾞｯｸｱｰﾄ (*.lad)", "*.lad"},
        {"ﾉﾉｸﾞﾗﾑ (*.dat)", "*.dat"},
        {"ﾛｼﾞｯｸﾏｽﾀｰ (*.lgc)", "*.lgc"},
        {"ピムロ (*.lgc)", "*.lgc"},
        {"パソ通流通(*.txt)", "*.txt"},
        {"NON 形式 (*.non)", "*.non"},
        {"XML 形式 (*.xml)", "*.xml"},
        {"壁紙 (*.bmp;*.rle)", "*.bmp;*.rle"},
        {"すべてのﾌｧｲﾙ (*.*)", "*.*"},
    };
    platform::FileDialogRequest want;
    want.kind = FileDialogKind::Open;
    // The fixture's own address serves as the owner handle; the test only checks that it reaches
    // the request unchanged.
    want.owner = this;
    want.title = "ヌボラファイルを開く";
    want.filters = puzzleFilters;
    want.filterIndex = 1;
    want.defaultExtension = "kvr;puz";
    want.flags = ff::kFileMustExist | ff::kPathMustExist | ff::kHideReadOnly | ff::kFollowFolder;
    // One byte of the buffer is kept for the terminating zero.
    want.maxPathBytes = PATH_MAX - 1;
    EXPECT_EQ(lastRequest(), want);

    ASSERT_EQ(open(kCreation, std::nullopt), 0);
    // Only the filters and default extension are replaced, so the second comparison also proves
    // that title, flags, owner, filter index and size limit are the same in both modes.
    want.filters = {
        {"ヌボラ (*.mou)", "*.mou"},
        {"ｱｰﾄ DE ﾛｼﾞｯｸ (*.map;*.da2)", "*.map;*.da2"},
        {"ﾛｼﾞｯｸｱｰﾄ (*.lad)", "*.lad"},
        {"ﾛｼﾞｯｸﾏｽﾀｰ (*.lga)", "*.lga"},
        {"ピムロ (*.lgc)", "*.lgc"},
        {"読み込み可能絵(*.bmp;*.rle;*.wmf;*.png;*.jpg;*.jpeg;*.gif;*.webp)",
         "*.bmp;*.rle;*.wmf;*.png;*.jpg;*.jpeg;*.gif;*.webp"},
        {"すべてのﾌｧｲﾙ (*.*)", "*.*"},
    };
    want.defaultExtension = "mou";
    EXPECT_EQ(lastRequest(), want);
}

TEST_F(Dialogs, SaveShowsItsOwnFiltersTitleAndFlags) {
    save(kPuzzle, std::nullopt);
    EXPECT_EQ(lastRequest().kind, FileDialogKind::Save);
    EXPECT_EQ(lastRequest().title, "ヌボラファイルを保存");
    EXPECT_EQ(lastRequest().filters, (std::vector<FileFilter>{{"ヌボラ (*.kvr)", "*.kvr"},
                                                              {"すべてのﾌｧｲﾙ (*.*)", "*.*"}}));
    EXPECT_EQ(lastRequest().defaultExtension, "kvr");
    // Unlike opening, saving does not demand an existing file but asks before overwriting one.
    EXPECT_EQ(lastRequest().flags,
              ff::kPathMustExist | ff::kConfirmOverwrite | ff::kHideReadOnly | ff::kFollowFolder);
    save(kCreation, std::nullopt);
    EXPECT_EQ(lastRequest().filters, (std::vector<FileFilter>{{"ヌボラ (*.mou)", "*.mou"},
                                                              {"すべてのﾌｧｲﾙ (*.*)", "*.*"}}));
    EXPECT_EQ(lastRequest().defaultExtension, "mou");
}

TEST_F(Dialogs, AChoiceFillsTheBufferAndReturnsTheExtensionOffset) {
    const std::string path = "/home/taro/パズル/さくら.kvr";
    const std::int32_t offset = open(kPuzzle, FileChoice{path, 1});
    // The offset counts bytes, not characters: the Japanese letters take several bytes each in the
    // path, and the last three bytes are "kvr".
    EXPECT_EQ(offset, static_cast<std::int32_t>(path.size() - 3));
    // The caller's cut after the extension gives the path; nothing stale follows it.
    EXPECT_EQ(std::string(buffer, offset + 3), path);
    for (std::size_t i = path.size(); i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0) << i;
}

// The offset points just past the last dot of the file name, or at the end of the path if the name
// has none: "/p/a.b.kvr" gives 7, while "/p.d/readme" gives its full length, 11.
TEST_F(Dialogs, ExtensionOffsetOfNamesWithoutAnExtension) {
    struct Case {
        std::string path;
        std::int32_t offset;
    } cases[] = {
        {"/p/a.kvr", 5},
        {"/p/a.b.kvr", 7},
        {"/p.d/readme", 11},  // a dot in a folder is no extension
        {"/p/a.", 5},         // ends with a dot: past it, not 0 (0 would read as cancelled)
    };
    for (const Case& c : cases) EXPECT_EQ(open(kPuzzle, FileChoice{c.path, 1}), c.offset) << c.path;
}

TEST_F(Dialogs, OpenRemembersTheFilterPerModeAndSaveAlwaysStartsOnTheFirst) {
    open(kPuzzle, FileChoice{"/p/a.dat", 4});
    open(kPuzzle, std::nullopt);
    EXPECT_EQ(lastRequest().filterIndex, 4);
    open(kCreation, std::nullopt);
    EXPECT_EQ(lastRequest().filterIndex, 1);
    save(kPuzzle, FileChoice{"/p/b", 2});
    EXPECT_EQ(lastRequest().filterIndex, 1);
    save(kPuzzle, std::nullopt);
    EXPECT_EQ(lastRequest().filterIndex, 1);
    open(kPuzzle, std::nullopt);  // the save's filter 2 changed nothing
    EXPECT_EQ(lastRequest().filterIndex, 4);
    // Gives the creation mode a filter different from the puzzle mode's 4, so the next call shows
    // which of the two memories mode 1 reads.
    open(kCreation, FileChoice{"/m/c.mou", 6});
    open(1, std::nullopt);  // any nonzero mode is the puzzle mode
    EXPECT_EQ(lastRequest().filterIndex, 4);
    open(kCreation, std::nullopt);
    EXPECT_EQ(lastRequest().filterIndex, 6);
}

// The name is kept per mode and shared by open and save, whereas the filter is remembered by open
// alone.
TEST_F(Dialogs, TheNameChosenInAModeIsOfferedByBothDialogsOfThatMode) {
    open(kPuzzle, FileChoice{"/p/a.kvr", 1});
    save(kPuzzle, std::nullopt);
    EXPECT_EQ(lastRequest().initialFileName, "/p/a.kvr");
    save(kCreation, std::nullopt);
    EXPECT_EQ(lastRequest().initialFileName, "");
    save(kPuzzle, FileChoice{"/p/b.kvr", 1});
    open(kPuzzle, std::nullopt);
    EXPECT_EQ(lastRequest().initialFileName, "/p/b.kvr");
    DllInit();  // empties both names
    open(kPuzzle, std::nullopt);
    EXPECT_EQ(lastRequest().initialFileName, "");
}

TEST_F(Dialogs, CancelLeavesBufferNameAndFilterUntouched) {
    open(kPuzzle, FileChoice{"/p/a.lad", 3});
    // The successful open above wrote to the buffer, so the marker bytes must be restored before
    // checking that cancelling writes nothing.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(open(kPuzzle, std::nullopt), 0);
    EXPECT_EQ(save(kPuzzle, std::nullopt), 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#'));
    EXPECT_EQ(state().puzzleFileName, "/p/a.lad");
    EXPECT_EQ(state().puzzleOpenFilter, 3);
}

TEST_F(Dialogs, PathsUpToTheSystemsLimitAreTakenLongerOnesRefused) {
    // 40 Japanese characters fill 120 bytes on their own.
    std::string folder;
    for (int i = 0; i < 40; ++i) folder += "問";
    const std::string japanese = "/home/taro/" + folder + "/さくら.kvr";
    // One slash, PATH_MAX - 6 letters and four bytes of ".kvr" make PATH_MAX - 1 bytes, the
    // longest path that still leaves room for the zero. The next path is one byte longer.
    const std::string fits = "/" + std::string(PATH_MAX - 6, 'a') + ".kvr";  // PATH_MAX - 1 bytes
    const std::string tooLong = "/" + std::string(PATH_MAX - 5, 'a') + ".kvr";
    // A refused path returns 0 just like a cancel, and neither its name nor its filter 2 is
    // remembered.
    EXPECT_EQ(open(kPuzzle, FileChoice{tooLong, 2}), 0);
    EXPECT_EQ(pf.refusedPaths(), 1);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(state().puzzleFileName, "");
    EXPECT_EQ(state().puzzleOpenFilter, 1);
    EXPECT_EQ(open(kPuzzle, FileChoice{japanese, 2}),
              static_cast<std::int32_t>(japanese.size() - 3));
    EXPECT_EQ(std::string(buffer), japanese);
    // The extension starts three bytes before the end: PATH_MAX - 1 - 3 = PATH_MAX - 4.
    EXPECT_EQ(save(kPuzzle, FileChoice{fits, 1}), PATH_MAX - 4);
    EXPECT_EQ(std::string(buffer), fits);
    EXPECT_EQ(state().puzzleFileName, fits);
}

TEST_F(Dialogs, ASmallCallerBufferNarrowsWhatTheDialogAccepts) {
    char small[12];
    std::memset(small, '#', sizeof small);
    pf.answerFileDialog(FileChoice{"/p/abcd.kvr", 1});  // 11 bytes and the zero: fits
    EXPECT_EQ(cFOpen(nullptr, small, sizeof small, kPuzzle), 8);
    EXPECT_EQ(lastRequest().maxPathBytes, 11u);
    EXPECT_STREQ(small, "/p/abcd.kvr");
    // At 12 bytes this path would need 13 with its zero, so it is refused and the earlier path
    // stays in the buffer.
    pf.answerFileDialog(FileChoice{"/p/abcde.kvr", 1});
    EXPECT_EQ(cFOpen(nullptr, small, sizeof small, kPuzzle), 0);
    EXPECT_STREQ(small, "/p/abcd.kvr");
    EXPECT_EQ(cFOpen(nullptr, small, 1, kPuzzle), 0);  // no room: no dialog at all
    EXPECT_EQ(cFOpen(nullptr, nullptr, 300, kPuzzle), 0);
    // Only the two calls with a usable buffer showed a dialog.
    EXPECT_EQ(pf.fileDialogs().size(), 2u);
}

TEST_F(Dialogs, ColourDialogStartsOnTheColourAndKeepsTheCustomColours) {
    Rgb colour = rgb(10, 20, 30);
    platform::CustomColours changed = state().customColours;
    changed[3] = rgb(1, 2, 3);
    // The dialog is cancelled after a custom colour was edited: the chosen colour must stay, yet
    // the edited palette must be kept for the next dialog.
    pf.answerColourDialog(std::nullopt, changed);
    EXPECT_EQ(SelectColor(this, &colour), 0);
    EXPECT_EQ(colour, rgb(10, 20, 30));
    ASSERT_EQ(pf.colourDialogs().size(), 1u);
    EXPECT_EQ(pf.colourDialogs()[0].initial, rgb(10, 20, 30));
    EXPECT_EQ(pf.colourDialogs()[0].owner, this);
    EXPECT_EQ(pf.colourDialogs()[0].customColours[15], rgb(240, 240, 240));

    pf.answerColourDialog(rgb(200, 100, 0));
    EXPECT_EQ(SelectColor(this, &colour), 1);
    EXPECT_EQ(colour, rgb(200, 100, 0));
    EXPECT_EQ(pf.colourDialogs()[1].customColours, changed);  // the change made before
}

TEST_F(Dialogs, FontDialogReturnsTenthsAndOpensOnTheLastChoice) {
    namespace ft = platform::font_type;
    char face[32];
    std::memset(face, '#', sizeof face);
    // An arbitrary marker value, to show that a cancelled dialog does not write the type.
    std::uint16_t type = 0x1234;
    const platform::FontChoice gothic{"IPAexGothic", 105, true, false, ft::kPrinter | ft::kBold};

    pf.answerFontDialog(std::nullopt);
    EXPECT_EQ(cFontSelect(this, nullptr, face, sizeof face, &type), 0);
    EXPECT_EQ(face[0], '#');
    EXPECT_EQ(type, 0x1234);
    EXPECT_EQ(pf.fontDialogs()[0].initial,
              (platform::FontChoice{"", 0, false, false, ft::kPrinter}));

    pf.answerFontDialog(gothic);
    // The size comes back in tenths, so 105 means 10.5.
    EXPECT_EQ(cFontSelect(this, nullptr, face, sizeof face, &type), 105);
    EXPECT_STREQ(face, "IPAexGothic");
    EXPECT_EQ(type, ft::kPrinter | ft::kBold);

    // 32 letters need 33 bytes with the zero, one more than the face buffer holds.
    const platform::FontChoice longName{std::string(32, 'x'), 90, false, false, ft::kPrinter};
    pf.answerFontDialog(longName);  // does not fit the face buffer: as if cancelled
    EXPECT_EQ(cFontSelect(this, nullptr, face, sizeof face, &type), 0);
    EXPECT_STREQ(face, "IPAexGothic");
    pf.answerFontDialog(std::nullopt);
    cFontSelect(this, nullptr, face, sizeof face, &type);
    platform::FontChoice reopened = gothic;
    reopened.fontType = ft::kPrinter;  // the type is preset to a printer font every time
    // Index 3 is the fourth dialog. It opens on the gothic font, so the choice that did not fit
    // was not remembered; the bold setting survives although the type's bold bit is dropped.
    EXPECT_EQ(pf.fontDialogs()[3].initial, reopened);
}

}  // namespace
}  // namespace kvor::engine
