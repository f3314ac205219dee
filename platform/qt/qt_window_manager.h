// Flashing, top-most order and the dragging setting on Qt.
//
// A flashed window asks the window manager for attention (the demands-attention state on
// X11); where Qt does not run on X11 its title alternates instead, marked while flashed.
// Top-most is the window's stays-on-top hint, changed in place on a shown window so that
// it is not hidden and shown again.
//
// Whether window contents show while dragging is the window manager's choice, which the
// program does not change: most (GNOME, Plasma, Openbox ...) always show them. Read are
// Xfce's xfwm4 "box_move" (an outline when true) and the older KWin's "MoveMode" in kwinrc
// ("Transparent" for an outline), each only under its own desktop.
#pragma once

#include <string>

#include <QString>

#include "platform/services.h"

namespace kvor::platform {

// What the desktop named `desktop` (as $XDG_CURRENT_DESKTOP names it, a colon-separated
// list) says, from the user's configuration folder `configHome`; true when it says nothing.
bool readDragShowsContents(const std::string& desktop, const std::string& configHome);

// The mark before a flashed window's title where titles alternate.
inline constexpr char kFlashMark[] = "● ";

class QtWindowManager final : public WindowManager {
public:
    void setFlashed(WindowHandle window, bool flashed) override;
    void setTopMost(WindowHandle window, bool topMost) override;
    // From $XDG_CURRENT_DESKTOP and $XDG_CONFIG_HOME (else ~/.config).
    bool showsContentsWhileDragging() override;
    // The window manager keeps its own setting.
    void setShowsContentsWhileDragging(bool) override {}
};

}  // namespace kvor::platform
