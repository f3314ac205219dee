// Printing the clue listing from the main window, when a clue set's row and column totals
// differ; the listing itself is laid out in app/print.
#pragma once

#include "app/solve/solve_run.h"
#include "platform/services.h"

namespace kvor::mainwin {

// Prints the listing on the default printer. Shows the hourglass while it prints, and
// "プリンタのエラーです" titled "プリンタエラー" when there is no printer or it fails.
void printClueListing(const solve::ClueSet& clues, platform::WindowHandle owner);

}  // namespace kvor::mainwin
