// The standard file, colour and font dialogs on Qt (Qt's own widgets, not the desktop's,
// so that they behave and look the same everywhere and speak Japanese).
#pragma once

#include <QString>
#include <QStringList>

#include "platform/services.h"

namespace kvor::platform {

class QtDialogs final : public FileDialogs, public ColourDialog, public FontDialog {
public:
    std::optional<FileChoice> chooseFile(const FileDialogRequest& request) override;
    std::optional<Rgb> chooseColour(WindowHandle owner, Rgb initial,
                                    CustomColours& customColours) override;
    std::optional<FontChoice> chooseFont(const FontRequest& request) override;
};

// A filter in Qt's form: the label as it is shown, then the patterns Qt matches with
// ("(*.kvr *.kgr)", "(*)" for every file). The dialog hides the second part.
QString qtFilter(const FileFilter& filter);

}  // namespace kvor::platform
