#include "qt_platform.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTranslator>

namespace kvor::platform {

namespace {

QString lines(const std::string& text) {
    // Messages join their lines with a carriage return.
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

struct ButtonSet {
    QMessageBox::StandardButton buttons[3];
    int count;
};

ButtonSet buttonSet(Buttons b) {
    using SB = QMessageBox::StandardButton;
    switch (b) {
        case Buttons::Ok: return {{SB::Ok}, 1};
        case Buttons::OkCancel: return {{SB::Ok, SB::Cancel}, 2};
        case Buttons::YesNo: return {{SB::Yes, SB::No}, 2};
        case Buttons::YesNoCancel: return {{SB::Yes, SB::No, SB::Cancel}, 3};
        case Buttons::RetryCancel: return {{SB::Retry, SB::Cancel}, 2};
        case Buttons::AbortRetryIgnore: return {{SB::Abort, SB::Retry, SB::Ignore}, 3};
    }
    return {{SB::Ok}, 1};
}

Answer answerOf(QMessageBox::StandardButton b) {
    using SB = QMessageBox::StandardButton;
    switch (b) {
        case SB::Ok: return Answer::Ok;
        case SB::Yes: return Answer::Yes;
        case SB::No: return Answer::No;
        case SB::Retry: return Answer::Retry;
        case SB::Abort: return Answer::Abort;
        case SB::Ignore: return Answer::Ignore;
        default: return Answer::Cancel;
    }
}

QMessageBox::Icon iconOf(Icon icon) {
    switch (icon) {
        case Icon::Information: return QMessageBox::Information;
        case Icon::Exclamation: return QMessageBox::Warning;
        case Icon::Question: return QMessageBox::Question;
        case Icon::Stop: return QMessageBox::Critical;
        case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QtPlatform::QtPlatform() {
    epoch_ = QDateTime::currentMSecsSinceEpoch();
    previous_ = install(Services{this, this, this, this, this, &settings_, &dialogs_, &dialogs_,
                                 &dialogs_, &sound_, &shutdown_, &instance_, &help_, &printer_,
                                 &wallpaper_});
}

QtPlatform::~QtPlatform() { install(previous_); }

Answer QtPlatform::show(const MessageBoxRequest& request) {
    auto* owner = static_cast<QWidget*>(request.owner);
    QMessageBox box(iconOf(request.icon), lines(request.title), lines(request.text),
                    QMessageBox::NoButton, owner);
    const ButtonSet set = buttonSet(request.buttons);
    QMessageBox::StandardButtons all;
    for (int i = 0; i < set.count; ++i) all |= set.buttons[i];
    box.setStandardButtons(all);
    if (!request.details.empty()) box.setDetailedText(QString::fromStdString(request.details));
    int d = request.defaultButton;
    if (d < 0 || d >= set.count) d = 0;
    box.setDefaultButton(set.buttons[d]);
    // Closing the box with Escape or its close button: Cancel where the set has one.
    QMessageBox::StandardButton escape = set.buttons[set.count - 1];
    for (int i = 0; i < set.count; ++i)
        if (set.buttons[i] == QMessageBox::Cancel) escape = QMessageBox::Cancel;
    box.setEscapeButton(escape);
    if (!owner) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return answerOf(static_cast<QMessageBox::StandardButton>(box.exec()));
}

std::uint32_t QtPlatform::tickMs() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return static_cast<std::uint32_t>(timer.elapsed());
}

Size QtPlatform::size() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {1024, 768};
    const QRect r = screen->availableGeometry();
    return {r.width(), r.height()};
}

FrameMetrics QtPlatform::metrics() {
    FrameMetrics m;
    if (auto* style = QApplication::style()) {
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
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
        if (!w->isVisible() || w->windowType() != Qt::Window) continue;
        const QRect inner = w->geometry(), outer = w->frameGeometry();
        const int left = inner.left() - outer.left(), bottom = outer.bottom() - inner.bottom();
        const int top = inner.top() - outer.top();
        if (top <= bottom || left < 0 || bottom < 0) continue;
        frameSeen_ = QMargins(left, top, outer.right() - inner.right(), bottom);
        break;
    }
    if (frameSeen_) {
        m.dialogFrameWidth = m.frameWidth = frameSeen_->left();
        m.dialogFrameHeight = m.frameHeight = frameSeen_->bottom();
        m.captionHeight = frameSeen_->top() - frameSeen_->bottom();
    }
    return m;
}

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

void QtPlatform::pumpPending() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void installJapaneseTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

QImage imageOf(const Surface& surface) {
    return QImage(reinterpret_cast<const uchar*>(surface.bits()), surface.width(),
                  surface.height(), surface.stride() * 4, QImage::Format_RGB32);
}

bool savePng(const Surface& surface, const QString& path) {
    return imageOf(surface).save(path, "PNG");
}

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.setDamageListener([this](const PixelRect& r) {
        pending_ += QRect(r.x, r.y, r.w, r.h);
        // Many scattered cells: one rectangle around them paints faster than the pieces.
        if (pending_.rectCount() > 64) pending_ = pending_.boundingRect();
        update(r.x, r.y, r.w, r.h);
    });
}

void SurfaceWidget::flush() {
    if (pending_.isEmpty() || !isVisible()) return;
    repaint(pending_);
}

void SurfaceWidget::setSurfaceSize(int width, int height) {
    surface_.resize(width, height);
    setFixedSize(width, height);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    pending_ -= event->region();
    QPainter painter(this);
    const QImage image = imageOf(surface_);
    for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), image, r);
}

}  // namespace kvor::platform
