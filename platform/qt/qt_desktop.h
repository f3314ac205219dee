// The smaller desktop services on Qt: the beep, the power-off request over D-Bus, the
// single-instance lock file, and the default printer.
#pragma once

#include <memory>

#include <QFont>
#include <QString>

#include "platform/services.h"

class QLockFile;
class QPainter;
class QPrinter;

namespace kvor::platform {

class QtSound final : public Sound {
public:
    void beep() override;
};

// Asks the desktop's session manager to shut down (so that the session can save and ask
// the user), and logind when no session manager answers.
class QtShutdown final : public Shutdown {
public:
    bool requestPowerOff() override;
};

// A lock file in the user's runtime folder (or `folder` when given).
class QtInstanceLock final : public InstanceLock {
public:
    explicit QtInstanceLock(QString folder = {});
    ~QtInstanceLock() override;
    bool acquire(const std::string& name) override;

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
};

class QtPrinter final : public Printer {
public:
    QtPrinter();
    ~QtPrinter() override;

    bool begin() override;
    void setFont(const PrinterFont& font) override;
    PrinterFont font() override;
    int textWidth(const std::string& text) override;
    int textHeight() override;
    void text(int x, int y, const std::string& text) override;
    void setLine(int width, LineStyle style) override;
    void line(int x1, int y1, int x2, int y2) override;
    void fillBox(int x1, int y1, int x2, int y2, Rgb colour) override;
    void newPage() override;
    bool end() override;
    PrinterMetrics metrics() override;
    PrinterHandle handle() override;

private:
    QPrinter& printer();
    QFont font_;
    int lineWidth_ = 1;
    LineStyle lineStyle_ = LineStyle::Solid;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
};

// A font for a face the texts name ("ＭＳ ゴシック", "ＭＳ Ｐゴシック"), with the installed
// Japanese Gothic faces behind it for when the named face is not installed.
QFont gothicFont(const QString& face, double points);

}  // namespace kvor::platform
