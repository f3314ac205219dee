// The own puzzle file reader on arbitrary bytes. A file it accepts must give a consistent
// puzzle, and writing that puzzle and reading it again must give it back unchanged.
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
