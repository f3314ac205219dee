// The smaller desktop services on Qt: the beep, the power-off request over D-Bus, the
// single-instance lock, the default printer and PDF files.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include "platform/qt/hand_over_server.h"
#include "platform/services.h"
#include "platform/surface_printer.h"

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

namespace kvor::platform {

// The toolkit's beep is the X bell, which most sessions keep silent. Given a short wave file
// as its stand-in, the beep plays that through the wave player wherever there is an audio
// output, and rings the bell only where there is none.
class QtSound final : public Sound {
public:
    void beep() override;
    void setStandIn(std::string wavePath, WavePlayer* player) {
        standIn_ = std::move(wavePath);
        player_ = player;
    }

private:
    std::string standIn_;
    WavePlayer* player_ = nullptr;
};

// Asks the desktop's session manager to shut down (so that the session can save and ask
// the user), and logind when no session manager answers.
class QtShutdown final : public Shutdown {
public:
    bool requestPowerOff() override;
};

// An advisory lock (flock) on "<name>.lock" in a folder only the user can write. The kernel
// lets it go however the process ends, so what a file left behind holds never matters: an
// empty, garbled, unreadable or foreign file there is replaced. The folder is
// $XDG_RUNTIME_DIR when that is a real folder of the user that nobody else may write to,
// else "kvor-runtime-<uid>" in the temporary folder, made private and checked the same way.
//
// The holder also listens on the local socket "<name>.socket" beside the lock (see
// HandOverServer), so that a later start can hand it a text (a file to open): that start,
// refused by acquire(), calls sendToHolder(); the holder gets the text through its message
// handler. A holder that has the lock but does not listen yet (it is starting, or a socket
// of a dead holder is still there) is waited for: the start tries again until its timeout,
// as long as the lock stays held; when the holder is gone, the start takes the lock itself.
class QtInstanceLock final : public InstanceLock {
public:
    enum class State {
        None,           // acquire() not called yet
        Taken,          // this process holds the lock
        HeldElsewhere,  // another running process of the user holds it
        Unavailable,    // no private folder, or locking failed for another reason
    };

    QtInstanceLock();
    ~QtInstanceLock() override;
    QtInstanceLock(const QtInstanceLock&) = delete;
    QtInstanceLock& operator=(const QtInstanceLock&) = delete;

    // False only when another running process of the user holds the lock. When the lock
    // cannot be had for any other reason the program should still start: true, with
    // state() Unavailable and problem() saying why (also written to the log). True at once
    // when this process holds `name` already.
    bool acquire(const std::string& name) override;
    State state() const { return state_; }
    QString problem() const { return problem_; }
    // The folder of the lock and the socket; empty when none was safe.
    QString folder() const { return folder_; }
    bool listening() const;
    // Clients of the hand-over socket held now.
    int connections() const;
    // For the server of a later acquire().
    void setLimits(const HandOverLimits& limits) { limits_ = limits; }

    // While this process holds the lock: called (in the event loop) with each text a later
    // start hands over. Texts that came before there was a handler follow from the event loop.
    void setMessageHandler(std::function<void(const QString&)> handler);
    void setMessageHandler(std::function<void(const std::string&)> handler) override;
    // Texts handed over that wait for a handler.
    int waitingTexts() const { return static_cast<int>(early_.size()); }
    // After acquire() found the lock held: hands `text` to the holder; false when it could
    // not be delivered within `timeoutMs`, or when the holder went meanwhile (state() is
    // Taken then).
    bool sendToHolder(const QString& text, int timeoutMs = 3000);
    bool sendToHolder(const std::string& text) override;

    static constexpr qint64 kMaxMessageBytes = HandOverLimits{}.messageBytes;
    // Between attempts to reach a holder that does not listen yet.
    static constexpr int kRetryMs = 20;

private:
    enum class Locking { Taken, Held, Failed };
    void release();
    Locking lock(QString& problem);
    QString socketPath() const;

    State state_ = State::None;
    QString problem_;
    QString folder_;
    QString name_;
    int fd_ = -1;
    HandOverLimits limits_;
    std::unique_ptr<HandOverServer> server_;
    std::function<void(const QString&)> handler_;
    QStringList early_;  // handed over before there was a handler
};

// A printer drawing on a Qt paged device at kPrinterDpi, in the Japanese Gothic faces
// gothicFont falls back to: font() names the face really taken.
class PaintedPrinter : public Printer {
public:
    PaintedPrinter();
    ~PaintedPrinter() override;

    void setFont(const PrinterFont& font) override;
    PrinterFont font() override;
    int textWidth(const std::string& text) override;
    int textHeight() override;
    void text(int x, int y, const std::string& text) override;
    void setLine(int width, LineStyle style) override;
    void line(int x1, int y1, int x2, int y2) override;
    void fillBox(int x1, int y1, int x2, int y2, Rgb colour) override;
    void newPage() override;

protected:
    virtual QPagedPaintDevice& device() = 0;
    bool beginPainting();
    bool endPainting();
    static PrinterMetrics deviceMetrics(const QPageLayout& layout);

private:
    QFont font_;
    int lineWidth_ = 1;
    LineStyle lineStyle_ = LineStyle::Solid;
    std::unique_ptr<QPainter> painter_;
};

// The default printer. Without one it does not begin and has no sheet (all metrics 0).
class QtPrinter final : public PaintedPrinter {
public:
    QtPrinter();
    ~QtPrinter() override;
    bool begin() override;
    bool end() override;
    PrinterMetrics metrics() override;
    PrinterHandle handle() override;

private:
    static bool available();
    QPrinter& printer();
    QPagedPaintDevice& device() override;
    std::unique_ptr<QPrinter> printer_;
};

// A PDF file of A4 sheets with margins of 10 mm. The document is made in memory and saved
// by end() through the safe save, so that a half-written file never stands under `path`.
class QtPdfPrinter final : public PaintedPrinter {
public:
    explicit QtPdfPrinter(std::string path);
    ~QtPdfPrinter() override;
    // The sheet every PDF file has.
    static PrinterMetrics page();

    bool begin() override;
    // false also when the file could not be saved; error() then tells why.
    bool end() override;
    PrinterMetrics metrics() override;
    PrinterHandle handle() override;
    int error() const { return error_; }  // errno of a failed save, else 0

private:
    static constexpr double kMarginMm = 10;
    static QPageLayout sheet();
    QPdfWriter& writer();
    QPagedPaintDevice& device() override;
    std::string path_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    int error_ = 0;
};

// Text on a surface for the surface printer, in the faces the printer would take.
// Anti-aliased over what is there: it is for previews, not for the board's exact pixels.
class QtSurfaceText final : public SurfaceText {
public:
    int width(const PrinterFont& font, double pixelsPerPoint, const std::string& text) override;
    int lineHeight(const PrinterFont& font, double pixelsPerPoint) override;
    void draw(Surface& surface, int x, int y, const PrinterFont& font, double pixelsPerPoint,
              const std::string& text, Rgb colour) override;
};

// A font for a face the texts name ("ＭＳ ゴシック", "ＭＳ Ｐゴシック"), with the installed
// Japanese Gothic faces behind it for when the named face is not installed.
QFont gothicFont(const QString& face, double points);

}  // namespace kvor::platform
