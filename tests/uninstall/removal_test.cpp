// kvordel's removal on real files in a temporary prefix laid out as the install lays it.
#include "uninstall/removal.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

QString q(const std::string& s) { return QString::fromStdString(s); }

// One accepted manifest first, then a table of refusals in which every case must also give a
// reason.
TEST(Manifest, RefusesWhatNoInstallOfOursWrote) {
    const QString folder = QStringLiteral("/home/u/.local/lib/kvor");
    const QByteArray good =
        "kvor install manifest 1\nfolder lib/kvor\nlib/kvor/kvor32\nbin/kvor32\n"
        "lib/kvor/kvordel\n";
    const std::optional<Install> in = parseManifest(folder, good);
    // ASSERT rather than EXPECT: the next lines dereference the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(in);
    // The prefix is the folder's path less the manifest's folder line: "/home/u/.local/lib/kvor"
    // without "/lib/kvor" leaves "/home/u/.local".
    EXPECT_EQ(in->prefix, QStringLiteral("/home/u/.local"));
    // Entries stay relative to the prefix and in the manifest's order; the header and the folder
    // line are not among them.
    EXPECT_EQ(in->entries, QStringList({"lib/kvor/kvor32", "bin/kvor32", "lib/kvor/kvordel"}));
    // CR LF lines and a trailing blank line read the same.
    QByteArray crlf = good;
    crlf.replace("\n", "\r\n");
    EXPECT_TRUE(parseManifest(folder, crlf + "\r\n"));

    // The cases built as `good` plus a line are valid up to that line, so only the added entry can
    // cause the refusal. "A folder ending alike" guards against comparing bare text:
    // "/home/u/.local/mylib/kvor" does end in "lib/kvor", and cutting that off would give the
    // prefix "/home/u/.local/my".
    const struct {
        const char* what;
        QString folder;
        QByteArray text;
    } refused[] = {
        {"another header", folder, "kvor manifest\nfolder lib/kvor\nlib/kvor/kvordel\n"},
        {"no folder line", folder, "kvor install manifest 1\nlib/kvor/kvordel\n"},
        {"written for another folder", QStringLiteral("/opt/other"), good},
        {"a folder ending alike", QStringLiteral("/home/u/.local/mylib/kvor"), good},
        {"without the uninstaller", folder,
         "kvor install manifest 1\nfolder lib/kvor\nlib/kvor/kvor32\n"},
        {"a way out of the prefix", folder, good + "bin/../../../etc/passwd\n"},
        {"an absolute path", folder, good + "/etc/passwd\n"},
        {"a dot", folder, good + "./bin/kvor32\n"},
        {"an empty part", folder, good + "bin//kvor32\n"},
        {"a folder entry outside", folder,
         "kvor install manifest 1\nfolder ../kvor\nlib/kvor/kvordel\n"},
    };
    for (const auto& c : refused) {
        // Fresh for each case, so a reason left by an earlier refusal cannot satisfy the check
        // below.
        QString why;
        EXPECT_FALSE(parseManifest(c.folder, c.text, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
}

// A prefix as the install leaves it, the settings in a home of their own, and a few files
// nobody installed.
struct Installed {
    // Must stay the first member: the initialisers of the paths below call dir.file(), and members
    // are initialised in the order they are declared.
    TempDir dir;
    std::string prefix = dir.file("prefix");
    std::string folder = prefix + "/lib/kvor";
    std::string settings = dir.file("config/Kvor/Kvor.ini");
    std::string outside = dir.file("outside.txt");
    // In the order the manifest lists them, which is not the order of removal. The manifest lists
    // itself, and the "bin/" entries are links into the program's folder.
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

    // Builds the tree from `entries` and the manifest text in the same loop, so the list and the
    // files on disk cannot drift apart.
    Installed() {
        // The folders come first because a link cannot be created in a folder that does not exist.
        for (const char* f : {"bin", "lib/kvor", "share/applications", "share/mime/packages"})
            fs::create_directories(prefix + "/" + f);
        fs::create_directories(dir.file("config/Kvor"));
        std::string manifest = "kvor install manifest 1\nfolder lib/kvor\n";
        for (const std::string& e : entries) {
            manifest += e + "\n";
            // Link targets are relative to bin: "bin/kvor32" less its first four characters is
            // "kvor32", so the link points to "../lib/kvor/kvor32".
            if (e.starts_with("bin/"))
                fs::create_symlink("../lib/kvor/" + e.substr(4), prefix + "/" + e);
            else
                writeBytes(prefix + "/" + e, e);
        }
        // Has to follow the loop, which wrote a placeholder under this name when it reached the
        // manifest's own entry.
        writeBytes(folder + "/kvor.manifest", manifest);
        writeBytes(settings, "[Menu]\n");
        writeBytes(outside, "not ours");
    }
    // Looks at the entry itself and does not follow links. Once lib/kvor/kvor32 is gone, a plain
    // fs::exists would call a leftover bin/kvor32 missing, and a link that was not removed would
    // go unnoticed.
    bool exists(const std::string& entry) const {
        return fs::exists(fs::symlink_status(prefix + "/" + entry));
    }
    // Reads the manifest from disk, so it has to be called while that file is still there. It
    // aborts on failure because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    Install install() const {
        std::optional<Install> in = findInstall(q(folder));
        if (!in) std::abort();
        return *in;
    }
};

TEST(Removal, RemovesWhatWasInstalledAndTheSettingsAndNothingElse) {
    Installed in;
    // Not in the manifest, so it must survive, and it keeps the program's folder from becoming
    // empty.
    writeBytes(in.folder + "/notes.txt", "mine");
    writeBytes(in.prefix + "/share/applications/other.desktop", "mine");
    // A link in the list that leads out of the prefix goes itself; its target stays.
    fs::remove(in.prefix + "/bin/kvor32");
    fs::create_symlink(in.outside, in.prefix + "/bin/kvor32");
    writeBytes(in.dir.file("config/Kvor/other.txt"), "mine");
    const Install install = in.install();

    RecordedMessages messages;
    EXPECT_EQ(removeInstall(install, q(in.settings), messages), Outcome::Done);
    // The whole list is compared, so a failure message between the question and the success
    // message would fail the test.
    EXPECT_EQ(messages.lines(), QStringList({
                                    "confirm 最終確認: アンインストールを開始します",
                                    "information 削除成功: 「ヌボラ」 32Bit版は、再起動後削除"
                                    "されます。\r再起動してください",
                                }));
    for (const std::string& e : in.entries) EXPECT_FALSE(in.exists(e)) << e;
    EXPECT_FALSE(fs::exists(in.settings));
    EXPECT_TRUE(fs::exists(in.folder + "/notes.txt"));
    EXPECT_TRUE(fs::exists(in.prefix + "/share/applications/other.desktop"));
    EXPECT_TRUE(fs::exists(in.outside));
    // A folder goes only when it is empty: the settings' keeps another file.
    EXPECT_TRUE(fs::exists(in.dir.file("config/Kvor/other.txt")));
}

// The counterpart of the test above: with no foreign files added, both folders end up empty and
// have to go.
TEST(Removal, TheProgramsFolderAndTheSettingsFolderGoWhenEmpty) {
    Installed in;
    RecordedMessages messages;
    EXPECT_EQ(removeInstall(in.install(), q(in.settings), messages), Outcome::Done);
    EXPECT_FALSE(fs::exists(in.folder));
    EXPECT_FALSE(fs::exists(in.dir.file("config/Kvor")));
    // Folders other programs share stay, even empty.
    EXPECT_TRUE(fs::exists(in.prefix + "/bin"));
    // kvor.desktop was the only file here and bin held just the two links, so both folders are
    // empty by now.
    EXPECT_TRUE(fs::exists(in.prefix + "/share/applications"));
}

TEST(Removal, CancelTouchesNothing) {
    Installed in;
    RecordedMessages messages;
    messages.answer = false;
    EXPECT_EQ(removeInstall(in.install(), q(in.settings), messages), Outcome::Cancelled);
    // A single line shows that nothing is reported after the refused question.
    EXPECT_EQ(messages.lines(), QStringList({"confirm 最終確認: アンインストールを開始します"}));
    for (const std::string& e : in.entries) EXPECT_TRUE(in.exists(e)) << e;
    EXPECT_TRUE(fs::exists(in.settings));
}

TEST(Removal, AMissingHelpFileIsReportedAndTheRestDone) {
    Installed in;
    fs::remove(in.folder + "/kvor.html");
    RecordedMessages messages;
    EXPECT_EQ(removeInstall(in.install(), q(in.settings), messages), Outcome::Done);
    // The question, one failure and the success message: a missing file neither stops the run nor
    // changes its outcome.
    EXPECT_EQ(messages.lines().size(), 3);
    // value() gives an empty string when the index is out of range, so a short list fails the
    // comparison instead of crashing the test.
    EXPECT_EQ(messages.lines().value(1), "critical 削除失敗: kvor.htmlの削除に失敗しました");
    for (const std::string& e : in.entries) EXPECT_FALSE(in.exists(e)) << e;
    EXPECT_FALSE(fs::exists(in.settings));
}

// Everything already gone (a second run): every file is reported in the order of removal,
// the program's first three by name, the rest by name in the folder or by path outside it,
// and the missing settings end the run without the success message.
TEST(Removal, ASecondRunReportsEveryFileInOrderAndTheSettings) {
    Installed in;
    // Taken before the loop below, which deletes the manifest that install() reads.
    const Install install = in.install();
    for (const std::string& e : in.entries) fs::remove(in.prefix + "/" + e);
    fs::remove(in.settings);
    RecordedMessages messages;
    // The outcome comes from the missing settings, not from the files: a missing file alone still
    // gives Done, as the test above shows.
    EXPECT_EQ(removeInstall(install, q(in.settings), messages), Outcome::SettingsFailed);
    const QString failed = QStringLiteral("critical 削除失敗: %1の削除に失敗しました");
    const QString p = q(in.prefix);
    // After the first three the manifest's order holds, except that bin/kvordel comes before
    // lib/kvor/kvordel. The uninstaller is reported by its full path although it lies in the
    // program's folder, and the manifest comes last.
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
                                    failed.arg(p + "/lib/kvor/kvordel"),
                                    failed.arg("kvor.manifest"),
                                    "critical キーが見付かりません: レジストリの削除に失敗しました",
                                }));
}

TEST(Removal, AFolderNamedInTheListIsNeitherEmptiedNorRemoved) {
    Installed in;
    fs::create_directories(in.prefix + "/share/extra");
    writeBytes(in.prefix + "/share/extra/keep.txt", "mine");
    std::string manifest = kvor::testing::readBytes(in.folder + "/kvor.manifest");
    // The added path is well formed and inside the prefix, so the manifest is still accepted and
    // the folder is met only during removal.
    writeBytes(in.folder + "/kvor.manifest", manifest + "share/extra\n");
    RecordedMessages messages;
    EXPECT_EQ(removeInstall(in.install(), q(in.settings), messages), Outcome::Done);
    // Reported like a file that could not be removed, by path because it lies outside the
    // program's folder; the outcome stays Done.
    EXPECT_TRUE(messages.lines().contains("critical 削除失敗: " + q(in.prefix) + "/share/extra" +
                                          "の削除に失敗しました"));
    EXPECT_TRUE(fs::exists(in.prefix + "/share/extra/keep.txt"));
}

TEST(Removal, AFolderWithoutAManifestHoldsNoInstall) {
    TempDir dir;
    // Files with the program's own names are present, so this shows that names alone do not make
    // an install.
    writeBytes(dir.file("kvor32"), "x");
    writeBytes(dir.file("libkvordll.so"), "x");
    writeBytes(dir.file("kvordel"), "x");
    QString why;
    EXPECT_FALSE(findInstall(q(dir.path()), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("no install manifest")));
    // Nor does one whose manifest is a folder.
    fs::create_directory(dir.file("kvor.manifest"));
    // A check that the path merely exists would pass here, since a folder of that name does.
    EXPECT_FALSE(findInstall(q(dir.path())));
}

}  // namespace
}  // namespace kvordel
