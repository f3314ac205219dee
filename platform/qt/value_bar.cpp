/*
 * Turns plain Left and Right on a horizontal bar into single steps and leaves other keys to
 * QScrollBar.
 */
#include "platform/qt/value_bar.h"

#include <QKeyEvent>

namespace kvor::platform {

void ValueBar::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (orientation() == Qt::Horizontal && event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Left || key == Qt::Key_Right)) {
        // In a right-to-left layout the two swap: Left raises.
        const bool lower = (key == Qt::Key_Left) != isRightToLeft();
        triggerAction(lower ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

}  // namespace kvor::platform
