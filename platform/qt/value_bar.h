// A horizontal scroll bar that sets a value (a colour, a size, a threshold): Left lowers the
// value and Right raises it, as on every slider. Qt's scroll bar steps the other way, since
// it inverts its controls for scrolling.
#pragma once

#include <QScrollBar>

namespace kvor::platform {

class ValueBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kvor::platform
