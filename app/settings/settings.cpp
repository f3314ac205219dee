/*
 * Moves settings between the store's texts and typed fields, one named section at a time. Reads go
 * through a Reader, which parses and range-checks each key, leaves the field alone on failure and
 * gathers the failed keys for the caller. Group writes go through a Writer, which only collects
 * entries until commit hands them to the store together. Both directions share the key tables
 * below, so a key is spelled once for reading and writing. The one piece of state kept between
 * calls is the flag that limits the write-failure box to one a run.
 */
#include "settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "app/common/num.h"

namespace kvor::settings {

namespace {

constexpr char kMenu[] = "Menu";
constexpr char kColor[] = "Color";
constexpr char kSound[] = "Sound";
constexpr char kYousoPos[] = "YousoPos";
constexpr char kMini[] = "Mini";
constexpr char kPrinter[] = "Printer";
constexpr char kComfort[] = "Comfort";

// Red, green and blue keys of each colour entry.
constexpr const char* kColourKeys[kColourCount][3] = {
    {"MR_Color", "MG_Color", "MB_Color"},    {"SR_Color", "SG_Color", "SB_Color"},
    {"YR_Color", "YG_Color", "YB_Color"},    {"MMR_Color", "MMG_Color", "MMB_Color"},
    {"MSR_Color", "MSG_Color", "MSB_Color"},
};

// Bounds of "Size" when it is read; a stored number outside them is reported as a failure, not
// clamped.
constexpr int kMinCellPitch = 3;
constexpr int kMaxCellPitch = 20;

// Ties a key to its field through a member pointer, so that readStartOptions and addOptions walk
// the same table and a new row is both read and written.
struct FlagKey {
    const char* key;
    bool Settings::*member;
    bool defaultValue;
};

// In the order they are read and written.
constexpr FlagKey kFlags[] = {
    {"Computer", &Settings::computer, false}, {"Number", &Settings::number, true},
    {"Cross", &Settings::cross, true},        {"Double", &Settings::doubleCheck, true},
    {"Optimize", &Settings::optimize, true},  {"Kakudai", &Settings::kakudai, true},
    {"Mini", &Settings::mini, true},
};

// Works as FlagKey does but points into Comforts, and has no default of its own because
// readStartOptions passes false for each row.
struct ComfortKey {
    const char* key;
    bool Comforts::*member;
};

// In the order they are read and written; every one is off by default.
constexpr ComfortKey kComfortKeys[] = {
    {"AutoTick", &Comforts::autoTicks},   {"Check", &Comforts::check},
    {"Pause", &Comforts::pauseMinimized}, {"Large", &Comforts::largeCells},
    {"Scroll", &Comforts::scrolling},
};

// Looked up anew at each call, so the platform services must be installed, with a settings store,
// before anything here is read or written.
platform::SettingsStore& store() { return *platform::services().settings; }

bool writeFailureReported = false;

// The first failed write of a run tells the user.
bool reported(bool written) {
    // The result passes through unchanged, so a caller still learns of each failure, including
    // those after the first that show no box.
    if (written) return true;
    if (!writeFailureReported) {
        // Set before the box opens, so that another write failing while the box is up does not
        // open a second one.
        writeFailureReported = true;
        platform::MessageBoxRequest box;
        box.text = "設定を保存できませんでした。";
        box.title = "ヌボラ";
        box.icon = platform::Icon::Exclamation;
        box.details = store().writeProblem();
        platform::messageBox(box);
    }
    return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Gathers the keys of failed reads.
class Reader {
public:
    explicit Reader(std::string section) : section_(std::move(section)) {}

    void number(const std::string& key, int defaultValue, int lo, int hi, int& value) {
        check(key, readNumber(section_, key, defaultValue, lo, hi, value));
    }
    // A number that must be one of `allowed`.
    template <std::size_t N>
    void choice(const std::string& key, int defaultValue, const int (&allowed)[N], int& value) {
        // Reads into a copy, because a number can lie between the smallest and largest allowed
        // value without being one of them: for 1, 3, 5, 7, 9 a stored 4 passes readNumber, is then
        // not found, and must not reach `value`.
        int v = value;
        bool ok = readNumber(section_, key, defaultValue, *std::min_element(allowed, allowed + N),
                             *std::max_element(allowed, allowed + N), v);
        ok = ok && std::find(allowed, allowed + N, v) != allowed + N;
        if (ok) value = v;
        check(key, ok);
    }
    void flag(const std::string& key, bool defaultValue, bool& value) {
        check(key, readFlag(section_, key, defaultValue, value));
    }
    void text(const std::string& key, const std::string& defaultValue, std::string& value) {
        // Any text is accepted, so this read adds no failure.
        value = readText(section_, key, defaultValue);
    }
    void section(std::string s) { section_ = std::move(s); }
    // Moves the list out, so it is called once, after the last read.
    Failures take() { return std::move(failures_); }

private:
    void check(const std::string& key, bool ok) {
        // Uses the section current at the time of the read, giving for example "Menu/Double"; a
        // section must therefore be switched before its keys are read.
        if (!ok) failures_.push_back(section_ + "/" + key);
    }
    std::string section_;
    Failures failures_;
};

// Gathers the keys of one writer, to store them in one write of the store.
class Writer {
public:
    explicit Writer(std::string section) : section_(std::move(section)) {}
    void text(const std::string& key, const std::string& value) {
        entries_.push_back({section_, key, value});
    }
    void number(const std::string& key, long long value) { text(key, numberText(value)); }
    void flag(const std::string& key, bool value) { number(key, value ? 1 : 0); }
    // Affects later entries only, since each entry already gathered holds its own section. That
    // lets one commit span several sections.
    void section(std::string s) { section_ = std::move(s); }
    // Stores them all, or none and the user is told (once a run).
    bool commit() { return reported(store().writeAll(kApplication, entries_)); }

private:
    std::string section_;
    std::vector<platform::SettingsEntry> entries_;
};

// The three parts are read independently: a bad green is reported and keeps its old value while
// red and blue are still taken.
void readColour(Reader& r, Settings& s, int entry) {
    const ColourEntry& d = kDefaultColours[entry];
    ColourEntry& c = s.colours[entry];
    r.number(kColourKeys[entry][0], d.red, 0, 255, c.red);
    r.number(kColourKeys[entry][1], d.green, 0, 255, c.green);
    r.number(kColourKeys[entry][2], d.blue, 0, 255, c.blue);
}

// `i` is 0 for the left key and 1 for the top key; the readers, the writer and cluePositionStored
// share this lookup so that they agree on the names.
const char* positionKeys(ClueWindow which, int i) {
    static constexpr const char* kKeys[2][2] = {{"YokoLeft", "YokoTop"}, {"TateLeft", "TateTop"}};
    return kKeys[which == ClueWindow::Yoko ? 0 : 1][i];
}

// Holds the same values as kMiniScales of the reduced picture window. A scale offered there but
// absent here would be stored and then refused by readMini.
constexpr int kMiniSizes[] = {1, 3, 5, 7, 9};
// Positions may be negative, so they get the whole 32-bit range and fail only when parseNumber
// finds no number.
constexpr int kAnyLo = INT32_MIN;
constexpr int kAnyHi = INT32_MAX;

}  // namespace

std::string numberText(long long n) { return num(n); }

std::optional<int> parseNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    // The sign is taken off by hand because std::from_chars does not accept a leading plus.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, as in "12a". The test for a negative value
    // refuses "--5", where from_chars would read the second minus itself.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    if (negative) value = -value;
    // Checked after the sign is applied, in the wider type, so that "-2147483648" is accepted
    // while "2147483648" is not.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::string readText(const std::string& section, const std::string& key,
                     const std::string& defaultValue) {
    return store().read(kApplication, section, key, defaultValue);
}

bool readNumber(const std::string& section, const std::string& key, int defaultValue, int lo,
                int hi, int& value) {
    // The default travels as text through the same parse and range check as a stored value, so it
    // must itself lie in lo .. hi or a missing key would count as a failure.
    const std::optional<int> n = parseNumber(readText(section, key, numberText(defaultValue)));
    if (!n || *n < lo || *n > hi) return false;
    value = *n;
    return true;
}

bool readFlag(const std::string& section, const std::string& key, bool defaultValue, bool& value) {
    // A local takes the number, so `value` changes only once the text has proved to be 0 or 1.
    int n = 0;
    if (!readNumber(section, key, defaultValue ? 1 : 0, 0, 1, n)) return false;
    value = n != 0;
    return true;
}

// Stores at once, unlike a Writer, so keys that must change together should not be written through
// here one by one.
bool writeText(const std::string& section, const std::string& key, const std::string& value) {
    return reported(store().write(kApplication, section, key, value));
}

void forgetReportedWriteFailure() { writeFailureReported = false; }

bool writeNumber(const std::string& section, const std::string& key, long long value) {
    return writeText(section, key, numberText(value));
}

bool writeFlag(const std::string& section, const std::string& key, bool value) {
    return writeNumber(section, key, value ? 1 : 0);
}

// The blank from numberText is part of the key: scene 3 gives "( 3)". A change in that format
// would leave sounds already stored unfound.
std::string soundKey(int scene) { return "(" + numberText(scene) + ")"; }

Failures readStartFolder(Settings& s, const std::filesystem::path& programFolder,
                         const std::filesystem::path& firstFolder) {
    std::error_code ec;
    // Made current before the stored folder is tried, so a relative "Path" is resolved against the
    // program's folder.
    std::filesystem::current_path(programFolder, ec);
    // No stored text holds a line break.
    constexpr char kNotStored[] = "\n";
    // The text serves as a default no stored value can equal, which tells a missing key from one
    // stored empty; the latter goes on below and is reported as a failure.
    if (readText(kMenu, "Path", kNotStored) == kNotStored) {
        if (!firstFolder.empty()) std::filesystem::current_path(firstFolder, ec);
        if (firstFolder.empty() || ec) std::filesystem::current_path(programFolder, ec);
        // Asks for the folder that really became current, since either of the two may have been
        // taken.
        s.path = std::filesystem::current_path(ec).string();
        return {};
    }
    const std::string stored = readText(kMenu, "Path", programFolder.string());
    if (!stored.empty()) std::filesystem::current_path(stored, ec);
    // On this branch s.path keeps its earlier value, so it can differ from the folder now current.
    if (stored.empty() || ec) {
        std::filesystem::current_path(programFolder, ec);
        return {std::string(kMenu) + "/Path"};
    }
    s.path = stored;
    return {};
}

// One Reader serves all four sections, so the returned failures stand in reading order and carry
// their own section names.
Failures readStartOptions(Settings& s) {
    Reader r(kColor);
    readColour(r, s, kBlackPart);
    r.number("Size", 20, kMinCellPitch, kMaxCellPitch, s.cellPitch);
    for (int entry = kWhitePart; entry < kColourCount; ++entry) readColour(r, s, entry);
    r.section(kMenu);
    for (const FlagKey& f : kFlags) r.flag(f.key, f.defaultValue, s.*f.member);
    r.section(kSound);
    for (int scene = 0; scene < kSceneCount; ++scene)
        r.text(soundKey(scene), kBeepSound, s.sounds[scene]);
    r.section(kComfort);
    for (const ComfortKey& c : kComfortKeys) r.flag(c.key, false, s.comforts.*c.member);
    return r.take();
}

Failures readCluePosition(ClueWindow which, platform::Point& pos) {
    Reader r(kYousoPos);
    r.number(positionKeys(which, 0), 0, kAnyLo, kAnyHi, pos.x);
    r.number(positionKeys(which, 1), 0, kAnyLo, kAnyHi, pos.y);
    return r.take();
}

bool writeCluePosition(ClueWindow which, platform::Point pos) {
    Writer w(kYousoPos);
    // Both coordinates go into one commit, so a failed write cannot leave a new left beside an old
    // top.
    w.number(positionKeys(which, 0), pos.x);
    w.number(positionKeys(which, 1), pos.y);
    return w.commit();
}

Failures readMini(Settings& s) {
    Reader r(kMini);
    r.number("Left", 0, kAnyLo, kAnyHi, s.miniPos.x);
    r.number("Top", 0, kAnyLo, kAnyHi, s.miniPos.y);
    r.choice("Size", 3, kMiniSizes, s.miniSize);
    return r.take();
}

// The size is written unchecked, so it must already be one of kMiniSizes for readMini to take it
// back.
bool writeMini(const Settings& s) {
    Writer w(kMini);
    w.number("Left", s.miniPos.x);
    w.number("Top", s.miniPos.y);
    w.number("Size", s.miniSize);
    return w.commit();
}

namespace {
// A missing key reads as each default; a stored one as its text both times.
bool isStored(const char* section, const char* key) {
    // Only presence is tested: a stored text that is no number still counts as stored, and its
    // read then fails separately.
    return readText(section, key, "0") == readText(section, key, "1");
}
}  // namespace

bool cluePositionStored(ClueWindow which) {
    return isStored(kYousoPos, positionKeys(which, 0)) &&
           isStored(kYousoPos, positionKeys(which, 1));
}

bool miniPositionStored() { return isStored(kMini, "Left") && isStored(kMini, "Top"); }

Failures readPrinter(PrinterSettings& p) {
    // A default-constructed value supplies each default, so the initialisers in PrinterSettings
    // are the single place to change them.
    const PrinterSettings d;
    Reader r(kPrinter);
    r.text("FontName", d.fontName, p.fontName);
    r.number("FontSize", d.fontSize, 4, 36, p.fontSize);
    r.number("FontStyle", d.fontStyle, 0, 3, p.fontStyle);
    r.number("ThickLineWidth", d.thickLineWidth, 1, 7, p.thickLineWidth);
    r.choice("ThickDrawStyle", d.thickDrawStyle, kPrinterLineStyles, p.thickDrawStyle);
    r.number("BoldLineWidth", d.boldLineWidth, 1, 13, p.boldLineWidth);
    r.choice("DrawStyle", d.drawStyle, kPrinterLineStyles, p.drawStyle);
    r.number("ColorVal", d.colorVal, 0, 255, p.colorVal);
    r.flag("qStyle", d.qStyle, p.qStyle);
    return r.take();
}

bool writePrinter(const PrinterSettings& p) {
    Writer w(kPrinter);
    w.text("FontName", p.fontName);
    w.number("FontSize", p.fontSize);
    w.number("FontStyle", p.fontStyle);
    w.number("ThickLineWidth", p.thickLineWidth);
    w.number("ThickDrawStyle", p.thickDrawStyle);
    w.number("BoldLineWidth", p.boldLineWidth);
    w.number("DrawStyle", p.drawStyle);
    w.number("ColorVal", p.colorVal);
    w.flag("qStyle", p.qStyle);
    return w.commit();
}

namespace {
// Shared by both option writers. It sets its own sections and leaves the Writer in "Menu", so a
// caller adding more keys must switch section first, as writeOptionsAndComforts does.
void addOptions(Writer& w, const Settings& s) {
    w.section(kColor);
    for (int entry = 0; entry < kColourCount; ++entry) {
        w.number(kColourKeys[entry][0], s.colours[entry].red);
        w.number(kColourKeys[entry][1], s.colours[entry].green);
        w.number(kColourKeys[entry][2], s.colours[entry].blue);
    }
    w.number("Size", s.cellPitch);
    w.section(kMenu);
    for (const FlagKey& f : kFlags) w.flag(f.key, s.*f.member);
}
}  // namespace

bool writeOptions(const Settings& s) {
    Writer w(kColor);
    addOptions(w, s);
    return w.commit();
}

bool writeOptionsAndComforts(const Settings& s) {
    Writer w(kColor);
    addOptions(w, s);
    w.section(kComfort);
    for (const ComfortKey& c : kComfortKeys) w.flag(c.key, s.comforts.*c.member);
    return w.commit();
}

bool writeSounds(const Settings& s) {
    Writer w(kSound);
    // kBeepSound is stored as its literal text, which keeps the beep distinct from the empty text
    // of a silent scene.
    for (int scene = 0; scene < kSceneCount; ++scene) w.text(soundKey(scene), s.sounds[scene]);
    return w.commit();
}

bool writePath(const std::string& folder) { return writeText(kMenu, "Path", folder); }

// The store's answer is returned directly, without reported(), so a failure here shows no box and
// is left to the caller.
bool deleteAll() { return store().deleteApplication(kApplication); }

}  // namespace kvor::settings
