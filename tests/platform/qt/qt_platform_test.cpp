#include "platform/qt/qt_platform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLayout>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <functional>

#include "tests/support/framed_display.h"
#include "tests/support/qt_app.h"

namespace kvor::platform {
namespace {

// Qt needs the application object before the first widget, so tests that show widgets call this
// first.
QApplication& app() { return kvor::testing::qtApp(); }

// Presses `button` of the message box that is about to open.
void pressLater(QMessageBox::StandardButton button, QString* seenText, QString* seenTitle,
                QString* caption) {
    // The pointers are copied into the timer, but the strings they point to stay with the caller.
    // That holds because the caller is blocked in messageBox when the timer fires.
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                *seenText = box->text();
                *seenTitle = box->windowTitle();
                *caption = box->button(button)->text();
                // Everything is read before the click, which closes the box.
                box->button(button)->click();
                return;
            }
    });
}

TEST(QtPlatform, MessageBoxShowsLinesAndReturnsTheButton) {
    app();
    QtPlatform pf;
    QString text, title, caption;
    pressLater(QMessageBox::No, &text, &title, &caption);
    // A lone carriage return in the text must come out as a line break, since that is how callers
    // separate lines.
    EXPECT_EQ(messageBox("一行目\r二行目", "題名", Icon::Question, Buttons::YesNoCancel),
              Answer::No);
    EXPECT_EQ(text, QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(title, QStringLiteral("題名"));
    EXPECT_TRUE(caption.contains(QStringLiteral("いいえ"))) << caption.toStdString();
}

// Runs `f` on the message box once it is shown (looked for until a generous deadline), then
// presses its first button.
void onBox(std::function<void(QMessageBox*)> f, int delayMs = 0,
           QDeadlineTimer deadline = QDeadlineTimer(60000)) {
    QTimer::singleShot(delayMs, [f, deadline] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                f(box);
                box->buttons().front()->click();
                return;
            }
        if (!deadline.hasExpired())
            onBox(f, 10, deadline);
        else
            ADD_FAILURE() << "no box shown";
    });
}

// The frame of the box shown for `request`.
QRect boxFrame(const MessageBoxRequest& request) {
    // Capturing by reference works here because messageBox returns only after the queued function
    // has filled in the rectangle.
    QRect seen;
    onBox([&](QMessageBox* box) { seen = box->frameGeometry(); });
    messageBox(request);
    return seen;
}

// One pixel of tolerance covers the rounding in QRect::center(), which has whole coordinates: a
// box of odd width cannot share its exact middle with an owner of even width.
void expectCentredOn(const QRect& box, const QRect& on, const char* what) {
    EXPECT_NEAR(box.center().x(), on.center().x(), 1) << what;
    EXPECT_NEAR(box.center().y(), on.center().y(), 1) << what;
}

TEST(QtPlatform, MessageBoxIsCentredOnItsOwnerAsShownElseOnTheScreen) {
    app();
    QtPlatform pf;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.resize(500, 300);
    owner.move(60, 50);
    owner.show();
    QCoreApplication::processEvents();
    MessageBoxRequest r;
    r.text = "お待たせ致しました。";
    r.title = "ヌボラ 完成";
    r.owner = &owner;
    expectCentredOn(boxFrame(r), owner.frameGeometry(), "owner shown");

    // Shown again elsewhere, the box asked for at once.
    owner.hide();
    owner.move(300, 200);
    owner.show();
    // No events are processed between show() and this request, unlike the first time, so the
    // position must come from where the owner is now and not from where it was last seen.
    expectCentredOn(boxFrame(r), owner.frameGeometry(), "owner shown again");

    owner.hide();
    expectCentredOn(boxFrame(r), screen, "owner hidden");
    // A minimised window is still visible to Qt, so testing isVisible() alone would centre the box
    // on a window the user cannot see.
    owner.showMinimized();
    QCoreApplication::processEvents();
    expectCentredOn(boxFrame(r), screen, "owner minimised");
    r.owner = nullptr;
    expectCentredOn(boxFrame(r), screen, "no owner");
}

// Under a window manager a box is framed only after it is placed: the frame must still land
// centred (to a pixel or two as the box settles its size), not one title bar higher.
TEST(QtPlatformFramed, MessageBoxFrameIsCentredOnItsOwnersFrameAndOnTheScreen) {
    if (!kvor::testing::onFramedDisplay()) GTEST_SKIP() << "runs on a private X server";
    app();
    QtPlatform pf;
    QWidget owner;
    owner.setGeometry(200, 150, 500, 300);
    owner.show();
    ASSERT_TRUE(kvor::testing::waitUntilFramed(owner));
    MessageBoxRequest r;
    r.text = "お待たせ致しました。";
    r.owner = &owner;
    // A busy window manager may first announce a size and place of its own; the box must
    // end at its own size, centred.
    auto settledBox = [&](const QRect& on) {
        QRect seen;
        onBox([&](QMessageBox* box) {
            EXPECT_TRUE(kvor::testing::waitUntilFramed(*box));
            auto centred = [&] {
                seen = kvor::testing::frameOf(*box);
                return box->size() == box->minimumSize() &&
                       std::abs(seen.center().x() - on.center().x()) <= 2 &&
                       std::abs(seen.center().y() - on.center().y()) <= 2;
            };
            if (!QTest::qWaitFor(centred, kvor::testing::kManagerDeadlineMs))
                ADD_FAILURE() << "the box never settled centred at its own size";
        });
        messageBox(r);
        return seen;
    };
    for (QWidget* on : {&owner, static_cast<QWidget*>(nullptr)}) {
        r.owner = on;
        const QRect centre = on ? kvor::testing::frameOf(owner)
                                : QGuiApplication::primaryScreen()->availableGeometry();
        const QRect box = settledBox(centre);
        EXPECT_NEAR(box.center().x(), centre.center().x(), 2) << (on ? "owner" : "screen");
        EXPECT_NEAR(box.center().y(), centre.center().y(), 2) << (on ? "owner" : "screen");
    }
}

// Runs the framed tests above through their name filter, as they skip themselves on an ordinary
// display.
TEST(QtPlatform, MessageBoxFrameIsCentredOnAFramedDisplay) {
    KVOR_RUN_ON_FRAMED_DISPLAY("QtPlatformFramed.*");
}

TEST(QtPlatform, MessageBoxIsWideEnoughForItsTitleAndAnEmptyTitleIsTheProgramsName) {
    app();
    QtPlatform pf;
    for (const char* title :
         {"プリンタエラー", "ちょっと待ってね！", "ファイルの保存がされていません"}) {
        int width = 0;
        onBox([&](QMessageBox* box) { width = box->width(); });
        messageBox("OK", title);
        const QString t = QString::fromUtf8(title);
        EXPECT_GE(width, titleBarWidth(t)) << title;
        // The text and room for the title-bar buttons.
        const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const int text = QFontMetrics(QApplication::font()).horizontalAdvance(t);
        // Three title-bar heights stand for the room the buttons take: with a height of 20, a
        // title 100 wide needs at least 160.
        EXPECT_GE(titleBarWidth(t), text + 3 * caption) << title;
    }
    QString shown;
    onBox([&](QMessageBox* box) { shown = box->windowTitle(); });
    messageBox("OK", "");
    EXPECT_EQ(shown, QStringLiteral("ヌボラ"));
}

// A window system may show the box at a passing size (a busy desktop sends one before the
// box's own); the box still ends at the size its text and buttons need, wide as its title.
TEST(QtPlatform, MessageBoxWidenedForALongTitleKeepsTheHeightOfItsTextAndButtons) {
    app();
    QtPlatform pf;
    const QString title = QStringLiteral("ヌボラ 歴代スター 名前の確認 ―― この名前で登録します");
    QSize shown, settled;
    int need = 0, button = 0;
    onBox([&](QMessageBox* box) {
        shown = box->size();
        need = box->layout()->totalMinimumSize().height();
        box->windowHandle()->resize(196, 30);
        QCoreApplication::processEvents();
        settled = box->size();
        button = box->buttons().front()->geometry().bottom();
    });
    messageBox("山田", title.toStdString(), Icon::Question, Buttons::YesNo);
    EXPECT_GE(shown.width(), titleBarWidth(title));
    EXPECT_GE(shown.height(), need);
    EXPECT_EQ(settled, shown);
    EXPECT_LT(button, settled.height());
}

TEST(QtPlatform, TitleBarHintsAskForTheButtonsOfTheFlagsAndNoOthers) {
    // The two words number their bits differently: bit 3 is minimise among the functions but the
    // title among the decorations. The constants must not be mixed, even where the sums agree, as
    // for the main window, where both come to 8 + 32 = 40.
    constexpr std::uint32_t kMove = 1u << 2, kMinimise = 1u << 3, kMaximise = 1u << 4,
                            kClose = 1u << 5;
    constexpr std::uint32_t kTitle = 1u << 3, kMinimiseButton = 1u << 5, kMaximiseButton = 1u << 6;
    const Qt::WindowFlags customised = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    struct Case {
        Qt::WindowFlags flags;
        std::uint32_t buttons;    // functions among minimise, maximise, close
        std::uint32_t decorated;  // decorations among title, minimise, maximise
    } cases[] = {
        // The please-wait window: a title and no button at all.
        {Qt::Dialog | customised, 0, kTitle},
        {Qt::Dialog | customised | Qt::WindowCloseButtonHint, kClose, kTitle},
        // The main window: minimise and close.
        {Qt::Window | customised | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
             Qt::WindowCloseButtonHint,
         kMinimise | kClose, kTitle | kMinimiseButton},
        {Qt::Window | customised | Qt::WindowMaximizeButtonHint, kMaximise,
         kTitle | kMaximiseButton},
    };
    for (const Case& c : cases) {
        const TitleBarHints h = titleBarHints(c.flags);
        EXPECT_EQ(h.flags, 3u);  // functions and decorations given
        EXPECT_TRUE(h.functions & kMove);
        // Bit 0 is in both masks though no case expects it, so a result with that bit set fails
        // too.
        EXPECT_EQ(h.functions & (kMinimise | kMaximise | kClose | 1u), c.buttons) << c.flags;
        EXPECT_EQ(h.decorations & (kTitle | kMinimiseButton | kMaximiseButton | 1u), c.decorated)
            << c.flags;
    }
}

TEST(QtPlatform, ClockRunsAndScreenIsKnown) {
    app();
    QtPlatform pf;
    const std::uint32_t t = tickMs();
    // Unsigned subtraction gives the right interval even if the millisecond counter wraps between
    // the two readings.
    EXPECT_LT(tickMs() - t, 1000u);
    EXPECT_GT(services().screen->size().width, 0);
    EXPECT_GT(services().screen->metrics().captionHeight, 0);
    pumpEvents();
}

// Records the region of every paint.
class RecordingWidget : public SurfaceWidget {
public:
    // One entry for each paint event, in order. Tests clear it after the first show, which paints
    // the whole widget.
    QList<QRegion> painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted << event->region();
        SurfaceWidget::paintEvent(event);
    }
};

TEST(QtPlatform, SurfaceWidgetRepaintsOnlyTheDamagedPart) {
    app();
    RecordingWidget w;
    w.setSurfaceSize(40, 30);
    w.show();
    QCoreApplication::processEvents();
    w.painted.clear();
    w.surface().setPixel(3, 4, kBlack);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.painted.size(), 1);
    // A single changed pixel must cost a single painted pixel, not the whole 40 by 30 widget.
    EXPECT_EQ(w.painted[0], QRegion(3, 4, 1, 1));
    const QImage shown = w.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(40, 30));
    EXPECT_EQ(shown.pixel(3, 4) & 0xFFFFFF, 0u);
    // The neighbour was never drawn, so this also fixes white as the colour of a new surface.
    EXPECT_EQ(shown.pixel(4, 4) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(QtPlatform, SurfaceWidgetFlushPaintsWhatWasDrawnWithoutTheEventLoop) {
    app();
    RecordingWidget w;
    w.setSurfaceSize(40, 30);
    w.show();
    QCoreApplication::processEvents();
    w.painted.clear();
    w.surface().fill(2, 3, 4, 5, kBlack);
    w.surface().fill(20, 10, 2, 2, kBlack);
    w.flush();
    ASSERT_EQ(w.painted.size(), 1);
    // Two separate areas in one paint event, kept as a union. Their bounding box would be 20 by 9
    // and would repaint the untouched part between them.
    EXPECT_EQ(w.painted[0], QRegion(2, 3, 4, 5) + QRegion(20, 10, 2, 2));
    // Nothing is left for the event loop, and a second flush paints nothing.
    QCoreApplication::processEvents();
    w.flush();
    EXPECT_EQ(w.painted.size(), 1);
}

// On a screen of two device pixels to a widget pixel the surface is twice the widget's
// size and reaches the screen pixel for pixel: no pixel doubled, none smoothed.
TEST(QtPlatform, SurfaceWidgetAtRatioTwoShowsEverySurfacePixel) {
    app();
    RecordingWidget w;
    w.setDevicePixels();  // the screen's: 1 here
    w.setSurfaceSize(10, 10);
    EXPECT_EQ(w.pixelRatio(), 1);
    w.setDevicePixels(2);
    // The size is given in widget pixels, and the ratio set before it decides the surface: 40 by
    // 30 at ratio 2 holds 80 by 60.
    w.setSurfaceSize(40, 30);
    EXPECT_EQ(w.pixelRatio(), 2);
    EXPECT_EQ(w.surface().pixelRatio(), 2);
    EXPECT_EQ(QSize(w.surface().width(), w.surface().height()), QSize(80, 60));
    EXPECT_EQ(w.size(), QSize(40, 30));
    w.show();
    QCoreApplication::processEvents();
    w.painted.clear();
    // Device pixels 7..8 across, 9 down: widget pixels 3..4 and 4.
    w.surface().fill(7, 9, 2, 1, kBlack);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.painted.size(), 1);
    // Damage has to be rounded outwards. Halving the start and the width separately would give 7 /
    // 2 = 3 and 2 / 2 = 1, leaving out widget column 4, where device pixel 8 lies.
    EXPECT_EQ(w.painted[0], QRegion(3, 4, 2, 1));

    // The test marks every fifth pixel of a row and moves one column along on each row, for
    // example (0, 0), (1, 1) and (5, 0). The colour holds the coordinates, so a shifted, doubled
    // or blended pixel cannot pass for its neighbour.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            if ((x * 7 + y * 3) % 5 == 0) w.surface().setPixel(x, y, rgb(x, y, 99));
    QImage shown(80, 60, QImage::Format_RGB32);
    // With this ratio the 80 by 60 image covers the 40 by 30 widget exactly, so rendering needs no
    // scaling.
    shown.setDevicePixelRatio(2);
    w.render(&shown);
    // Counting gives one failure with a total instead of up to 4800 messages.
    int wrong = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            wrong += (shown.pixel(x, y) & 0xFFFFFF) != (w.surface().pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);

    // A pointer between widget pixels is in the one it lies in.
    EXPECT_EQ(SurfaceWidget::pixelAt(QPointF(3.5, 4.99)), QPoint(3, 4));
    // Coordinates are cut down, not rounded: QPointF::toPoint() would turn 7.5 into 8, the pixel
    // below.
    EXPECT_EQ(SurfaceWidget::pixelAt(QPointF(0.0, 7.5)), QPoint(0, 7));
}

TEST(QtPlatform, ImageSharesTheSurfacePixels) {
    Surface s(5, 3);
    s.setPixel(4, 2, rgb(1, 2, 3));
    const QImage image = imageOf(s);
    EXPECT_EQ(image.size(), QSize(5, 3));
    // The alpha byte is compared here as well and must be opaque; the widget tests above mask it
    // off.
    EXPECT_EQ(image.pixel(4, 2), 0xFF010203u);
}

}  // namespace
}  // namespace kvor::platform
