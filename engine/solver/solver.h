// Exported routines of the line solver: cell commit, line settling, the techniques and the
// support of the contradiction search.
#pragma once

#include <cstdint>

#include "engine/kvordll.h"

extern "C" {
}  // extern "C"
