/*
 * Shows Qt's own file, colour and font dialogs, each run to its end, and turns the answers into
 * the program's plain structures. Requests come in with UTF-8 text, 1-based filter numbers, sizes
 * in tenths of a point and 24-bit colours, and are converted on the way in and back on the way
 * out. Choosing a file goes through a dialog subclass that checks the choice while the dialog is
 * still open, so the user can correct it. An empty result stands for a cancelled dialog as well as
 * for an answer that cannot be used.
 */
#include "qt_dialogs.h"

#include <cstdlib>

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QUrl>

#include "platform/qt/qt_platform.h"

namespace kvor::platform {

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A refusal inside the dialog, which stays open for another choice.
void warn(QWidget* dialog, const QString& text) {
    PlacedMessageBox box(QMessageBox::Warning, dialog->windowTitle(), text, dialog);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// Blanks around the parts and empty parts are dropped: "bmp; dib;;" gives "bmp" and "dib".
QStringList splitList(const std::string& list) {
    QStringList out;
    for (const QString& part : fromUtf8(list).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const QString p = part.trimmed(); !p.isEmpty()) out << p;
    return out;
}

class FileDialog final : public QFileDialog {
public:
    FileDialog(const FileDialogRequest& request, const QStringList& filters)
        : QFileDialog(static_cast<QWidget*>(request.owner), fromUtf8(request.title)),
          request_(request),
          extensions_(splitList(request.defaultExtension)) {
        namespace ff = file_flags;
        const bool open = request.kind == FileDialogKind::Open;
        // The checks in accept() rely on Qt's own dialog; a native one would not go through them
        // in the same way.
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::HideNameFilterDetails);
        setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        setFileMode(open && (request.flags & ff::kFileMustExist) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
        // Qt's option is the negative one, so it is switched on when the request does not ask for
        // confirmation.
        setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & ff::kConfirmOverwrite));
        // An open dialog finds the extension itself (accept below); a save dialog adds the
        // first one to a name typed without.
        if (!open && !extensions_.isEmpty()) setDefaultSuffix(extensions_.front());
        setNameFilters(filters);
        if (!filters.isEmpty()) {
            int i = request.filterIndex;
            // Filter numbers start at 1; 0, a negative number or one past the end selects the
            // first filter.
            if (i < 1 || i > filters.size()) i = 1;
            selectNameFilter(filters[i - 1]);
        }
        // The starting folder is taken from the initial name only when that is an absolute path
        // into an existing folder; otherwise it is the current folder. The file name itself is
        // offered in either case.
        const QFileInfo initial(fromUtf8(request.initialFileName));
        if (!request.initialFileName.empty() && initial.isAbsolute() && initial.dir().exists())
            setDirectory(initial.dir());
        else
            setDirectory(QDir::current());
        if (!request.initialFileName.empty()) selectFile(initial.fileName());
        if (!request.places.empty()) {
            // The requested places are added to those the dialog already has, without doubles;
            // setSidebarUrls() replaces the whole list, so the old entries must be in it.
            QList<QUrl> urls = sidebarUrls();
            for (const std::string& place : request.places)
                if (const QUrl url = QUrl::fromLocalFile(fromUtf8(place)); !urls.contains(url))
                    urls << url;
            setSidebarUrls(urls);
        }
    }

    // The chosen path when the dialog completed a typed name with an extension.
    const QString& completedPath() const { return completedPath_; }

protected:
    // Returning without a call to a base accept() keeps the dialog open. Only a single choice that
    // is not a folder is checked here; anything else goes straight to the base dialog.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !QFileInfo(files.front()).isDir()) {
            QString path = files.front();
            bool completed = false;
            if (request_.kind == FileDialogKind::Open && !QFileInfo::exists(path) &&
                !QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
                // The first extension with an existing file wins: "board" with "bmp;dib" tries
                // board.bmp, then board.dib. A name with a dot in it, or one that exists as typed,
                // is left alone.
                for (const QString& ext : extensions_)
                    if (QFileInfo::exists(path + QLatin1Char('.') + ext)) {
                        path += QLatin1Char('.') + ext;
                        completed = true;
                        break;
                    }
            }
            // Measured after the completion, so the added extension counts. The limit is in UTF-8
            // bytes, where a kana takes three; 0 means no limit.
            if (request_.maxPathBytes &&
                static_cast<std::size_t>(path.toUtf8().size()) > request_.maxPathBytes) {
                warn(this,
                     QStringLiteral(
                         "ファイルのパスが長すぎます。\n%1 バイト以内のパスを選んでください。")
                         .arg(request_.maxPathBytes));
                return;
            }
            if ((request_.flags & file_flags::kPathMustExist) &&
                !QFileInfo(path).absoluteDir().exists()) {
                warn(this, QStringLiteral("フォルダが見つかりません。"));
                return;
            }
            if (completed) {
                // The file exists: nothing left for the base dialog to check.
                completedPath_ = path;
                // Skips QFileDialog::accept(), which knows only the name as typed and could refuse
                // it as a missing file.
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString completedPath_;
    FileDialogRequest request_;
    QStringList extensions_;
};

// The family's own name of its style nearest to the weight and slant asked for; the
// shortest of equals, so plain "Bold" wins over "Condensed Bold".
QString styleOf(const QString& family, bool bold, bool italic) {
    QString best;
    int bestDistance = 0;
    const int wanted = bold ? QFont::Bold : QFont::Normal;
    for (const QString& style : QFontDatabase::styles(family)) {
        // The slant must match exactly, and only the weight may be approximate. A family with no
        // style of that slant gives an empty string, and the caller then sets no style name.
        if (QFontDatabase::italic(family, style) != italic) continue;
        const int distance = std::abs(QFontDatabase::weight(family, style) - wanted);
        // An empty `best` means that no style was taken yet, so the starting distance of 0 is not
        // compared. With 700 wanted, "Bold" and "Condensed Bold" both at 700 tie at 0, and the
        // shorter name stays.
        if (best.isEmpty() || distance < bestDistance ||
            (distance == bestDistance && style.size() < best.size())) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

QString qtFilter(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& p : splitList(filter.patterns)) {
        if (p == QLatin1String("*.*") || p == QLatin1String("*")) {
            // Every file, also those without a dot in their name.
            patterns << QStringLiteral("*");
            continue;
        }
        patterns << p;  // the dialog matches names in either case
    }
    // "*.*" and "*" have both become "*" by now, so a list with both would show it twice. A label
    // with "*.bmp;*.*;*" ends in " (*.bmp *)".
    patterns.removeDuplicates();
    return fromUtf8(filter.label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

std::optional<FileChoice> QtDialogs::chooseFile(const FileDialogRequest& request) {
    QStringList filters;
    for (const FileFilter& f : request.filters) filters << qtFilter(f);
    FileDialog dialog(request, filters);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList files = dialog.selectedFiles();
    // The dialog still reports the name as typed; the completed path is the file that exists.
    if (!dialog.completedPath().isEmpty()) files = QStringList{dialog.completedPath()};
    if (files.size() != 1) return std::nullopt;
    FileChoice choice;
    choice.path = QDir::cleanPath(files.front()).toUtf8().toStdString();
    // Tested again on the cleaned path that is really returned, so that the caller's limit holds
    // for every choice given back.
    if (request.maxPathBytes && choice.path.size() > request.maxPathBytes) return std::nullopt;
    // The dialog names its filter in full or by the label it shows.
    const QString selected = dialog.selectedNameFilter().simplified();
    // Stays 1 when the dialog's filter matches none of the list.
    choice.filterIndex = 1;
    // `filters` was built from request.filters in order, so one index serves both.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i].simplified() == selected ||
            fromUtf8(request.filters[i].label).simplified() == selected) {
            choice.filterIndex = static_cast<int>(i) + 1;
            break;
        }
    // Changes the current folder of the whole process: relative paths are resolved from there
    // afterwards, and the next file dialog without a usable initial path opens there.
    if (request.flags & file_flags::kFollowFolder)
        QDir::setCurrent(QFileInfo(files.front()).absolutePath());
    return choice;
}

std::optional<Rgb> QtDialogs::chooseColour(WindowHandle owner, Rgb initial,
                                           CustomColours& customColours) {
    // At most 16 colours are exchanged, or fewer if Qt keeps fewer. They are handed over before
    // the dialog is made, so that it opens with them.
    const int count = std::min<int>(QColorDialog::customCount(), 16);
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, QColor(static_cast<QRgb>(customColours[i] | 0xFF000000u)));
    // The program's colours carry no alpha, so full opacity is added for Qt and masked off again
    // on return: 0x336699 goes in as 0xFF336699 and comes back as 0x336699.
    QColorDialog dialog(QColor(static_cast<QRgb>(initial | 0xFF000000u)),
                        static_cast<QWidget*>(owner));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // The user's changes to the custom colours count whether or not a colour was chosen.
    for (int i = 0; i < count; ++i)
        customColours[i] = QColorDialog::customColor(i).rgb() & 0xFFFFFF;
    if (!chosen || !dialog.selectedColor().isValid()) return std::nullopt;
    return dialog.selectedColor().rgb() & 0xFFFFFF;
}

std::optional<FontChoice> QtDialogs::chooseFont(const FontRequest& request) {
    // The owner handle must have been a QWidget pointer, since it is cast back without a check.
    QFontDialog dialog(static_cast<QWidget*>(request.owner));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setOption(QFontDialog::ScalableFonts);
    const FontChoice& initial = request.initial;
    // Without a face name the whole initial choice, size and style included, is left out, and the
    // dialog opens on its own default.
    if (!initial.faceName.empty()) {
        const QString family = fromUtf8(initial.faceName);
        QFont font(family);
        // Tenths of a point: 105 becomes 10.5. Zero or less keeps the font's default size.
        if (initial.pointSizeTenths > 0) font.setPointSizeF(initial.pointSizeTenths / 10.0);
        font.setBold(initial.bold);
        font.setItalic(initial.italic);
        // The dialog finds the style by its name, and under a translated interface the
        // name it would derive ("太字") is not the font's own ("Bold").
        if (const QString style = styleOf(family, initial.bold, initial.italic); !style.isEmpty())
            font.setStyleName(style);
        dialog.setCurrentFont(font);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QFont font = dialog.selectedFont();
    FontChoice choice;
    choice.faceName = font.family().toStdString();
    choice.pointSizeTenths = qRound(font.pointSizeF() * 10);
    choice.bold = font.bold();
    choice.italic = font.italic();
    // Every font Qt lists can go to the printer.
    choice.fontType = font_type::kPrinter | (choice.bold ? font_type::kBold : font_type::kRegular) |
                      (choice.italic ? font_type::kItalic : 0);
    // Qt reports a size of -1 for a font set in pixels, which arrives here as -10 and is refused
    // along with a nameless face.
    if (choice.faceName.empty() || choice.pointSizeTenths <= 0) return std::nullopt;
    return choice;
}

}  // namespace kvor::platform
