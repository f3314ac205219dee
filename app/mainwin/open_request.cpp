#include "app/mainwin/open_request.h"

#include <cstdio>
#include <utility>

#include <QApplication>
#include <QScopeGuard>
#include <QString>
#include <QUrl>

#include "app/mainwin/main_window.h"
#include "app/truth/truth_check.h"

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
    if (!file.empty()) {
        if (s.instance->sendToHolder(file)) return Claim::HandedOver;
        // The holder may have ended while the file was on its way.
        if (s.instance->acquire(kInstanceName)) return Claim::Alone;
    }
    s.sound->beep();
    platform::messageBox("ヌボラは、すでに起動されています。", "複数起動", Icon::Stop);
    return Claim::Refused;
}

std::string busyReason(const MainWindow& window) {
    // A dialog first: the report of a finished run is one, while the run is still active.
    // The complete search's please-wait window is modal too, but says what is going on.
    const truth::TruthCheck* truth = window.truthCheck();
    const bool checking = truth && truth->running();
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && !(checking && modal == truth->waitWindow()))
        return "ダイアログが開いているので、ファイルを開けません。\r"
               "ダイアログを閉じてから、もう一度開いてください。";
    if (checking)
        return "解の検証中は、ファイルを開けません。\r"
               "検証が終わってから、もう一度開いてください。";
    if (window.runState() == RunState::Active)
        return "解読中は、ファイルを開けません。\r解読が終わってから、もう一度開いてください。";
    if (window.entryActive())
        return "要素の入力中は、ファイルを開けません。\r"
               "入力を終えてから、もう一度開いてください。";
    if (window.program().creationOpen())
        return "マウスによる作成の間は、ファイルを開けません。\r"
               "作成を終えてから、もう一度開いてください。";
    if (window.handPlaying())
        return "手で解いている間は、ファイルを開けません。\r"
               "初期メニューに戻ってから、もう一度開いてください。";
    return {};
}

void MainWindow::openHandedOver(const std::string& path) {
    if (ended_ || path.empty()) return;
    // A box or a load runs an event loop that takes further hand-overs; each handled there
    // would nest another box and loop, without end under a flood.
    if (handingOver_) {
        ++handedMeanwhile_;
        return;
    }
    handingOver_ = true;
    const auto done = qScopeGuard([this] {
        handingOver_ = false;
        if (const int n = std::exchange(handedMeanwhile_, 0); n > 0)
            std::fprintf(stderr,
                         "kvor32: %d more handed-over file(s) arrived meanwhile, not opened\n", n);
    });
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
