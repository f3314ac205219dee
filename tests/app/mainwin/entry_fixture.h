// A main window in typed clue entry, for the entry tests: the size dialog is answered by
// the test, the boxes are scripted, keys go to the real entry box.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "app/dialogs/size_dialog.h"
#include "app/mainwin/main_window.h"
#include "engine/state.h"
#include "tests/support/qt_app.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::mainwin {

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvor::testing::qtApp();
        engine::resetState();
        cwd_ = std::filesystem::current_path();
    }
    void TearDown() override {
        dialogs::setBoardSizeAnswerer({});
        window_.reset();
        prog_.reset();
        std::filesystem::current_path(cwd_);
        engine::resetState();
    }

    MainWindow& start() {
        window_.reset();
        prog_.reset();
        prog_ = std::make_unique<program::Program>(program::StartOptions{program_.path()});
        window_ = std::make_unique<MainWindow>(*prog_);
        return *window_;
    }
    MainWindow& w() { return *window_; }

    // Every later size dialog answers `size` (nothing: Cancel); what it was opened with is
    // kept in `asked_`.
    void answerSize(std::optional<dialogs::BoardSize> size) {
        dialogs::setBoardSizeAnswerer(
            [this, size](const dialogs::BoardSize& current, dialogs::SizeFor mode) {
                asked_.push_back(current);
                EXPECT_EQ(mode, dialogs::SizeFor::TypedEntry);
                return size;
            });
    }
    void expectTyping(platform::Answer answer) {
        pf_.expectBox({.text = "手入力モードで問題を作成しますか？",
                       .title = "打ち込み",
                       .icon = platform::Icon::Question,
                       .buttons = platform::Buttons::YesNoCancel,
                       .defaultButton = 0,
                       .answer = answer});
    }
    // The window started and typed entry begun on an empty puzzle of `size`.
    MainWindow& startTyping(dialogs::BoardSize size) {
        start();
        answerSize(size);
        expectTyping(platform::Answer::Yes);
        child<QPushButton>("cmdMake")->click();
        EXPECT_TRUE(w().entryActive());
        return w();
    }

    template <typename T>
    T* child(const char* name) {
        return w().findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* box() { return child<QLineEdit>("Text1"); }
    QString boxText() { return box()->text(); }
    QString prompt() { return child<QLabel>("lblMes")->text(); }
    QString shown() { return child<QLabel>("lblDis")->text(); }

    // Keys into the entry box: "\b" is Backspace, "\n" Enter, "#" puts the next key on
    // the numeric keypad; every other character is its own key.
    void type(const std::string& keys) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const char c = keys[i];
            if (c == '\b')
                QTest::keyClick(box(), Qt::Key_Backspace);
            else if (c == '\n')
                QTest::keyClick(box(), Qt::Key_Return);
            else if (c == '#' && i + 1 < keys.size())
                QTest::keyClick(box(), keys[++i], Qt::KeypadModifier);
            else
                QTest::keyClick(box(), c);
        }
    }

    // Only scene `scene` beeps from now on, so that a beep tells that scene played.
    void onlyScene(int scene) {
        settings::Settings s = w().program().snapshotSettings();
        for (std::string& sound : s.sounds) sound.clear();
        s.sounds[static_cast<std::size_t>(scene)] = settings::kBeepSound;
        w().program().setSettings(s);
    }

    std::vector<int> row(int r) const {
        std::vector<int> v;
        const files::Puzzle& p = window_->puzzle();
        for (int s = 0; s < p.yokoSlots; ++s) v.push_back(p.rowClue(r, s));
        return v;
    }
    std::vector<int> column(int c) const {
        std::vector<int> v;
        const files::Puzzle& p = window_->puzzle();
        for (int s = 0; s < p.tateSlots; ++s) v.push_back(p.columnClue(c, s));
        return v;
    }

    kvor::testing::Scripted pf_;
    kvor::testing::TempDir program_;
    kvor::testing::TempDir files_;
    std::filesystem::path cwd_;
    std::unique_ptr<program::Program> prog_;
    std::unique_ptr<MainWindow> window_;
    std::vector<dialogs::BoardSize> asked_;
};

}  // namespace kvor::mainwin
