// kvordel's removal on real files in a temporary prefix laid out as the install lays it.
#include "uninstall/removal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/uninstall/recorded_messages.h"

namespace kvordel {
namespace {

namespace fs = std::filesystem;
using kvor::testing::TempDir;
using kvor::testing::writeBytes;

// Checks the uninstaller from reading its manifest to deleting files. The manifest tests hand text
// straight to parseManifest and folder names to prefixOf. The removal tests build an Installed
// prefix, read it back through findInstall, pass the result to removeInstall with
// RecordedMessages, and compare the outcome, the recorded lines and what is left on disk. Since
// findInstall reads the manifest from disk, a test that changes the list has to do so before it
// calls install().
QString q(const std::string& s) { return QString::fromStdString(s); }

const QString kFolder = QStringLiteral("lib/kvor");

// Starts from a list that is accepted and then breaks it in one way at a time, so a refusal can be
// put down to the line that differs.
TEST(Manifest, RefusesWhatNoInstallOfOursWrote) {
    const QString prefix = QStringLiteral("/home/u/.local");
    const QByteArray good =
        "kvor install manifest 1\nfolder lib/kvor\nlib/kvor/kvor32\nbin/kvor32\n"
        "share/icons/hicolor/48x48/apps/kvor.png\nshare/icons/hicolor/scalable/apps/kvor.svg\n"
        "share/applications/kvor.desktop\nshare/mime/packages/kvor.xml\nlib/kvor/kvordel\n"
        "share/kvor/puzzles/mini001.kvr\nshare/kvor/sounds/complete.wav\n";
    const std::optional<Install> in = parseManifest(prefix, kFolder, good);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->prefix, prefix);
    // Eleven lines less the header and the folder line leave nine entries, still relative to the
    // prefix.
    EXPECT_EQ(in->entries.size(), 9);
    EXPECT_EQ(in->entries.first(), "lib/kvor/kvor32");
    // CR LF lines and a trailing blank line read the same.
    QByteArray crlf = good;
    crlf.replace("\n", "\r\n");
    EXPECT_TRUE(parseManifest(prefix, kFolder, crlf + "\r\n"));

    // Has the header, the folder line and the uninstaller, which a list must name. A case built on
    // it is therefore refused for the one line it adds.
    const QByteArray head = "kvor install manifest 1\nfolder lib/kvor\nlib/kvor/kvordel\n";
    const struct {
        const char* what;
        QByteArray text;
    } refused[] = {
        {"another header", "kvor manifest\nfolder lib/kvor\nlib/kvor/kvordel\n"},
        {"no folder line", "kvor install manifest 1\nlib/kvor/kvordel\n"},
        {"written for another folder",
         "kvor install manifest 1\nfolder lib/other\n"
         "lib/other/kvordel\n"},
        // As if the prefix were the root: every file of the user would be in it.
        {"the folder widened",
         "kvor install manifest 1\nfolder home/u/.local/lib/kvor\n"
         "home/u/.local/lib/kvor/kvordel\nhome/u/notes.txt\n"},
        {"a folder entry outside", "kvor install manifest 1\nfolder ../kvor\nlib/kvor/kvordel\n"},
        {"without the uninstaller", "kvor install manifest 1\nfolder lib/kvor\nlib/kvor/kvor32\n"},
        {"a way out of the prefix", head + "bin/../../../etc/passwd\n"},
        {"an absolute path", head + "/etc/passwd\n"},
        {"a dot", head + "./bin/kvor32\n"},
        {"an empty part", head + "bin//kvor32\n"},
        {"a folder the install does not write", head + "share/keyrings/login.keyring\n"},
        {"another one", head + "share/evil/victim.txt\n"},
        {"a file in the prefix itself", head + "kvor32\n"},
        {"a folder below the program's", head + "lib/kvor/sub/kvor32\n"},
        {"a folder beside the program's", head + "lib/libother.so\n"},
        {"an icon folder of no size", head + "share/icons/hicolor/48x32/apps/kvor.png\n"},
        {"below the sounds", head + "share/kvor/sounds/more/a.wav\n"},
        {"beside the sounds", head + "share/kvor/a.wav\n"},
    };
    // A refusal must also give its reason. All cases share these two checks, so `what` tells which
    // one failed.
    for (const auto& c : refused) {
        QString why;
        EXPECT_FALSE(parseManifest(prefix, kFolder, c.text, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
}

// The place has to match whole parts at the end of an absolute path: /home/u/.local/mylib/kvor
// ends in the letters lib/kvor but has no prefix, and neither has a relative lib/kvor. A closing
// slash makes no difference, and /lib/kvor gives "/" rather than an empty string.
TEST(Manifest, ThePrefixIsTheProgramsFolderWithItsPlaceTakenOff) {
    const struct {
        const char* folder;
        std::optional<QString> prefix;
    } cases[] = {
        {"/home/u/.local/lib/kvor", QStringLiteral("/home/u/.local")},
        {"/opt/x/lib/kvor/", QStringLiteral("/opt/x")},
        {"/lib/kvor", QStringLiteral("/")},
        {"/home/u/.local/mylib/kvor", std::nullopt},
        {"/home/u/src/kvor/build/bin", std::nullopt},
        {"lib/kvor", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prefixOf(QString::fromUtf8(c.folder), kFolder), c.prefix) << c.folder;
}

// A prefix as the install leaves it, the settings in a home of their own, and a few files
// nobody installed.
struct Installed {
    // Has to stay the first member: the paths below call dir.file() in their initialisers, and
    // members are initialised in order of declaration.
    TempDir dir;
    std::string prefix = dir.file("prefix");
    std::string folder = prefix + "/lib/kvor";
    std::string settings = dir.file("config/Kvor/Kvor.ini");
    // Lies beside the prefix, not in it, so a deletion that followed a link out of the prefix
    // would show here.
    std::string outside = dir.file("outside.txt");
    // Written to the manifest in this order, which differs from the order of removal; the
    // second-run test depends on that to tell the two apart. The manifest lists itself too.
    std::vector<std::string> entries = {
        "lib/kvor/kvor32",
        "bin/kvor32",
        "lib/kvor/libkvordll.so",
        "lib/kvor/libkvorplatform.so",
        "lib/kvor/kvor.html",
        "share/applications/kvor.desktop",
        "share/mime/packages/kvor.xml",
        "lib/kvor/kvordel",
        "bin/kvordel",
        "lib/kvor/kvor.manifest",
    };

    Installed() {
        for (const char* f : {"bin", "lib/kvor", "share/applications", "share/mime/packages"})
            fs::create_directories(prefix + "/" + f);
        fs::create_directories(dir.file("config/Kvor"));
        std::string manifest = "kvor install manifest 1\nfolder lib/kvor\n";
        for (const std::string& e : entries) {
            manifest += e + "\n";
            // What is in bin is a relative link: for bin/kvor32, substr(4) drops "bin/" and the
            // target becomes ../lib/kvor/kvor32. It is resolved from the link's own folder, so it
            // holds wherever the temporary prefix lies.
            if (e.starts_with("bin/"))
                fs::create_symlink("../lib/kvor/" + e.substr(4), prefix + "/" + e);
            else
                writeBytes(prefix + "/" + e, e);
        }
        // Has to follow the loop, which wrote the manifest's own name into it as into any other
        // file. This is the text findInstall reads.
        writeBytes(folder + "/kvor.manifest", manifest);
        writeBytes(settings, "[Menu]\n");
        writeBytes(outside, "not ours");
    }
    // Looks at the entry itself, not at a link's target. A plain fs::exists would call bin/kvor32
    // gone once lib/kvor/kvor32 is deleted, even with the link left behind. Links among the
    // folders on the way are still followed.
    bool exists(const std::string& entry) const {
        return fs::exists(fs::symlink_status(prefix + "/" + entry));
    }
    // Reads the manifest again at each call, so the result reflects the disk at that moment. With
    // no install found there is nothing to return, and gtest's ASSERT macros cannot be used in a
    // function that returns a value, so the test program aborts.
    Install install() const {
        std::optional<Install> in = findInstall(q(prefix), kFolder);
        if (!in) std::abort();
        return *in;
    }
};

TEST(Removal, RemovesWhatWasInstalledAndTheSettingsAndNothingElse) {
    Installed in;
    // This file and other.desktop lie in folders the install uses but are not in its list; a
    // removal that cleared whole folders would take them.
    writeBytes(in.folder + "/notes.txt", "mine");
    writeBytes(in.prefix + "/share/applications/other.desktop", "mine");
    // A link in the list that leads out of the prefix goes itself; its target stays.
    fs::remove(in.prefix + "/bin/kvor32");
    fs::create_symlink(in.outside, in.prefix + "/bin/kvor32");
    writeBytes(in.dir.file("config/Kvor/other.txt"), "mine");
    const Install install = in.install();

    RecordedMessages messages;
    EXPECT_EQ(removeInstall(install, q(in.settings), messages), Outcome::Done);
    // A run without failures shows two boxes. No failure line between them means the redirected
    // bin/kvor32 was removed like any other entry.
    EXPECT_EQ(messages.lines(), QStringList({
                                    "confirm 最終確認: アンインストールを開始します",
                                    "information 削除成功: 「ヌボラ」の削除が終わりました。\r"
                                    "再起動の必要はありません",
                                }));
    for (const std::string& e : in.entries) EXPECT_FALSE(in.exists(e)) << e;
    EXPECT_FALSE(fs::exists(in.settings));
    EXPECT_TRUE(fs::exists(in.folder + "/notes.txt"));
    EXPECT_TRUE(fs::exists(in.prefix + "/share/applications/other.desktop"));
    EXPECT_TRUE(fs::exists(in.outside));
    // A folder goes only when it is empty: the settings' keeps another file.
    EXPECT_TRUE(fs::exists(in.dir.file("config/Kvor/other.txt")));
}

// With no foreign files added, lib/kvor holds only listed files and config/Kvor only the settings,
// so both end up empty.
TEST(Removal, TheProgramsFolderAndTheSettingsFolderGoWhenEmpty) {
    Installed in;
    RecordedMessages messages;
    EXPECT_EQ(removeInstall(in.install(), q(in.settings), messages), Outcome::Done);
    EXPECT_FALSE(fs::exists(in.folder));
    EXPECT_FALSE(fs::exists(in.dir.file("config/Kvor")));
    // Folders other programs share stay, even empty.
    EXPECT_TRUE(fs::exists(in.prefix + "/bin"));
    EXPECT_TRUE(fs::exists(in.prefix + "/share/applications"));
}

// The question comes before the first deletion, so a refusal leaves the files, the links and the
// settings in place, and no further box follows.
TEST(Removal, CancelTouchesNothing) {
    Installed in;
    RecordedMessages messages;
    messages.answer = false;
    EXPECT_EQ(removeInstall(in.install(), q(in.settings), messages), Outcome::Cancelled);
    EXPECT_EQ(messages.lines(), QStringList({"confirm 最終確認: アンインストールを開始します"}));
    for (const std::string& e : in.entries) EXPECT_TRUE(in.exists(e)) << e;
    EXPECT_TRUE(fs::exists(in.settings));
}

// A file that cannot be deleted does not stop the run: the later entries and the settings still
// go, and only the outcome changes to PartlyDone.
TEST(Removal, AMissingHelpFileIsReportedAndTheRestDone) {
    Installed in;
    fs::remove(in.folder + "/kvor.html");
    RecordedMessages messages;
    EXPECT_EQ(removeInstall(in.install(), q(in.settings), messages), Outcome::PartlyDone);
    // The confirmation, the one failure and a last box, whose text is not compared here.
    EXPECT_EQ(messages.lines().size(), 3);
    EXPECT_EQ(messages.lines().value(1), "critical 削除失敗: kvor.htmlの削除に失敗しました");
    for (const std::string& e : in.entries) EXPECT_FALSE(in.exists(e)) << e;
    EXPECT_FALSE(fs::exists(in.settings));
}

// Everything already gone (a second run): every file is reported in the order of removal,
// by name in the program's folder or by path outside it, and the missing settings end the
// run without the success message.
TEST(Removal, ASecondRunReportsEveryFileInOrderAndTheSettings) {
    Installed in;
    // Read while the manifest still exists; the loop below deletes it with the rest, and
    // findInstall would then find no install.
    const Install install = in.install();
    for (const std::string& e : in.entries) fs::remove(in.prefix + "/" + e);
    fs::remove(in.settings);
    RecordedMessages messages;
    EXPECT_EQ(removeInstall(install, q(in.settings), messages), Outcome::SettingsFailed);
    const QString failed = QStringLiteral("critical 削除失敗: %1の削除に失敗しました");
    const QString p = q(in.prefix);
    // Ten failures for ten entries, in the order of removal: kvor.html, fifth in `entries`, comes
    // second, bin/kvordel goes before kvordel, and the manifest is last. The missing settings
    // decide the outcome, which is SettingsFailed although files failed as well.
    EXPECT_EQ(messages.lines(), QStringList({
                                    "confirm 最終確認: アンインストールを開始します",
                                    failed.arg("kvor32"),
                                    failed.arg("kvor.html"),
                                    failed.arg("libkvordll.so"),
                                    failed.arg(p + "/bin/kvor32"),
                                    failed.arg("libkvorplatform.so"),
                                    failed.arg(p + "/share/applications/kvor.desktop"),
                                    failed.arg(p + "/share/mime/packages/kvor.xml"),
                                    failed.arg(p + "/bin/kvordel"),
                                    failed.arg("kvordel"),
                                    failed.arg("kvor.manifest"),
                                    "critical 設定ファイルが見付かりません: 設定ファイルの削除に"
                                    "失敗しました",
                                }));
}

// share/kvor is not an entry itself, yet it goes once its puzzles and sounds folders have gone,
// unlike share/applications, which stays when empty.
TEST(Removal, ThePuzzlesAndSoundsGoWithTheirFolders) {
    Installed in;
    std::string manifest = kvor::testing::readBytes(in.folder + "/kvor.manifest");
    for (const char* e : {"share/kvor/puzzles/mini001.kvr", "share/kvor/sounds/complete.wav"}) {
        fs::create_directories(fs::path(in.prefix + "/" + e).parent_path());
        writeBytes(in.prefix + "/" + e, e);
        manifest += std::string(e) + "\n";
    }
    // The longer list has to be on disk before install() reads it, or the two new files would
    // count as nobody's and stay.
    writeBytes(in.folder + "/kvor.manifest", manifest);
    RecordedMessages messages;
    EXPECT_EQ(removeInstall(in.install(), q(in.settings), messages), Outcome::Done);
    EXPECT_FALSE(fs::exists(in.prefix + "/share/kvor"));
}

// The entry has an accepted form, so the list as a whole is read, but on disk it is a folder. That
// counts as a failed removal, reported by its full path because it lies outside the program's
// folder.
TEST(Removal, AFolderNamedInTheListIsNeitherEmptiedNorRemoved) {
    Installed in;
    fs::create_directories(in.prefix + "/share/applications/extra");
    writeBytes(in.prefix + "/share/applications/extra/keep.txt", "mine");
    std::string manifest = kvor::testing::readBytes(in.folder + "/kvor.manifest");
    writeBytes(in.folder + "/kvor.manifest", manifest + "share/applications/extra\n");
    RecordedMessages messages;
    EXPECT_EQ(removeInstall(in.install(), q(in.settings), messages), Outcome::PartlyDone);
    EXPECT_TRUE(messages.lines().contains("critical 削除失敗: " + q(in.prefix) +
                                          "/share/applications/extra" + "の削除に失敗しました"));
    EXPECT_TRUE(fs::exists(in.prefix + "/share/applications/extra/keep.txt"));
}

// A folder of the install replaced by a link to one elsewhere that holds the same names:
// the files there stay, each entry through the link is reported, and the rest goes.
TEST(Removal, NeverFollowsALinkOnTheWay) {
    const struct {
        const char* folder;  // made a link
        std::vector<std::string> through;
    } cases[] = {
        {"share/applications", {"share/applications/kvor.desktop"}},
        {"share/mime", {"share/mime/packages/kvor.xml"}},
        {"share", {"share/applications/kvor.desktop", "share/mime/packages/kvor.xml"}},
        {"bin", {"bin/kvor32", "bin/kvordel"}},
    };
    for (const auto& c : cases) {
        Installed in;
        const std::string away = in.dir.file("away");
        // The real folder moves out of the prefix and a link takes its name, so the old paths
        // still lead to the same files. lib/kvor stays where it was in all four cases, so
        // findInstall still accepts the install.
        fs::rename(in.prefix + "/" + c.folder, away);
        fs::create_symlink(away, in.prefix + "/" + c.folder);
        const Install install = in.install();
        RecordedMessages messages;
        EXPECT_EQ(removeInstall(install, q(in.settings), messages), Outcome::PartlyDone)
            << c.folder;
        for (const std::string& e : in.entries) {
            const bool through =
                std::find(c.through.begin(), c.through.end(), e) != c.through.end();
            // exists() goes through the linked folder, so true means the file in `away` survived.
            // In the bin case the moved links no longer reach their targets, but they still count
            // because the last part is not followed.
            EXPECT_EQ(in.exists(e), through) << c.folder << ": " << e;
            if (through) {
                EXPECT_TRUE(messages.lines().contains(
                    "critical 削除失敗: " + q(in.prefix + "/" + e) + "の削除に失敗しました"))
                    << e;
            }
        }
        // The confirmation and the last box, plus one failure for each entry behind the link: 3
        // for share/mime, 4 for share.
        EXPECT_EQ(messages.lines().size(), 2 + qsizetype(c.through.size())) << c.folder;
        EXPECT_FALSE(fs::exists(in.folder)) << c.folder;
    }
}

// Program files alone do not make an install: the manifest must be a file, and neither it nor a
// folder leading to it from the prefix may be a link.
TEST(Removal, AFolderWithoutAManifestOfItsOwnHoldsNoInstall) {
    {
        TempDir dir;
        fs::create_directories(dir.file("lib/kvor"));
        writeBytes(dir.file("lib/kvor/kvor32"), "x");
        writeBytes(dir.file("lib/kvor/kvordel"), "x");
        QString why;
        EXPECT_FALSE(findInstall(q(dir.path()), kFolder, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("no install manifest")));
        // Nor does one whose manifest is a folder.
        fs::create_directory(dir.file("lib/kvor/kvor.manifest"));
        EXPECT_FALSE(findInstall(q(dir.path()), kFolder));
    }
    // A manifest, or the program's folder, that is a link to an install elsewhere.
    for (const char* link : {"lib/kvor/kvor.manifest", "lib/kvor", "lib"}) {
        Installed in;
        TempDir other;
        const std::string linked = other.file(link);
        fs::create_directories(fs::path(linked).parent_path());
        // Moves the real file or folder to the same place under the other prefix. A rename works
        // only within one filesystem, so both temporary folders have to be on the same one.
        fs::rename(in.prefix + "/" + link, linked);
        fs::create_symlink(linked, in.prefix + "/" + link);
        // Shows that the manifest is valid where it really lies, so the refusal below is due to
        // the link. In the first case the other folder holds nothing but the manifest, which is
        // enough for findInstall.
        EXPECT_TRUE(findInstall(q(other.path()), kFolder)) << link;
        EXPECT_FALSE(findInstall(q(in.prefix), kFolder)) << link;
    }
}

}  // namespace
}  // namespace kvordel
