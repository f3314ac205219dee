// The engine's own random numbers, which the reveal effects draw their orders from: a
// linear congruential generator (state × 214013 + 2531011 modulo 2^32, bits 16 to 30 of the
// new state) whose state is 1 when the engine is loaded and is never reseeded, so the
// orders repeat from one start of the program to the next.
#pragma once

#include <cstdint>

namespace kvor::engine {

// The next number, 0 to 32767.
std::int32_t revealRandom();

}  // namespace kvor::engine
