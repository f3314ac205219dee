// The creation file reader on arbitrary bytes. A file it accepts must give a picture within
// the creation window's sides with black and white cells only, and writing that picture and
// reading it again must give it back (comments with line breaks as blanks, as written).
// max_len: 16384 (a 100 x 100 file is 1,300 numbers of at most 5 characters, and comments).
#include <algorithm>

#include "app/files/creation_file.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvor::files;
    CreationReadResult r =
        parseCreationFile(CreationFileType::Mou, kvor::fuzz::bytesOf(data, size));
    kvor::fuzz::checkCreation(r);
    if (!r.ok() || !checkCreationPicture(r.picture).ok()) return 0;
    CreationReadResult again =
        parseCreationFile(CreationFileType::Mou, encodeCreationFile(r.picture));
    kvor::fuzz::require(again.ok() && !again.endedEarly);
    CreationPicture expected = r.picture;
    for (std::string* c : {&expected.titleComment, &expected.solvedComment})
        std::replace_if(
            c->begin(), c->end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
    // Only the columns of the stored groups come back.
    for (int y = 0; y < kCanvasSide; ++y)
        for (int x = 0; x < kCanvasSide; ++x)
            if (y >= expected.height || x >= (expected.width + 7) / 8 * 8) expected.at(x, y) = 0;
    kvor::fuzz::require(again.picture == expected);
    return 0;
}
