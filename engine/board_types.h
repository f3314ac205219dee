// The values and limits the engine shares with the program: what a cell holds, how many
// clues a line and how many cells a side may have, and the creation canvas's row pitch.
// Program code includes this header; engine/state.h is the engine's own.
#pragma once

#include <cstdint>

namespace kvor::engine {

// A cell of a grid, signed 16-bit as the caller's arrays hold it.
using BlockState = std::int16_t;
constexpr BlockState Undecided = 0;
constexpr BlockState Black = -1;
constexpr BlockState White = 1;

constexpr int kMaxSlots = 30;  // clue slots per line the techniques can hold
constexpr int kMaxSide = 180;  // cells a side of any board, and the longest line solved

// The creation canvas is a fixed array whose rows are this many cells apart, whatever the
// size of the picture on it.
constexpr int kCanvasPitch = 104;

}  // namespace kvor::engine
