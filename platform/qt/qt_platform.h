// The desktop services on Qt: the set the running program installs.
#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QMargins>
#include <QMessageBox>
#include <QRegion>
#include <QWidget>

#include "platform/qt/help_viewer.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_input_box.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_timers.h"
#include "platform/qt/qt_wave.h"
#include "platform/qt/qt_window_manager.h"
#include "platform/qt/x11_wallpaper.h"
#include "platform/raster/surface.h"
#include "platform/services.h"

class QApplication;

namespace kvor::platform {

class QtPlatform final : public MessageBoxes,
                         public Clock,
                         public Screen,
                         public Pointer,
                         public EventPump {
public:
    // Installs itself; puts the previous set back on destruction. Needs a QApplication.
    // The settings go to the per-user INI file of settings(); dialogs are Qt's own; help
    // is our own viewer; the printer is the default printer.
    QtPlatform();
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    Answer show(const MessageBoxRequest& request) override;
    std::uint32_t tickMs() override;
    Size size() override;
    FrameMetrics metrics() override;
    void setBusy(bool busy) override;
    Point position() override;
    void setPosition(Point p) override;
    void pumpPending() override;
    void pumpUntil(std::uint32_t dueTick, const std::function<bool()>& enough) override;

    IniSettings& settings() { return settings_; }
    QtHelp& help() { return help_; }
    // The wave file the beep plays where an audio output is (see QtSound).
    void setBeepWave(const std::string& path) { sound_.setStandIn(path, &waves_); }

private:
    IniSettings settings_;
    QtDialogs dialogs_;
    QtSound sound_;
    QtShutdown shutdown_;
    QtInstanceLock instance_;
    QtHelp help_;
    QtPrinter printer_;
    X11Wallpaper wallpaper_;
    QtTimers timers_;
    QtWavePlayer waves_;
    QtInputBox input_;
    QtClipboard clipboard_;
    QtPictureLoader pictures_;
    QtWindowManager windows_;
    Services previous_;
    qint64 epoch_ = 0;
    std::optional<QMargins> frameSeen_;  // the window manager's frame around our windows
};

// The program's name, the title of a box that has none of its own.
inline constexpr char kProgramName[] = "ヌボラ";

// The width a window needs to show its whole title: the title in the title-bar font with
// room for the window's icon and three title-bar buttons.
int titleBarWidth(const QString& title);

// Where a top-level `window` goes to be centred on `owner` as the owner is really shown,
// or on the screen's available area when there is no owner or it is hidden or minimised;
// kept on that screen. The position is what move() takes to put the frame there, also for
// a window shown but not yet framed by the window manager.
QPoint centredPosition(const QWidget* window, const QWidget* owner);

// A window shown moments ago has its real position only once the window manager has
// placed it: waits (briefly, taking no user input) until `owner` is exposed.
void waitUntilPlaced(const QWidget* owner);

// The title-bar buttons a window's flags ask for, and no others: without close, minimise
// and maximise hints the title bar has a title alone. Window managers read these from the
// window's Motif hints, which Qt writes as "everything" when no button is asked for.
struct TitleBarHints {
    std::uint32_t flags = 0;
    std::uint32_t functions = 0;
    std::uint32_t decorations = 0;
    friend bool operator==(const TitleBarHints&, const TitleBarHints&) = default;
};
TitleBarHints titleBarHints(Qt::WindowFlags flags);
// Writes them for `window` on X11 (creating its native window); false elsewhere.
bool applyTitleBarHints(QWidget* window);
// Qt writes its own hints whenever a window's flags change: writes ours again on a window
// that had them.
void keepTitleBarHints(QWidget* window);

// A message box that, when shown, is at least as wide as its title needs and is centred
// on its owner (or the screen).
class PlacedMessageBox : public QMessageBox {
    Q_OBJECT
public:
    PlacedMessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner);
    // Waits for a just shown owner to be placed, then runs the box.
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void widenForTitle();
    QWidget* owner_;
};

// Standard buttons, file and colour dialogs speak Japanese whatever the locale.
void installJapaneseTranslations(QApplication& app);

// An image sharing the surface's pixels; valid while the surface is neither resized nor
// destroyed.
QImage imageOf(const Surface& surface);
bool savePng(const Surface& surface, const QString& path);

// A widget that owns a surface and shows it. Drawing on the surface schedules the repaint
// of only the pixels it touched.
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    // The densest screen drawn for at its own pixels; a denser one enlarges what is drawn.
    static constexpr int kMaxPixelRatio = 4;

    explicit SurfaceWidget(QWidget* parent = nullptr);
    Surface& surface() { return surface_; }
    // From the next setSurfaceSize on, the surface is drawn at the screen's device pixels:
    // it is `ratio` times the widget's size and carries that pixel ratio, so that the engine
    // draws the board that much finer, and it is shown pixel for pixel. `ratio` 0 takes the
    // screen's, rounded to a whole number from 1 to kMaxPixelRatio. Without this call the
    // surface is the widget's size.
    void setDevicePixels(int ratio = 0);
    int pixelRatio() const { return surface_.pixelRatio(); }
    // The widget pixel a pointer position lies in: on a dense screen positions fall between
    // widget pixels, and belong to the one they are in, as the device pixel under them does.
    static QPoint pixelAt(const QPointF& position);
    // Resizes the surface (cleared to white) and the widget's fixed size, in widget pixels,
    // together.
    void setSurfaceSize(int width, int height);
    // Paints what was drawn since the last paint now, without handling any other event, so
    // that a long computation that does not pump messages is still seen as it draws.
    void flush();
    // Told the widget pixels of every drawing on the surface, for views that show the
    // surface elsewhere (a scrolled view of it while this widget is hidden).
    void setDrawnListener(std::function<void(const QRect&)> listener) {
        drawn_ = std::move(listener);
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int ratioWanted() const;
    std::function<void(const QRect&)> drawn_;

    Surface surface_;
    QRegion pending_;        // drawn on the surface, not yet painted (in widget pixels)
    int devicePixels_ = -1;  // the ratio asked for by setDevicePixels; -1: none
};

}  // namespace kvor::platform
