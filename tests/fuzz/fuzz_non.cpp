// The NON reader on arbitrary bytes (see import_checks.h for what an accepted file must give).
// max_len: 65536 (a 180 x 180 file with 30 clues a line is 38 KB, 60 KB with three-digit clues).
#include "app/files/import_non.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kvor::files::LoadResult r = kvor::files::parseNon(kvor::fuzz::bytesOf(data, size));
    kvor::fuzz::checkImport(r);
    // What the reader accepts, the writer writes so that the reader reads the same clues back.
    if (r.ok()) {
        const kvor::files::LoadResult again =
            kvor::files::parseNon(kvor::files::encodeNon(r.puzzle));
        kvor::fuzz::require(again.ok());
        kvor::fuzz::require(again.puzzle.yokoYouso == r.puzzle.yokoYouso &&
                            again.puzzle.tateYouso == r.puzzle.tateYouso);
    }
    return 0;
}
