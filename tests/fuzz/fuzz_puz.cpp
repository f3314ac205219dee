// The earlier headerless puzzle file reader on arbitrary bytes. A file it accepts must give
// a consistent puzzle with no play state, which the own format can then hold.
// max_len: 65536 (a 180 x 180 file with 30 clues a line is 22 KB, 44 KB with three-digit clues).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/files/puzzle_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvor::files;
    LoadResult r = parsePuz(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r.ok()) return 0;
    const Puzzle& p = r.puzzle;
    if (!p.consistent() || p.boardLoaded || p.solvedBefore || p.hintUsed) std::abort();
    LoadResult kvr = parseKvr(encodeKvr(p, ClueLayout::Padded));
    if (!kvr.ok() || kvr.puzzle.width != p.width || kvr.puzzle.tateSlots != p.tateSlots) {
        std::abort();
    }
    return 0;
}
