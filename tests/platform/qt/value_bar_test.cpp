#include "platform/qt/value_bar.h"

#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/qt_app.h"

namespace kvor::platform {
namespace {

// Left lowers and Right raises a horizontal value, mirrored right to left; the other keys
// and the vertical bar step as Qt's scroll bar does.
TEST(ValueBar, LeftLowersAndRightRaises) {
    testing::qtApp();
    struct Case {
        Qt::Orientation orientation;
        Qt::LayoutDirection direction;
        Qt::Key key;
        int lands;
    };
    const Case cases[] = {
        {Qt::Horizontal, Qt::LeftToRight, Qt::Key_Left, 49},
        {Qt::Horizontal, Qt::LeftToRight, Qt::Key_Right, 51},
        {Qt::Horizontal, Qt::RightToLeft, Qt::Key_Left, 51},
        {Qt::Horizontal, Qt::LeftToRight, Qt::Key_PageUp, 40},
        {Qt::Vertical, Qt::LeftToRight, Qt::Key_Up, 49},
        {Qt::Vertical, Qt::LeftToRight, Qt::Key_Down, 51},
    };
    for (const Case& c : cases) {
        ValueBar bar(c.orientation);
        bar.setLayoutDirection(c.direction);
        bar.setRange(0, 100);
        bar.setPageStep(10);
        bar.setValue(50);
        QTest::keyClick(&bar, c.key);
        EXPECT_EQ(bar.value(), c.lands) << c.orientation << " " << c.direction << " " << c.key;
    }
}

}  // namespace
}  // namespace kvor::platform
