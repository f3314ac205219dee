/*
 * Answers whether the desktop shows window contents during a drag, and carries out flashing and
 * stay-on-top for windows. The first reads configuration files afresh on each call, with a reader
 * chosen by desktop name. Flashing tries a message to the X11 window manager and otherwise marks
 * the title. The title saved as a property on the window is the sole record that the mark was
 * used, so ending a flash looks there to choose what to undo.
 */
#include "platform/qt/qt_window_manager.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

#include "platform/qt/qt_platform.h"
#include "platform/text/file_io.h"

namespace kvor::platform {

namespace {

constexpr std::size_t kMaxConfigBytes = 1u << 20;

// A failed read gives empty text, in which both readers below find no setting, so dragging then
// counts as showing contents.
QString readText(const QString& path) {
    std::string bytes;
    if (!text::readFile(path.toStdString(), bytes, kMaxConfigBytes).ok) return {};
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool xfceDragsOutlines(const QString& config) {
    const QString xml = readText(config + "/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml");
    // [^>]* keeps the match inside one tag, so a value belonging to a later property is not taken
    // for box_move's.
    static const QRegularExpression boxMove(
        QStringLiteral(R"re(<property\s+name="box_move"[^>]*\svalue="(\w+)")re"));
    const QRegularExpressionMatch m = boxMove.match(xml);
    return m.hasMatch() && m.captured(1) == QLatin1String("true");
}

// Only a MoveMode line under [Windows] counts, as another header clears inWindows.
// "MoveMode=Transparent" splits at the equals sign to "Transparent" and gives true.
bool kwinDragsOutlines(const QString& config) {
    bool inWindows = false;
    for (QString line : readText(config + "/kwinrc").split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inWindows = line == QLatin1String("[Windows]");
        else if (inWindows && line.startsWith(QLatin1String("MoveMode")))
            return line.section(QLatin1Char('='), 1).trimmed() == QLatin1String("Transparent");
    }
    return false;
}

// Waits for the server's reply, which xcb allocates with malloc and the caller must free. The 0
// has the server create an atom it does not know yet, so NONE means the request failed.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

// Asks the window manager to add or remove a state of a shown window.
bool changeNetWmState(QWidget* window, bool add, const char* state) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window->isVisible() || !window->windowHandle()) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t wmState = atom(c, "_NET_WM_STATE"), which = atom(c, state);
    if (!screen || wmState == XCB_ATOM_NONE || which == XCB_ATOM_NONE) return false;
    // Zeroed first, so data32[2], the slot for a second state to change, stays empty.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = wmState;
    event.data.data32[0] = add ? 1 : 0;
    event.data.data32[1] = which;
    event.data.data32[3] = 1;  // from a normal application
    // Goes to the root window with the substructure masks, because that is where a window manager
    // listens for such requests. The true returned below means the request was sent, not that it
    // was honoured.
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

}  // namespace

bool readDragShowsContents(const std::string& desktop, const std::string& configHome) {
    const QString config = QString::fromStdString(configHome);
    // The first known name decides: "ubuntu:XFCE" passes over "ubuntu" and reads Xfce's file.
    for (const QString& name : QString::fromStdString(desktop).split(QLatin1Char(':'))) {
        if (name.compare(QLatin1String("XFCE"), Qt::CaseInsensitive) == 0)
            return !xfceDragsOutlines(config);
        if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return !kwinDragsOutlines(config);
    }
    return true;
}

bool QtWindowManager::showsContentsWhileDragging() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset.
    const std::string home =
        config && *config ? config : (QDir::homePath() + "/.config").toStdString();
    return readDragShowsContents(desktop ? desktop : "", home);
}

// Window managers show "demands attention" only on windows other than the active one, and
// the window flashed is mostly the one in use: that one flashes its own title.
void QtWindowManager::setFlashed(WindowHandle handle, bool flashed) {
    if (!handle) return;
    QWidget* window = static_cast<QWidget*>(handle)->window();
    static const char kTitle[] = "kvorTitleBeforeFlash";
    const QVariant before = window->property(kTitle);
    if (flashed) {
        // Flashing twice must not save the marked title as the original, or the mark would stay
        // after the flash.
        if (before.isValid()) return;
        if (!window->isActiveWindow() &&
            changeNetWmState(window, true, "_NET_WM_STATE_DEMANDS_ATTENTION"))
            return;
        window->setProperty(kTitle, window->windowTitle());
        window->setWindowTitle(QString::fromUtf8(kFlashMark) + window->windowTitle());
    } else if (before.isValid()) {
        window->setWindowTitle(before.toString());
        window->setProperty(kTitle, QVariant());
    } else {
        // No saved title means the title was never marked, so the attention state is what may need
        // removing.
        changeNetWmState(window, false, "_NET_WM_STATE_DEMANDS_ATTENTION");
    }
}

void QtWindowManager::setTopMost(WindowHandle handle, bool topMost) {
    if (!handle) return;
    QWidget* window = static_cast<QWidget*>(handle)->window();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost) return;
    if (window->isVisible() && window->windowHandle()) {
        // setWindowFlag would hide the window and show it again; its native window takes
        // the hint as it is.
        window->overrideWindowFlags(
            window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, topMost));
        window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, topMost);
    } else {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    }
    // Must follow both branches, since each of them changes the flags.
    keepTitleBarHints(window);
}

}  // namespace kvor::platform
