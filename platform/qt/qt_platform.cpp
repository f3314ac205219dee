#include "qt_platform.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLayout>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

namespace kvor::platform {

namespace {

QString lines(const std::string& text) {
    // Messages join their lines with a carriage return.
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Pairs before single carriage returns, or each pair would become two breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// The buttons in the order that a request's defaultButton counts them. Entries from `count` on are
// zero and must not be read as buttons.
struct ButtonSet {
    QMessageBox::StandardButton buttons[3];
    int count;
};

ButtonSet buttonSet(Buttons b) {
    using SB = QMessageBox::StandardButton;
    switch (b) {
        case Buttons::Ok:
            return {{SB::Ok}, 1};
        case Buttons::OkCancel:
            return {{SB::Ok, SB::Cancel}, 2};
        case Buttons::YesNo:
            return {{SB::Yes, SB::No}, 2};
        case Buttons::YesNoCancel:
            return {{SB::Yes, SB::No, SB::Cancel}, 3};
        case Buttons::RetryCancel:
            return {{SB::Retry, SB::Cancel}, 2};
        case Buttons::AbortRetryIgnore:
            return {{SB::Abort, SB::Retry, SB::Ignore}, 3};
    }
    // Reached only by a value outside the cases above; OK alone still lets the box be closed.
    return {{SB::Ok}, 1};
}

Answer answerOf(QMessageBox::StandardButton b) {
    using SB = QMessageBox::StandardButton;
    switch (b) {
        case SB::Ok:
            return Answer::Ok;
        case SB::Yes:
            return Answer::Yes;
        case SB::No:
            return Answer::No;
        case SB::Retry:
            return Answer::Retry;
        case SB::Abort:
            return Answer::Abort;
        case SB::Ignore:
            return Answer::Ignore;
        // Takes Cancel itself and also a button that has no case here.
        default:
            return Answer::Cancel;
    }
}

QMessageBox::Icon iconOf(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Stop:
            return QMessageBox::Critical;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// How long a box waits for its just shown owner to be placed by the window manager.
constexpr int kPlacementWaitMs = 1000;
// Space left and right of the title, inside the title bar.
constexpr int kTitlePadding = 12;

// The frame around `w`: as the platform has it once it has been told, else the widget's
// copy. That copy (QWidget::frameGeometry()) is renewed only as the widget moves or
// resizes: beside a size the window system has just sent, it gives sides that are no frame
// at all (negative, or a window's height), and a caption that tall would widen a box
// across the screen.
QMargins marginsOf(const QWidget* w) {
    auto sound = [](const QMargins& m) {
        return m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
    };
    if (const QWindow* handle = w->windowHandle())
        if (const QMargins m = handle->frameMargins(); !m.isNull() && sound(m)) return m;
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    const QMargins copy(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    return sound(copy) ? copy : QMargins();
}

// The frame the window manager puts around `window`: its own once it is known, else its
// owner's, else that of any window of ours; none where nothing is framed (no window
// manager).
QMargins frameAround(const QWidget* window, const QWidget* owner) {
    for (const QWidget* w : {window, owner})
        if (w && w->isVisible())
            if (const QMargins m = marginsOf(w); !m.isNull()) return m;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            if (const QMargins m = marginsOf(w); !m.isNull()) return m;
    return {};
}

// The top margin holds the title bar and a border, taken to be as thick as the bottom one: 34
// above and 4 below give 30. With no such frame to measure, the style's height is used, but at
// least the font's height plus 8.
int captionHeight() {
    const QMargins frame = frameAround(nullptr, nullptr);
    if (frame.top() > frame.bottom()) return frame.top() - frame.bottom();
    QStyle* style = QApplication::style();
    const int h = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    return std::max(h, QFontMetrics(QApplication::font()).height() + 8);
}

}  // namespace

// For a title 200 pixels wide and a caption 30 high the result is 200 + 4 * 30 + 2 * 12 = 344.
int titleBarWidth(const QString& title) {
    // The window manager draws the title in a font of its own: the widest of the desktop's
    // title font and ours, in bold as most draw it.
    int text = 0;
    for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont),
                       QApplication::font("QMdiSubWindowTitleBar"), QApplication::font()}) {
        font.setBold(true);
        text = std::max(text, QFontMetrics(font).horizontalAdvance(title));
    }
    // Buttons are about as wide as the title bar is high: the icon and three buttons.
    return text + 4 * captionHeight() + 2 * kTitlePadding;
}

QPoint centredPosition(const QWidget* window, const QWidget* owner) {
    const QWidget* top = owner ? owner->window() : nullptr;
    if (top && (!top->isVisible() || top->isMinimized())) top = nullptr;
    QScreen* screen = top ? top->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect area = screen->availableGeometry();
    // The frame counts towards the size being centred. Before the window has one, frameAround()
    // borrows that of another window of ours.
    const QSize outer = window->size().grownBy(frameAround(window, top));
    const QRect on = top ? top->frameGeometry() : area;
    QPoint p(on.x() + (on.width() - outer.width()) / 2,
             on.y() + (on.height() - outer.height()) / 2);
    // The outer max wins when the window is larger than the area, keeping its left and top edges
    // reachable. On an area from 0 to 1920 a window 2000 wide starts at -40, is pulled to -80 by
    // the min, and ends at 0.
    p.setX(std::max(area.x(), std::min(p.x(), area.x() + area.width() - outer.width())));
    p.setY(std::max(area.y(), std::min(p.y(), area.y() + area.height() - outer.height())));
    // A window that exists but is not framed yet is placed by its client area: the frame
    // it is about to get goes around the point, so the client moves in by its width.
    if (window->testAttribute(Qt::WA_WState_Created) && marginsOf(window).isNull()) {
        const QMargins frame = frameAround(window, top);
        p += QPoint(frame.left(), frame.top());
    }
    return p;
}

void waitUntilPlaced(const QWidget* owner) {
    if (!owner) return;
    const QWidget* top = owner->window();
    QWindow* handle = top->windowHandle();
    // Only an owner on its way to the screen is worth waiting for: one that is hidden, minimised
    // or without a native window may not be exposed at all, and an exposed one is ready.
    if (!handle || !top->isVisible() || top->isMinimized() || handle->isExposed()) return;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    // Polls for the exposure, and gives up after kPlacementWaitMs so that an owner that stays
    // unexposed delays its box by about a second and no more.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (handle->isExposed() || waited.elapsed() >= kPlacementWaitMs) loop.quit();
    });
    poll.start();
    // Timers and other events still run in this nested loop, so the program's own handlers can be
    // called before it returns. User input stays queued until later.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The move that came with the exposure.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {
// The Motif window manager hints (flags, functions, decorations, input mode, status).
constexpr std::uint32_t kHintFunctions = 1u << 0, kHintDecorations = 1u << 1;
constexpr std::uint32_t kFuncResize = 1u << 1, kFuncMove = 1u << 2, kFuncMinimize = 1u << 3,
                        kFuncMaximize = 1u << 4, kFuncClose = 1u << 5;
// Set on a window whose hints are ours.
constexpr char kOwnHints[] = "kvorTitleBarHints";
constexpr std::uint32_t kDecorBorder = 1u << 1, kDecorResize = 1u << 2, kDecorTitle = 1u << 3,
                        kDecorMenu = 1u << 4, kDecorMinimize = 1u << 5, kDecorMaximize = 1u << 6;
}  // namespace

TitleBarHints titleBarHints(Qt::WindowFlags flags) {
    TitleBarHints h;
    // Marks both fields as valid. A `decorations` of zero then asks for no frame, instead of
    // leaving the choice to the window manager; the frameless return below depends on this.
    h.flags = kHintFunctions | kHintDecorations;
    // Moving and resizing have no title-bar button in the flags, so they are granted whatever the
    // flags say.
    h.functions = kFuncMove | kFuncResize;
    if (flags & Qt::FramelessWindowHint) return h;
    h.decorations = kDecorBorder | kDecorResize | kDecorTitle;
    if (flags & Qt::WindowSystemMenuHint) h.decorations |= kDecorMenu;
    if (flags & Qt::WindowMinimizeButtonHint) {
        h.decorations |= kDecorMinimize;
        h.functions |= kFuncMinimize;
    }
    if (flags & Qt::WindowMaximizeButtonHint) {
        h.decorations |= kDecorMaximize;
        h.functions |= kFuncMaximize;
    }
    // Motif has a close function but no close decoration, so only one field changes.
    if (flags & Qt::WindowCloseButtonHint) h.functions |= kFuncClose;
    return h;
}

bool applyTitleBarHints(QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return false;
    const TitleBarHints h = titleBarHints(window->windowFlags());
    const std::uint32_t values[5] = {h.flags, h.functions, h.decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32, 5, values);
    std::free(atom);
    xcb_flush(c);
    window->setProperty(kOwnHints, true);
    return true;
}

void keepTitleBarHints(QWidget* window) {
    if (window->property(kOwnHints).toBool()) applyTitleBarHints(window);
}

PlacedMessageBox::PlacedMessageBox(Icon icon, const QString& title, const QString& text,
                                   QWidget* owner)
    : QMessageBox(icon, title.isEmpty() ? QString::fromUtf8(kProgramName) : title, text,
                  QMessageBox::NoButton, owner),
      owner_(owner) {}

int PlacedMessageBox::exec() {
    waitUntilPlaced(owner_);
    return QMessageBox::exec();
}

void PlacedMessageBox::widenForTitle() {
    QLayout* l = layout();
    if (!l) return;
    // The box's own width (fixed as it sized itself for its text) or its title's, and the
    // height its text and buttons need at that width: never the size of the moment, which a
    // busy window system may have shrunk in passing.
    const int width = std::max(minimumWidth(), titleBarWidth(windowTitle()));
    const int height =
        l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalMinimumSize().height();
    const QSize need(width, height);
    if (minimumSize() != need || maximumSize() != need) setFixedSize(need);
    if (size() != need) resize(need);
}

void PlacedMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);  // sizes the box for its text
    // Before move(), because centredPosition() works from the box's current size.
    widenForTitle();
    move(centredPosition(this, owner_));
}

void PlacedMessageBox::resizeEvent(QResizeEvent* event) {
    QMessageBox::resizeEvent(event);
    // The box sizes itself again when its details are shown or hidden.
    if (isVisible()) widenForTitle();
}

QtPlatform::QtPlatform() {
    epoch_ = QDateTime::currentMSecsSinceEpoch();
    // install() gives back the set in force until now, which is kept for the destructor.
    previous_ = install(combined(
        {servicesOf(*this), servicesOf(settings_), servicesOf(dialogs_), servicesOf(sound_),
         servicesOf(shutdown_), servicesOf(instance_), servicesOf(help_), servicesOf(printer_),
         servicesOf(wallpaper_), servicesOf(timers_), servicesOf(waves_), servicesOf(input_),
         servicesOf(clipboard_), servicesOf(pictures_), servicesOf(windows_)}));
}

// Runs before the members are destroyed, so their services are out of use by then. Several
// instances must go in the reverse order of their creation, or the wrong set comes back.
QtPlatform::~QtPlatform() { install(previous_); }

Answer QtPlatform::show(const MessageBoxRequest& request) {
    auto* owner = static_cast<QWidget*>(request.owner);
    PlacedMessageBox box(iconOf(request.icon), lines(request.title), lines(request.text), owner);
    const ButtonSet set = buttonSet(request.buttons);
    QMessageBox::StandardButtons all;
    for (int i = 0; i < set.count; ++i) all |= set.buttons[i];
    // Comes before the default and escape buttons are chosen, since Qt looks both up among the
    // buttons the box already has.
    box.setStandardButtons(all);
    if (!request.details.empty()) box.setDetailedText(QString::fromStdString(request.details));
    int d = request.defaultButton;
    // An index outside the set means the first button: 2 with OK and Cancel becomes 0.
    if (d < 0 || d >= set.count) d = 0;
    box.setDefaultButton(set.buttons[d]);
    // Closing the box with Escape or its close button: Cancel where the set has one.
    QMessageBox::StandardButton escape = set.buttons[set.count - 1];
    // Without a Cancel the last button stays: No for Yes/No, Ignore for Abort/Retry/Ignore, OK
    // when it stands alone.
    for (int i = 0; i < set.count; ++i)
        if (set.buttons[i] == QMessageBox::Cancel) escape = QMessageBox::Cancel;
    box.setEscapeButton(escape);
    // With no owner to stay above, the box could be lost behind other windows.
    if (!owner) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return answerOf(static_cast<QMessageBox::StandardButton>(box.exec()));
}

// Milliseconds since the first call, which starts the timer and so gives about 0. The 32-bit value
// wraps after some 49.7 days, so intervals should be taken as unsigned differences.
std::uint32_t QtPlatform::tickMs() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return static_cast<std::uint32_t>(timer.elapsed());
}

Size QtPlatform::size() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {1024, 768};
    // The area left over by panels and docks, not the whole screen.
    const QRect r = screen->availableGeometry();
    return {r.width(), r.height()};
}

// Works from guess to measurement: the style's numbers first, then a real menu bar's height, then
// the frame seen around a window of ours, which replaces the style's frame and caption.
FrameMetrics QtPlatform::metrics() {
    FrameMetrics m;
    if (auto* style = QApplication::style()) {
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // A style frame of 1 gives 3 here and 2 for dialogs; a frame of 0 is treated as 1.
        m.frameWidth = m.frameHeight = std::max(frame, 1) + 2;
        m.dialogFrameWidth = m.dialogFrameHeight = std::max(frame, 1) + 1;
        m.captionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
        m.menuHeight = std::max(style->pixelMetric(QStyle::PM_MenuBarItemSpacing) +
                                    QFontMetrics(QApplication::font()).height() + 6,
                                m.menuHeight);
    }
    // A menu bar as tall as the program's menu bars are.
    {
        QMenuBar probe;
        probe.addMenu(QStringLiteral("M"));
        m.menuHeight = std::max(m.menuHeight, probe.sizeHint().height());
    }
    // What the window manager really puts around a window, once a window of ours has been
    // seen framed by it (and remembered for when none is shown); the style's guess before.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The type must be exactly Qt::Window, which passes over dialogs, popups and tool windows.
        if (!w->isVisible() || w->windowType() != Qt::Window) continue;
        const QRect inner = w->geometry(), outer = w->frameGeometry();
        const int left = inner.left() - outer.left(), bottom = outer.bottom() - inner.bottom();
        const int top = inner.top() - outer.top();
        // A top margin no larger than the bottom one shows no title bar, as with a window not
        // framed yet, where both are 0.
        if (top <= bottom || left < 0 || bottom < 0) continue;
        frameSeen_ = QMargins(left, top, outer.right() - inner.right(), bottom);
        break;
    }
    // May hold a frame from an earlier call. Margins of 5 left, 33 top and 5 bottom give a frame
    // of 5 by 5 and a caption of 28, for dialogs as for windows.
    if (frameSeen_) {
        m.dialogFrameWidth = m.frameWidth = frameSeen_->left();
        m.dialogFrameHeight = m.frameHeight = frameSeen_->bottom();
        m.captionHeight = frameSeen_->top() - frameSeen_->bottom();
    }
    return m;
}

// Qt keeps override cursors on a stack, so calls must pair up: after two with true, one with false
// still leaves the wait cursor showing.
void QtPlatform::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

Point QtPlatform::position() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void QtPlatform::setPosition(Point p) { QCursor::setPos(p.x, p.y); }

// Handles what is queued, user input included, and does not wait for more. Handlers run inside
// this call, so the caller must be ready to be re-entered.
void QtPlatform::pumpPending() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtPlatform::pumpUntil(std::uint32_t dueTick, const std::function<bool()>& enough) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The timer wakes the wait for events at the due tick; in between the thread sleeps.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!(enough && enough())) {
        const auto left = static_cast<std::int32_t>(dueTick - tickMs());
        if (left <= 0) return;
        wake.start(left);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void installJapaneseTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    // Tries the name with language and country, then shorter ones such as qtbase_ja. If none is
    // found, Qt's own texts stay as they were.
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

// stride() counts pixels and QImage wants bytes for a line, hence the 4: a stride of 100 gives
// 400. As the pixels are passed as const, writing to the image makes Qt copy them first and leaves
// the surface untouched.
QImage imageOf(const Surface& surface) {
    return QImage(reinterpret_cast<const uchar*>(surface.bits()), surface.width(), surface.height(),
                  surface.stride() * 4, QImage::Format_RGB32);
}

bool savePng(const Surface& surface, const QString& path) {
    return imageOf(surface).save(path, "PNG");
}

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.setDamageListener([this](const PixelRect& d) {
        // The widget pixels over the device pixels drawn.
        const int k = surface_.pixelRatio();
        const int x = d.x / k, y = d.y / k;
        const QRect r(x, y, (d.x + d.w + k - 1) / k - x, (d.y + d.h + k - 1) / k - y);
        pending_ += r;
        // Many scattered cells: one rectangle around them paints faster than the pieces.
        if (pending_.rectCount() > 64) pending_ = pending_.boundingRect();
        update(r);
        if (drawn_) drawn_(r);
    });
}

void SurfaceWidget::flush() {
    if (pending_.isEmpty() || !isVisible()) return;
    // Runs paintEvent() before returning, which takes the painted part off pending_, so a second
    // flush() with nothing drawn in between does nothing. While the widget is hidden the region is
    // kept.
    repaint(pending_);
}

// Negative ratios become 0, since -1 in the field means that no ratio was asked for.
void SurfaceWidget::setDevicePixels(int ratio) { devicePixels_ = std::max(0, ratio); }

// An explicit ratio is used as given; only the screen's own is rounded and limited: 1.25 gives 1,
// 1.5 gives 2 and 6 gives 4.
int SurfaceWidget::ratioWanted() const {
    if (devicePixels_ < 0) return 1;
    if (devicePixels_ > 0) return devicePixels_;
    return std::clamp(static_cast<int>(std::lround(devicePixelRatioF())), 1, kMaxPixelRatio);
}

// Rounds down where a plain cast would round towards zero: -0.5 lies in pixel -1, outside the
// widget, and not in pixel 0.
QPoint SurfaceWidget::pixelAt(const QPointF& position) {
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

// The ratio is worked out only here, so a widget moved to a screen of another density keeps its
// old one until the next call. At a ratio of 2, a 300 by 200 widget gets a 600 by 400 surface.
void SurfaceWidget::setSurfaceSize(int width, int height) {
    const int k = ratioWanted();
    surface_.setPixelRatio(k);
    surface_.resize(width * k, height * k);
    setFixedSize(width, height);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    // Only the part being painted now is taken off; anything outside the event's region stays
    // pending.
    pending_ -= event->region();
    QPainter painter(this);
    // Wrapped afresh for each paint, since a resize of the surface would invalidate a kept image.
    const QImage image = imageOf(surface_);
    const int k = surface_.pixelRatio();
    for (const QRect& r : event->region()) {
        if (k == 1) {
            painter.drawImage(r.topLeft(), image, r);
        } else {
            // k device pixels of the surface to a widget pixel: on a screen of that ratio
            // each surface pixel lands on one device pixel.
            painter.drawImage(QRectF(r), image,
                              QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k));
        }
    }
}

}  // namespace kvor::platform
