// Internal switch between the line solver's fast and plain forms, for comparing the two
// and measuring the difference. Not an export of the library.
#pragma once

#include <cstddef>

namespace kvor::engine {

// With plain on, every technique examines every open line and nothing is cached. Either
// form decides the same cells in the same order.
void setPlainSolver(bool plain);
bool plainSolver();

// Caps the line solver cache at `sets` sets of entries (a power of two; 0: sized for the
// board), so that entries go while lines still refer to them. Until the next reset.
void setLineCacheSets(std::size_t sets);

// The sets the line solver cache's table has now (it grows while a search fills it).
std::size_t lineCacheSets();

}  // namespace kvor::engine
