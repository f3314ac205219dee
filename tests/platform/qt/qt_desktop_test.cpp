#include "platform/qt/qt_desktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include "platform/qt/help_viewer.h"
#include "platform/qt/qt_platform.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

TEST(QtInstanceLock, OneHolderAtATimeAndFreeAgainWhenItGoes) {
    kvor::testing::TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    auto first = std::make_unique<QtInstanceLock>(folder);
    EXPECT_TRUE(first->acquire("kvor32"));
    QtInstanceLock second(folder);
    EXPECT_FALSE(second.acquire("kvor32"));
    EXPECT_TRUE(second.acquire("other"));
    first.reset();
    QtInstanceLock third(folder);
    EXPECT_TRUE(third.acquire("kvor32"));
}

TEST(QtInstanceLock, ALockLeftByAProcessThatDiedIsTakenOver) {
    kvor::testing::TempDir dir;
    // A lock file in Qt's form naming a process that does not run.
    QFile f(QString::fromStdString(dir.file("kvor32.lock")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2147483646\nkvor32\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    QtInstanceLock lock(QString::fromStdString(dir.path()));
    EXPECT_TRUE(lock.acquire("kvor32"));
}

TEST(HelpViewer, ContentsAndKeywordsComeFromTheDocument) {
    const HelpDocument doc = parseHelpDocument(QStringLiteral(
        "<h1><a name=\"top\">ヘルプ</a></h1><!-- index: はじめに -->"
        "<h2 class=\"x\"><a name=\"open\">問題を<b>開く</b></a></h2>\n<p>…</p>"
        "<!-- index: 読み込み; ファイル ; -->"
        "<h2><a name=\"exit\">終了</a></h2><!-- index: 終了 -->"));
    ASSERT_EQ(doc.contents.size(), 3);
    EXPECT_EQ(doc.contents[1].level, 2);
    EXPECT_EQ(doc.contents[1].title, QStringLiteral("問題を開く"));
    EXPECT_EQ(doc.contents[1].anchor, QStringLiteral("open"));
    ASSERT_EQ(doc.index.size(), 4);
    QStringList keywords;
    for (const auto& k : doc.index) keywords << k.keyword + "@" + k.anchor;
    EXPECT_TRUE(keywords.contains(QStringLiteral("読み込み@open")));
    EXPECT_TRUE(keywords.contains(QStringLiteral("ファイル@open")));
    EXPECT_TRUE(keywords.contains(QStringLiteral("終了@exit")));
}

TEST(HelpViewer, OpensOnContentsOrOnTheFilteredIndex) {
    kvor::testing::qtApp();
    kvor::testing::TempDir dir;
    kvor::testing::writeBytes(dir.file("help.html"),
                              "<html><body><h1><a name=\"top\">ヘルプ</a></h1>"
                              "<h2><a name=\"open\">開く</a></h2><!-- index: 読み込み; 開く -->"
                              "<h2><a name=\"exit\">終了</a></h2><!-- index: 終了 -->"
                              "</body></html>");
    QtHelp help;
    help.showContents(dir.file("help.html"));
    ASSERT_NE(help.viewer(), nullptr);
    EXPECT_TRUE(help.viewer()->isVisible());
    EXPECT_EQ(help.viewer()->contentsList()->count(), 3);
    EXPECT_TRUE(help.viewer()->browser()->toPlainText().contains(QStringLiteral("終了")));

    help.showIndex(dir.file("help.html"), "");
    EXPECT_EQ(help.viewer()->indexList()->count(), 3);
    help.viewer()->keywordEdit()->setText(QStringLiteral("読み"));
    EXPECT_EQ(help.viewer()->indexList()->count(), 1);

    help.close(dir.file("other.html"));
    EXPECT_TRUE(help.viewer()->isVisible());
    help.close(dir.file("help.html"));
    EXPECT_FALSE(help.viewer()->isVisible());

    // A document that is not there says so instead of showing nothing.
    QtHelp missing;
    missing.showContents(dir.file("gone.html"));
    EXPECT_EQ(missing.viewer()->contentsList()->count(), 0);
    EXPECT_FALSE(missing.viewer()->browser()->toPlainText().isEmpty());
}

// The first line of text at the top of the viewer's page.
QString topLine(HelpViewer* v) {
    QTextBrowser* b = v->browser();
    return b->cursorForPosition(QPoint(4, 4)).block().text();
}

TEST(HelpViewer, OpensCentredShowsTheTopicOfEachKeywordAndEscapeCloses) {
    kvor::testing::qtApp();
    kvor::testing::TempDir dir;
    std::string filler;
    for (int i = 0; i < 80; ++i) filler += "<p>…</p>";
    kvor::testing::writeBytes(dir.file("help.html"),
                              "<html><body><h1><a name=\"top\">ヘルプ</a></h1>" + filler +
                                  "<h2><a name=\"open\">開く</a></h2><!-- index: 読み込み -->" +
                                  filler + "<h2><a name=\"save\">書き込み</a></h2>"
                                  "<!-- index: 保存 -->" + filler + "</body></html>");
    QtHelp help;
    help.showContents(dir.file("help.html"));
    HelpViewer* v = help.viewer();
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(v->frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(v->frameGeometry().center().y(), screen.center().y(), 2);

    help.showIndex(dir.file("help.html"), "読み込み");
    QCoreApplication::processEvents();
    EXPECT_EQ(topLine(v), QStringLiteral("開く"));
    // A new keyword shows its own topic, typed or asked for.
    help.showIndex(dir.file("help.html"), "保存");
    QCoreApplication::processEvents();
    EXPECT_EQ(topLine(v), QStringLiteral("書き込み"));
    v->keywordEdit()->setText(QStringLiteral("読み"));
    QCoreApplication::processEvents();
    EXPECT_EQ(topLine(v), QStringLiteral("開く"));

    QTest::keyClick(v->keywordEdit(), Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
    help.showContents(dir.file("help.html"));
    QTest::keyClick(v->contentsList(), Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

TEST(HelpViewer, TheProgramsOwnDocumentHasContentsAndAnIndex) {
    QFile f(QStringLiteral(KVOR_SOURCE_DIR "/app/help/kvor.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const HelpDocument doc = parseHelpDocument(QString::fromUtf8(f.readAll()));
    EXPECT_GE(doc.contents.size(), 8);
    QStringList keywords;
    for (const auto& k : doc.index) keywords << k.keyword;
    for (const char* k : {"解読", "読み込み", "新規解読", "レポート", "終了"})
        EXPECT_TRUE(keywords.contains(QString::fromUtf8(k))) << k;
}

}  // namespace
}  // namespace kvor::platform
