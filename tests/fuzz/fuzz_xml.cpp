// The XML reader on arbitrary bytes (see import_checks.h for what an accepted file must give).
// max_len: 524288 (a 180 x 180 export with 30 counts a line is about 250 KB with its lines
// indented, twice that with a solution image and a long description).
#include "app/files/import_xml.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvor::fuzz::checkImport(kvor::files::parseXml(kvor::fuzz::bytesOf(data, size)));
    return 0;
}
