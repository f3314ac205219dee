/*
 * Gives the program its beep, power-off request, single-instance lock, printing and preview text
 * through Qt, D-Bus and POSIX calls. The lock and its hand-over server belong together: acquire()
 * picks a private folder and takes a file lock there, and a start that finds the lock held passes
 * its text on through sendToHolder(). Both printers share one painting base that asks them for
 * their device: begin() opens a painter on it, the drawing calls go through that painter, and
 * end() closes it. Printed text and surface previews choose their faces through the same
 * gothicFont().
 */
#include "qt_desktop.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <QApplication>
#include <QAudioDevice>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLocalSocket>
#include <QMediaDevices>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>
#include <QTimer>

#include "platform/text/file_io.h"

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
    // Blocks the caller for up to 5 seconds. An error reply, a missing service and a timeout come
    // back as another message type, so they all read as false.
    return bus.call(m, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

Qt::PenStyle penStyle(LineStyle s) {
    switch (s) {
        case LineStyle::Solid:
            return Qt::SolidLine;
        case LineStyle::Dash:
            return Qt::DashLine;
        case LineStyle::Dot:
            return Qt::DotLine;
        case LineStyle::None:
            return Qt::NoPen;
    }
    // Reached only by a value outside the enumeration; it draws solid.
    return Qt::SolidLine;
}

}  // namespace

void QtSound::beep() {
    if (player_ && !standIn_.empty() && !QMediaDevices::defaultAudioOutput().isNull()) {
        player_->play(standIn_);
        return;
    }
    QApplication::beep();
}

// Tries one session manager after another and stops at the first that answers without an error.
// True means that the request was accepted, not that the machine is going down: the user may still
// cancel it. Each call can block for its full timeout, so four silent services would take about 20
// seconds.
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

namespace {

// strerror() answers in the locale's encoding, hence the local 8-bit conversion and not UTF-8.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Empty when `path` is a real folder (not a link) of this user that nobody else may write
// to; else why it is not.
QString folderProblem(const QString& path) {
    if (!path.startsWith(QLatin1Char('/'))) return path + QStringLiteral(": not an absolute path");
    struct stat st {};
    // lstat() looks at the entry itself; stat() would follow a symbolic link and report on its
    // target, and the link test below could not work.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return path + QStringLiteral(": ") + systemError(errno);
    if (S_ISLNK(st.st_mode)) return path + QStringLiteral(": a symbolic link");
    if (!S_ISDIR(st.st_mode)) return path + QStringLiteral(": not a folder");
    if (st.st_uid != ::geteuid()) return path + QStringLiteral(": owned by another user");
    // Only write permission counts. Mode 0755 passes, as 0755 & 0022 is 0; mode 0775 leaves 0020
    // and is refused.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return path + QStringLiteral(": writable by other users");
    return {};
}

// The session's runtime folder when it is safe, else our own folder in the temporary
// folder (made private here; whoever made it first, it is used only when it passes the same
// check). Empty with `problem` set when neither will do.
QString privateFolder(QString& problem) {
    // `problem` must come in empty, as acquire() sees to: with no runtime folder set, any old text
    // would be joined to the new one. It can also hold the runtime folder's fault when the
    // fallback is returned, so success is told by the returned folder and not by an empty
    // `problem`.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        problem = folderProblem(runtime);
        if (problem.isEmpty()) return runtime;
    }
    const QString own =
        QDir::tempPath() + QStringLiteral("/kvor-runtime-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    // The result of mkdir() is not looked at, since a folder left by an earlier run makes it fail
    // in the ordinary course. This check decides for a new and an old folder alike.
    const QString ownProblem = folderProblem(own);
    if (ownProblem.isEmpty()) return own;
    problem = problem.isEmpty() ? ownProblem : problem + QStringLiteral("; ") + ownProblem;
    return {};
}

int openLockFile(const QByteArray& path) {
    // O_NOFOLLOW makes a symbolic link fail here, and O_NONBLOCK keeps the open from waiting on a
    // special file. O_CLOEXEC matters for the lock: a flock lives as long as any descriptor of the
    // same open, so a started program that inherited it would keep the lock after this process
    // ended.
    return ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
}

// Our own regular file; anything else at the lock's place was not made by a copy of ours.
bool isOwnFile(int fd) {
    struct stat st {};
    // Asks about the open descriptor, not the path, so the answer is for the very file that will
    // be locked.
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

QtInstanceLock::QtInstanceLock() = default;

QtInstanceLock::~QtInstanceLock() { release(); }

// Closing the descriptor drops the lock; the file itself stays on disk for the next start. state_
// is left as it was, so a caller that goes on must set it, as acquire() does.
void QtInstanceLock::release() {
    // The socket goes while the lock still guards its place.
    server_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QString QtInstanceLock::socketPath() const {
    return QDir(folder_).filePath(name_ + QStringLiteral(".socket"));
}

// One attempt, without waiting, used by acquire() and again by sendToHolder() to learn whether the
// holder still lives. Only success changes the object: descriptor, state and server are set
// together. On Held and Failed the descriptor is closed again, and `problem` is filled in only for
// Failed.
QtInstanceLock::Locking QtInstanceLock::lock(QString& problem) {
    const QString lockPath = QDir(folder_).filePath(name_ + QStringLiteral(".lock"));
    const QByteArray path = QFile::encodeName(lockPath);
    int fd = openLockFile(path);
    if (fd >= 0 && !isOwnFile(fd)) {
        ::close(fd);
        fd = -1;
        // Set after close(), which may change errno itself. It sends a foreign file down the same
        // path as a file that could not be opened.
        errno = EPERM;
    }
    // With O_CREAT, ENOENT means that the folder is gone, so removing and making the file again
    // would not help.
    if (fd < 0 && errno != ENOENT) {
        // Unreadable, foreign, a link, a FIFO...: only our own folder's leftovers, so put a
        // fresh file in its place.
        ::unlink(path.constData());
        fd = openLockFile(path);
        if (fd >= 0 && !isOwnFile(fd)) {
            ::close(fd);
            fd = -1;
            errno = EPERM;
        }
    }
    if (fd < 0) {
        problem = lockPath + QStringLiteral(": ") + systemError(errno);
        return Locking::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close() can overwrite it; the test below depends on it.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Locking::Held;
        problem = lockPath + QStringLiteral(": ") + systemError(error);
        return Locking::Failed;
    }
    // The descriptor stays open as long as the lock is wanted, since closing it would let the lock
    // go.
    fd_ = fd;
    state_ = State::Taken;
    problem_.clear();
    // Made only once the lock is held, so that two copies do not contend for the socket's place.
    // The callback looks at handler_ for each message, so a handler set or changed later takes
    // effect without a new server. It captures `this`, which is sound because the server is owned
    // here and goes in release().
    server_ = std::make_unique<HandOverServer>(socketPath(), limits_, [this](const QByteArray& m) {
        if (handler_)
            handler_(QString::fromUtf8(m));
        else
            early_ << QString::fromUtf8(m);
    });
    return Locking::Taken;
}

bool QtInstanceLock::acquire(const std::string& name) {
    // Without this, a second call for the same name would drop the lock and the server for a
    // moment, and another start could slip in.
    if (state_ == State::Taken && fromUtf8(name) == name_) return true;
    // One name is held at a time: asking for another gives up the first, even if the new one then
    // turns out to be held.
    release();
    name_ = fromUtf8(name);
    problem_.clear();
    folder_ = privateFolder(problem_);
    const auto unavailable = [this](const QString& why) {
        state_ = State::Unavailable;
        problem_ = why;
        qWarning("Starting without the single-instance lock: %s", qUtf8Printable(why));
        return true;
    };
    if (folder_.isEmpty()) return unavailable(problem_);
    QString problem;
    switch (lock(problem)) {
        case Locking::Taken:
            return true;
        case Locking::Held:
            // folder_ and name_ stay set, as sendToHolder() builds the socket's path from them.
            state_ = State::HeldElsewhere;
            return false;
        case Locking::Failed:
            break;
    }
    return unavailable(problem);
}

bool QtInstanceLock::listening() const { return server_ && server_->listening(); }

int QtInstanceLock::connections() const { return server_ ? server_->connections() : 0; }

void QtInstanceLock::setMessageHandler(std::function<void(const QString&)> handler) {
    handler_ = std::move(handler);
    if (!handler_ || early_.isEmpty() || !server_) return;
    // From the event loop, as any later text comes, not from inside the caller's set-up.
    QTimer::singleShot(0, server_.get(), [this] {
        // Taken out of early_ before any handler runs, so a handler that sets another handler
        // cannot have the same texts delivered twice.
        const QStringList early = std::exchange(early_, {});
        for (const QString& text : early)
            if (handler_) handler_(text);
    });
}

void QtInstanceLock::setMessageHandler(std::function<void(const std::string&)> handler) {
    // An empty function has to be passed on as empty. Wrapped in the lambda below it would count
    // as a handler, and calling it would throw.
    if (!handler) {
        setMessageHandler(std::function<void(const QString&)>());
        return;
    }
    setMessageHandler(std::function<void(const QString&)>(
        [handler = std::move(handler)](const QString& text) { handler(text.toStdString()); }));
}

bool QtInstanceLock::sendToHolder(const std::string& text) {
    return sendToHolder(QString::fromStdString(text));
}

// Each round tries to connect and, failing that, tries the lock to see whether waiting still makes
// sense. True means that the bytes were written to the socket; no answer from the holder is read.
bool QtInstanceLock::sendToHolder(const QString& text, int timeoutMs) {
    if (state_ != State::HeldElsewhere || folder_.isEmpty()) return false;
    const QByteArray bytes = text.toUtf8();
    // The limit is on UTF-8 bytes: ten kana count as 30.
    if (bytes.size() > kMaxMessageBytes) return false;
    // One deadline for connecting, writing and all retries together, not for each step.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            if (socket.write(bytes) != bytes.size()) return false;
            while (socket.bytesToWrite() > 0)
                if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
                    return false;
            socket.disconnectFromServer();
            return true;
        }
        // Nobody listens yet: the holder is still starting, or it has just died.
        QString problem;
        // Taken means that the holder has gone and this process now has the lock. The text was not
        // delivered, so the answer is still false, and the caller learns of the change from
        // state().
        if (lock(problem) != Locking::Held) return false;
        if (deadline.hasExpired()) return false;
        // Sleeps the retry interval or what is left of the time, whichever is shorter: with 5 ms
        // left it sleeps 5 and not 20. The lower bound keeps a negative number out of the unsigned
        // cast.
        QThread::msleep(static_cast<unsigned long>(
            std::min<qint64>(kRetryMs, std::max<qint64>(deadline.remainingTime(), 0))));
    }
}

QFont gothicFont(const QString& face, double points) {
    // The full-width Ｐ marks a proportional face: "ＭＳ Ｐゴシック" gets the proportional fallbacks and
    // "ＭＳ ゴシック" the fixed-pitch ones, which keep columns aligned. Qt takes the families in the
    // order given.
    const bool proportional = face.contains(QStringLiteral("Ｐ"));
    QFont f;
    f.setFamilies(proportional ? QStringList{face, "IPAPGothic", "IPAGothic", "Noto Sans CJK JP",
                                             "VL PGothic", "sans-serif"}
                               : QStringList{face, "IPAGothic", "Noto Sans Mono CJK JP",
                                             "VL Gothic", "monospace"});
    // Qt needs a size above zero; anything else becomes 9 points.
    f.setPointSizeF(points > 0 ? points : 9);
    return f;
}

PaintedPrinter::PaintedPrinter() : font_(gothicFont(QStringLiteral("ＭＳ ゴシック"), 10)) {}

PaintedPrinter::~PaintedPrinter() {
    if (painter_ && painter_->isActive()) painter_->end();
}

bool PaintedPrinter::beginPainting() {
    // A document under way is not restarted; the caller gets false and the running painter is
    // untouched.
    if (painter_ && painter_->isActive()) return false;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&device())) {
        painter_.reset();
        return false;
    }
    // A new painter starts with the device's default font and pen, so what was chosen before
    // begin() or for the last document is applied here.
    painter_->setFont(font_);
    setLine(lineWidth_, lineStyle_);
    return true;
}

bool PaintedPrinter::endPainting() {
    if (!painter_) return false;
    const bool ok = painter_->end();
    // Without a painter the drawing calls do nothing, so a call after the end is harmless.
    painter_.reset();
    return ok;
}

void PaintedPrinter::setFont(const PrinterFont& font) {
    font_ = gothicFont(fromUtf8(font.name), font.points);
    font_.setBold(font.bold);
    font_.setItalic(font.italic);
    if (painter_) painter_->setFont(font_);
}

PrinterFont PaintedPrinter::font() {
    // Resolved against the device, so that QFontInfo reports the match made at its resolution and
    // not at the screen's.
    QFont f(font_, &device());
    const QFontInfo info(f);
    return PrinterFont{info.family().toStdString(), info.pointSizeF(), info.bold(), info.italic()};
}

// Measured on the device itself, at its resolution, so that a cell is as wide as the
// printed digit and not as the screen's.
int PaintedPrinter::textWidth(const std::string& text) {
    return QFontMetrics(font_, &device()).horizontalAdvance(fromUtf8(text));
}

int PaintedPrinter::textHeight() { return QFontMetrics(font_, &device()).height(); }

void PaintedPrinter::text(int x, int y, const std::string& text) {
    if (!painter_) return;
    // Callers give the top of the line, but Qt places text by its baseline. With y = 100 and an
    // ascent of 80, the baseline goes to 180.
    painter_->drawText(QPoint(x, y + painter_->fontMetrics().ascent()), fromUtf8(text));
}

void PaintedPrinter::setLine(int width, LineStyle style) {
    lineWidth_ = width;
    lineStyle_ = style;
    if (painter_) painter_->setPen(QPen(Qt::black, width, penStyle(style)));
}

void PaintedPrinter::line(int x1, int y1, int x2, int y2) {
    if (painter_) painter_->drawLine(x1, y1, x2, y2);
}

void PaintedPrinter::fillBox(int x1, int y1, int x2, int y2, Rgb colour) {
    if (!painter_) return;
    // x2 and y2 lie just outside the box, while QRect counts both corners as inside. From (10, 10)
    // to (20, 15) it fills columns 10 to 19 and rows 10 to 14, which is 10 by 5.
    painter_->fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)),
                       QColor(redOf(colour), greenOf(colour), blueOf(colour)));
}

void PaintedPrinter::newPage() {
    if (painter_) device().newPage();
}

PrinterMetrics PaintedPrinter::deviceMetrics(const QPageLayout& layout) {
    const QRect page = layout.fullRectPixels(kPrinterDpi);
    const QRect paint = layout.paintRectPixels(kPrinterDpi);
    return PrinterMetrics{page.width(),   page.height(), paint.width(),
                          paint.height(), kPrinterDpi,   kPrinterDpi};
}

QtPrinter::QtPrinter() = default;
QtPrinter::~QtPrinter() = default;

// Made on first use and then kept, so measuring, drawing and handle() all work on the same printer
// and resolution.
QPrinter& QtPrinter::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setResolution(kPrinterDpi);
    }
    return *printer_;
}

QPagedPaintDevice& QtPrinter::device() { return printer(); }

bool QtPrinter::available() {
    // Without a print system there is no default printer; Qt would silently make a PDF.
    return !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinters().isEmpty();
}

// Availability comes first, so that no QPrinter is made or painted on where there is no print
// system.
bool QtPrinter::begin() { return available() && beginPainting(); }

bool QtPrinter::end() { return endPainting(); }

PrinterMetrics QtPrinter::metrics() {
    if (!available()) return {};
    return deviceMetrics(printer().pageLayout());
}

// Still owned by this object: the handle is good only as long as the QtPrinter lives.
PrinterHandle QtPrinter::handle() { return &printer(); }

QtPdfPrinter::QtPdfPrinter(std::string path) : path_(std::move(path)) { writer(); }

QtPdfPrinter::~QtPdfPrinter() = default;

// The one source of the page layout: the writer takes it, and page() computes from it without any
// document. The margins leave 190 by 277 mm of the 210 by 297 mm sheet.
QPageLayout QtPdfPrinter::sheet() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                       QPageLayout::Millimeter);
}

PrinterMetrics QtPdfPrinter::page() { return deviceMetrics(sheet()); }

QPdfWriter& QtPdfPrinter::writer() {
    if (!writer_) {
        // The writer keeps a pointer to buffer_, which must therefore outlive it; the order of the
        // members in the class sees to that.
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        writer_->setResolution(kPrinterDpi);
        writer_->setPageLayout(sheet());
        writer_->setCreator(QStringLiteral("Kvor"));
    }
    return *writer_;
}

QPagedPaintDevice& QtPdfPrinter::device() { return writer(); }

bool QtPdfPrinter::begin() {
    // An open buffer means that a document is under way.
    if (buffer_.isOpen()) return false;
    // Must come before open(): QBuffer does not accept new data while it is open. It clears the
    // last document, so that one object can make several.
    buffer_.setData(QByteArray());
    if (!buffer_.open(QIODevice::WriteOnly)) return false;
    if (beginPainting()) return true;
    // Closed again, or the next begin() would take the failed one for a document under way.
    buffer_.close();
    return false;
}

// The file appears whole under its name or not at all: the document is made in memory and
// saved as every file is.
bool QtPdfPrinter::end() {
    // Ending the painter writes the rest of the PDF into the buffer, so it has to come before the
    // close. Without a begin() it gives false, and no file is touched.
    const bool painted = endPainting();
    buffer_.close();
    if (!painted) return false;
    const QByteArray& bytes = buffer_.data();
    const text::FileResult saved = text::saveFile(
        path_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    error_ = saved.ok ? 0 : saved.error;
    return saved.ok;
}

PrinterMetrics QtPdfPrinter::metrics() { return page(); }

PrinterHandle QtPdfPrinter::handle() { return nullptr; }

namespace {

// An image whose resolution gives `pixelsPerPoint`, so that fonts are sized for it.
QImage deviceImage(int width, int height, double pixelsPerPoint) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    // One point is 1/72 inch and an inch is 0.0254 m: at 2 pixels a point that is 144 dots an
    // inch, or 5669 a metre. A 10-point font then comes out 20 pixels high. The lower bound of 1
    // keeps the resolution above zero.
    const int dotsPerMetre = std::max(1, qRound(pixelsPerPoint * 72 / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

QFont surfaceFont(const PrinterFont& font) {
    QFont f = gothicFont(fromUtf8(font.name), font.points);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

}  // namespace

int QtSurfaceText::width(const PrinterFont& font, double pixelsPerPoint, const std::string& text) {
    // The one-pixel image is never drawn on; it only carries the resolution for the metrics.
    const QImage device = deviceImage(1, 1, pixelsPerPoint);
    return QFontMetrics(surfaceFont(font), &device).horizontalAdvance(fromUtf8(text));
}

int QtSurfaceText::lineHeight(const PrinterFont& font, double pixelsPerPoint) {
    const QImage device = deviceImage(1, 1, pixelsPerPoint);
    return QFontMetrics(surfaceFont(font), &device).height();
}

void QtSurfaceText::draw(Surface& surface, int x, int y, const PrinterFont& font,
                         double pixelsPerPoint, const std::string& text, Rgb colour) {
    const QString s = fromUtf8(text);
    QImage probe = deviceImage(1, 1, pixelsPerPoint);
    const QFontMetrics m(surfaceFont(font), &probe);
    // Room for an italic's overhang beyond the advance; nothing past the surface's edge.
    const int w = std::min(m.horizontalAdvance(s) + m.height() / 2, surface.width() - x);
    // Width and height are cut to what is left to the right of x and below y. A start at or past
    // either edge leaves nothing, and the test below returns before an image is made.
    const int h = std::min(m.height(), surface.height() - y);
    if (s.isEmpty() || w <= 0 || h <= 0) return;
    QImage glyphs = deviceImage(w, h, pixelsPerPoint);
    // A new QImage holds undefined pixels; those the text does not cover must read as alpha 0 in
    // the loop below.
    glyphs.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&glyphs);
        painter.setFont(surfaceFont(font));
        painter.setPen(QColor(redOf(colour), greenOf(colour), blueOf(colour)));
        painter.drawText(QPoint(0, m.ascent()), s);
    }
    for (int gy = 0; gy < glyphs.height(); ++gy) {
        const auto* line = reinterpret_cast<const QRgb*>(glyphs.constScanLine(gy));
        for (int gx = 0; gx < glyphs.width(); ++gx) {
            const int a = qAlpha(line[gx]);
            if (a == 0) continue;
            const Rgb under = surface.pixel(x + gx, y + gy);
            // Premultiplied: the glyph's channel plus what shows through.
            const auto over = [&](int glyph, int below) { return glyph + below * (255 - a) / 255; };
            // At alpha 128 a red of 200 is stored as 100; over 255 it gives 100 + 255 * 127 / 255
            // = 227. A premultiplied channel is at most its alpha, so the sum stays within 255.
            surface.setPixel(
                x + gx, y + gy,
                rgb(over(qRed(line[gx]), redOf(under)), over(qGreen(line[gx]), greenOf(under)),
                    over(qBlue(line[gx]), blueOf(under))));
        }
    }
}

}  // namespace kvor::platform
