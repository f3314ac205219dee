// The desktop services the program takes from its surroundings, as small interfaces.
//
// The running program installs the Qt implementation (platform/qt); tests install the
// scripted double (platform/testing), which answers from a script and checks exact texts.
// Nothing here includes a toolkit header, so the engine can use it too.
//
// Texts are UTF-8. Lines of one message are joined by a carriage return ("\r").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/raster/surface.h"

namespace kvor::platform {

// An opaque window handle (a QWidget* in the Qt implementation); null means no owner.
using WindowHandle = void*;

enum class Icon { None, Information, Exclamation, Question, Stop };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageBoxRequest {
    std::string text;
    std::string title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 0;  // 0-based index into the button set
    WindowHandle owner = nullptr;
    // Shown on request below the text (which file, and why); empty for none.
    std::string details;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal message box and returns the button pressed. Closing the box without a
    // button answers Cancel where the set has one, else the only or last button.
    virtual Answer show(const MessageBoxRequest& request) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed point, wrapping like a 32-bit tick counter.
    virtual std::uint32_t tickMs() = 0;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The decoration sizes window fitting computes with, in pixels.
struct FrameMetrics {
    int frameWidth = 4;  // sizable frame, each side
    int frameHeight = 4;
    int dialogFrameWidth = 3;  // fixed dialog frame, each side
    int dialogFrameHeight = 3;
    int captionHeight = 19;
    int menuHeight = 19;
    int edgeWidth = 2;  // a sunken 3-D border, each side
    int edgeHeight = 2;
    friend bool operator==(const FrameMetrics&, const FrameMetrics&) = default;
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual Size size() = 0;  // the primary screen's available size
    virtual FrameMetrics metrics() = 0;
};

class Pointer {
public:
    virtual ~Pointer() = default;
    // The hourglass while a long activity runs; nesting is counted.
    virtual void setBusy(bool busy) = 0;
    virtual Point position() = 0;
    virtual void setPosition(Point p) = 0;
};

class EventPump {
public:
    virtual ~EventPump() = default;
    // Handles the window messages waiting now and returns; never waits for new ones.
    virtual void pumpPending() = 0;
    // A pause that keeps the windows alive: handles window messages as they come, sleeping
    // while none do, until the tick count reaches `dueTick` or `enough` (asked after each
    // batch; may be empty) answers true. The messages waiting now are handled even when the
    // tick has passed.
    virtual void pumpUntil(std::uint32_t dueTick, const std::function<bool()>& enough);
};

// One key of a write of several.
struct SettingsEntry {
    std::string section, key, value;
    friend bool operator==(const SettingsEntry&, const SettingsEntry&) = default;
};

// The per-user settings store: application -> section -> key -> text.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or `defaultValue` when the application, section or key is missing
    // or the store cannot be read.
    virtual std::string read(const std::string& application, const std::string& section,
                             const std::string& key, const std::string& defaultValue) = 0;
    // Creates the section and key when needed. False when the text could not be stored
    // (nothing already stored is lost then).
    virtual bool write(const std::string& application, const std::string& section,
                       const std::string& key, const std::string& value) = 0;
    // Stores every entry, in order, as one write: all of them, or (false) none. This form
    // writes them one by one, which suits a store that cannot fail half way; a store kept
    // in a file overrides it to save the file once.
    virtual bool writeAll(const std::string& application,
                          const std::vector<SettingsEntry>& entries);
    // Why the last failed write failed, for the user: the file and the reason. Empty when
    // the store has nothing to say.
    virtual std::string writeProblem() const { return {}; }
    // Removes the application with all its sections. False when there was nothing to
    // remove or it could not be removed.
    virtual bool deleteApplication(const std::string& application) = 0;
};

// A store kept in memory: the headless one, and the double's.
class MemorySettings : public SettingsStore {
public:
    std::string read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& defaultValue) override;
    bool write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override;
    bool deleteApplication(const std::string& application) override;

    // application -> section -> key -> text
    using Tree = std::map<std::string, std::map<std::string, std::map<std::string, std::string>>>;
    const Tree& tree() const { return tree_; }
    void clear() { tree_.clear(); }

private:
    Tree tree_;
};

// One entry of a file dialog's type list: the label shown and its patterns, separated by
// semicolons ("*.kvr;*.kgr;*.puz"). "*.*" means every file.
struct FileFilter {
    std::string label;
    std::string patterns;
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

enum class FileDialogKind { Open, Save };

namespace file_flags {
constexpr unsigned kFileMustExist = 1u << 0;
constexpr unsigned kPathMustExist = 1u << 1;
constexpr unsigned kConfirmOverwrite = 1u << 2;
constexpr unsigned kHideReadOnly = 1u << 3;
// On OK the chosen file's folder becomes the current folder, so that the next dialog and
// the folder remembered at exit start there.
constexpr unsigned kFollowFolder = 1u << 4;
}  // namespace file_flags

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    WindowHandle owner = nullptr;
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 1;  // 1-based filter shown first
    // Extensions without the dot, separated by semicolons ("kvr;puz"). A name typed without
    // an extension gets one: in an open dialog the first that names an existing file, in a
    // save dialog the first.
    std::string defaultExtension;
    std::string initialFileName;  // a path or a bare name; empty for none
    unsigned flags = 0;           // file_flags
    // The dialog refuses (and stays open for another choice) a path longer than this many
    // bytes; 0 for no limit.
    std::size_t maxPathBytes = 0;
    // Folders offered beside the user's own places (the dialog's side bar), UTF-8.
    std::vector<std::string> places;
    friend bool operator==(const FileDialogRequest&, const FileDialogRequest&) = default;
};

struct FileChoice {
    std::string path;     // UTF-8
    int filterIndex = 1;  // 1-based filter the user ended with
    friend bool operator==(const FileChoice&, const FileChoice&) = default;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Shows a modal open or save dialog; empty when cancelled or when the dialog failed.
    virtual std::optional<FileChoice> chooseFile(const FileDialogRequest& request) = 0;
};

using CustomColours = std::array<Rgb, 16>;

struct ColourRequest {
    WindowHandle owner = nullptr;
    Rgb initial = kBlack;
    CustomColours customColours{};
    friend bool operator==(const ColourRequest&, const ColourRequest&) = default;
};

class ColourDialog {
public:
    virtual ~ColourDialog() = default;
    // Shows the full colour dialog. `customColours` holds the 16 custom colours on the way
    // in and whatever the user made of them on the way out, chosen or cancelled.
    virtual std::optional<Rgb> chooseColour(WindowHandle owner, Rgb initial,
                                            CustomColours& customColours) = 0;
};

// Bits of a chosen font's type.
namespace font_type {
constexpr std::uint16_t kBold = 0x0100;
constexpr std::uint16_t kItalic = 0x0200;
constexpr std::uint16_t kRegular = 0x0400;  // normal weight
constexpr std::uint16_t kScreen = 0x2000;
constexpr std::uint16_t kPrinter = 0x4000;
}  // namespace font_type

// An opaque printer handle (a QPrinter* in the Qt implementation); null for the default.
using PrinterHandle = void*;

struct FontChoice {
    std::string faceName;     // empty: none chosen yet
    int pointSizeTenths = 0;  // 80 for 8 points
    bool bold = false;
    bool italic = false;
    std::uint16_t fontType = 0;  // font_type bits
    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

struct FontRequest {
    WindowHandle owner = nullptr;
    PrinterHandle printer = nullptr;
    FontChoice initial;  // the dialog opens on it; an empty face opens on the default font
    friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

class FontDialog {
public:
    virtual ~FontDialog() = default;
    // Shows the font dialog over the printer's scalable fonts; the chosen font exists.
    virtual std::optional<FontChoice> chooseFont(const FontRequest& request) = 0;
};

// The system beep.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void beep() = 0;
};

// Asking the session to switch the computer off.
class Shutdown {
public:
    virtual ~Shutdown() = default;
    // Hands the power-off request to the session manager; false when nobody took it. The
    // session may still ask the user or refuse later.
    virtual bool requestPowerOff() = 0;
};

// One running copy of the program per user.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // Takes the lock of `name` for the rest of the process; false only when another running
    // process of the user holds it. A process that ends, however it ends, leaves nothing
    // that could refuse a later start. When the lock cannot be had for any other reason
    // (no private place for it), true: the program runs without it rather than not at all.
    virtual bool acquire(const std::string& name) = 0;
    // After acquire() was refused: hands `text` (UTF-8) to the copy holding the lock; false
    // when it could not be delivered (the lock cannot carry texts, or nobody listens). A
    // holder that is still starting is waited for a while; when the holder has ended
    // meanwhile, a following acquire() may succeed.
    virtual bool sendToHolder(const std::string& text) {
        (void)text;
        return false;
    }
    // While this process holds the lock: called in the event loop with each text a later
    // start hands over.
    virtual void setMessageHandler(std::function<void(const std::string&)> handler) {
        (void)handler;
    }
};

// The help document (an HTML file) in a viewer window of its own.
class Help {
public:
    virtual ~Help() = default;
    // Opens the viewer on the document's contents page.
    virtual void showContents(const std::string& file) = 0;
    // Opens the viewer on the document's keyword index, filtered by `keyword`.
    virtual void showIndex(const std::string& file, const std::string& keyword) = 0;
    // Closes the viewer if it shows `file`.
    virtual void close(const std::string& file) = 0;
};

// The pen styles of printed lines, by the numbers the print settings store.
enum class LineStyle { Solid = 0, Dash = 1, Dot = 2, None = 5 };

struct PrinterFont {
    std::string name;
    double points = 10;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const PrinterFont&, const PrinterFont&) = default;
};

// The resolution pages are printed at, on paper and in PDF files alike: a printed layout
// counts small offsets in printer pixels, so another resolution would print another page.
inline constexpr int kPrinterDpi = 600;

// Sizes in printer pixels; the origin of all drawing is the printable area's top left.
struct PrinterMetrics {
    int pageWidth = 0, pageHeight = 0;            // the whole sheet
    int printableWidth = 0, printableHeight = 0;  // the part the printer reaches
    int dpiX = 0, dpiY = 0;
    friend bool operator==(const PrinterMetrics&, const PrinterMetrics&) = default;
};

// The default printer, one document at a time.
class Printer {
public:
    virtual ~Printer() = default;
    // Starts a document; false when there is no printer or it cannot start (nothing to end
    // then).
    virtual bool begin() = 0;
    // The printer takes the nearest font it has; font() tells what that is.
    virtual void setFont(const PrinterFont& font) = 0;
    virtual PrinterFont font() = 0;
    virtual int textWidth(const std::string& text) = 0;
    virtual int textHeight() = 0;  // of one line in the current font
    // Text with its top left at (x, y).
    virtual void text(int x, int y, const std::string& text) = 0;
    // Lines drawn from now on: width in printer pixels and style (black).
    virtual void setLine(int width, LineStyle style) = 0;
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    // A box from (x1, y1) to (x2, y2), filled with `colour`, without outline.
    virtual void fillBox(int x1, int y1, int x2, int y2, Rgb colour) = 0;
    virtual void newPage() = 0;
    // Ends the document, so that its pages are printed; false when that failed.
    virtual bool end() = 0;
    virtual PrinterMetrics metrics() = 0;
    // For the font dialog over the printer's fonts.
    virtual PrinterHandle handle() = 0;
};

// The desktop's wallpaper.
class Wallpaper {
public:
    virtual ~Wallpaper() = default;
    // Makes the picture file (a bitmap, plain or run-length encoded) the desktop background
    // for this session, without storing the choice for later sessions; false when the file
    // is no such picture or the desktop does not take it.
    virtual bool setWallpaper(const std::string& path) = 0;
};

// Timers on the UI thread, run by the event loop: repeating ones until stopped, single shots
// once. A timer is never run from inside the call that starts it.
using TimerId = std::uint64_t;  // never 0

class Timers {
public:
    virtual ~Timers() = default;
    // Runs `tick` every `intervalMs` milliseconds until stopped.
    virtual TimerId startRepeating(std::uint32_t intervalMs, std::function<void()> tick) = 0;
    // Runs `action` once, `delayMs` milliseconds from now, unless stopped before.
    virtual TimerId startSingleShot(std::uint32_t delayMs, std::function<void()> action) = 0;
    // Stops the timer; an id that is unknown, finished or 0 is ignored. A timer may stop
    // itself or another from inside its own run.
    virtual void stopTimer(TimerId id) = 0;
};

// A repeating timer that stops when it goes.
class RepeatingTimer {
public:
    RepeatingTimer() = default;
    ~RepeatingTimer() { stop(); }
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;
    // Starts it anew (stopping the run before) through the timers installed now, which are
    // the ones that stop it.
    void start(std::uint32_t intervalMs, std::function<void()> tick);
    void stop();
    bool running() const { return id_ != 0; }

private:
    Timers* timers_ = nullptr;
    TimerId id_ = 0;
};

// Wave files played in the background.
class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    // Starts playing the file and returns at once; ends what was playing. A file that
    // cannot be played (missing, no wave, no audio device) plays nothing, and no default
    // sound stands in for it.
    virtual void play(const std::string& path) = 0;
    // Ends what is playing, if anything.
    virtual void stopPlaying() = 0;
};

struct InputRequest {
    std::string prompt{};  // lines joined by "\r"
    std::string title{};
    std::string defaultText{};
    WindowHandle owner = nullptr;
    friend bool operator==(const InputRequest&, const InputRequest&) = default;
};

class InputBox {
public:
    virtual ~InputBox() = default;
    // Asks for one line of text; empty when cancelled.
    virtual std::optional<std::string> ask(const InputRequest& request) = 0;
};

// The system clipboard's picture.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool hasPicture() = 0;
    // The picture on the clipboard; a null surface when there is none or it is too large.
    virtual Surface picture() = 0;
};

enum class PictureProblem {
    None,
    Unreadable,   // the file could not be read (a folder, FIFO, missing, too long): `error`
    NotAPicture,  // no format the loader reads, or a damaged one
    TooLarge,     // the picture is wider, higher or larger than a surface may be
};

struct PictureResult {
    Surface picture;  // null unless problem is None
    PictureProblem problem = PictureProblem::None;
    int error = 0;  // errno value for Unreadable
};

// The largest picture loaded: each side, and all pixels together.
inline constexpr int kMaxPictureSide = 0x7FFF;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{8192} * 8192;

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // Reads the picture file by its contents, whatever its name's extension: a bitmap
    // (plain or run-length encoded), a metafile (drawn at 96 dots an inch, at most
    // 2048 pixels a side), PNG, JPEG, GIF or WebP. Its size is checked
    // from its header before its pixels are decoded.
    virtual PictureResult load(const std::string& path) = 0;
};

// What the program asks of the window manager about its windows.
class WindowManager {
public:
    virtual ~WindowManager() = default;
    // Shows the window's title bar drawing attention, or normal again.
    virtual void setFlashed(WindowHandle window, bool flashed) = 0;
    // Keeps the window above all others, or lets it go back among them.
    virtual void setTopMost(WindowHandle window, bool topMost) = 0;
    // Whether the desktop shows a window's contents while it is dragged, not only an
    // outline.
    virtual bool showsContentsWhileDragging() = 0;
    // Asks for contents (or outlines) while dragging; the desktop may keep its own setting,
    // which the next read then tells.
    virtual void setShowsContentsWhileDragging(bool show) = 0;
};

// Every service: its interface and its member in Services. Adding a service takes its
// interface, a line here, its headless form (services.cpp), its Qt form and its double's.
#define KVOR_PLATFORM_SERVICES(X) \
    X(MessageBoxes, messages)     \
    X(Clock, clock)               \
    X(Screen, screen)             \
    X(Pointer, pointer)           \
    X(EventPump, pump)            \
    X(SettingsStore, settings)    \
    X(FileDialogs, files)         \
    X(ColourDialog, colours)      \
    X(FontDialog, fonts)          \
    X(Sound, sound)               \
    X(Shutdown, shutdown)         \
    X(InstanceLock, instance)     \
    X(Help, help)                 \
    X(Printer, printer)           \
    X(Wallpaper, wallpaper)       \
    X(Timers, timers)             \
    X(WavePlayer, waves)          \
    X(InputBox, input)            \
    X(Clipboard, clipboard)       \
    X(PictureLoader, pictures)    \
    X(WindowManager, windows)

// The installed set. Every member is non-null once a set is installed.
struct Services {
#define KVOR_SERVICE_MEMBER(Interface, member) Interface* member = nullptr;
    KVOR_PLATFORM_SERVICES(KVOR_SERVICE_MEMBER)
#undef KVOR_SERVICE_MEMBER
};

// A set with every member `object` implements pointing at it; the others null.
template <class T>
Services servicesOf(T& object) {
    Services set;
#define KVOR_SERVICE_OF(Interface, member) \
    if constexpr (std::is_base_of_v<Interface, T>) set.member = &object;
    KVOR_PLATFORM_SERVICES(KVOR_SERVICE_OF)
#undef KVOR_SERVICE_OF
    return set;
}

// Each member from the first set that has it.
Services combined(std::initializer_list<Services> sets);

// Installs a set of services for the whole process and returns the previous one.
Services install(const Services& services);
// The installed set; before any install, a silent headless set (message boxes answer their
// default button, the clock runs on the system's monotonic clock, a 1024 x 768 screen, the
// settings live in memory, every dialog is cancelled, no beep is heard, no shutdown and no
// printer are there, every instance lock is granted, help shows nothing, the wallpaper is
// refused, timers never run, no wave is heard, the input box is cancelled, the clipboard is
// empty, every picture is refused, and windows are neither flashed nor raised, with their
// contents shown while dragging).
const Services& services();

// Shorthands over the installed set.
Answer messageBox(const std::string& text, const std::string& title, Icon icon = Icon::None,
                  Buttons buttons = Buttons::Ok, int defaultButton = 0,
                  WindowHandle owner = nullptr);
Answer messageBox(const MessageBoxRequest& request);
std::uint32_t tickMs();
void pumpEvents();
bool setWallpaper(const std::string& path);
void playWave(const std::string& path);
std::optional<std::string> inputBox(const InputRequest& request);

// Keeps the busy pointer up for its lifetime.
class BusyPointer {
public:
    BusyPointer() { services().pointer->setBusy(true); }
    ~BusyPointer() { services().pointer->setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace kvor::platform
