// The program wired as kvor32 wires it, for the tests of the windows that play from the main
// window: the scripted platform in place, the program on a temporary folder with its own
// data and state folders, the main window, and "解読(&K)" starting the hand window with the
// host the main window gives it. `hand_` is the hand window while it is open.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <QPointer>

#include "app/hand/hand_window.h"
#include "app/mainwin/main_window.h"
#include "app/wiring.h"
#include "engine/state.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::testing {

class WiredProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        engine::resetState();
        cwd_ = std::filesystem::current_path();
        prog_ = std::make_unique<program::Program>(program::StartOptions{folder_.path()});
        main_ = std::make_unique<mainwin::MainWindow>(*prog_);
        main_->setHandPlay([this](mainwin::MainWindow& w) {
            hand::HandHost host = wiring::handHostOf(w);
            if (adjustHost_) adjustHost_(host);
            hand_ = hand::startHandPlay(*prog_, std::move(host));
        });
        main_->setPrinting(wiring::printingFrom(*prog_, printwin::Opener::Main));
    }
    void TearDown() override {
        delete hand_.data();
        main_.reset();
        prog_.reset();
        std::filesystem::current_path(cwd_);
        engine::resetState();
    }

    // Set before SetUp: changes to the host, for a test that watches what the window asks.
    std::function<void(hand::HandHost&)> adjustHost_;

    Scripted pf_;
    DataHome data_;
    StateHome state_;
    TempDir folder_;
    std::filesystem::path cwd_;
    std::unique_ptr<program::Program> prog_;
    std::unique_ptr<mainwin::MainWindow> main_;
    QPointer<hand::HandWindow> hand_;
};

}  // namespace kvor::testing
