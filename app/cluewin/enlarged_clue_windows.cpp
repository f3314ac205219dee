#include "app/cluewin/enlarged_clue_windows.h"

#include <algorithm>

#include <QEvent>

#include "app/program/program.h"
#include "app/render/centred_window.h"
#include "app/settings/settings.h"
#include "engine/kvordll.h"
#include "platform/services.h"

namespace kvor::cluewin {

EnlargedClueWindows::EnlargedClueWindows(program::Program& program, QWidget* playWindow)
    : program_(program), playWindow_(playWindow) {}

EnlargedClueWindows::~EnlargedClueWindows() {
    close();
    delete row_;
    delete column_;
}

platform::SurfaceWidget* EnlargedClueWindows::makeWindow(const char* name, const char* title) {
    // A tool window of the play window: not in the task bar, a title and no buttons, and
    // never the one that keeps the focus.
    auto* w = new platform::SurfaceWidget(playWindow_);
    w->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFocusPolicy(Qt::NoFocus);
    w->setObjectName(QString::fromLatin1(name));
    w->setWindowTitle(QString::fromUtf8(title));
    w->installEventFilter(this);
    w->setDevicePixels();  // crisp on a dense screen
    return w;
}

void EnlargedClueWindows::open() {
    if (!row_) row_ = makeWindow("YokoYouso", kRowWindowTitle);
    if (!column_) column_ = makeWindow("TateYouso", kColumnWindowTitle);
    const int yokoSlots = std::max(program_.puzzle().yokoSlots, 1);
    const int tateSlots = std::max(program_.puzzle().tateSlots, 1);
    row_->setSurfaceSize(kEnlargedStep * yokoSlots, kEnlargedTile);
    column_->setSurfaceSize(kEnlargedTile, kEnlargedStep * tateSlots - 1);
    struct Placed {
        platform::SurfaceWidget* window;
        settings::ClueWindow which;
        render::Beside side;  // where it goes the first time
    };
    for (Placed p : {Placed{row_, settings::ClueWindow::Yoko, render::Beside::Below},
                     Placed{column_, settings::ClueWindow::Tate, render::Beside::Left}}) {
        platform::services().windows->setTopMost(p.window, true);
        // Moved before the native window exists, so that the position is the frame's and
        // is asked for even at 0, 0 (else the window manager puts it where it likes).
        if (!settings::cluePositionStored(p.which) && playWindow_) {
            render::placeBeside(*p.window, {p.window->width(), p.window->height()}, *playWindow_,
                                p.side);
        } else {
            platform::Point at;  // a position that cannot be read stays at the corner
            settings::readCluePosition(p.which, at);
            p.window->move(at.x, at.y);
        }
        platform::applyTitleBarHints(p.window);
        p.window->show();
    }
    SetYousoPutValue(&row_->surface(), &column_->surface(), columnLeft());
    open_ = true;
}

int EnlargedClueWindows::columnLeft() const {
    // A window manager may keep the column window wider than asked: the digits stay
    // centred.
    return column_ ? std::max(0, (column_->width() - kEnlargedTile) / 2) : 0;
}

void EnlargedClueWindows::showClues(int column, int row) {
    if (open_) YousoPutPut(column, row);
}

void EnlargedClueWindows::setHidden(bool hidden) {
    if (!open_) return;
    for (platform::SurfaceWidget* w : {row_.data(), column_.data()}) {
        if (!w) continue;
        // A window manager may have taken them to an icon with the play window: shown as
        // an icon, they would take the play window back to it.
        if (!hidden) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->setVisible(!hidden);
    }
}

void EnlargedClueWindows::close() {
    if (!open_) return;
    open_ = false;
    SetYousoPutValue(nullptr, nullptr, 0);
    struct Placed {
        platform::SurfaceWidget* window;
        settings::ClueWindow which;
    };
    for (Placed p :
         {Placed{row_, settings::ClueWindow::Yoko}, Placed{column_, settings::ClueWindow::Tate}}) {
        if (!p.window) continue;
        const QPoint at = p.window->pos();
        settings::writeCluePosition(p.which, {at.x(), at.y()});
        p.window->hide();
    }
}

bool EnlargedClueWindows::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowActivate:
            // The keys belong to the play window; if it cannot take the focus, so be it. A
            // tool window also counts as activated along with its active owner: nothing to
            // hand back then.
            if (playWindow_ && playWindow_->isVisible() && !playWindow_->isActiveWindow())
                playWindow_->activateWindow();
            return false;
        case QEvent::Close:
            // They come and go with the play window, not on their own.
            if (open_) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace kvor::cluewin
