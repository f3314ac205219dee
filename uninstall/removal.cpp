#include "uninstall/removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <utility>

#include "uninstall/texts.h"

namespace kvordel {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Where the install puts the puzzles and the sounds the program comes with
// (packaging/CMakeLists.txt).
constexpr char kDataFolder[] = "share/kvor";
constexpr char kPuzzlesFolder[] = "share/kvor/puzzles";
constexpr char kSoundsFolder[] = "share/kvor/sounds";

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

// unlink(2) itself (for the settings file, outside the install): a symbolic link goes, never
// what it points to, and a folder is never emptied.
bool removeFile(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The folder `path` below the prefix (empty: the prefix), reached one name at a time
// without following a link: whoever replaced one of our folders by a link to another cannot
// lead a removal there. Invalid when a part is missing, not a folder, or a link.
Descriptor openBelow(const QString& prefix, const QString& path) {
    Descriptor folder(
        ::open(QFile::encodeName(prefix).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (path.isEmpty()) return folder;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (!folder.valid()) break;
        folder = Descriptor(::openat(folder.get(), QFile::encodeName(part).constData(),
                                     O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

QString folderOf(const QString& entry) { return entry.section(QLatin1Char('/'), 0, -2); }
QString nameOf(const QString& entry) { return entry.section(QLatin1Char('/'), -1); }

// The entry's file, or its link itself, through its folder reached without links. A folder
// named as an entry is never removed.
bool removeEntry(const QString& prefix, const QString& entry, int flags = 0) {
    const Descriptor folder = openBelow(prefix, folderOf(entry));
    return folder.valid() &&
           ::unlinkat(folder.get(), QFile::encodeName(nameOf(entry)).constData(), flags) == 0;
}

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

std::optional<QString> prefixOf(const QString& folder, const QString& folderEntry) {
    const QString clean = QDir::cleanPath(folder);
    const QString tail = QLatin1Char('/') + folderEntry;
    if (!plainRelative(folderEntry) || !clean.startsWith(QLatin1Char('/')) || !clean.endsWith(tail))
        return std::nullopt;
    const QString prefix = clean.chopped(tail.size());
    return prefix.isEmpty() ? QStringLiteral("/") : prefix;
}

bool installWrites(const QString& folderEntry, const QString& entryFolder) {
    // As the install rules lay them down: the links, the program's folder, the desktop
    // entry, the file types, the icon at each size and the puzzles and sounds the program
    // comes with.
    static const QRegularExpression icons(
        QStringLiteral("^share/icons/hicolor/(scalable|([0-9]+)x\\2)/apps$"));
    return entryFolder == folderEntry || entryFolder == QLatin1String("bin") ||
           entryFolder == QLatin1String("share/applications") ||
           entryFolder == QLatin1String("share/mime/packages") ||
           entryFolder == QLatin1String(kPuzzlesFolder) ||
           entryFolder == QLatin1String(kSoundsFolder) || icons.match(entryFolder).hasMatch();
}

std::optional<Install> parseManifest(const QString& prefix, const QString& folderEntry,
                                     const QByteArray& text, QString* why) {
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() < 2 || lines[0] != QLatin1String(kManifestHeader) ||
        !lines[1].startsWith(QLatin1String("folder "))) {
        refuse(why, QStringLiteral("not an install manifest"));
        return std::nullopt;
    }
    // The manifest only confirms the folder: the prefix is where the uninstaller stands.
    if (lines[1].mid(7) != folderEntry || !plainRelative(folderEntry)) {
        refuse(why, QStringLiteral("written for another folder: ") + lines[1].mid(7));
        return std::nullopt;
    }
    Install in;
    in.prefix = prefix;
    in.folderEntry = folderEntry;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        if (!plainRelative(lines[i]) || !installWrites(folderEntry, folderOf(lines[i]))) {
            refuse(why, QStringLiteral("names a file the install does not write: ") + lines[i]);
            return std::nullopt;
        }
        if (!in.entries.contains(lines[i])) in.entries.push_back(lines[i]);
    }
    if (!in.entries.contains(folderEntry + QLatin1Char('/') + u8(kSelfName))) {
        refuse(why, QStringLiteral("does not name the uninstaller"));
        return std::nullopt;
    }
    return in;
}

std::optional<Install> findInstall(const QString& prefix, const QString& folderEntry,
                                   QString* why) {
    const QString path = join(join(prefix, folderEntry), QLatin1String(kManifestName));
    const Descriptor folder = openBelow(prefix, folderEntry);
    // Not a FIFO that would block, nor a link to someone else's file.
    const Descriptor file(folder.valid() ? ::openat(folder.get(), kManifestName,
                                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                                         : -1);
    struct stat st {};
    QFile in;
    if (!file.valid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > kMaxManifestBytes ||
        !in.open(file.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        refuse(why, path + QStringLiteral(": no install manifest"));
        return std::nullopt;
    }
    return parseManifest(prefix, folderEntry, in.read(kMaxManifestBytes), why);
}

QString settingsFile() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The empty path is passed on to removeInstall, which ends it as SettingsFailed.
    if (base.isEmpty()) return {};
    return base + QStringLiteral("/Kvor/Kvor.ini");
}

Outcome removeInstall(const Install& install, const QString& settings, Messages& messages) {
    if (!messages.confirm(u8(kConfirmText), u8(kConfirmTitle))) return Outcome::Cancelled;

    const QString inFolder = install.folderEntry + QLatin1Char('/');
    bool failed = false;
    // Each failure shown with the file's name in the program's folder, or its whole path
    // elsewhere.
    const auto remove = [&](const QString& entry) {
        if (removeEntry(install.prefix, entry)) return true;
        failed = true;
        const bool beside = entry.startsWith(inFolder) && !entry.mid(inFolder.size()).contains('/');
        reportFailure(messages, beside ? nameOf(entry) : join(install.prefix, entry));
        return false;
    };

    const QStringList last = {inFolder + u8(kSelfName), inFolder + QLatin1String(kManifestName)};
    QStringList done = last;
    for (const char* name : kFirstRemoved) {
        const QString entry = inFolder + u8(name);
        if (!install.entries.contains(entry)) continue;
        remove(entry);
        done.push_back(entry);
    }
    // The rest of what the install added: its other programs and libraries, the launchers,
    // the desktop entry, the icons and the file types.
    QStringList removed;
    for (const QString& entry : install.entries)
        if (!done.contains(entry) && remove(entry)) removed.push_back(entry);
    refreshDatabases(install.prefix, removed);

    // Here a running program's file may go at once; nothing waits for the next start.
    for (const QString& entry : last) remove(entry);
    // Only when nothing else is left in it, and never through a link.
    removeEntry(install.prefix, install.folderEntry, AT_REMOVEDIR);
    removeEntry(install.prefix, QLatin1String(kPuzzlesFolder), AT_REMOVEDIR);
    removeEntry(install.prefix, QLatin1String(kSoundsFolder), AT_REMOVEDIR);
    removeEntry(install.prefix, QLatin1String(kDataFolder), AT_REMOVEDIR);

    if (settings.isEmpty() || !QFileInfo(settings).isFile() || !removeFile(settings)) {
        messages.show(Icon::Critical, u8(kSettingsFailedText), u8(kSettingsFailedTitle));
        return Outcome::SettingsFailed;
    }
    QDir().rmdir(QFileInfo(settings).absolutePath());
    messages.show(Icon::Information, u8(kDoneText), u8(kDoneTitle));
    return failed ? Outcome::PartlyDone : Outcome::Done;
}

}  // namespace kvordel
