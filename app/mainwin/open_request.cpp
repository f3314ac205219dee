#include "app/mainwin/open_request.h"

#include <QApplication>
#include <QString>
#include <QUrl>

#include "app/mainwin/main_window.h"

namespace kvor::mainwin {

using platform::Buttons;
using platform::Icon;

StartFile startFile(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    StartFile f;
    if (args.empty() || args.front().empty()) return f;
    f.ignored = static_cast<int>(args.size()) - 1;
    std::filesystem::path path = args.front();
    // A file manager may hand a URL over instead of a path.
    const QUrl url(QString::fromStdString(args.front()));
    if (url.isLocalFile()) path = url.toLocalFile().toStdString();
    // The program makes its own folder current before it reads the file.
    if (path.is_relative()) path = cwd / path;
    f.path = path.lexically_normal().string();
    return f;
}

Claim claimInstance(const std::string& file) {
    const platform::Services& s = platform::services();
    if (s.instance->acquire(kInstanceName)) return Claim::Alone;
    if (!file.empty() && s.instance->sendToHolder(file)) return Claim::HandedOver;
    s.sound->beep();
    platform::messageBox("ヌボラは、すでに起動されています。", "複数起動", Icon::Stop);
    return Claim::Refused;
}

std::string busyReason(const MainWindow& window) {
    // A dialog first: the report of a finished run is one, while the run is still active.
    if (QApplication::activeModalWidget())
        return "ダイアログが開いているので、ファイルを開けません。\r"
               "ダイアログを閉じてから、もう一度開いてください。";
    if (window.runState() == RunState::Active)
        return "解読中は、ファイルを開けません。\r解読が終わってから、もう一度開いてください。";
    if (window.entryActive())
        return "要素の入力中は、ファイルを開けません。\r"
               "入力を終えてから、もう一度開いてください。";
    if (window.handPlaying())
        return "手で解いている間は、ファイルを開けません。\r"
               "初期メニューに戻ってから、もう一度開いてください。";
    return {};
}

void MainWindow::openHandedOver(const std::string& path) {
    if (ended_ || path.empty()) return;
    const std::string reason = busyReason(*this);
    if (!reason.empty()) {
        platform::messageBox(path + "\r" + reason, "ファイルを開けません", Icon::Exclamation,
                             Buttons::Ok, 0, isVisible() ? this : nullptr);
        return;
    }
    // As a drop on the window, which comes to the front for it (a drop on the minimised
    // window would be refused).
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    dropFile(path);
}

}  // namespace kvor::mainwin
