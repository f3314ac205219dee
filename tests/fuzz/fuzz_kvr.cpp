// The own puzzle file reader on arbitrary bytes. A file it accepts must give a consistent
// puzzle, and writing that puzzle and reading it again must give it back unchanged.
// max_len: 131072 (a 180 x 180 file with 30 clues a line is about 79 KB padded, 93 KB with
// three-digit clues in the list layout and full tick masks).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/files/puzzle_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvor::files;
    LoadResult r = parseKvr(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r.ok()) return 0;
    if (!r.puzzle.consistent()) std::abort();
    for (ClueLayout layout : {ClueLayout::Padded, ClueLayout::List}) {
        LoadResult again = parseKvr(encodeKvr(r.puzzle, layout));
        if (!again.ok() || !(again.puzzle == r.puzzle)) std::abort();
    }
    return 0;
}
