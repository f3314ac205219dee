#include "app/render/frame_window.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace kvor::render {

namespace {

// Writes the window's hints as it is shown, when its native window exists but is not
// mapped yet: a native window made again (new flags, a new screen) gets them again too.
class HintsOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            platform::applyTitleBarHints(static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

WindowFrame frameWindow(QWidget& window, const char* objectName, Qt::WindowFlags flags,
                        bool white) {
    window.setObjectName(QString::fromLatin1(objectName));
    window.setWindowFlags(flags);
    if (white) {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Qt::white);
        window.setPalette(pal);
        window.setAutoFillBackground(true);
    }
    window.installEventFilter(new HintsOnShow(&window));

    WindowFrame frame;
    frame.layout = new QVBoxLayout(&window);
    frame.layout->setContentsMargins(0, 0, 0, 0);
    frame.layout->setSpacing(0);
    frame.layout->setSizeConstraint(QLayout::SetFixedSize);
    frame.menuBar = new QMenuBar(&window);
    frame.layout->setMenuBar(frame.menuBar);
    return frame;
}

platform::SurfaceWidget* deviceSurface(QWidget& window, const char* objectName) {
    auto* surface = new platform::SurfaceWidget(&window);
    surface->setDevicePixels();  // crisp on a dense screen
    surface->setObjectName(QString::fromLatin1(objectName));
    return surface;
}

StatusBar statusBar(QWidget& window) {
    StatusBar s;
    s.bar = new QFrame(&window);
    s.bar->setObjectName(QStringLiteral("Picture1"));
    s.bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The 3-D edges need the grey of a panel to be seen.
    QPalette grey = s.bar->palette();
    grey.setColor(QPalette::Window, grey.color(QPalette::Button));
    s.bar->setPalette(grey);
    s.bar->setAutoFillBackground(true);
    s.time = statusLabel(s, "lblTime");
    return s;
}

QLabel* statusLabel(const StatusBar& bar, const char* objectName) {
    auto* label = new QLabel(bar.bar);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

}  // namespace kvor::render
