// The settings store as a per-user INI file: <config folder>/<application>/<application>.ini,
// the config folder being $XDG_CONFIG_HOME (or ~/.config).
//
// Our own reader and writer rather than a general settings class, so that values are
// always plain text (a comma is just a comma), a blank at the start of a value survives,
// and a file we cannot fully understand is never thrown away: writing changes or adds only
// the lines of its keys and keeps every other line byte for byte, and the file is written
// through the safe save (text::saveFile), so the old one stays until the new one is
// completely on disk.
//
// Form: "[section]" lines, "key=value" lines, blank lines, comments starting with ";" or
// "#". Blanks around keys and values are not part of them; a value that starts or ends
// with a blank, starts with a double quote or holds control characters is written in
// double quotes with backslash escapes (\\ \" \n \r \t \xHH).
#pragma once

#include <QString>

#include "platform/services.h"

namespace kvor::platform {

class IniSettings final : public SettingsStore {
public:
    // `baseFolder` empty: the XDG config folder, looked up at every call.
    explicit IniSettings(QString baseFolder = {});

    std::string read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& defaultValue) override;
    // Refuses (false) names that the file form cannot hold, a file that is too large or
    // cannot be read, a file made read-only, and any failure to write; the previous file
    // then stays as it was and writeProblem() says why.
    bool write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override;
    // Every entry in one safe save of the file: all of them or, refused as above, none.
    bool writeAll(const std::string& application,
                  const std::vector<SettingsEntry>& entries) override;
    bool deleteApplication(const std::string& application) override;
    std::string writeProblem() const override { return problem_; }

    // The file of an application; empty when the name cannot be a file name.
    QString filePath(const std::string& application) const;

    static constexpr qint64 kMaxFileBytes = 1 << 20;

private:
    bool refuse(const QString& path, const QString& reason);

    QString baseFolder_;
    std::string problem_;
};

// The text form of the file, exposed for tests.
namespace ini {
// The value of `key` in the first matching entry of `section`, if any.
std::optional<std::string> find(const std::string& fileText, const std::string& section,
                                const std::string& key);
// The file text with the key set; every other line unchanged. Empty when the names
// cannot be written.
std::optional<std::string> set(const std::string& fileText, const std::string& section,
                               const std::string& key, const std::string& value);
}  // namespace ini

}  // namespace kvor::platform
