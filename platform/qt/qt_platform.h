// The desktop services on Qt: the set the running program installs.
#pragma once

#include <optional>

#include <QImage>
#include <QMargins>
#include <QRegion>
#include <QWidget>

#include "platform/qt/help_viewer.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/x11_wallpaper.h"
#include "platform/raster/surface.h"
#include "platform/services.h"

class QApplication;

namespace kvor::platform {

class QtPlatform final : public MessageBoxes, public Clock, public Screen, public Pointer,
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

    IniSettings& settings() { return settings_; }
    QtHelp& help() { return help_; }

private:
    IniSettings settings_;
    QtDialogs dialogs_;
    QtSound sound_;
    QtShutdown shutdown_;
    QtInstanceLock instance_;
    QtHelp help_;
    QtPrinter printer_;
    X11Wallpaper wallpaper_;
    Services previous_;
    qint64 epoch_ = 0;
    std::optional<QMargins> frameSeen_;  // the window manager's frame around our windows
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
    explicit SurfaceWidget(QWidget* parent = nullptr);
    Surface& surface() { return surface_; }
    // Resizes the surface (cleared to white) and the widget's fixed size together.
    void setSurfaceSize(int width, int height);
    // Paints what was drawn since the last paint now, without handling any other event, so
    // that a long computation that does not pump messages is still seen as it draws.
    void flush();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Surface surface_;
    QRegion pending_;  // drawn on the surface, not yet painted
};

}  // namespace kvor::platform
