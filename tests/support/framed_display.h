// Runs some tests of this program again in a child process on a private X server (Xvfb)
// with a window manager (openbox): where a window lands once it is framed shows only there.
//
//     TEST(Placement, OnAFramedDisplay) {             // the child's test
//         if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
//         ...
//     }
//     TEST(Placement, Framed) {                       // runs it
//         KVOR_RUN_ON_FRAMED_DISPLAY("Placement.OnAFramedDisplay");
//     }
//
// A child that fails is run once more on a fresh server; a test that passes only then
// prints a "[retried]" note with the first run's failure.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "tests/support/private_x_server.h"
#include "tests/support/temp_dir.h"

namespace kvor::testing {

inline bool onFramedDisplay() { return std::getenv("KVOR_FRAMED_CHILD") != nullptr; }

// How long a test waits for the window manager. On a loaded machine it may be seconds late
// (a private one is still starting when it announces itself), so the deadline is generous;
// every wait ends as soon as its condition holds.
inline constexpr int kManagerDeadlineMs = 60000;

// The frame of `w` as the window manager has it now. QWidget::frameGeometry() keeps a copy
// that is renewed only when the window moves or resizes: when the manager announces the
// frame after the window's last move, that copy stays the bare client area. The window
// handle asks the platform, which follows every announcement.
inline QRect frameOf(const QWidget& w) {
    return w.windowHandle() ? w.windowHandle()->frameGeometry() : w.frameGeometry();
}

// The frame of `w` stands centred on the primary screen's available area, within two
// pixels (a window manager rounds its frame's halves).
inline bool frameCentredOnScreen(const QWidget& w) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect f = frameOf(w);
    return std::abs(f.center().x() - screen.center().x()) <= 2 &&
           std::abs(f.center().y() - screen.center().y()) <= 2;
}

// The Motif hints on the top-level window `w` as the window manager reads them: flags,
// functions, decorations, input mode, status; empty when the window has none.
inline std::vector<std::uint32_t> motifHints(QWidget& w) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    std::vector<std::uint32_t> values;
    if (!x11 || !x11->connection()) return values;
    xcb_connection_t* c = x11->connection();
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return values;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, static_cast<xcb_window_t>(w.winId()),
                                                atom->atom, XCB_ATOM_ANY, 0, 5),
                               nullptr);
    std::free(atom);
    if (!p) return values;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
    values.assign(v, v + xcb_get_property_value_length(p) / 4);
    std::free(p);
    return values;
}

// Whether the hints on `w` leave out the minimise and maximise functions and buttons, and
// say so: functions and decorations both given (one left out means "all"), neither "all".
inline bool hintsWithoutMinimiseOrMaximise(QWidget& w) {
    constexpr std::uint32_t kBothGiven = 3u, kAllFunctions = 1u << 0;
    constexpr std::uint32_t kMinimise = 1u << 3, kMaximise = 1u << 4;
    constexpr std::uint32_t kAllDecorations = 1u << 0, kMinimiseButton = 1u << 5,
                            kMaximiseButton = 1u << 6;
    const std::vector<std::uint32_t> h = motifHints(w);
    return h.size() == 5 && (h[0] & kBothGiven) == kBothGiven &&
           !(h[1] & (kAllFunctions | kMinimise | kMaximise)) &&
           !(h[2] & (kAllDecorations | kMinimiseButton | kMaximiseButton));
}

// Waits until the window manager has framed `w` (shown already); false when it never does.
inline bool waitUntilFramed(QWidget& w) {
    return QTest::qWaitForWindowExposed(&w, kManagerDeadlineMs) &&
           QTest::qWaitFor([&] { return frameOf(w) != w.geometry(); }, kManagerDeadlineMs);
}

// Waits until `w` is the active window: the window manager hands the focus over.
inline bool waitUntilActive(QWidget& w) {
    return QTest::qWaitForWindowActive(&w, kManagerDeadlineMs);
}

// Waits until a window manager has announced itself on `display`.
inline bool waitForWindowManager(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool ready = false;
    if (!xcb_connection_has_error(c)) {
        static constexpr char kName[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        for (int tries = 0; atom && !ready && tries < kManagerDeadlineMs / 50; ++tries) {
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            ready = p && xcb_get_property_value_length(p) > 0;
            std::free(p);
            if (!ready) ::usleep(50000);
        }
        std::free(atom);
    }
    xcb_disconnect(c);
    return ready;
}

// The child's lines that say what failed, for the parent's report.
inline std::string failedLines(const std::string& log) {
    std::string all = readBytes(log), kept;
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(at, end - at);
        if (line.find("Failure") != std::string::npos ||
            line.find("Expected") != std::string::npos ||
            line.find("Which is") != std::string::npos ||
            line.find("Value of") != std::string::npos ||
            line.find("  Actual") != std::string::npos ||
            line.find("[  FAILED") != std::string::npos)
            kept += line + "\n";
        at = end + 1;
    }
    return kept;
}

struct FramedRun {
    std::string skipped;       // why the run could not take place
    std::string failed;        // what went wrong, empty when the child's tests passed
    std::string retriedAfter;  // what the first run's failure was, when a second run passed
};

inline FramedRun skippedRun(std::string why) {
    FramedRun run;
    run.skipped = std::move(why);
    return run;
}
inline FramedRun failedRun(std::string what) {
    FramedRun run;
    run.failed = std::move(what);
    return run;
}

// Starts Xvfb (a 1280 x 1024 screen) and openbox on a display of their own and runs the
// tests `filter` names in a child of this program there, with a private home.
inline FramedRun runOnFramedDisplayOnce(const std::string& filter) {
    if (onFramedDisplay()) return skippedRun("in the child");
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/openbox"})
        if (::access(tool, X_OK) != 0) return skippedRun(std::string(tool) + " is not installed");
    TempDir home;
    const PrivateXServer server("1280x1024x24");
    const std::string& display = server.display();
    FramedRun run;
    if (display.empty()) {
        run.failed = "Xvfb did not start";
    } else {
        const std::string env =
            "HOME=" + home.path() + " XDG_CONFIG_HOME=" + home.path() + " DISPLAY=" + display;
        const pid_t manager = ::fork();
        if (manager == 0) {
            ::execl("/bin/sh", "sh", "-c", (env + " exec /usr/bin/openbox >/dev/null 2>&1").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string command = env + " KVOR_FRAMED_CHILD=1 QT_QPA_PLATFORM=xcb /proc/" +
                                    std::to_string(::getpid()) + "/exe --gtest_filter=" + filter +
                                    " >" + home.file("child.log") + " 2>&1";
        if (manager < 0 || !waitForWindowManager(display))
            run.failed = "openbox did not start on " + display;
        else if (std::system(command.c_str()) != 0)
            run.failed = "the child's tests failed on " + display + " (" + filter + ")\n" +
                         failedLines(home.file("child.log"));
        if (manager > 0) {
            ::kill(manager, SIGTERM);
            ::waitpid(manager, nullptr, 0);
        }
    }
    return run;
}

// A loaded machine can starve the private server or the window manager, so a failed run is
// tried once more on a fresh one; a placement fault fails both. A second run that passes
// keeps what the first one said, so that the test can tell.
template <class Run>
FramedRun runAgainIfFailed(Run once) {
    FramedRun run = once();
    if (run.failed.empty()) return run;
    FramedRun again = once();
    if (again.failed.empty())
        again.retriedAfter = run.failed;
    else
        again.failed = run.failed + "\nand again:\n" + again.failed;
    return again;
}

inline FramedRun runOnFramedDisplay(const std::string& filter) {
    return runAgainIfFailed([&] { return runOnFramedDisplayOnce(filter); });
}

// A test that passed only on its second run says so in its output (the verbose ctest log,
// the child's lines that failed the first time) and records it for the XML report.
inline void reportRetried(const std::string& filter, const FramedRun& run) {
    if (run.retriedAfter.empty()) return;
    std::cout << "[retried] " << filter
              << " passed on a fresh private X server after failing once:\n"
              << run.retriedAfter << (run.retriedAfter.ends_with('\n') ? "" : "\n") << std::flush;
    ::testing::Test::RecordProperty("framed_display_retried", run.retriedAfter);
}

}  // namespace kvor::testing

#define KVOR_RUN_ON_FRAMED_DISPLAY(filter)                                                    \
    do {                                                                                      \
        const kvor::testing::FramedRun framedRun = kvor::testing::runOnFramedDisplay(filter); \
        if (!framedRun.skipped.empty()) GTEST_SKIP() << framedRun.skipped;                    \
        kvor::testing::reportRetried(filter, framedRun);                                      \
        EXPECT_TRUE(framedRun.failed.empty()) << framedRun.failed;                            \
    } while (false)
