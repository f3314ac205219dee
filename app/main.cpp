// kvor32: the program. One copy per user; the program object holds what the windows share,
// the main window does the rest. `kvor32 FILE` opens FILE as a drop on the window would; a
// later start with a file hands it to the running copy.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include "app/mainwin/main_window.h"
#include "app/mainwin/open_request.h"
#include "app/program/program.h"
#include "app/wiring.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "platform/text/file_io.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kvor"));
    // Ties the windows to the installed menu entry and its icon (none when not installed).
    QGuiApplication::setDesktopFileName(QStringLiteral("kvor"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kvor")));
    // The window ends the program itself, after its confirmation.
    QApplication::setQuitOnLastWindowClosed(false);
    kvor::platform::installJapaneseTranslations(app);
    // The buttons' face; the menu bar the window fits with is measured in it too.
    QApplication::setFont(kvor::platform::gothicFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    kvor::platform::QtPlatform platform;

    // What Qt took for itself is gone from argv by now. Before the program changes folder.
    const kvor::mainwin::StartFile file = kvor::mainwin::startFile(
        std::vector<std::string>(argv + 1, argv + argc), std::filesystem::current_path());
    if (file.ignored > 0)
        std::fprintf(stderr, "kvor32: opening only the first of %d files, %s\n", file.ignored + 1,
                     file.path.c_str());
    switch (kvor::mainwin::claimInstance(file.path)) {
        case kvor::mainwin::Claim::Alone:
            break;
        case kvor::mainwin::Claim::HandedOver:
            return 0;
        case kvor::mainwin::Claim::Refused:
            return 1;
    }
    // A save killed while it wrote a file in place left the file mixed; it gets its old
    // contents back before anything reads it.
    kvor::text::recoverInterruptedSaves();

    kvor::program::Program program(
        {std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()),
         std::filesystem::path(QDir::homePath().toStdString())});
    // The toolkit's beep is mostly silent: "(標準)" sounds the short wave the program comes with.
    if (const std::filesystem::path sounds = kvor::program::soundFolder(program.programFolder());
        !sounds.empty() && std::filesystem::is_regular_file(sounds / "beep.wav"))
        platform.setBeepWave((sounds / "beep.wav").string());
    kvor::mainwin::MainWindow window(program);
    window.setHandPlay([&program](kvor::mainwin::MainWindow& w) {
        kvor::hand::startHandPlay(program, kvor::wiring::handHostOf(w));
    });
    window.setPrinting(kvor::wiring::printingFrom(program, kvor::printwin::Opener::Main));
    kvor::wiring::wireCreation(window);
    if (!file.path.empty())
        QTimer::singleShot(0, &window, [&window, path = file.path] { window.dropFile(path); });
    QObject::connect(&window, &kvor::mainwin::MainWindow::programEnded, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    return QApplication::exec();
}
