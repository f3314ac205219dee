/*
 * Reads and changes one INI file per application as plain text, line by line. parse() classifies
 * each line and keeps its raw text; find() answers from the classified entries, while set()
 * replaces or inserts raw lines and joins them all again. IniSettings puts path building, bounded
 * reading, refusals and saving around these text functions. No file contents are cached: a read
 * parses the file afresh and a write starts from what is on disk. The one thing a call leaves
 * behind in the object is the reason of the last refused write.
 */
#include "ini_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <string_view>
#include <vector>

#include "platform/text/file_io.h"

namespace kvor::platform {

namespace ini {

namespace {

// Space and tab only. A carriage return does not count, so parse() has to take it off before it
// trims a line.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
// Takes an unsigned char because plain char may be signed: UTF-8 bytes from 0x80 up would then be
// negative, pass the < 0x20 test and count as controls.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool hasControl(std::string_view s) {
    for (char c : s)
        if (isControl(static_cast<unsigned char>(c))) return true;
    return false;
}

// -1 for anything that is not a hex digit. Both cases are read, though formatValue() writes upper
// case only.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value after "=": literal when unquoted, unescaped when quoted. Empty for a quoted
// value that is not well formed.
std::optional<std::string> parseValue(std::string_view raw) {
    raw = trim(raw);
    // "key=" gives an empty string here, not nullopt, so it is a valid entry with an empty value.
    // A quote further inside an unquoted value is ordinary text.
    if (raw.empty() || raw.front() != '"') return std::string(raw);
    std::string out;
    std::size_t i = 1;
    for (; i < raw.size() && raw[i] != '"'; ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        // Steps onto the escaped character; a backslash as the very last character has none and
        // makes the value malformed.
        if (++i == raw.size()) return std::nullopt;
        switch (raw[i]) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // The bounds are checked before each digit, so a cut-off escape gives -1 instead
                // of reading past the end. For \x1F, hi is 1 and lo is 15, giving 1 * 16 + 15 =
                // 31.
                const int hi = i + 1 < raw.size() ? hexDigit(raw[i + 1]) : -1;
                const int lo = i + 2 < raw.size() ? hexDigit(raw[i + 2]) : -1;
                if (hi < 0 || lo < 0) return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                // Leaves i on the second digit; the loop's own ++i then moves past it.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    // Reaching the end means the closing quote is missing. After the quote only blanks may follow,
    // so "a" b is malformed while "a" with trailing blanks is not.
    if (i == raw.size() || !trim(raw.substr(i + 1)).empty()) return std::nullopt;
    return out;
}

std::string formatValue(std::string_view value) {
    // These are the values parseValue() would not give back unchanged if written bare: outer
    // blanks would be trimmed, a leading quote would start a quoted form, and a line break would
    // split the entry. An empty value needs no quotes, and the check for it must come first
    // because front() and back() need a character.
    const bool quote = !value.empty() && (isBlank(value.front()) || isBlank(value.back()) ||
                                          value.front() == '"' || hasControl(value));
    if (!quote) return std::string(value);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The remaining control characters become two hex digits, so byte 0x1B is written
                // as \x1B. Bytes from 0x80 up go through as they are, which keeps UTF-8 text
                // readable in the file.
                if (isControl(u)) {
                    out += "\\x";
                    out += kHex[u >> 4];
                    out += kHex[u & 15];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Accepts just the names that parse() would read back identically from a "[name]" line:
// surrounding blanks would be trimmed away, and a line break would end the header early.
bool validSection(std::string_view s) {
    return !s.empty() && trim(s) == s && s.find(']') == std::string_view::npos && !hasControl(s);
}

// An "=" would end the key early, since parse() splits at the first one, and a leading "[", ";" or
// "#" would turn the line into a header or a comment.
bool validKey(std::string_view k) {
    return !k.empty() && trim(k) == k && k.find('=') == std::string_view::npos &&
           k.front() != '[' && k.front() != ';' && k.front() != '#' && !hasControl(k);
}

// One line of the file. Only `raw` is written back; the other fields serve for finding the right
// line.
struct Line {
    enum Kind { Blank, Comment, Section, Entry, Unknown } kind = Unknown;
    std::string raw;      // as in the file, without its "\n"
    std::string name;     // section or key
    std::string value;    // entries
    std::string section;  // the section an entry or blank line belongs to
    // False before the first header. The name alone cannot tell this, because a "[]" line also
    // gives an empty section name.
    bool inSection = false;
};

std::vector<Line> parse(const std::string& text) {
    std::vector<Line> lines;
    std::string section;
    bool inSection = false;
    std::size_t start = 0;
    // A final "\n" ends the last line and does not start an empty one: "a\nb\n" gives two lines,
    // as does "a\nb".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        Line line;
        line.raw = text.substr(start, end - start);
        start = end + 1;
        std::string_view body = line.raw;
        // Only the view is shortened; `raw` keeps its "\r", and on the first line its byte order
        // mark, so that unchanged lines are written back as they were.
        if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
        if (lines.empty() && body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
        body = trim(body);
        if (body.empty()) {
            line.kind = Line::Blank;
        } else if (body.front() == ';' || body.front() == '#') {
            line.kind = Line::Comment;
        } else if (body.front() == '[') {
            // A header without its closing bracket stays Unknown and does not change the section,
            // so the entries below it still count to the section before. A lone "[" fails this
            // test too, so size() - 2 cannot go below zero.
            if (body.back() == ']') {
                line.kind = Line::Section;
                line.name = std::string(trim(body.substr(1, body.size() - 2)));
                section = line.name;
                inSection = true;
            }
        } else if (const std::size_t eq = body.find('='); eq != std::string_view::npos) {
            const std::string_view key = trim(body.substr(0, eq));
            const std::optional<std::string> value = parseValue(body.substr(eq + 1));
            // A line with an empty key or a malformed quoted value stays Unknown: lookups pass
            // over it, and set() keeps it in place.
            if (!key.empty() && value) {
                line.kind = Line::Entry;
                line.name = std::string(key);
                line.value = *value;
            }
        }
        line.section = section;
        line.inSection = inSection;
        lines.push_back(std::move(line));
    }
    return lines;
}

// Names are compared byte for byte, so case matters. Entries above the first header match no
// section, not even an empty name.
bool matches(const Line& line, const std::string& section, const std::string& key) {
    return line.kind == Line::Entry && line.inSection && line.section == section &&
           line.name == key;
}

}  // namespace

std::optional<std::string> find(const std::string& fileText, const std::string& section,
                                const std::string& key) {
    // The first match wins, across all blocks that carry the same section name. set() replaces
    // that same first match, so a value just written is the one found next.
    for (const Line& line : parse(fileText))
        if (matches(line, section, key)) return line.value;
    return std::nullopt;
}

std::optional<std::string> set(const std::string& fileText, const std::string& section,
                               const std::string& key, const std::string& value) {
    if (!validSection(section) || !validKey(key)) return std::nullopt;
    std::vector<Line> lines = parse(fileText);
    const std::string entry = key + "=" + formatValue(value);
    // The line ending of the file's first line, for the lines we add.
    const bool crlf =
        !lines.empty() && !lines.front().raw.empty() && lines.front().raw.back() == '\r';
    const std::string added = crlf ? entry + "\r" : entry;

    bool done = false;
    for (Line& line : lines)
        if (matches(line, section, key)) {
            // A replaced line keeps its own ending, which may differ from that of the first line
            // in a file with mixed endings.
            const bool hadCr = !line.raw.empty() && line.raw.back() == '\r';
            line.raw = hadCr ? entry + "\r" : entry;
            done = true;
            break;
        }
    if (!done) {
        // After the last non-blank line of the section's first block, else a new section
        // at the end, after a blank line.
        Line line;
        line.raw = added;
        std::optional<std::size_t> at;
        for (std::size_t i = 0; i < lines.size() && !at; ++i) {
            if (lines[i].kind != Line::Section || lines[i].name != section) continue;
            at = i + 1;
            // Blank lines at the end of a block stay below the new entry. With "[a]", "x=1", a
            // blank line and "[b]", adding y to a starts at 1, moves to 2 because of x=1, passes
            // over the blank and stops at "[b]", so y goes in at index 2, right under x=1.
            for (std::size_t j = i + 1; j < lines.size() && lines[j].kind != Line::Section; ++j)
                if (lines[j].kind != Line::Blank) at = j + 1;
        }
        if (at) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*at), line);
        } else {
            // An empty file gets no leading blank line, and a file already ending in a blank line
            // gets no second one.
            if (!lines.empty() && lines.back().kind != Line::Blank) {
                Line blank;
                blank.raw = crlf ? "\r" : "";
                lines.push_back(blank);
            }
            Line header;
            header.raw = "[" + section + "]" + (crlf ? "\r" : "");
            lines.push_back(header);
            lines.push_back(line);
        }
    }
    std::string out;
    // Each line gets its "\n" back, so a last line that lacked one ends with it after a change.
    for (const Line& line : lines) out += line.raw + "\n";
    return out;
}

}  // namespace ini

namespace {

// The name serves as both folder and file name, so it has to be a single path component: a slash
// or ".." would lead out of the base folder, and a NUL would cut the path short in system calls.
bool validApplication(const std::string& a) {
    return !a.empty() && a != "." && a != ".." && a.find('/') == std::string::npos &&
           a.find('\0') == std::string::npos;
}

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Our reason, with the system's words for it.
QString because(const QString& what, const QString& system) {
    return system.isEmpty() ? what : what + QStringLiteral("（") + system + QStringLiteral("）");
}

// The whole file; empty text when it does not exist; nothing (and why in `problem`) when it
// exists but cannot be read or is too large to be ours.
std::optional<std::string> readWhole(const QString& path, QString* problem = nullptr) {
    // A missing file and an unreadable one must stay distinct: writeAll() starts a new file from
    // empty text, and would replace existing settings if an unreadable file looked empty too.
    if (!QFileInfo::exists(path)) return std::string();
    const auto refused = [problem](const QString& why) -> std::optional<std::string> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    // Through the reader that takes only regular files, so a FIFO in the settings' place
    // cannot hold up the start.
    std::string bytes;
    const text::FileResult r = text::readFile(QFile::encodeName(path).toStdString(), bytes,
                                              static_cast<std::size_t>(IniSettings::kMaxFileBytes));
    if (r.error == EFBIG)
        return refused(QStringLiteral("%1 バイトを超えるため、読み書きしません")
                           .arg(IniSettings::kMaxFileBytes));
    if (!r.ok)
        return refused(because(QStringLiteral("読み込めません"),
                               QString::fromLocal8Bit(std::strerror(r.error))));
    return bytes;
}

}  // namespace

IniSettings::IniSettings(QString baseFolder) : baseFolder_(std::move(baseFolder)) {}

QString IniSettings::filePath(const std::string& application) const {
    if (!validApplication(application)) return {};
    const QString base =
        baseFolder_.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            : baseFolder_;
    // The empty path is the signal for "no usable file": read() then gives the default, and
    // writeAll() refuses.
    if (base.isEmpty()) return {};
    const QString app = fromUtf8(application);
    return base + QLatin1Char('/') + app + QLatin1Char('/') + app + QLatin1String(".ini");
}

std::string IniSettings::read(const std::string& application, const std::string& section,
                              const std::string& key, const std::string& defaultValue) {
    const QString path = filePath(application);
    if (path.isEmpty()) return defaultValue;
    // No `problem` is passed, so a failed read falls back to the default and leaves the reason of
    // an earlier refused write untouched.
    const std::optional<std::string> text = readWhole(path);
    if (!text) return defaultValue;
    return ini::find(*text, section, key).value_or(defaultValue);
}

// Always returns false, so callers can record the reason and leave in one statement. A later
// successful write does not clear the text; it tells something only after a write that returned
// false.
bool IniSettings::refuse(const QString& path, const QString& reason) {
    problem_ = (QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason).toStdString();
    return false;
}

bool IniSettings::write(const std::string& application, const std::string& section,
                        const std::string& key, const std::string& value) {
    return writeAll(application, {{section, key, value}});
}

bool IniSettings::writeAll(const std::string& application,
                           const std::vector<SettingsEntry>& entries) {
    const QString path = filePath(application);
    if (path.isEmpty())
        return refuse(fromUtf8(application), QStringLiteral("ファイル名になりません"));
    QString problem;
    std::optional<std::string> next = readWhole(path, &problem);
    if (!next) return refuse(path, problem);
    for (const SettingsEntry& e : entries) {
        // Each entry is applied to the result of the one before, so when a key occurs twice the
        // later value stays. All this happens in memory before any folder is made, so one bad name
        // leaves the disk untouched.
        next = ini::set(*next, e.section, e.key, e.value);
        if (!next)
            return refuse(path, QStringLiteral("書けない名前です（[%1] %2）")
                                    .arg(fromUtf8(e.section), fromUtf8(e.key)));
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return refuse(folder, QStringLiteral("フォルダーを作れません"));
    // A file made read-only is kept as it is, though its folder would let us replace it.
    if (QFileInfo::exists(path) &&
        ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0)
        return refuse(path, because(QStringLiteral("書き込みが許されていません"),
                                    QString::fromLocal8Bit(std::strerror(errno))));
    // Through the program's safe save, which also removes the temporary files of writes that
    // were killed.
    const text::FileResult saved = text::saveFile(QFile::encodeName(path).toStdString(), *next);
    if (!saved.ok)
        return refuse(path, because(QStringLiteral("書き込めません"),
                                    QString::fromLocal8Bit(std::strerror(saved.error))));
    return true;
}

bool IniSettings::deleteApplication(const std::string& application) {
    const QString path = filePath(application);
    // False also when there was no file to delete. Unlike the writes, a failure here records no
    // reason.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    if (!QFile::remove(path)) return false;
    QDir().rmdir(QFileInfo(path).absolutePath());  // only when nothing else is left in it
    return true;
}

}  // namespace kvor::platform
