// The one QApplication of a Qt test program, made by the first test that needs it.
#pragma once

#include <QApplication>

#include "platform/qt/qt_platform.h"

namespace kvor::testing {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "kvor_qt_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* created = new QApplication(argc, argv);
        platform::installJapaneseTranslations(*created);
        return created;
    }();
    return *app;
}

}  // namespace kvor::testing
