// The LAD reader on arbitrary bytes (see import_checks.h for what an accepted file must give).
// max_len: 65536 (a 180 x 180 file with 30 clues a line is 22 KB, 44 KB with three-digit clues).
#include "app/files/import.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvor::fuzz::checkImport(kvor::files::parseLad(kvor::fuzz::bytesOf(data, size)));
    return 0;
}
