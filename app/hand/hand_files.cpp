/*
 * Asks the questions and builds the boxes around reading and writing puzzles during play by hand.
 * The answers go back to the window, which reads or writes the game itself; only the group file is
 * written from here. Saving and loading first test the path for the own format.
 */
#include "app/hand/hand_files.h"

#include "app/files/group_file.h"
#include "app/hand/hall_of_fame.h"
#include "app/hand/hand_fit.h"

namespace kvor::hand {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// Only the own format has room for a play state; the user is pointed to the help.
bool ownFileOrSay(const std::string& currentPath, const char* what, platform::WindowHandle owner) {
    // On refusal the box has already been shown, so a caller just stops on false.
    if (fromOwnFile(currentPath)) return true;
    platform::messageBox(
        std::string("「ヌボラ V3.0」以上のファイル形式でないとデータ") + what + "は出来ません",
        "詳しくは説明ファイルをご覧下さい", Icon::Exclamation, Buttons::Ok, 0, owner);
    return false;
}

// OK and Cancel, Cancel the default: a stray Return changes no file and no game.
bool askOkCancel(const std::string& text, platform::WindowHandle owner) {
    return platform::messageBox(text, "よろしいですか", Icon::Question, Buttons::OkCancel, 1,
                                owner) == Answer::Ok;
}

}  // namespace

bool confirmSave(const std::string& currentPath, platform::WindowHandle owner) {
    // The order matters: a path of another format gets the explaining box and no question after
    // it.
    return ownFileOrSay(currentPath, "保存", owner) &&
           askOkCancel("書き込みを行います。\r以前のファイルのデータは無効になります。", owner);
}

bool confirmLoad(const std::string& currentPath, platform::WindowHandle owner) {
    return ownFileOrSay(currentPath, "読み込み", owner) &&
           askOkCancel("読み込みを行います。\r現在のデータは無効になります。", owner);
}

Answer askSaveBeforeMove(platform::WindowHandle owner) {
    // Default 0 is Yes, so a stray Return keeps the game; on Yes the window moves on only if the
    // write succeeds.
    return platform::messageBox("現在のデータを保存します", "保存確認", Icon::Exclamation,
                                Buttons::YesNoCancel, 0, owner);
}

platform::MessageBoxRequest readFailureBox(const files::LoadResult& result,
                                           platform::WindowHandle owner) {
    // Starts as the general failure; the cases below replace only what differs, so the details
    // stay in each box.
    platform::MessageBoxRequest box{.text = "Error!",
                                    .title = "",
                                    .icon = Icon::None,
                                    .buttons = Buttons::Ok,
                                    .owner = owner,
                                    .details = result.details()};
    switch (result.error) {
        case files::LoadError::NotFound:
            box.text = "ファイルが見つかりません";
            box.icon = Icon::Exclamation;
            break;
        // Sizes out of range are as much "no puzzle file" as a wrong header.
        case files::LoadError::BadHeader:
        case files::LoadError::Invalid:
            box.text = "不正なファイルです";
            box.title = "不正ファイル";
            box.icon = Icon::Exclamation;
            break;
        default:
            break;
    }
    return box;
}

int fitReadPuzzle(const render::FitInput& in, platform::WindowHandle owner) {
    // The lower limit differs from the one at the start of play, because a saved game stays
    // playable with unreadable digits. The null text leaves the message to the caller, which shows
    // noRoomBox().
    return render::fitShowingClues(in, render::kSmallestPitch, nullptr, owner);
}

platform::MessageBoxRequest noRoomBox(platform::WindowHandle owner) {
    return {.text = "not enought space\r強制終了",
            .title = "",
            .icon = Icon::None,
            .buttons = Buttons::Ok,
            .owner = owner,
            .details = ""};
}

bool writeGroupFile(const files::PuzzleGroup& group, platform::WindowHandle owner) {
    const files::SaveError error = files::saveGroupFile(group);
    bool first = true;
    // One failure can bring several boxes; only the first names the file.
    for (const files::FileMessage& m : files::saveFailureMessages(error)) {
        platform::messageBox({.text = m.text,
                              .title = m.title,
                              .icon = m.icon,
                              .buttons = Buttons::Ok,
                              .owner = owner,
                              .details = first ? "ファイル：" + group.path : ""});
        first = false;
    }
    return error == files::SaveError::None;
}

}  // namespace kvor::hand
