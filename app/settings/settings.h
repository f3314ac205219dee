// The program's settings: every section and key it keeps in the settings store of the
// installed platform services (application "Kvor"), with their defaults, and the typed
// reads and writes over them.
//
// Every stored value is a text. Numbers (flags too) are written with a blank before a
// number that is not negative and a minus sign before a negative one (" 20", "-40") and
// read back with blanks around them ignored. A missing key reads as its default. A read
// that fails (a text that is not a number, a number outside the range of its key, a folder
// that cannot be made current) leaves the value as it was and is reported by its key, so
// that a caller can go on with the next one.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/surface.h"
#include "platform/services.h"

namespace kvor::settings {

inline constexpr char kApplication[] = "Kvor";

// The text of a number as the store and the messages write it: " 5", " 128", "-3".
std::string numberText(long long n);
// The number of a stored text: blanks around it, an optional sign, decimal digits. Empty
// when the text is not such a number or does not fit 32 bits.
std::optional<int> parseNumber(std::string_view text);

// --- the values ---

struct ColourEntry {
    int red = 0, green = 0, blue = 0;
    Rgb rgb() const { return kvor::rgb(red, green, blue); }
    friend bool operator==(const ColourEntry&, const ColourEntry&) = default;
};

// The colour table.
enum ColourIndex {
    kBlackPart = 0,      // "黒部分": black cells of the solve view and hand play
    kWhitePart = 1,      // "白部分": white cells there
    kCluePart = 2,       // "要素部分": the engine's highlight colour
    kCreationBlack = 3,  // black cells of the creation canvas
    kCreationWhite = 4,  // white cells of the creation canvas
    kColourCount = 5,
};

inline constexpr std::array<ColourEntry, kColourCount> kDefaultColours = {{
    {255, 0, 255},
    {192, 192, 192},
    {0, 255, 0},
    {0, 0, 0},
    {192, 192, 192},
}};

inline constexpr int kSceneCount = 10;
inline constexpr char kBeepSound[] = "(標準)";  // the system beep; empty text for silence

// The line styles of the printer settings: solid, dashed, dotted, none.
inline constexpr int kPrinterLineStyles[] = {0, 1, 2, 5};

struct PrinterSettings {
    std::string fontName = "ＭＳ ゴシック";
    int fontSize = 8;        // points, 4 .. 36
    int fontStyle = 0;       // 1 bold + 2 italic
    int thickLineWidth = 2;  // 1 .. 7
    int thickDrawStyle = 0;  // a line style
    int boldLineWidth = 5;   // 1 .. 13
    int drawStyle = 2;       // a line style
    int colorVal = 48;       // grey level 0 .. 255
    bool qStyle = true;      // print the problem form
    friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

// The comforts of section "Comfort": conveniences beyond the program's classic play, each
// off unless the person turns it on, so that off everything plays as it always did.
struct Comforts {
    bool autoTicks = false;  // "AutoTick": a line's clues ticked when its black runs match them
    bool check = false;      // "Check": the hand window's "間違いチェック(&E)" command
    bool pauseMinimized = false;  // "Pause": the clock stands while the hand window is an icon
    bool largeCells = false;      // "Large": cells beyond 20 pixels where the screen has room
    bool scrolling =
        false;  // "Scroll": a board too large for the screen played in a scrolling view
    friend bool operator==(const Comforts&, const Comforts&) = default;
};

// Everything the program keeps, each at its default until read.
struct Settings {
    // "Menu"
    std::string path;         // the folder made current at start-up (default: the program's)
    bool computer = false;    // "ｺﾝﾋﾟｭｰﾀ解読"
    bool number = true;       // "要素表示"
    bool cross = true;        // "マス目表示"
    bool doubleCheck = true;  // "重解を厳しく" (key "Double")
    bool optimize = true;     // "ﾌｫﾝﾄ最適化"
    bool kakudai = true;      // "要素拡大表示"
    bool mini = true;         // "画像縮小表示"
    // "Color"
    std::array<ColourEntry, kColourCount> colours = kDefaultColours;
    int cellPitch = 20;  // 3 .. 20
    // "Sound": the file of each scene, kBeepSound, or empty for silence
    std::array<std::string, kSceneCount> sounds = {kBeepSound, kBeepSound, kBeepSound, kBeepSound,
                                                   kBeepSound, kBeepSound, kBeepSound, kBeepSound,
                                                   kBeepSound, kBeepSound};
    // "YousoPos": top-left corners of the row and column clue windows
    platform::Point yokoPos, tatePos;
    // "Mini": the reduced picture window
    platform::Point miniPos;
    int miniSize = 3;  // 1, 3, 5, 7 or 9 pixels per cell
    // "Printer"
    PrinterSettings printer;
    // "Comfort"
    Comforts comforts;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The keys of the reads that failed, as "section/key".
using Failures = std::vector<std::string>;

// --- start-up, in the order of these two calls ---
// Between them the main window loads its options dialog; after them it gives the options
// dialog's sliders colour entry 0 and the cell size, keeps the cell size as the saved one
// and hands colour entry 2 to the engine as its highlight colour. A failure is never fatal:
// the failed value keeps what it had and the next one is read.

// Makes `programFolder` current, then the stored "Path". When that fails the program folder
// is made current again and "Menu/Path" is a failure. With no "Path" stored (a first start)
// `firstFolder` is made current, the user's home rather than the program's folder, which
// holds nothing of theirs; when it is empty or cannot be, the program folder stays.
Failures readStartFolder(Settings& s, const std::filesystem::path& programFolder,
                         const std::filesystem::path& firstFolder = {});
// The colour entry 0 and the cell size, the other twelve colour keys, the seven flags of
// "Menu", the ten sounds and the comforts, in this order, each on its own.
Failures readStartOptions(Settings& s);

// --- the windows' own sections ---

enum class ClueWindow { Yoko, Tate };
Failures readCluePosition(ClueWindow which, platform::Point& pos);
bool writeCluePosition(ClueWindow which, platform::Point pos);

Failures readMini(Settings& s);
bool writeMini(const Settings& s);

// Whether the window has stored its position yet (both keys); before its first closing it
// has none, and it opens beside the window it belongs to.
bool cluePositionStored(ClueWindow which);
bool miniPositionStored();

Failures readPrinter(PrinterSettings& p);
bool writePrinter(const PrinterSettings& p);

// --- the other writers; each stores all its keys in one write of the store, or none of
// them (false) ---

// The fifteen colour keys (entry 0 to 4; red, green, blue each), "Size", then the flags
// "Computer", "Number", "Cross", "Double", "Optimize", "Kakudai", "Mini".
bool writeOptions(const Settings& s);
// The same keys and then the comforts' flags of "Comfort", in one write of the store: what
// the options dialog's OK stores.
bool writeOptionsAndComforts(const Settings& s);
// "( 0)" to "( 9)"; a silent scene (shown as "(なし)") is stored as an empty text.
bool writeSounds(const Settings& s);
// "Menu"/"Path".
bool writePath(const std::string& folder);

// Removes every setting of the program.
bool deleteAll();

// --- typed access to any key ---

std::string readText(const std::string& section, const std::string& key,
                     const std::string& defaultValue);
// The stored number, `defaultValue` when missing; false (value unchanged) when the text is
// not a number or the number is outside lo .. hi.
bool readNumber(const std::string& section, const std::string& key, int defaultValue, int lo,
                int hi, int& value);
// A flag is stored as 0 or 1; anything else fails.
bool readFlag(const std::string& section, const std::string& key, bool defaultValue, bool& value);
// A key written alone. The first write of a run that fails, this or a writer's above, tells
// the user (once, as the program goes on without the setting): "設定を保存できませんでした。"
// with the store's file and reason as the box's details.
bool writeText(const std::string& section, const std::string& key, const std::string& value);
bool writeNumber(const std::string& section, const std::string& key, long long value);
bool writeFlag(const std::string& section, const std::string& key, bool value);

// Forgets that a failed write was reported, as at the start of a run (for tests).
void forgetReportedWriteFailure();

// The sound key of a scene: "(", numberText(scene), ")".
std::string soundKey(int scene);

}  // namespace kvor::settings
