// What every import must give when it accepts a file, checked by the fuzz targets: a
// consistent puzzle within the engine's limits, every line's clues in slots 0 onwards
// (positive run lengths, zeros after them), no play state, and clues that the own format
// writes and reads back unchanged; and what the creation window's readers must give.
#pragma once

#include <cstdlib>
#include <string_view>

#include "app/files/creation_file.h"
#include "app/files/puzzle_file.h"

namespace kvor::fuzz {

inline void require(bool condition) {
    if (!condition) std::abort();
}

// Slots 0 .. n-1 positive, the rest 0; `clue(s)` is the line's slot s.
template <typename Clue>
void requireSlotsInOrder(int slots, Clue clue) {
    bool ended = false;
    for (int s = 0; s < slots; ++s) {
        require(clue(s) >= 0);
        if (clue(s) == 0) ended = true;
        require(!ended || clue(s) == 0);
    }
}

inline void checkImport(const files::LoadResult& r) {
    if (!r.ok()) {
        require(r.error != files::LoadError::None);
        return;
    }
    const files::Puzzle& p = r.puzzle;
    require(p.consistent());
    require(!p.boardLoaded && !p.solvedBefore && !p.hintUsed && p.elapsedMs == 0);
    bool small = true;
    for (int row = 0; row < p.height; ++row)
        requireSlotsInOrder(p.yokoSlots, [&](int s) { return p.rowClue(row, s); });
    for (int c = 0; c < p.width; ++c)
        requireSlotsInOrder(p.tateSlots, [&](int s) { return p.columnClue(c, s); });
    for (auto v : p.yokoYouso) small = small && v <= 255;
    for (auto v : p.tateYouso) small = small && v <= 255;
    if (small) {  // the own format keeps only a clue's low 8 bits
        files::LoadResult again = files::parseKvr(files::encodeKvr(p, files::ClueLayout::Padded));
        require(again.ok());
        require(again.puzzle.yokoYouso == p.yokoYouso && again.puzzle.tateYouso == p.tateYouso);
    }
}

// What a creation reader must give: a failure with its kind, or a picture of the creation
// window's sides on the whole canvas, black and white only, whose clues derive (or are
// refused for more than 30 runs in a line) without fault.
inline void checkCreation(const files::CreationReadResult& r) {
    if (!r.ok()) {
        require(r.error != files::CreationReadError::Image && !r.messages().empty());
        return;
    }
    const files::CreationPicture& p = r.picture;
    require(p.width >= files::kSmallestCreationSide && p.width <= files::kLargestCreationSide);
    require(p.height >= files::kSmallestCreationSide && p.height <= files::kLargestCreationSide);
    require(p.cells.size() == std::size_t{files::kCanvasSide} * files::kCanvasSide);
    for (auto v : p.cells) require(v == 0 || v == engine::Black);
    require(!r.endedEarly || (p.titleComment.empty() && p.solvedComment.empty()));
    const files::LoadResult clues = files::puzzleFromCreation(p);
    require(clues.ok() ? clues.puzzle.consistent() : clues.error == files::LoadError::Invalid);
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace kvor::fuzz
