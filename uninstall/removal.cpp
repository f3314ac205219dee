/*
 * Turns an install manifest into a checked list of files and then deletes them. findInstall reads
 * the manifest and hands its bytes to parseManifest, which returns an Install only if the text
 * fits the folder it lies in. removeInstall takes that Install, asks once through Messages, then
 * unlinks file by file and reports failures as it goes. Paths come in two forms: entries relative
 * to the prefix, used for comparing, and the absolute paths join makes of them for the file
 * system.
 */
#include "uninstall/removal.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "uninstall/texts.h"

namespace kvordel {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// `why` may be null, its default in both public functions, so the reason is stored only for a
// caller that wants it.
bool refuse(QString* why, const QString& reason) {
    if (why) *why = reason;
    return false;
}

// A path the manifest may name: relative, and every part a real name, so that no entry
// can reach outside the prefix.
bool plainRelative(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return false;
    // split keeps empty parts, so "lib//kvor" and "lib/" are refused along with "." and "..".
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

QString join(const QString& folder, const QString& name) {
    // The prefix can be "/" itself, which must not gain a second slash.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// unlink(2) itself: a symbolic link goes, never what it points to, and a folder is never
// emptied.
bool removeFile(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }

void reportFailure(Messages& messages, const QString& name) {
    messages.show(Icon::Critical, name + u8(kFailedSuffix), u8(kFailedTitle));
}

// The desktop's databases built from files we removed still name our types and entry;
// rebuilt where they exist, silently, when the tool is there.
void refreshDatabase(const QString& tool, const QStringList& args, const QString& database) {
    if (!QFileInfo::exists(database)) return;
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    // This blocks the caller for at most 60 seconds per tool; one still running then is killed,
    // and its exit code is not looked at.
    if (!p.waitForFinished(60000)) p.kill();
}

void refreshDatabases(const QString& prefix, const QStringList& removed) {
    // Looks only at entries that were really unlinked, so a database whose source files all stayed
    // is not rebuilt.
    const auto touched = [&removed](const char* folder) {
        for (const QString& entry : removed)
            if (entry.startsWith(QLatin1String(folder))) return true;
        return false;
    };
    const QString share = join(prefix, QStringLiteral("share"));
    if (touched("share/mime/packages/")) {
        const QString mime = share + QStringLiteral("/mime");
        refreshDatabase(QStringLiteral("update-mime-database"), {mime}, mime + "/mime.cache");
    }
    if (touched("share/applications/")) {
        const QString apps = share + QStringLiteral("/applications");
        refreshDatabase(QStringLiteral("update-desktop-database"), {QStringLiteral("-q"), apps},
                        apps + "/mimeinfo.cache");
    }
    if (touched("share/icons/hicolor/")) {
        const QString icons = share + QStringLiteral("/icons/hicolor");
        refreshDatabase(QStringLiteral("gtk-update-icon-cache"),
                        {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-f"), icons},
                        icons + "/icon-theme.cache");
    }
}

}  // namespace

std::optional<Install> parseManifest(const QString& folder, const QByteArray& text, QString* why) {
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() < 2 || lines[0] != QLatin1String(kManifestHeader) ||
        !lines[1].startsWith(QLatin1String("folder "))) {
        refuse(why, QStringLiteral("not an install manifest"));
        return std::nullopt;
    }
    Install in;
    // cleanPath drops a trailing slash, which would defeat the endsWith comparison below.
    in.folder = QDir::cleanPath(folder);
    // 7 is the length of "folder ", trailing blank included.
    in.folderEntry = lines[1].mid(7);
    // The slash put in front makes the match start at a whole name: "lib/kvor" fits
    // "/usr/lib/kvor" but not "/opt/mylib/kvor".
    if (!plainRelative(in.folderEntry) || !in.folder.endsWith(QLatin1Char('/') + in.folderEntry)) {
        refuse(why, QStringLiteral("written for another folder"));
        return std::nullopt;
    }
    // Cuts the entry and the slash before it: "/usr/local/lib/kvor" (19) less "lib/kvor" (8) less
    // 1 leaves the 10 characters "/usr/local". For "/lib/kvor" nothing is left, and the prefix
    // becomes the root.
    in.prefix = in.folder.left(in.folder.size() - in.folderEntry.size() - 1);
    if (in.prefix.isEmpty()) in.prefix = QStringLiteral("/");
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        if (!plainRelative(lines[i])) {
            refuse(why, QStringLiteral("names a path outside the install: ") + lines[i]);
            return std::nullopt;
        }
        // A repeated entry is kept once; a second unlink of the same file would fail and be shown
        // as an error.
        if (!in.entries.contains(lines[i])) in.entries.push_back(lines[i]);
    }
    if (!in.entries.contains(in.folderEntry + QLatin1Char('/') + u8(kSelfName))) {
        refuse(why, QStringLiteral("does not name the uninstaller"));
        return std::nullopt;
    }
    return in;
}

std::optional<Install> findInstall(const QString& folder, QString* why) {
    QFile file(join(folder, QLatin1String(kManifestName)));
    const QFileInfo info(file.fileName());
    // A manifest over the limit is refused whole, not cut short, since a cut list would leave
    // files behind unnoticed.
    if (!info.isFile() || info.size() > kMaxManifestBytes || !file.open(QIODevice::ReadOnly)) {
        refuse(why, file.fileName() + QStringLiteral(": no install manifest"));
        return std::nullopt;
    }
    return parseManifest(folder, file.read(kMaxManifestBytes), why);
}

QString settingsFile() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The empty path is passed on to removeInstall, which ends it as SettingsFailed.
    if (base.isEmpty()) return {};
    return base + QStringLiteral("/Kvor/Kvor.ini");
}

Outcome removeInstall(const Install& install, const QString& settings, Messages& messages) {
    if (!messages.confirm(u8(kConfirmText), u8(kConfirmTitle))) return Outcome::Cancelled;
    QDir::setCurrent(install.folder);

    // The closing slash keeps a neighbour such as "lib/kvor2/x" from counting as a file of this
    // folder.
    const QString inFolder = install.folderEntry + QLatin1Char('/');
    const QString selfEntry = inFolder + u8(kSelfName);
    const QString manifestEntry = inFolder + QLatin1String(kManifestName);
    QStringList done;

    // These go by their fixed names, whatever the manifest lists. `done` also takes the ones that
    // failed, so the loop below neither tries nor reports them again.
    for (const char* name : kFirstRemoved) {
        if (!removeFile(join(install.folder, u8(name)))) reportFailure(messages, u8(name));
        done.push_back(inFolder + u8(name));
    }
    // The rest of what the install added: its other programs and libraries, the launchers,
    // the desktop entry, the icons and the file types. Named by their name in the folder,
    // by their whole path elsewhere.
    QStringList removed;
    for (const QString& entry : install.entries) {
        // The uninstaller and the manifest are left for the end: a run broken off during this loop
        // can be started again, as findInstall still finds its manifest.
        if (done.contains(entry) || entry == selfEntry || entry == manifestEntry) continue;
        const QString path = join(install.prefix, entry);
        // "lib/kvor/a.so" is reported as "a.so", while "lib/kvor/sub/a.so" and anything under
        // "share/" show their absolute path.
        const bool beside = entry.startsWith(inFolder) && !entry.mid(inFolder.size()).contains('/');
        if (removeFile(path))
            removed.push_back(entry);
        else
            reportFailure(messages, beside ? entry.mid(inFolder.size()) : path);
    }
    // Must follow the loop, because the tools rebuild from the files they find at that moment.
    refreshDatabases(install.prefix, removed);

    // Here a running program's file may go at once; nothing waits for the next start.
    const QString self = join(install.folder, u8(kSelfName));
    if (!removeFile(self)) reportFailure(messages, self);
    if (!removeFile(join(install.folder, QLatin1String(kManifestName))))
        reportFailure(messages, QLatin1String(kManifestName));
    QDir().rmdir(install.folder);  // only when nothing else is left in it

    // A settings file that does not exist counts as a failure, just like one that cannot be
    // deleted. Only this step decides between SettingsFailed and Done; failures above were shown
    // but do not change the result.
    if (settings.isEmpty() || !QFileInfo(settings).isFile() || !removeFile(settings)) {
        messages.show(Icon::Critical, u8(kSettingsFailedText), u8(kSettingsFailedTitle));
        return Outcome::SettingsFailed;
    }
    // rmdir leaves a folder that still holds something, and its result is ignored.
    QDir().rmdir(QFileInfo(settings).absolutePath());
    messages.show(Icon::Information, u8(kDoneText), u8(kDoneTitle));
    return Outcome::Done;
}

}  // namespace kvordel
