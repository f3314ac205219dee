// What kvordel removes and in which order: the files the install put down, listed in the
// manifest it wrote into the program's folder, and the settings file. Qt Core only, so that
// the window and the unattended run share it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvordel {

enum class Icon { Information, Exclamation, Critical };

// What the removal asks and tells: the window shows message boxes, the unattended run
// answers from its option and prints the boxes.
class Messages {
public:
    virtual ~Messages() = default;
    // OK (true) or Cancel.
    virtual bool confirm(const QString& text, const QString& title) = 0;
    virtual void show(Icon icon, const QString& text, const QString& title) = 0;
};

// The list the install writes beside the program: the header, "folder <the program's folder
// relative to the prefix>", then every installed file relative to the prefix, one a line.
inline constexpr char kManifestName[] = "kvor.manifest";
inline constexpr char kManifestHeader[] = "kvor install manifest 1";
inline constexpr qint64 kMaxManifestBytes = 1 << 20;

struct Install {
    QString prefix;       // absolute, without links; the entries are relative to it
    QString folderEntry;  // the program's folder relative to the prefix ("lib/kvor")
    QStringList entries;  // in the order they were installed
};

// The prefix of an install whose program's folder is `folder` (its real path, links
// resolved): `folder` with `folderEntry` taken off its end, or nullopt when it does not end
// so (a build folder, a copy of kvordel elsewhere).
std::optional<QString> prefixOf(const QString& folder, const QString& folderEntry);

// The folders, relative to the prefix, that an install with its program in `folderEntry`
// writes files into; no other folder's file is ever removed.
bool installWrites(const QString& folderEntry, const QString& entryFolder);

// The install under `prefix` from its manifest's text. Refused (nullopt, `why` set) unless
// the text is a manifest written for the program's folder `folderEntry` that names the
// uninstaller in it, and every entry is a plain name in one of the folders the install writes.
std::optional<Install> parseManifest(const QString& prefix, const QString& folderEntry,
                                     const QByteArray& text, QString* why = nullptr);
// The same from the manifest file in the program's folder, reached without following a
// link: a folder without one (already removed, or never installed) holds no program.
std::optional<Install> findInstall(const QString& prefix, const QString& folderEntry,
                                   QString* why = nullptr);

// The per-user settings file of the program (the INI store of application "Kvor").
QString settingsFile();

enum class Outcome {
    Cancelled,       // nothing was touched
    Done,            // everything went; the success message was shown
    PartlyDone,      // some file could not be removed (reported); the rest went
    SettingsFailed,  // the settings could not be removed, after the files
};

// After the confirmation: the program, the help document and the engine, then the other
// installed files, the uninstaller itself and its manifest, then the settings. Each
// failure is shown and the rest still done. Only named files are removed, each reached
// from the prefix one folder at a time without following a link (a link met on the way is
// a failure; a link named is removed itself); of the folders, only the program's and the
// settings' own, and only once they are empty.
Outcome removeInstall(const Install& install, const QString& settings, Messages& messages);

}  // namespace kvordel
