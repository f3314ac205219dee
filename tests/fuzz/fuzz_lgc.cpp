// The LGC reader on arbitrary bytes (see import_checks.h for what an accepted file must give).
// max_len: 131072 (a 180 x 180 picture is 65 KB; the clue form of 30 clues a line is smaller).
#include "app/files/import.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvor::fuzz::checkImport(kvor::files::parseLgc(kvor::fuzz::bytesOf(data, size)));
    return 0;
}
