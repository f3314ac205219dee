/*
 * Prints a clue set through the printer service under a busy pointer, and reports a failure in a
 * message box only after that pointer's scope has closed.
 */
#include "clue_listing.h"

#include "app/print/clue_listing.h"
#include "app/print/print_options.h"

namespace kvor::mainwin {

void printClueListing(const solve::ClueSet& clues, platform::WindowHandle owner) {
    bool printed = false;
    {
        platform::BusyPointer busy;
        printed = print::printDocument(*platform::services().printer, [&](platform::Printer& p) {
            print::drawClueListing(p, clues);
        });
    }
    if (!printed)
        platform::messageBox("プリンタのエラーです", "プリンタエラー", platform::Icon::Exclamation,
                             platform::Buttons::Ok, 0, owner);
}

}  // namespace kvor::mainwin
