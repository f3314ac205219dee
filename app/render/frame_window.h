// The frame every board window and its small companions share: a fixed-size top-level
// window with a menu bar over its contents, the title-bar buttons its flags ask for (and no
// others, whatever Qt tells the window manager), and, for the board windows, a surface drawn
// at device pixels and a status bar of raised panel with sunken labels.
#pragma once

#include <QWidget>

#include "platform/qt/qt_platform.h"

class QFrame;
class QLabel;
class QMenuBar;
class QVBoxLayout;

namespace kvor::render {

struct WindowFrame {
    QVBoxLayout* layout = nullptr;  // no margins, no spacing; the window's size is its contents'
    QMenuBar* menuBar = nullptr;
};

// Sets `window` up as such a frame: named `objectName`, with `flags`, white behind its
// contents when `white`; its title-bar hints are written each time it is shown.
WindowFrame frameWindow(QWidget& window, const char* objectName, Qt::WindowFlags flags, bool white);

// A surface named `objectName` in `window`, drawn at the screen's own pixels; not laid out.
platform::SurfaceWidget* deviceSurface(QWidget& window, const char* objectName);

// A status bar "Picture1" in `window` holding the time label "lblTime"; not laid out.
struct StatusBar {
    QFrame* bar = nullptr;
    QLabel* time = nullptr;
};
StatusBar statusBar(QWidget& window);
// A further sunken label on the bar.
QLabel* statusLabel(const StatusBar& bar, const char* objectName);

}  // namespace kvor::render
