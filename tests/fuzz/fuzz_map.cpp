// The MAP and DA2 readers on arbitrary bytes, each input read as both (see import_checks.h
// for what an accepted file must give).
// max_len: 16384 (a 180 x 180 file with 30 clues a line is about 11 KB and its texts).
#include "app/files/import.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvor::fuzz::checkImport(kvor::files::parseMap(kvor::fuzz::bytesOf(data, size)));
    kvor::fuzz::checkImport(kvor::files::parseDa2(kvor::fuzz::bytesOf(data, size)));
    return 0;
}
