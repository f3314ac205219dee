// The size dialog "サイズ入力ダイアログ": width and height of a new puzzle and, for typed
// clue entry, the clue slots of a row and of a column. Typed entry and the size change of
// the clue-entry board window open it with a limit of 180 a side; creation with the mouse
// opens it with the slot fields empty and disabled and a limit of 100.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/settings/settings.h"

class QWidget;

namespace kvor::dialogs {

struct BoardSize {
    int width = 25;
    int height = 25;
    int yokoSlots = 7;
    int tateSlots = 7;
    friend bool operator==(const BoardSize&, const BoardSize&) = default;
};

enum class SizeFor { TypedEntry, Mouse };

// Shows the modal dialog centred on the screen, starting from the nonzero values of
// `current`. The four values on OK (slot counts 0 in the mouse form), nothing on Cancel.
// What the caller must clear on OK (comments, path, completed flag) stays the caller's.
std::optional<BoardSize> askBoardSize(QWidget* owner, const BoardSize& current, SizeFor mode);

// Window tests answer the dialog without showing it: while an answerer is set,
// askBoardSize returns what it returns. An empty function puts the real dialog back.
using BoardSizeAnswerer =
    std::function<std::optional<BoardSize>(const BoardSize& current, SizeFor mode)>;
void setBoardSizeAnswerer(BoardSizeAnswerer answerer);

// A refused key sounds the warning scene with the sounds the settings hold when it is
// pressed: the program hands its settings' sounds over once at start-up. Without a
// source (or after an empty one) the settings' defaults are taken.
using SceneSounds = std::array<std::string, settings::kSceneCount>;
void setSceneSoundSource(std::function<SceneSounds()> source);

}  // namespace kvor::dialogs
