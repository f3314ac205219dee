/*
 * Tests of the file, colour and font dialogs, run against real Qt dialogs with no user present. A
 * choose call blocks until its dialog closes, so a test first queues a handler with whenShown; the
 * dialog's own event loop then runs it, and it reads what is shown, makes a choice and accepts or
 * rejects. The handler stores its findings in locals of the test, which are checked after the call
 * returns. The file tests share a fixture with a small folder of known names, and they move the
 * process-wide current folder, which the fixture puts back.
 */
#include "platform/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <functional>

#include "tests/support/qt_app.h"

namespace kvor::platform {
namespace {

// Runs `f` on the dialog of type T once it is shown (a box first waits for its owner to
// be placed, and the events of that wait come before it), looked for until a generous
// deadline.
template <class T>
void whenShown(std::function<void(T*)> f, int delayMs = 0,
               QDeadlineTimer deadline = QDeadlineTimer(60000)) {
    // The function and the deadline are captured by value because the timer fires after this call
    // has returned. Whatever `f` itself captured by reference must live until the dialog closes.
    QTimer::singleShot(delayMs, [f, deadline] {
        // Widgets of the wrong type or not yet visible are passed over, so a dialog still being
        // built is not touched too early.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                // Nothing is looked at after `f`, which may have closed the dialog.
                f(d);
                return;
            }
        // Retries come 10 ms apart and hand on the same deadline, so the 60 seconds cover the
        // whole search and do not start afresh with every try.
        if (!deadline.hasExpired())
            whenShown<T>(f, 10, deadline);
        else
            ADD_FAILURE() << "no dialog shown";
    });
}

// Types a name and presses OK.
void typeAndAccept(QFileDialog* d, const QString& name) {
    // The line edit is found by the object name it has inside Qt's own file dialog; a native
    // dialog would have no such child.
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    // QFileDialog's accept is a protected slot, so it is invoked by name. On the dialog's own
    // thread the call is direct: a warning box it opens has been answered by the time this
    // returns.
    QMetaObject::invokeMethod(d, "accept");
}

// The names the dialog lists in its folder, once it has read them and lists `count`
// (a filter just chosen takes effect in the event loop).
QStringList listed(QFileDialog* d, int count) {
    auto* model = d->findChild<QFileSystemModel*>();
    QStringList names;
    if (!model) return names;
    // The model reads the folder on a thread of its own; a generous guard, not a measure.
    // What is listed by then is the caller's to check.
    (void)QTest::qWaitFor(
        [&] {
            // The root index is looked up anew at every poll and the names start empty, so rows
            // from an earlier poll or filter do not pile up.
            const QModelIndex root = model->index(d->directory().absolutePath());
            names.clear();
            for (int r = 0; r < model->rowCount(root); ++r)
                names << model->index(r, 0, root).data().toString();
            return names.size() == count;
        },
        30000);
    // Plain string order puts capitals first: "B.KVR" comes before "a.kvr".
    names.sort();
    return names;
}

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        kvor::testing::qtApp();
        before = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
        // Resolves links in the temporary path, since the tests compare it as text with the paths
        // the dialog and the current folder report.
        folder = QDir(dir.path()).canonicalPath();
        // Two names match *.kvr if case is ignored, one has no dot at all, and one belongs to the
        // text filter.
        for (const char* name : {"a.kvr", "B.KVR", "readme", "c.txt"}) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Runs before the members are destroyed, so the current folder has left `dir` when that is
    // deleted.
    void TearDown() override { QDir::setCurrent(before); }
    std::string at(const char* name) {
        return (folder + QLatin1Char('/') + QLatin1String(name)).toStdString();
    }

    QString before;
    QTemporaryDir dir;
    QString folder;
    QtDialogs dialogs;
};

FileDialogRequest openRequest(const std::string& initial) {
    namespace ff = file_flags;
    FileDialogRequest r;
    r.title = "ヌボラファイルを開く";
    r.filters = {{"ヌボラ (*.kvr;*.kgr;*.puz)", "*.kvr;*.kgr;*.puz"},
                 {"パソ通流通(*.txt)", "*.txt"},
                 {"すべてのﾌｧｲﾙ (*.*)", "*.*"}};
    // Counts from 1, so 2 is the *.txt filter, which the dialog's combo box has at index 1.
    r.filterIndex = 2;
    r.defaultExtension = "kvr;puz";
    r.initialFileName = initial;
    r.flags = ff::kFileMustExist | ff::kPathMustExist | ff::kHideReadOnly | ff::kFollowFolder;
    // PATH_MAX counts the terminating null byte, the limit here does not.
    r.maxPathBytes = PATH_MAX - 1;
    return r;
}

TEST_F(FileDialogs, OpenOffersTheRequestedPlacesInItsSideBar) {
    QList<QUrl> sidebar;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        sidebar = d->sidebarUrls();
        d->reject();
    });
    FileDialogRequest r = openRequest("");
    r.places = {folder.toStdString()};
    EXPECT_FALSE(dialogs.chooseFile(r));
    EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(folder)));
}

TEST_F(FileDialogs, OpenShowsTheLabelsListsByPatternAndCompletesATypedName) {
    QString title;
    QStringList labels, kvrFiles, allFiles;
    int shownFilter = -1;
    QString shownFolder;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < combo->count(); ++i) labels << combo->itemText(i);
        shownFilter = combo->currentIndex();
        shownFolder = d->directory().absolutePath();
        // The listing must go from four names to two as the filter changes. Ending on the first
        // filter also makes the reported index 1, distinct from the 2 requested.
        d->selectNameFilter(d->nameFilters()[2]);
        allFiles = listed(d, 4);
        d->selectNameFilter(d->nameFilters()[0]);
        kvrFiles = listed(d, 2);
        typeAndAccept(d, QStringLiteral("a"));  // completed with the first extension found
    });
    // Starts away from the test folder, so that both the folder shown and the final current folder
    // must come from the dialog's work. The offered old.kvr does not exist; its folder is what
    // counts.
    QDir::setCurrent(QDir::tempPath());
    const std::optional<FileChoice> choice = dialogs.chooseFile(openRequest(at("old.kvr")));
    EXPECT_EQ(title, QStringLiteral("ヌボラファイルを開く"));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("ヌボラ (*.kvr;*.kgr;*.puz)"),
                                   QStringLiteral("パソ通流通(*.txt)"),
                                   QStringLiteral("すべてのﾌｧｲﾙ (*.*)")}));
    EXPECT_EQ(shownFilter, 1);
    EXPECT_EQ(shownFolder, folder);  // the folder of the name offered
    EXPECT_EQ(allFiles, (QStringList{"B.KVR", "a.kvr", "c.txt", "readme"}));
    EXPECT_EQ(kvrFiles, (QStringList{"B.KVR", "a.kvr"}));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, at("a.kvr"));
    EXPECT_EQ(choice->filterIndex, 1);
    EXPECT_EQ(QDir::currentPath(), folder);  // the dialog's folder became current
}

TEST_F(FileDialogs, SaveAddsTheExtensionAndReportsTheFilter) {
    namespace ff = file_flags;
    FileDialogRequest r;
    r.kind = FileDialogKind::Save;
    r.title = "ヌボラファイルを保存";
    r.filters = {{"ヌボラ (*.kvr)", "*.kvr"}, {"すべてのﾌｧｲﾙ (*.*)", "*.*"}};
    r.defaultExtension = "kvr";
    r.flags = ff::kPathMustExist | ff::kConfirmOverwrite | ff::kHideReadOnly;
    // The request has no initial name, so the dialog is to open in the current folder.
    QDir::setCurrent(folder);
    whenShown<QFileDialog>([&](QFileDialog* d) {
        // With "*.*" chosen, the ".kvr" added to "new" comes from the default extension and not
        // from the filter.
        d->selectNameFilter(d->nameFilters()[1]);
        typeAndAccept(d, QStringLiteral("new"));
    });
    const std::optional<FileChoice> choice = dialogs.chooseFile(r);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, at("new.kvr"));
    EXPECT_EQ(choice->filterIndex, 2);
}

TEST_F(FileDialogs, APathTooLongOrInAMissingFolderIsRefusedAndTheDialogStaysOpen) {
    FileDialogRequest r = openRequest("");
    // Replaces the flags of the open request: without kFileMustExist, a name that does not exist
    // yet is refused for its length or folder alone.
    r.flags = file_flags::kPathMustExist;
    r.kind = FileDialogKind::Save;
    // "/ab.kvr" takes 7 bytes and is one over. "/m/x" is absolute and well within the limit, so it
    // gets as far as the folder check.
    r.maxPathBytes = static_cast<std::size_t>(folder.toUtf8().size()) + 6;  // "/a.kvr" fits
    QDir::setCurrent(folder);
    QStringList warnings;
    bool stillOpen = false;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        for (const char* name : {"ab.kvr", "/m/x"}) {
            // Queued before the name is accepted, because the warning box blocks inside that call.
            whenShown<QMessageBox>([&](QMessageBox* box) {
                warnings << box->text();
                box->accept();
            });
            typeAndAccept(d, QLatin1String(name));
        }
        stillOpen = d->isVisible();
        d->reject();
    });
    EXPECT_FALSE(dialogs.chooseFile(r));
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("長すぎます"))) << warnings[0].toStdString();
    EXPECT_EQ(warnings[1], QStringLiteral("フォルダが見つかりません。"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(QDir::currentPath(), folder);
}

TEST(QtDialogs, QtFilterKeepsTheLabelAndListsThePatternsTheQtWay) {
    EXPECT_EQ(qtFilter({"ヌボラ (*.kvr;*.kgr;*.puz)", "*.kvr;*.kgr;*.puz"}),
              QStringLiteral("ヌボラ (*.kvr;*.kgr;*.puz) (*.kvr *.kgr *.puz)"));
    // "*.*" has to become "*": in Qt's matching the dot is literal, and a name such as "readme"
    // would be left out.
    EXPECT_EQ(qtFilter({"すべてのﾌｧｲﾙ (*.*)", "*.*"}), QStringLiteral("すべてのﾌｧｲﾙ (*.*) (*)"));
}

TEST(QtDialogs, ColourDialogStartsOnTheColourAndHandsBackTheCustomColours) {
    kvor::testing::qtApp();
    QtDialogs dialogs;
    CustomColours custom{};
    // Every slot gets a grey of its own, 16 times its index, so a shifted or swapped slot would
    // show: slot 15 is 240, slot 6 is 96.
    for (int i = 0; i < 16; ++i) custom[i] = rgb(16 * i, 16 * i, 16 * i);
    QColor shown;
    QColor shownCustom;
    whenShown<QColorDialog>([&](QColorDialog* d) {
        shown = d->currentColor();
        shownCustom = QColorDialog::customColor(15);
        QColorDialog::setCustomColor(5, QColor(1, 2, 3));  // as the user adds one
        d->setCurrentColor(QColor(200, 100, 0));
        d->accept();
    });
    EXPECT_EQ(dialogs.chooseColour(nullptr, rgb(10, 20, 30), custom), rgb(200, 100, 0));
    EXPECT_EQ(shown, QColor(10, 20, 30));
    EXPECT_EQ(shownCustom, QColor(240, 240, 240));
    EXPECT_EQ(custom[5], rgb(1, 2, 3));
    // Slot 5 was changed in the dialog; its neighbour must come back as it went in.
    EXPECT_EQ(custom[6], rgb(96, 96, 96));

    whenShown<QColorDialog>([](QColorDialog* d) { d->reject(); });
    EXPECT_FALSE(dialogs.chooseColour(nullptr, rgb(10, 20, 30), custom));
}

TEST(QtDialogs, FontDialogOpensOnTheLastFontAndReturnsTenthsAndType) {
    kvor::testing::qtApp();
    QtDialogs dialogs;
    FontRequest r;
    // Sizes are in tenths of a point: 90 must show as 9.0, and the 11 points picked below must
    // return as 110.
    r.initial = {"DejaVu Serif", 90, true, true, font_type::kPrinter};
    QFont shown;
    whenShown<QFontDialog>([&](QFontDialog* d) {
        shown = d->currentFont();
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(11);
        f.setStyleName(QStringLiteral("Bold"));  // as the user picks it in the style list
        d->setCurrentFont(f);
        d->accept();
    });
    const std::optional<FontChoice> choice = dialogs.chooseFont(r);
    EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 9.0);
    EXPECT_TRUE(shown.italic());
    EXPECT_TRUE(shown.bold());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->faceName, "DejaVu Sans");
    EXPECT_EQ(choice->pointSizeTenths, 110);
    EXPECT_TRUE(choice->bold);
    EXPECT_FALSE(choice->italic);
    // The printer bit of the request is kept and bold is added from the font picked; the italic of
    // the initial font leaves no trace.
    EXPECT_EQ(choice->fontType, font_type::kPrinter | font_type::kBold);

    whenShown<QFontDialog>([](QFontDialog* d) { d->reject(); });
    EXPECT_FALSE(dialogs.chooseFont(r));
}

}  // namespace
}  // namespace kvor::platform
