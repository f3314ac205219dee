// kvor32: the program. One copy per user; the program object holds what the windows share,
// the main window does the rest.
#include <QApplication>

#include "app/hand/hand_window.h"
#include "app/mainwin/main_window.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kvor"));
    // The window ends the program itself, after its confirmation.
    QApplication::setQuitOnLastWindowClosed(false);
    kvor::platform::installJapaneseTranslations(app);
    // The buttons' face; the menu bar the window fits with is measured in it too.
    QApplication::setFont(kvor::platform::gothicFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    kvor::platform::QtPlatform platform;
    if (!kvor::mainwin::claimSingleInstance()) return 1;

    kvor::program::Program program(
        {std::filesystem::path(QCoreApplication::applicationDirPath().toStdString())});
    kvor::mainwin::MainWindow window(program);
    window.setHandPlay([&program](kvor::mainwin::MainWindow& w) {
        kvor::hand::startHandPlay(program, {.main = &w,
                                            .mainSurface = &w.board()->surface(),
                                            .statusBarHeight = w.statusBarHeight(),
                                            .backToStart = [&w] { w.returnToStart(); },
                                            .endProgram = [&w] { w.endWithoutAsking(); }});
    });
    QObject::connect(&window, &kvor::mainwin::MainWindow::programEnded, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    return QApplication::exec();
}
