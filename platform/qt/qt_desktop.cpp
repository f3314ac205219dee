#include "qt_desktop.h"

#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLockFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace kvor::platform {

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// One D-Bus call with a short timeout; true when it was answered without an error.
bool call(const QDBusConnection& bus, const QString& service, const QString& path,
          const QString& interface, const QString& method, const QVariantList& args = {}) {
    if (!bus.isConnected()) return false;
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

Qt::PenStyle penStyle(LineStyle s) {
    switch (s) {
        case LineStyle::Solid: return Qt::SolidLine;
        case LineStyle::Dash: return Qt::DashLine;
        case LineStyle::Dot: return Qt::DotLine;
        case LineStyle::None: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

}  // namespace

void QtSound::beep() { QApplication::beep(); }

bool QtShutdown::requestPowerOff() {
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (call(session, "org.gnome.SessionManager", "/org/gnome/SessionManager",
             "org.gnome.SessionManager", "Shutdown"))
        return true;
    if (call(session, "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logoutAndShutdown"))
        return true;
    if (call(session, "org.xfce.SessionManager", "/org/xfce/SessionManager",
             "org.xfce.Session.Manager", "Shutdown", {true}))
        return true;
    // Interactive: logind asks for authorisation where the policy wants it.
    return call(QDBusConnection::systemBus(), "org.freedesktop.login1", "/org/freedesktop/login1",
                "org.freedesktop.login1.Manager", "PowerOff", {true});
}

QtInstanceLock::QtInstanceLock(QString folder) : folder_(std::move(folder)) {}

QtInstanceLock::~QtInstanceLock() = default;

bool QtInstanceLock::acquire(const std::string& name) {
    QString folder = folder_;
    // Without a runtime folder of the session, one of our own per user under the temporary
    // folder (asking Qt would only warn and make the same).
    if (folder.isEmpty() && !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/kvor-runtime-") + QString::number(::getuid());
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(fromUtf8(name) + ".lock"));
    // Never stale by age: only a lock whose process is gone is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    return true;
}

QFont gothicFont(const QString& face, double points) {
    const bool proportional = face.contains(QStringLiteral("Ｐ"));
    QFont f;
    f.setFamilies(proportional ? QStringList{face, "IPAPGothic", "IPAGothic", "Noto Sans CJK JP",
                                             "VL PGothic", "sans-serif"}
                               : QStringList{face, "IPAGothic", "Noto Sans Mono CJK JP",
                                             "VL Gothic", "monospace"});
    f.setPointSizeF(points > 0 ? points : 9);
    return f;
}

QtPrinter::QtPrinter() : font_(gothicFont(QStringLiteral("ＭＳ ゴシック"), 10)) {}

QtPrinter::~QtPrinter() {
    if (painter_ && painter_->isActive()) painter_->end();
}

QPrinter& QtPrinter::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool QtPrinter::begin() {
    if (painter_ && painter_->isActive()) return false;
    // Without a print system there is no default printer; Qt would silently make a PDF.
    if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty())
        return false;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer())) {
        painter_.reset();
        return false;
    }
    painter_->setFont(font_);
    setLine(lineWidth_, lineStyle_);
    return true;
}

void QtPrinter::setFont(const PrinterFont& font) {
    font_ = gothicFont(fromUtf8(font.name), font.points);
    font_.setBold(font.bold);
    font_.setItalic(font.italic);
    if (painter_) painter_->setFont(font_);
}

PrinterFont QtPrinter::font() {
    QFont f(font_, &printer());
    const QFontInfo info(f);
    return PrinterFont{info.family().toStdString(), info.pointSizeF(), info.bold(), info.italic()};
}

int QtPrinter::textWidth(const std::string& text) {
    return QFontMetrics(font_, &printer()).horizontalAdvance(fromUtf8(text));
}

int QtPrinter::textHeight() { return QFontMetrics(font_, &printer()).height(); }

void QtPrinter::text(int x, int y, const std::string& text) {
    if (!painter_) return;
    painter_->drawText(QPoint(x, y + painter_->fontMetrics().ascent()), fromUtf8(text));
}

void QtPrinter::setLine(int width, LineStyle style) {
    lineWidth_ = width;
    lineStyle_ = style;
    if (painter_) painter_->setPen(QPen(Qt::black, width, penStyle(style)));
}

void QtPrinter::line(int x1, int y1, int x2, int y2) {
    if (painter_) painter_->drawLine(x1, y1, x2, y2);
}

void QtPrinter::fillBox(int x1, int y1, int x2, int y2, Rgb colour) {
    if (!painter_) return;
    painter_->fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)),
                       QColor(redOf(colour), greenOf(colour), blueOf(colour)));
}

void QtPrinter::newPage() {
    if (painter_) printer().newPage();
}

bool QtPrinter::end() {
    if (!painter_) return false;
    const bool ok = painter_->end();
    painter_.reset();
    return ok;
}

PrinterMetrics QtPrinter::metrics() {
    QPrinter& p = printer();
    const int res = p.resolution();
    const QRect page = p.pageLayout().fullRectPixels(res);
    const QRect paint = p.pageLayout().paintRectPixels(res);
    return PrinterMetrics{page.width(), page.height(), paint.width(), paint.height(),
                          p.logicalDpiX(), p.logicalDpiY()};
}

PrinterHandle QtPrinter::handle() { return &printer(); }

}  // namespace kvor::platform
