// The image import "図のインポート": a picture from a file or the clipboard, scaled to one
// pixel a cell of the creation grid, turned black and white by a threshold on a chosen
// colour channel, previewed, and on Ok copied into the creation canvas. The creation window
// opens it from "画像貼り付け(&P)..." and for a picture chosen with "開く(&O)...".
#pragma once

#include <array>
#include <span>
#include <string>

#include <QDialog>
#include <QFrame>

#include "engine/board_types.h"
#include "platform/raster/surface.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kvor::dialogs {

// The whole creation canvas: 104 x 104 cells, rows engine::kCanvasPitch apart.
inline constexpr std::size_t kCanvasCells =
    static_cast<std::size_t>(engine::kCanvasPitch) * engine::kCanvasPitch;
using CanvasCells = std::span<engine::BlockState, kCanvasCells>;

enum class ImportOutcome {
    Accepted,   // the grid's cells hold the picture: the caller adds "(更新)" and repaints
    Cancelled,  // "ｷｬﾝｾﾙ": nothing changed
    Refused,  // no picture (or too large): "不正なファイルです" was shown, nothing changed
};

// Names whose extension (in any case) is a picture the import reads: BMP, RLE, WMF, PNG,
// JPG, JPEG, GIF, WEBP. The loader itself goes by the contents.
bool isPictureFileName(const std::string& path);

// The import of the picture file `path` (through the platform's picture loader) or of the
// clipboard's picture into the top-left `width` x `height` cells of `canvas` (1 to 104 a
// side; the other cells keep theirs). The busy pointer shows while the picture is read and
// the dialog made; a picture that cannot be had is refused with the box.
ImportOutcome importPictureFile(QWidget* owner, const std::string& path, int width, int height,
                                CanvasCells canvas);
ImportOutcome importClipboardPicture(QWidget* owner, int width, int height, CanvasCells canvas);

// The dialog on a picture already loaded: Accepted with the cells written (engine::Black or
// 0, by cTransBmp), Cancelled, or Refused (with the box) for a null picture or a grid of
// no cells or more than the canvas holds.
ImportOutcome importPicture(QWidget* owner, const Surface& source, int width, int height,
                            CanvasCells canvas);

// "不正なファイルです", title "不正ファイル", exclamation; `details` (the file and why)
// shown on request.
void showInvalidPicture(QWidget* owner, const std::string& details = {});

// A picture shown pixel for pixel inside a sunken border of the platform's edge width.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    PictureBox(QWidget* parent, int innerWidth, int innerHeight);
    // The inner size, which the picture fills.
    QSize innerSize() const;
    Surface& picture() { return picture_; }
    const Surface& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Surface picture_;
};

// The form `Preview`. The channel is 0 grey, 1 red, 2 green, 3 blue.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(QWidget* owner, const Surface& source, int width, int height);

    int channel() const;
    int threshold() const;
    // The stretched picture after the threshold: width x height pixels, black or white.
    const Surface& result() const { return result_; }
    const Surface& stretched() const { return stretched_; }

    // The threshold of the current channel into the result, enlarged into "変 更 後".
    void preview();

    QRadioButton* channelOption(int channel) const { return options_[channel]; }
    QScrollBar* slider() const { return hscThreshold_; }
    QLabel* thresholdLabel() const { return lblThreshold_; }
    PictureBox* sourceBox() const { return picSource_; }
    PictureBox* resultBox() const { return picResult_; }
    QPushButton* okButton() const { return cmdOk_; }
    QPushButton* cancelButton() const { return cmdCancel_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Surface stretched_, result_;
    std::array<QRadioButton*, 4> options_{};
    QGroupBox* fraColor_ = nullptr;
    PictureBox* picSource_ = nullptr;
    PictureBox* picResult_ = nullptr;
    QLabel* lblSource_ = nullptr;
    QLabel* lblResult_ = nullptr;
    QScrollBar* hscThreshold_ = nullptr;
    QLabel* lblThreshold_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace kvor::dialogs
