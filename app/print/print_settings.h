// The print options and section "Printer" of the settings store, one into the other.
#pragma once

#include "app/print/print_options.h"
#include "app/settings/settings.h"

namespace kvor::print {

// The white-cell mark is not stored: it comes back blank.
PrintOptions optionsOf(const settings::PrinterSettings& stored);
settings::PrinterSettings settingsOf(const PrintOptions& options);

}  // namespace kvor::print
