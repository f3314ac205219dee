// The creation window's readers of other programs' pictures (LAD, LGA, LGC, DA2, MAP) on
// arbitrary bytes, each input read as all five (see import_checks.h for what an accepted
// picture must be).
// max_len: 65536 (a 100 x 100 LAD file with 50 clues a line is about 31 KB, an LGC picture
// 20 KB).
#include "app/files/creation_file.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kvor::files::CreationFileType;
    for (CreationFileType type :
         {CreationFileType::Lad, CreationFileType::Lga, CreationFileType::Lgc,
          CreationFileType::Da2, CreationFileType::Map})
        kvor::fuzz::checkCreation(
            kvor::files::parseCreationFile(type, kvor::fuzz::bytesOf(data, size)));
    return 0;
}
