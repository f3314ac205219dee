/*
 * Tests the settings store that keeps each application's sections and keys in a text file below
 * XDG_CONFIG_HOME. The fixture points that variable at a fresh temporary folder, and the tests
 * then go through the store's read and write calls and compare the file's raw bytes where the
 * exact text matters. They cover values that need quoting, files edited by hand or damaged, writes
 * that must be refused without changing the file, writers killed midway, and deletion. The last
 * test does without the fixture and reaches the store through the platform's services.
 */
#include "platform/qt/ini_settings.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <string>
#include <vector>

#include "tests/support/fifo.h"
#include "tests/support/kill_at_random.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

// An open failure gives a marker text rather than an empty string, so a missing file can't pass
// for an empty one in a comparison.
std::string fileText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll().toStdString();
}

// ASSERT_TRUE needs a void function and leaves only this helper, so the calling test goes on after
// a failed open. The file is closed on return, so its text is there for the store to read.
void putFile(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

// Every test gets its own config folder through XDG_CONFIG_HOME, set before the store
// looks it up.
class IniStore : public ::testing::Test {
protected:
    // The members, store included, are constructed before SetUp runs, so these tests rely on the
    // store looking up its folder when it is called, not when it is constructed.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        path = home.path() + QStringLiteral("/Kvor/Kvor.ini");
    }
    kvor::testing::StateHome state;  // for the copies of writes in place
    QTemporaryDir home;
    QString path;
    IniSettings store;
};

TEST_F(IniStore, RoundTripInTheXdgConfigFolder) {
    EXPECT_EQ(store.filePath("Kvor"), path);
    EXPECT_EQ(store.read("Kvor", "Color", "Size", " 20"), " 20");  // nothing yet
    // Each value is one that a plain key=value line could lose: leading or trailing blanks, an
    // empty value as against a missing key, text beyond ASCII, quotes, backslashes, tabs and line
    // breaks, and the characters ; # and =.
    const std::pair<const char*, std::string> values[] = {
        {"Size", " 5"},
        {"Left", "-3"},
        {"( 0)", "(標準)"},
        {"( 1)", ""},
        {"FontName", "ＭＳ ゴシック, Bold"},
        {"Path", "/home/taro/パズル"},
        {"Odd", "\"quoted\" \\ tab\there\nline "},
        {"Semi", "a;b # c = d"},
    };
    for (const auto& [key, value] : values) ASSERT_TRUE(store.write("Kvor", "Menu", key, value));
    ASSERT_TRUE(store.write("Kvor", "Sound", "( 0)", "ding.wav"));
    IniSettings fresh;  // as the next start of the program reads it
    for (const auto& [key, value] : values)
        EXPECT_EQ(fresh.read("Kvor", "Menu", key, "?"), value) << key;
    EXPECT_EQ(fresh.read("Kvor", "Sound", "( 0)", "?"), "ding.wav");
    // "( 1)" was written under Menu only, so asking for it under Sound must give the default.
    EXPECT_EQ(fresh.read("Kvor", "Sound", "( 1)", "?"), "?");
    EXPECT_EQ(fresh.read("Other", "Menu", "Size", "?"), "?");
    ASSERT_TRUE(store.write("Kvor", "Menu", "Size", " 6"));
    // fresh has already read this key as " 5"; getting " 6" shows that it does not answer from an
    // outdated copy after another store has written.
    EXPECT_EQ(fresh.read("Kvor", "Menu", "Size", "?"), " 6");
}

TEST_F(IniStore, TheFileIsPlainText) {
    ASSERT_TRUE(store.write("Kvor", "Menu", "Path", "/home/taro"));
    ASSERT_TRUE(store.write("Kvor", "Color", "Size", " 20"));
    ASSERT_TRUE(store.write("Kvor", "Menu", "Computer", " 0"));
    // Computer was written after Color, yet joins the Menu section that already exists. Values
    // with a leading blank are quoted, because blanks around an unquoted value are dropped on
    // reading.
    EXPECT_EQ(fileText(path),
              "[Menu]\nPath=/home/taro\nComputer=\" 0\"\n\n[Color]\nSize=\" 20\"\n");
}

// Several keys are one save: all of them or, with one the file cannot hold, none.
TEST_F(IniStore, WriteAllSavesEveryKeyOrNone) {
    ASSERT_TRUE(store.write("Kvor", "Menu", "Path", "/home/taro"));
    const std::string before = fileText(path);
    // The two good entries come before the one whose key holds "=", so a save that went entry by
    // entry would already have changed the file.
    const std::vector<SettingsEntry> bad = {
        {"Color", "Size", " 12"}, {"Menu", "Mini", " 0"}, {"Menu", "Pa=th", "x"}};
    EXPECT_FALSE(store.writeAll("Kvor", bad));
    EXPECT_NE(store.writeProblem().find("Pa=th"), std::string::npos) << store.writeProblem();
    EXPECT_EQ(fileText(path), before);
    ASSERT_TRUE(store.writeAll(
        "Kvor",
        {{"Color", "Size", " 12"}, {"Menu", "Mini", " 0"}, {"Menu", "Path", "/home/hanako"}}));
    // Path is replaced on its own line, Mini goes to the end of Menu, and the new Color section
    // follows after a blank line.
    EXPECT_EQ(fileText(path), "[Menu]\nPath=/home/hanako\nMini=\" 0\"\n\n[Color]\nSize=\" 12\"\n");
}

TEST_F(IniStore, AHandEditedFileReadsAsItsAuthorMeantIt) {
    putFile(path,
            "\xEF\xBB\xBF[Menu]\r\n"
            "Path = /home/taro/a, b \r\n"
            "; a comment\r\n"
            "[ Color ]\r\n"
            "Size= 13\r\n"
            "MR_Color=\" 1\"\r\n");
    // Blanks around the key and the value are dropped, but the comma and the blank inside the
    // value stay.
    EXPECT_EQ(store.read("Kvor", "Menu", "Path", "?"), "/home/taro/a, b");
    EXPECT_EQ(store.read("Kvor", "Color", "Size", "?"), "13");
    EXPECT_EQ(store.read("Kvor", "Color", "MR_Color", "?"), " 1");
    ASSERT_TRUE(store.write("Kvor", "Color", "MG_Color", " 2"));
    // Only one line is added. The byte order mark, the comment and the odd spacing stay as they
    // were, and the new line takes the file's CRLF ending.
    EXPECT_EQ(fileText(path),
              "\xEF\xBB\xBF[Menu]\r\n"
              "Path = /home/taro/a, b \r\n"
              "; a comment\r\n"
              "[ Color ]\r\n"
              "Size= 13\r\n"
              "MR_Color=\" 1\"\r\n"
              "MG_Color=\" 2\"\r\n");
}

TEST_F(IniStore, AFileItCannotParseKeepsEveryLine) {
    const std::string garbage =
        "this is not a setting\n"
        "[broken\n"
        "\x01\x02\xff\xfe\n"
        "[Menu]\n"
        "Computer= 1\n"
        "Number=\"unterminated\n"
        "\n"
        "[Sound]\n"
        "( 0)=x.wav";
    putFile(path, garbage);
    EXPECT_EQ(store.read("Kvor", "Menu", "Computer", "?"), "1");
    // A value whose quote never closes counts as not set, so the default comes back, though its
    // line stays in the file.
    EXPECT_EQ(store.read("Kvor", "Menu", "Number", "?"), "?");
    ASSERT_TRUE(store.write("Kvor", "Menu", "Cross", " 0"));
    ASSERT_TRUE(store.write("Kvor", "Sound", "( 0)", "y.wav"));
    // Cross goes in before the blank line that ends Menu, and the last line, which had no line
    // break, gets one when its value is replaced.
    EXPECT_EQ(fileText(path),
              "this is not a setting\n"
              "[broken\n"
              "\x01\x02\xff\xfe\n"
              "[Menu]\n"
              "Computer= 1\n"
              "Number=\"unterminated\n"
              "Cross=\" 0\"\n"
              "\n"
              "[Sound]\n"
              "( 0)=y.wav\n");
}

TEST_F(IniStore, WhatItCannotReadOrNameIsNeverWritten) {
    // One byte over the limit is enough for the store to refuse the file, both for reading and for
    // writing.
    const std::string big(IniSettings::kMaxFileBytes + 1, ';');
    putFile(path, big);
    EXPECT_FALSE(store.write("Kvor", "Menu", "Path", "/x"));
    EXPECT_EQ(store.read("Kvor", "Menu", "Path", "?"), "?");
    EXPECT_EQ(fileText(path), big);
    QFile::remove(path);
    QDir().mkpath(path);  // a folder where the file should be
    EXPECT_FALSE(store.write("Kvor", "Menu", "Path", "/x"));
    QDir().rmdir(path);
    {
        // A FIFO in the file's place is refused at once instead of holding up the start.
        testing::Fifo fifo(path.toStdString());
        EXPECT_EQ(store.read("Kvor", "Menu", "Path", "?"), "?");
        EXPECT_FALSE(store.write("Kvor", "Menu", "Path", "/x"));
        EXPECT_FALSE(fifo.opened());
    }
    QFile::remove(path);
    // These names could not be read back as written: "]" would end the section header early, "="
    // would split the key, a leading blank would be trimmed, "[" would look like a header and a
    // line break would cut the line in two. An empty section name is refused as well.
    for (const auto& [section, key] : {std::pair<std::string, std::string>{"Me]nu", "Path"},
                                       {"Menu", "Pa=th"},
                                       {"Menu", " Path"},
                                       {"Menu", "[Path"},
                                       {"Menu", "Pa\nth"},
                                       {"", "Path"}})
        EXPECT_FALSE(store.write("Kvor", section, key, "x")) << section << "/" << key;
    // An application name with a path in it would put the file outside its own folder.
    EXPECT_FALSE(store.write("../Kvor", "Menu", "Path", "x"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniStore, ARefusedWriteSaysWhichFileAndWhy) {
    // No state folder for the copy of the old file, without which a folder that takes no new
    // file does not have the file written in place either.
    qputenv("XDG_STATE_HOME", "/proc/no-state");
    const std::string before = "[Menu]\nPath=/a\n";
    const QString folder = home.path() + QStringLiteral("/Kvor");
    struct Case {
        const char* what;
        std::string text;
        QFile::Permissions fileMode, folderMode;
        const char* reason;  // part of the reason
    };
    const QFile::Permissions rw = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions rwx = rw | QFile::ExeOwner;
    const Case cases[] = {
        {"read-only file", before, QFile::ReadOwner, rwx, "書き込みが許されていません"},
        {"read-only folder", before, rw, QFile::ReadOwner | QFile::ExeOwner, "書き込めません"},
        {"too large", std::string(IniSettings::kMaxFileBytes + 1, ';'), rw, rwx,
         "1048576 バイトを超える"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putFile(path, c.text);
        // The modes are set only after putFile has written the text, since the read-only ones
        // could stop it.
        QFile::setPermissions(path, c.fileMode);
        QFile::setPermissions(folder, c.folderMode);
        // Root writes anyway; the folders become the unprivileged user's.
        for (const QString& p : {home.path(), folder, path}) {
            // Only root may give files away, so a normal user skips this. The temporary folder
            // itself is included because the unprivileged user has to pass through it to reach the
            // file.
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0);
            }
        }
        {
            kvor::testing::AsUnprivileged user;
            EXPECT_FALSE(store.write("Kvor", "Menu", "Path", "/b"));
            const std::string problem = store.writeProblem();
            // rfind with position 0 matches only at the start, so the message must begin with the
            // file's full path.
            EXPECT_EQ(problem.rfind(path.toStdString() + ": ", 0), 0u) << problem;
            EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        }
        // Full access comes back before the text is compared, and so that the next case can write
        // its own file.
        QFile::setPermissions(folder, rwx);
        QFile::setPermissions(path, rw);
        EXPECT_EQ(fileText(path), c.text);
    }
}

// Writers killed in the middle leave no temporary file for good: the next write removes
// those of writers that are gone, and the file always holds one whole version.
TEST_F(IniStore, KilledWritesLeaveNoTemporaries) {
    ASSERT_TRUE(store.write("Kvor", "Menu", "Path", "/start"));
    const QString folder = home.path() + QStringLiteral("/Kvor");
    std::mt19937 random(11);
    const int kills = 30;
    // Hidden entries are listed too, so a leftover whose name starts with a dot is counted.
    const auto names = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    for (int i = 0; i < kills; ++i) {
        int round = 0;
        kvor::testing::killAtRandom(random, 20000, [&] {
            store.write("Kvor", "Menu", "Path",
                        "/" + std::to_string(++round) + std::string(2000, 'x'));
        });
        // Every value written starts with "/", so a "?" in front could only be the default,
        // meaning that a kill had cost the file its setting.
        EXPECT_NE(store.read("Kvor", "Menu", "Path", "?").front(), '?');
    }
    // One is taken off for Kvor.ini itself.
    std::printf("%d kills left %d temporary files before the next write\n", kills,
                static_cast<int>(names().size()) - 1);
    ASSERT_TRUE(store.write("Kvor", "Menu", "Path", "/end"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Kvor.ini")});
    EXPECT_EQ(store.read("Kvor", "Menu", "Path", "?"), "/end");
}

TEST_F(IniStore, DeleteApplicationRemovesTheFileOnce) {
    // With nothing stored yet there is nothing to delete, and the call says so by returning false,
    // as it does again at the end after the real deletion.
    EXPECT_FALSE(store.deleteApplication("Kvor"));
    ASSERT_TRUE(store.write("Kvor", "Menu", "Path", "/x"));
    // Kvorx begins with the deleted name, so its surviving value shows that the name is matched
    // whole and not as a prefix.
    ASSERT_TRUE(store.write("Kvorx", "Menu", "Path", "/y"));
    EXPECT_TRUE(store.deleteApplication("Kvor"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/Kvor")).exists());
    EXPECT_EQ(store.read("Kvor", "Menu", "Path", "?"), "?");
    EXPECT_EQ(store.read("Kvorx", "Menu", "Path", "?"), "/y");
    EXPECT_FALSE(store.deleteApplication("Kvor"));
}

TEST(QtPlatformSettings, TheInstalledStoreIsTheIniFile) {
    kvor::testing::qtApp();
    QTemporaryDir home;
    // The variable is set before the platform object exists, so the write below lands in the
    // temporary folder and not in the user's own settings.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QtPlatform pf;
    ASSERT_TRUE(services().settings->write("Kvor", "Menu", "Mini", " 0"));
    // A separate store reads the value back, which shows that the installed one writes to the same
    // file.
    EXPECT_EQ(IniSettings().read("Kvor", "Menu", "Mini", "?"), " 0");
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/Kvor/Kvor.ini")));
}

}  // namespace
}  // namespace kvor::platform
