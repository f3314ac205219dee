// Internal switch between the line solver's fast and plain forms, for comparing the two
// and measuring the difference. Not an export of the library.
#pragma once

namespace kvor::engine {

// With plain on, every technique examines every open line and nothing is cached. Either
// form decides the same cells in the same order.
void setPlainSolver(bool plain);
bool plainSolver();

}  // namespace kvor::engine
