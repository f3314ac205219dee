// kvordel: removes the installed program from the folder it lies in, with what the install
// added to the desktop, and the user's settings.
//
//   kvordel                   the window
//   kvordel --answer ok       no window: the removal at once, its confirmation answered OK
//   kvordel --answer cancel   (or Cancel); every message box is printed, one a line, as
//                             "[icon] title: text" with a line break shown as \r
//
// Exit status: 0 when the removal finished with its success message (or was cancelled), 1
// when it ended on a failure, 2 when the folder holds no installed program or the
// arguments are wrong.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "uninstall/removal.h"
#include "uninstall/texts.h"
#include "uninstall/uninstall_window.h"

namespace {

using kvordel::Icon;

class PrintedMessages final : public kvordel::Messages {
public:
    explicit PrintedMessages(bool ok) : ok_(ok) {}
    bool confirm(const QString& text, const QString& title) override {
        print("exclamation", text, title);
        return ok_;
    }
    void show(Icon icon, const QString& text, const QString& title) override {
        print(icon == Icon::Information   ? "information"
              : icon == Icon::Exclamation ? "exclamation"
                                          : "critical",
              text, title);
    }

private:
    static void print(const char* icon, QString text, const QString& title) {
        text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        std::printf("[%s] %s: %s\n", icon, title.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
    }
    bool ok_;
};

int statusOf(kvordel::Outcome outcome) {
    return outcome == kvordel::Outcome::SettingsFailed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<bool> answer;
    if (argc == 3 && std::string_view(argv[1]) == "--answer" &&
        (std::string_view(argv[2]) == "ok" || std::string_view(argv[2]) == "cancel")) {
        answer = std::string_view(argv[2]) == "ok";
    } else if (argc != 1) {
        std::fputs("usage: kvordel [--answer ok|cancel]\n", stderr);
        return 2;
    }

    // The unattended run needs no display.
    std::unique_ptr<QCoreApplication> app;
    if (answer)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    // Qt's own buttons (OK, キャンセル) in Japanese, whatever the system's language.
    QTranslator translator;
    if (translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);

    QString why;
    const std::optional<kvordel::Install> install =
        kvordel::findInstall(QCoreApplication::applicationDirPath(), &why);
    if (!install) {
        std::fprintf(stderr, "kvordel: %s\n", why.toUtf8().constData());
        if (answer) {
            PrintedMessages(false).show(Icon::Critical,
                                        QString::fromUtf8(kvordel::kNotInstalledText),
                                        QString::fromUtf8(kvordel::kCaption));
        } else {
            QString text = QString::fromUtf8(kvordel::kNotInstalledText);
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            QMessageBox::critical(nullptr, QString::fromUtf8(kvordel::kCaption), text);
        }
        return 2;
    }

    if (answer) {
        PrintedMessages messages(*answer);
        return statusOf(kvordel::removeInstall(*install, kvordel::settingsFile(), messages));
    }
    kvordel::BoxMessages messages;
    kvordel::UninstallWindow window(*install, kvordel::settingsFile(), messages);
    messages.setOwner(&window);
    window.exec();
    return window.outcome() ? statusOf(*window.outcome()) : 0;
}
