// The options dialog "オプション設定": the colour table, the cell size and the option flags,
// with a sample of the board in the chosen colours and size, the defaults ("標準(&N)") and
// the way to the sound dialog.
//
// Every change is put in effect at once through Program::setSettings, so the open windows
// follow it while the dialog is open; OK stores every option in one write of the settings
// store, Cancel sets the settings found at the showing back. The main window keeps one
// dialog for its whole life and shows it again and again: the part selected stays from one
// showing to the next. The comforts, off by default, are set in a dialog of their own
// ("便利機能(&U)...", comfort_dialog.h) under the same rules.
#pragma once

#include <array>
#include <functional>

#include <QDialog>

#include "app/program/program.h"
#include "app/settings/settings.h"
#include "platform/raster/surface.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kvor::platform {
class SurfaceWidget;
}

namespace kvor::dialogs {

class ComfortDialog;

// The sample's box, in pixels each way.
inline constexpr int kPreviewSide = 103;

// "ﾌｫﾝﾄ最適化" keeps the cell size on a digit tile size (10, 12, 16, 20): 17 to 19 become 16,
// 13 to 15 become 12, any size below 12 other than 10 becomes 10.
int optimizedSize(int size);
// Where a move of the size slider from `before` to `after` ends with the option on: a step
// down from 12 to 11 goes to 10, a step up to 11, 13 or 17 goes on to 12, 16 or 20, and the
// rule above holds after that.
int optimizedStep(int before, int after);

// Draws the sample board of `s` into `box` (kPreviewSide square) through the engine's cell
// routines: its black and white part with the clue cells in the engine's highlight colour
// (and dotted lines with "Cross"), or with `creation` the creation colours, centred.
void paintPreview(Surface& box, const settings::Settings& s, bool creation);

// "ｻｳﾝﾄﾞ(&E)..." opens the sound dialog over the options dialog, modal, and puts its choices
// in use; an editor set here is called instead (for tests), until it is cleared.
void setSoundEditor(std::function<void(QWidget* owner)> editor);

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(program::Program& program, QWidget* owner = nullptr);
    ~OptionsDialog() override;

    // Shows the dialog modally; true when it ended with OK.
    bool ask();

    // The colour entry the colour sliders edit now.
    int selectedEntry() const { return selected_; }

protected:
    // A showing (not one of the window system's own) takes the backup and sets the
    // controls from the settings in effect.
    void showEvent(QShowEvent* event) override;
    // "ｷｬﾝｾﾙ" and Esc.
    void reject() override;

private:
    void buildUi();
    void prepare();
    // The controls from the settings in effect; nothing is told of it.
    void showSettings();
    void selectPart();
    // "黒部分(&K)" of the solve and play colours, without telling anyone.
    void selectBlackPart();
    void setSliders(const settings::ColourEntry& c);
    void storeColour();
    void showColourValues();
    void sizeMoved(int value);
    void optimizeClicked(bool checked);
    void chooseColour();
    void swapColours();
    void standard();
    void ok();
    // Puts `s` in effect (when it differs) and draws the sample again.
    void put(const settings::Settings& s);
    void repaintPreview();
    bool creationPart() const;

    program::Program& program_;
    settings::Settings backup_;
    bool mov_ = true;  // the desktop shows window contents while they are dragged
    int selected_ = settings::kBlackPart;
    int size_ = 20;  // the size slider's value, as last handled

    QCheckBox* chkMouse_ = nullptr;
    QRadioButton* optKuro_ = nullptr;
    QRadioButton* optShiro_ = nullptr;
    QRadioButton* optYouso_ = nullptr;
    QPushButton* cmdHls_ = nullptr;
    std::array<QScrollBar*, 3> hscColor_{};
    std::array<QLabel*, 3> lblColor_{};
    QScrollBar* hscSize_ = nullptr;
    QLabel* lblSize_ = nullptr;
    std::array<QCheckBox*, 7> flagBoxes_{};
    QCheckBox* chkMov_ = nullptr;
    platform::SurfaceWidget* preview_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdNormal_ = nullptr;
    QPushButton* cmdSound_ = nullptr;
    QPushButton* cmdComfort_ = nullptr;
    ComfortDialog* comfort_ = nullptr;  // "便利機能(&U)...", kept as the dialog is
};

}  // namespace kvor::dialogs
