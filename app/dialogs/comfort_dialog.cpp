/*
 * Turns five on/off comforts into check boxes whose changes take effect as they are clicked. One
 * table ties each box's object name and caption to a flag in the comforts, and the constructor,
 * the toggle handlers and the showing all walk it by the same index. A showing keeps a copy of the
 * comforts in force and loads the boxes from it, so one dialog object can be shown again and
 * again; reject puts that copy back.
 */
#include "app/dialogs/comfort_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/qt/qt_platform.h"

namespace kvor::dialogs {

namespace {

using settings::Comforts;

struct ComfortBox {
    const char* name;
    const char* caption;
    bool Comforts::*flag;
};

// The row number is also the index into boxes_. A new row needs kBoxCount raised in the header;
// raising it without a row would leave a null name, caption and flag for the constructor to use.
constexpr ComfortBox kComfortBoxes[ComfortDialog::kBoxCount] = {
    {"chkAutoTick", "そろった行・列の要素に自動で印(&T)", &Comforts::autoTicks},
    {"chkCheck", "間違いチェックを使う(&E)", &Comforts::check},
    {"chkPause", "最小化中は時計を止める(&P)", &Comforts::pauseMinimized},
    {"chkLarge", "大きなマス(24～40)も使う(&L)", &Comforts::largeCells},
    {"chkScroll", "入りきらない盤はスクロールして解く(&S)", &Comforts::scrolling},
};

}  // namespace

ComfortDialog::ComfortDialog(program::Program& program, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      program_(program) {
    setObjectName(QStringLiteral("Comfort"));
    setWindowTitle(QStringLiteral("便利機能"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);
    for (int i = 0; i < kBoxCount; ++i) {
        boxes_[i] = new QCheckBox(QString::fromUtf8(kComfortBoxes[i].caption), this);
        boxes_[i]->setObjectName(QString::fromLatin1(kComfortBoxes[i].name));
        top->addWidget(boxes_[i]);
        connect(boxes_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            // Read afresh at each toggle, so that settings changed since the dialog was built are
            // kept and just this one flag differs.
            settings::Settings s = program_.settings();
            s.comforts.*kComfortBoxes[i].flag = on;
            program_.setSettings(s);
        });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdComfortOk"));
    cmdCancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdComfortCancel"));
    // An auto-default button takes Enter while it has the focus; with that off, Enter stays with
    // OK.
    cmdOk_->setAutoDefault(false);
    cmdCancel_->setAutoDefault(false);
    cmdOk_->setDefault(true);
    buttons->addWidget(cmdOk_);
    buttons->addWidget(cmdCancel_);
    top->addLayout(buttons);
    connect(cmdOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel_, &QPushButton::clicked, this, &ComfortDialog::reject);
    platform::applyTitleBarHints(this);
}

bool ComfortDialog::ask() { return exec() == QDialog::Accepted; }

void ComfortDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Being restored by the window system must not renew backup_: it would then hold the changed
    // comforts, and Cancel would have nothing to undo.
    if (event->spontaneous()) return;
    backup_ = program_.settings().comforts;
    for (int i = 0; i < kBoxCount; ++i) {
        // Loading a box is no change by the person; unblocked, its toggled signal would write the
        // settings back.
        const QSignalBlocker quiet(boxes_[i]);
        boxes_[i]->setChecked(backup_.*kComfortBoxes[i].flag);
    }
    if (QLayout* l = layout()) l->activate();
    move(platform::centredPosition(this, nullptr));
}

void ComfortDialog::reject() {
    settings::Settings s = program_.settings();
    // Replaces the comforts alone, and gives no notice when nothing differs. Esc comes here too,
    // as reject is virtual.
    if (!(s.comforts == backup_)) {
        s.comforts = backup_;
        program_.setSettings(s);
    }
    QDialog::reject();
}

}  // namespace kvor::dialogs
