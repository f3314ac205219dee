// The uninstaller's window offscreen: its texts in their order, the status line's hints,
// and the two buttons.
#include "uninstall/uninstall_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/uninstall/recorded_messages.h"

namespace kvordel {
namespace {

// Drives the uninstaller's window with hover events, clicks and keys, and lets it really remove
// files from a temporary prefix. Each test makes a Fixture first, whose constructor calls app(),
// since no widget may exist before the QApplication; the window then works on the fixture's
// install, settings and recorded messages. The QApplication is made once and kept for the whole
// process, and argc and argv are static because Qt refers to them as long as it lives.
QApplication& app() {
    static int argc = 1;
    static char name[] = "uninstall_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* made = new QApplication(argc, argv);
    return *made;
}

// A one-file install in a temporary prefix.
struct Fixture {
    kvor::testing::TempDir dir;
    Install install;
    QString settings = QString::fromStdString(dir.file("Kvor.ini"));
    RecordedMessages messages;

    Fixture() {
        app();
        std::filesystem::create_directories(dir.file("lib/kvor"));
        for (const char* f :
             {"lib/kvor/kvor32", "lib/kvor/kvordel", "lib/kvor/kvor.manifest", "Kvor.ini"})
            kvor::testing::writeBytes(dir.file(f), "x");
        // The install comes from this text, not from the kvor.manifest on disk, which holds just
        // "x". The result is dereferenced unchecked, so the text has to stay one that
        // parseManifest accepts.
        install = *parseManifest(QString::fromStdString(dir.path()), QStringLiteral("lib/kvor"),
                                 "kvor install manifest 1\nfolder lib/kvor\nlib/kvor/kvor32\n"
                                 "lib/kvor/kvordel\n");
    }
};

// Sends the event straight to the widget, without moving a pointer. sendEvent returns after the
// event is handled, so the status line can be checked at once.
void hover(QWidget* w, bool enter) {
    QEvent e(enter ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

TEST(UninstallWindow, ShowsItsTextsAndFollowsTheMouseWithHints) {
    Fixture f;
    UninstallWindow w(f.install, f.settings, f.messages);
    w.show();
    EXPECT_EQ(w.windowTitle(), "「ヌボラ」 ｱﾝｲﾝｽﾄｰﾙﾏﾈｰｼﾞｬ");
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal limits mean that the window cannot be resized.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    bool introShown = false;
    for (const QLabel* l : w.findChildren<QLabel*>())
        introShown |=
            l->text() ==
            "「ヌボラ」の削除を行います。\n"
            "削除するのは以下のファイルなど、インストールしたファイルと設定ファイルです。";
    EXPECT_TRUE(introShown);
    EXPECT_EQ(w.runButton()->text(), "削除実行(&E)");
    EXPECT_EQ(w.cancelButton()->text(), "ｷｬﾝｾﾙ(&C)");
    EXPECT_TRUE(w.cancelButton()->isDefault());

    const char* const window = " コマンドボタンを押してください";
    EXPECT_EQ(w.statusLine()->text(), window);
    // Four file labels are expected although the fixture installs only kvor32 and kvordel: the
    // window's list does not depend on the install's entries.
    const struct {
        QWidget* over;
        const char* label;  // "" for a button
        const char* hint;
    } cases[] = {
        {w.fileLabel(0), " kvor32", " 「ヌボラ」 本体"},
        {w.fileLabel(1), " libkvordll.so", " 「ヌボラ」 高速化ファイル"},
        {w.fileLabel(2), "kvor.html", " 「ヌボラ」 説明ファイル"},
        {w.fileLabel(3), " kvordel", " 「ヌボラ」 削除ファイル"},
        {w.runButton(), "", " 削除を開始します"},
        {w.cancelButton(), "", " 削除をｷｬﾝｾﾙします"},
    };
    // Below any valid position, so that a first label at y = 0 would pass too.
    int previousY = -1;
    for (const auto& c : cases) {
        if (*c.label) {
            EXPECT_EQ(static_cast<QLabel*>(c.over)->text(), c.label);
            EXPECT_GT(c.over->y(), previousY) << c.label;  // listed from the top
            previousY = c.over->y();
        }
        hover(c.over, true);
        EXPECT_EQ(w.statusLine()->text(), c.hint);
        hover(c.over, false);
        EXPECT_EQ(w.statusLine()->text(), window);
    }
}

TEST(UninstallWindow, CancelInTheConfirmationKeepsTheWindowOpenAndTheFiles) {
    Fixture f;
    f.messages.answer = false;
    UninstallWindow w(f.install, f.settings, f.messages);
    w.show();
    QTest::mouseClick(w.runButton(), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    // Tests that there is no outcome at all; even Outcome::Cancelled would fail here.
    EXPECT_FALSE(w.outcome());
    EXPECT_TRUE(std::filesystem::exists(f.dir.file("lib/kvor/kvor32")));
}

// Both ways close the window, so only outcome() tells them apart: Done after a removal, empty
// after Cancel, which asks nothing.
TEST(UninstallWindow, RunRemovesAndEndsAndCancelEndsWithoutChanges) {
    {
        Fixture f;
        UninstallWindow w(f.install, f.settings, f.messages);
        w.show();
        QTest::mouseClick(w.runButton(), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.outcome(), Outcome::Done);
        EXPECT_FALSE(std::filesystem::exists(f.dir.file("lib/kvor/kvor32")));
    }
    {
        Fixture f;
        UninstallWindow w(f.install, f.settings, f.messages);
        w.show();
        QTest::keyClick(&w, Qt::Key_Return);  // the default button is Cancel
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.outcome());
        EXPECT_TRUE(f.messages.lines().isEmpty());
        EXPECT_TRUE(std::filesystem::exists(f.dir.file("lib/kvor/kvor32")));
    }
}

}  // namespace
}  // namespace kvordel
