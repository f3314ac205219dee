// "自動作成(&G)...": a random picture of the grid's size whose clues have one solution the
// rules reach, at a difficulty chosen in a small dialog, made by the same generator as
// `kvorgen --unique`. The generator runs on the UI thread (the rules solver works on the
// engine's global state, so no thread may run it beside the window) behind a please-wait
// window whose stop button it reads between candidates and inside every solve; events are
// pumped meanwhile, so the window keeps painting.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/create/canvas.h"
#include "app/generate/generator.h"

class QWidget;

namespace kvor::create {

inline constexpr char kGenerateTitle[] = "自動作成";
inline constexpr char kNoneFound[] = "条件に合う問題が見つかりませんでした。";

// The choice's label ("やさしい (ラインだけで解ける)", ...).
const char* difficultyLabel(gen::Difficulty d);

// The modal dialog "自動作成": the difficulty, each with the report's proved cells and the
// levels it can give at `width` x `height`. Nothing on Cancel. The choice is kept for the
// next time while the program runs.
std::optional<gen::Difficulty> askDifficulty(QWidget* owner, int width, int height);
// Window tests answer the dialog without showing it; an empty function puts it back.
using DifficultyAnswerer = std::function<std::optional<gen::Difficulty>(int width, int height)>;
void setDifficultyAnswerer(DifficultyAnswerer answerer);

// The seed of each generation: from the system's random source unless a test sets one.
void setGeneratorSeedSource(std::function<std::uint32_t()> source);

struct Generation {
    gen::GenerateEnd end = gen::GenerateEnd::Stopped;
    std::uint32_t seed = 0;
    std::optional<Canvas> canvas;  // the picture in the grid's corner, every other cell white
};

// Asks the difficulty and runs the generator behind the please-wait window (object name
// "GenerateWait", its stop button "cmdGenerateStop"); a search that ran out of attempts
// says so in a box. The engine draws nowhere meanwhile and holds the generator's boards
// afterwards: the caller registers its own again.
Generation generatePicture(QWidget* owner, int width, int height);

}  // namespace kvor::create
