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
    QString folder;       // the program's folder, absolute
    QString prefix;       // absolute; the entries are relative to it
    QString folderEntry;  // the folder relative to the prefix ("lib/kvor")
    QStringList entries;  // in the order they were installed
};

// The install in `folder` from its manifest's text. Refused (nullopt, `why` set) unless the
// text is a manifest written for this folder that names the uninstaller in it, and every
// entry is a plain relative path inside the prefix (no "..", no absolute path).
std::optional<Install> parseManifest(const QString& folder, const QByteArray& text,
                                     QString* why = nullptr);
// The same from the manifest file in `folder`: a folder without one (a build folder, a copy
// of kvordel elsewhere, a folder already removed) holds no installed program.
std::optional<Install> findInstall(const QString& folder, QString* why = nullptr);

// The per-user settings file of the program (the INI store of application "Kvor").
QString settingsFile();

enum class Outcome {
    Cancelled,       // nothing was touched
    Done,            // the success message was shown
    SettingsFailed,  // the files went, the settings could not be removed
};

// After the confirmation: the program, the help document and the engine, then the other
// installed files, the uninstaller itself and its manifest, then the settings. Each
// failure is shown and the rest still done. Only named files are removed; of the folders,
// only the program's and the settings' own, and only once they are empty.
Outcome removeInstall(const Install& install, const QString& settings, Messages& messages);

}  // namespace kvordel
