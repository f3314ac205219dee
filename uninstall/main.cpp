// kvordel: removes the installed program from the folder it lies in, with what the install
// added to the desktop, and the user's settings. The install is the one kvordel itself
// belongs to: its own folder, links resolved, is the program's folder, and the prefix is
// that folder with the program's folder's place in an install taken off its end.
//
//   kvordel                   the window
//   kvordel --answer ok       no window: the removal at once, its confirmation answered OK
//   kvordel --answer cancel   (or Cancel); every message box is printed as
//                             "[icon] title: text", each further line of its text on a
//                             line of its own after two blanks
//
// Exit status: 0 when everything was removed (or the removal was cancelled), 1 when any
// file or the settings could not be removed, 2 when the folder holds no installed program
// or the arguments are wrong.
#include <QApplication>
#include <QFileInfo>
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
    static void print(const char* icon, const QString& text, const QString& title) {
        const QStringList lines = text.split(QLatin1Char('\r'));
        std::printf("[%s] %s: %s\n", icon, title.toUtf8().constData(),
                    lines.first().toUtf8().constData());
        for (qsizetype i = 1; i < lines.size(); ++i)
            std::printf("  %s\n", lines[i].toUtf8().constData());
        std::fflush(stdout);
    }
    bool ok_;
};

int statusOf(kvordel::Outcome outcome) {
    return outcome == kvordel::Outcome::Done || outcome == kvordel::Outcome::Cancelled ? 0 : 1;
}

// The install this kvordel belongs to. KVORDEL_INSTALL_FOLDER, the program's folder relative
// to the prefix, comes from the install rules (packaging/).
std::optional<kvordel::Install> ownInstall(QString* why) {
    const QString folder = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const QString folderEntry = QStringLiteral(KVORDEL_INSTALL_FOLDER);
    const std::optional<QString> prefix = kvordel::prefixOf(folder, folderEntry);
    if (!prefix) {
        *why = folder + QStringLiteral(": not the program's folder of an install (") + folderEntry +
               QLatin1Char(')');
        return std::nullopt;
    }
    return kvordel::findInstall(*prefix, folderEntry, why);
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
    const std::optional<kvordel::Install> install = ownInstall(&why);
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
