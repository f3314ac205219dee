// The DAT reader on arbitrary bytes (see import_checks.h for what an accepted file must give).
#include "app/files/import.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvor::fuzz::checkImport(kvor::files::parseDat(kvor::fuzz::bytesOf(data, size)));
    return 0;
}
