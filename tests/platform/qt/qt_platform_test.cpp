#include "platform/qt/qt_platform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>

#include "tests/support/qt_app.h"

namespace kvor::platform {
namespace {

QApplication& app() { return kvor::testing::qtApp(); }

// Presses `button` of the message box that is about to open.
void pressLater(QMessageBox::StandardButton button, QString* seenText, QString* seenTitle,
                QString* caption) {
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                *seenText = box->text();
                *seenTitle = box->windowTitle();
                *caption = box->button(button)->text();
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
    EXPECT_EQ(messageBox("一行目\r二行目", "題名", Icon::Question, Buttons::YesNoCancel),
              Answer::No);
    EXPECT_EQ(text, QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(title, QStringLiteral("題名"));
    EXPECT_TRUE(caption.contains(QStringLiteral("いいえ"))) << caption.toStdString();
}

TEST(QtPlatform, ClockRunsAndScreenIsKnown) {
    app();
    QtPlatform pf;
    const std::uint32_t t = tickMs();
    EXPECT_LT(tickMs() - t, 1000u);
    EXPECT_GT(services().screen->size().width, 0);
    EXPECT_GT(services().screen->metrics().captionHeight, 0);
    pumpEvents();
}

// Records the region of every paint.
class RecordingWidget : public SurfaceWidget {
public:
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
    EXPECT_EQ(w.painted[0], QRegion(3, 4, 1, 1));
    const QImage shown = w.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(40, 30));
    EXPECT_EQ(shown.pixel(3, 4) & 0xFFFFFF, 0u);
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
    EXPECT_EQ(w.painted[0], QRegion(2, 3, 4, 5) + QRegion(20, 10, 2, 2));
    // Nothing is left for the event loop, and a second flush paints nothing.
    QCoreApplication::processEvents();
    w.flush();
    EXPECT_EQ(w.painted.size(), 1);
}

TEST(QtPlatform, ImageSharesTheSurfacePixels) {
    Surface s(5, 3);
    s.setPixel(4, 2, rgb(1, 2, 3));
    const QImage image = imageOf(s);
    EXPECT_EQ(image.size(), QSize(5, 3));
    EXPECT_EQ(image.pixel(4, 2), 0xFF010203u);
}

}  // namespace
}  // namespace kvor::platform
