// Play by hand's files: a game in progress kept in the puzzle's own file ("書き込み(&O)")
// and taken back from it ("読み込み(&L)"), and a puzzle group walked member by member
// ("次の問題(&7)", "前の問題(&6)") with the group file recording where the player is. The
// questions, the boxes and the fitting of a newly read puzzle live here; the window swaps
// the puzzle itself (HandWindow::readPuzzle).
#pragma once

#include <string>

#include "app/files/puzzle_file.h"
#include "app/render/fitting.h"
#include "platform/services.h"

namespace kvor::hand {

// The smallest cell a puzzle read into the window may take. Below the start's smallest the
// digits are unreadable, but the game a file carries can still be played and saved.

// "書き込み(&O)": only a puzzle of the own file keeps a play state (else the box saying so);
// then asks, Cancel the default. True: write.
bool confirmSave(const std::string& currentPath, platform::WindowHandle owner = nullptr);

// "読み込み(&L)": the same check for reading, then asks, Cancel the default. True: read.
bool confirmLoad(const std::string& currentPath, platform::WindowHandle owner = nullptr);

// Before leaving an unfinished game for another member of its group: "現在のデータを保存します"
// with Yes, No and Cancel.
platform::Answer askSaveBeforeMove(platform::WindowHandle owner = nullptr);

// The box of a read that failed: "ファイルが見つかりません" for a missing file,
// "不正なファイルです" for a file that is no puzzle file of the own format (its header or its
// sizes), "Error!" for everything else; which file and why as the details.
platform::MessageBoxRequest readFailureBox(const files::LoadResult& result,
                                           platform::WindowHandle owner = nullptr);

// The cell size for a puzzle read into the window: `in.cell` (the size play started with)
// when the window fits with it, else the largest from the largest pitch down to the
// smallest that fits, snapped down to a digit tile size with "ﾌｫﾝﾄ最適化"; a size hard to
// read is warned about.
// 0 when the window fits at no size (no box shown: the caller ends the program with it).
int fitReadPuzzle(const render::FitInput& in, platform::WindowHandle owner = nullptr);

// The box shown before the program ends because a puzzle read cannot fit the screen.
platform::MessageBoxRequest noRoomBox(platform::WindowHandle owner = nullptr);

// Rewrites the group file with the number reached, never destroying the old file; a failure
// shows the save's boxes (which file as details) and gives false.
bool writeGroupFile(const files::PuzzleGroup& group, platform::WindowHandle owner = nullptr);

}  // namespace kvor::hand
