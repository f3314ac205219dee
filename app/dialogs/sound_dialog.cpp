/*
 * Runs a modal dialog that assigns a sound to each scene, working on a copy of the settings until
 * OK. The list picks the scene, and the drop-down shows and changes that scene's entry in
 * working_. Row changes lead to sceneSelected, user choices to soundChosen, and filling_ keeps the
 * code's own changes to the drop-down from counting as choices. fillSounds must have filled the
 * drop-down before sceneSelected can look a sound up. OK refills it and steps through the scenes
 * before accepting, after which editSounds takes the result from chosen.
 */
#include "app/dialogs/sound_dialog.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/sound/scene_sound.h"
#include "platform/qt/qt_platform.h"
#include "platform/services.h"

namespace kvor::dialogs {

using settings::kBeepSound;
using settings::kSceneCount;
using sound::kNoSound;

// The comparison must come before the assignment, which overwrites the old sounds. The store is
// written after every OK, even when nothing changed.
bool editSounds(QWidget* owner, settings::Settings& settings) {
    SoundDialog d(owner, settings.sounds);
    if (d.exec() != QDialog::Accepted) return false;
    const std::array<std::string, kSceneCount> chosen = d.chosen();
    const bool changed = chosen != settings.sounds;
    settings.sounds = chosen;
    settings::writeSounds(settings);
    return changed;
}

SoundDialog::SoundDialog(QWidget* owner, const std::array<std::string, kSceneCount>& sounds)
    // No control box: the dialog ends through its two buttons (or Esc) only.
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), working_(sounds) {
    setObjectName(QStringLiteral("Sound"));
    setWindowTitle(QStringLiteral("サウンド設定"));
    setModal(true);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    lblScene_ = new QLabel(QStringLiteral("音を鳴らす場面(&V):"), this);
    lstScene_ = new QListWidget(this);
    lstScene_->setObjectName(QStringLiteral("lstScene"));
    for (const char* name : sound::kSceneNames) lstScene_->addItem(QString::fromUtf8(name));
    lstScene_->setFixedSize(200, 180);
    lblSound_ = new QLabel(QStringLiteral("ｻｳﾝﾄﾞ名(&N):"), this);
    cboSound_ = new QComboBox(this);
    cboSound_->setObjectName(QStringLiteral("cboSound"));
    cboSound_->setMinimumWidth(200);
    // The mnemonic and a click on the label both go to what it names.
    lblScene_->setBuddy(lstScene_);
    lblSound_->setBuddy(cboSound_);
    lblScene_->installEventFilter(this);
    lblSound_->installEventFilter(this);
    grid->addWidget(lblScene_, 0, 0);
    grid->addWidget(lstScene_, 1, 0, 4, 1);
    grid->addWidget(lblSound_, 5, 0);
    grid->addWidget(cboSound_, 6, 0);

    const auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Without auto-default, a focused button does not take over Enter from the default button
        // set below.
        b->setAutoDefault(false);
        return b;
    };
    cmdOk_ = button("cmdOk", "OK");
    cmdCancel_ = button("cmdCancel", "ｷｬﾝｾﾙ");
    cmdTest_ = button("cmdTest", "ﾃｽﾄ(&T)");
    cmdRefresh_ = button("cmdRefresh", "更新(&A)");
    cmdBrowse_ = button("cmdBrowse", "参照(&B)...");
    cmdBrowse_->setEnabled(false);
    cmdCancel_->setDefault(true);  // Esc is the dialog's reject already
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdOk_, cmdCancel_, cmdTest_, cmdRefresh_, cmdBrowse_})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1, 6, 1);

    connect(lstScene_, &QListWidget::currentRowChanged, this, [this] { sceneSelected(); });
    connect(cboSound_, &QComboBox::currentIndexChanged, this, [this] { soundChosen(); });
    connect(cmdTest_, &QPushButton::clicked, this, [this] { test(); });
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] { fillSounds(); });
    connect(cmdOk_, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after the connections: with no row selected yet, sceneSelected relies on the row
    // signal to call it again for scene 0.
    fillSounds();
    lstScene_->setFocus();
    platform::applyTitleBarHints(this);
}

// An untouched silent scene may still be empty in working_, while one the user picked holds the
// "(なし)" text. Both come out empty, so picking silence again is no change for editSounds.
std::array<std::string, kSceneCount> SoundDialog::chosen() const {
    std::array<std::string, kSceneCount> out = working_;
    for (std::string& s : out)
        if (s == kNoSound) s.clear();
    return out;
}

// With no row selected currentRow is -1, which becomes 0 so that the result can index working_.
int SoundDialog::scene() const { return std::max(0, lstScene_->currentRow()); }

// The folders are read again each time: a file added or removed meanwhile shows.
void SoundDialog::fillSounds() {
    std::vector<std::string> names = sound::waveNames();
    // These two entries are no wave files but must be in the list, as sceneSelected looks both of
    // them up.
    names.push_back(kNoSound);
    names.push_back(kBeepSound);
    std::sort(names.begin(), names.end(), sound::listedBefore);
    // The first item added to an empty drop-down becomes current and signals it. Without the flag
    // soundChosen would store that name for the selected scene.
    filling_ = true;
    cboSound_->clear();
    for (const std::string& n : names) cboSound_->addItem(QString::fromStdString(n));
    filling_ = false;
    sceneSelected();
}

void SoundDialog::sceneSelected() {
    if (lstScene_->currentRow() < 0) {
        lstScene_->setCurrentRow(0);  // selects scene 0 and comes back here
        return;
    }
    const int n = scene();
    std::string& s = working_[static_cast<std::size_t>(n)];
    // The match is exact and case-sensitive: a stored name that differs only in case counts as not
    // found.
    int at = cboSound_->findText(QString::fromStdString(s.empty() ? kNoSound : s),
                                 Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0) {
        const std::string name = sound::kSceneNames[n];
        platform::messageBox("[" + s + "]が見付かりません\r" + name + "のｻｳﾝﾄﾞを(標準)に設定します",
                             name + "ｻｳﾝﾄﾞの変更", platform::Icon::Exclamation,
                             platform::Buttons::Ok, 0, this);
        // s refers into working_, so the replacement is kept and the same scene is not reported
        // again on its next visit.
        s = kBeepSound;
        at = cboSound_->findText(QString::fromUtf8(kBeepSound));
    }
    filling_ = true;
    cboSound_->setCurrentIndex(at);
    filling_ = false;
}

void SoundDialog::soundChosen() {
    if (filling_ || cboSound_->currentIndex() < 0) return;
    working_[static_cast<std::size_t>(scene())] = cboSound_->currentText().toStdString();
}

// Plays the selected scene's sound as it stands in the dialog, before any OK.
void SoundDialog::test() {
    if (cboSound_->currentText() == QString::fromUtf8(kBeepSound)) {
        platform::services().sound->beep();
        return;
    }
    sound::playSound(working_[static_cast<std::size_t>(scene())]);
}

// Every scene is looked at once more against the folders as they are now.
void SoundDialog::ok() {
    fillSounds();
    for (int n = 0; n < kSceneCount; ++n) {
        // Setting the row that is already current sends no signal, so the check is called
        // directly. With row 0 current, n = 0 takes this branch and the later rows go through the
        // signal; with row 3 current, n = 0 already moves the row.
        if (lstScene_->currentRow() == n)
            sceneSelected();
        else
            lstScene_->setCurrentRow(n);
    }
    accept();
}

void SoundDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The layout fixes the dialog's size, so it is activated first and the centring uses the final
    // size.
    if (QLayout* l = layout()) l->activate();
    move(platform::centredPosition(this, nullptr));
}

// A QLabel passes only its mnemonic to its buddy, so a mouse press is handled here. The event
// still goes on to the base class.
bool SoundDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (QLabel* l : {lblScene_, lblSound_})
            if (watched == l) l->buddy()->setFocus(Qt::MouseFocusReason);
    return QDialog::eventFilter(watched, event);
}

}  // namespace kvor::dialogs
