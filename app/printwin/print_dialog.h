// The print dialog "ヌボラ 印刷": the font of the clue numbers (which sizes the printed
// cells), the widths and styles of the lines, the grey of black cells and the mark of white
// ones, a preview of the page, the settings of section "Printer", and printing on the
// default printer or into a PDF file. The page itself is laid out in app/print.
#pragma once

#include <string>

#include <QDialog>

#include "app/print/puzzle_page.h"
#include "app/settings/settings.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QSlider;
class QWidget;

namespace kvor::platform {
class SurfaceWidget;
}

namespace kvor::printwin {

// Who opened the dialog, which says how a printer that cannot print is reported.
enum class Opener { Main, Hand };

// "プリンタのエラーです" (the main window's) or the hand window's three lines.
std::string printerErrorText(Opener opener);

struct PrintRequest {
    print::PrintPuzzle puzzle;  // copied by the opener just before
    Opener opener = Opener::Main;
    std::string pdfName;  // the file name the PDF's save dialog offers; empty for none
};

// Opens the dialog modally over `owner` and returns when it has closed.
void openPrintDialog(const PrintRequest& request, QWidget* owner);

class PrintDialog final : public QDialog {
    Q_OBJECT
public:
    // Reads the stored settings (each failing key reported once, its default kept) and sets
    // the printer's font from them.
    PrintDialog(const PrintRequest& request, QWidget* owner);

    const print::PrintOptions& options() const { return options_; }
    // The page the preview shows: the printer's sheet, or the PDF file's without a printer.
    platform::PrinterMetrics previewPage() const { return previewPage_; }

protected:
    // Centred on the screen.
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void readSettings();
    // The printer takes the options' font; the label and the two boxes show what it has.
    void applyFont();
    void updateLabels();
    void updateEnabling();
    void redrawPreview();
    void chooseFont();
    void saveSettings();
    void printOnPaper();
    void printToPdf();

    PrintRequest request_;
    print::PrintOptions options_;
    platform::PrinterMetrics previewPage_;

    QLabel* lblFontName_ = nullptr;
    QSlider* hscFontSize_ = nullptr;
    QLabel* lblFontSize_ = nullptr;
    QCheckBox* chkBold_ = nullptr;
    QCheckBox* chkItalic_ = nullptr;
    QSlider* hscTh_ = nullptr;
    QLabel* lblTh_ = nullptr;
    QAbstractButton* thStyles_[4] = {};
    QSlider* hscBold_ = nullptr;
    QLabel* lblBold_ = nullptr;
    QAbstractButton* sepStyles_[4] = {};
    QSlider* hscCV_ = nullptr;
    QLabel* lblCV_ = nullptr;
    QLabel* picCV_ = nullptr;
    QCheckBox* chkPrt_ = nullptr;
    QWidget* fraWhite_ = nullptr;
    QAbstractButton* marks_[4] = {};
    platform::SurfaceWidget* picPrt_ = nullptr;
};

}  // namespace kvor::printwin
