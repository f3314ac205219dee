// The sound dialog "サウンド設定": the sound of each of the ten scenes, a wave file of the
// program's sounds or the user's own, the system beep ("(標準)") or silence ("(なし)"). The
// options dialog's "ｻｳﾝﾄﾞ(&E)..." opens it.
#pragma once

#include <array>
#include <string>

#include <QDialog>

#include "app/settings/settings.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kvor::dialogs {

// Opens the modal dialog, centred on the screen, on `settings.sounds`. On OK every scene's
// choice is checked again (a file that has gone is reported and becomes "(標準)"), goes into
// `settings.sounds` ("(なし)" as an empty text) and is written to the store; on Cancel
// nothing changes. True when OK changed a scene's sound.
bool editSounds(QWidget* owner, settings::Settings& settings);

class SoundDialog : public QDialog {
    Q_OBJECT
public:
    SoundDialog(QWidget* owner, const std::array<std::string, settings::kSceneCount>& sounds);

    // The scenes' sounds as the dialog holds them now ("(なし)" for silence).
    const std::array<std::string, settings::kSceneCount>& working() const { return working_; }
    // What OK stores: "(なし)" as an empty text.
    std::array<std::string, settings::kSceneCount> chosen() const;

    QListWidget* sceneList() const { return lstScene_; }
    QComboBox* soundBox() const { return cboSound_; }
    QPushButton* testButton() const { return cmdTest_; }
    QPushButton* refreshButton() const { return cmdRefresh_; }
    QPushButton* browseButton() const { return cmdBrowse_; }
    QPushButton* okButton() const { return cmdOk_; }
    QPushButton* cancelButton() const { return cmdCancel_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillSounds();
    void sceneSelected();
    void soundChosen();
    void test();
    void ok();
    int scene() const;

    std::array<std::string, settings::kSceneCount> working_;
    bool filling_ = false;  // the code sets the drop-down: no choice of the user's
    QLabel* lblScene_ = nullptr;
    QLabel* lblSound_ = nullptr;
    QListWidget* lstScene_ = nullptr;
    QComboBox* cboSound_ = nullptr;
    QPushButton* cmdTest_ = nullptr;
    QPushButton* cmdRefresh_ = nullptr;
    QPushButton* cmdBrowse_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace kvor::dialogs
