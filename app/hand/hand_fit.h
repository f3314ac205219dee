// The hand window's cell size: the largest that lets the window fit the screen when play
// starts, and the steps of "サイズ小さく(&L)" and "サイズ大きく(&B)", each snapped to a digit
// tile size when the option "ﾌｫﾝﾄ最適化" is on. The clue areas are always shown.
#pragma once

#include "app/render/fitting.h"
#include "platform/services.h"

namespace kvor::hand {

// The cell size play starts with, or 0 when the window cannot fit even at the smallest
// size (the box saying so has been shown, unless `quiet`). A size hard to read is warned
// about.
int fitHandWindow(const render::FitInput& in, platform::WindowHandle owner, bool quiet = false);

// With the comfort "Scroll", a board that fits at no size is played in a scrolling view at
// the cell size asked for, at most this (a digit tile size, so that a board of 180 lines
// with its clues stays a surface of moderate size).
inline constexpr int kScrollingPitch = 12;
// That cell size for `in.cell`, snapped down with "Optimize"; a size hard to read is warned
// about.
int scrollingPitch(const render::FitInput& in, platform::WindowHandle owner);

// The size one step smaller or larger, snapped the way the step goes.
int smallerCell(int cell, bool optimize);
int largerCell(int cell, bool optimize);

}  // namespace kvor::hand
