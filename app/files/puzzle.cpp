/*
 * Turns the two play flags into a status code and back, and checks a puzzle's sizes and tables.
 * The three status functions form a round trip: what statusCode writes, the two readers split into
 * the same flags. blank and consistent use the same size products, so a puzzle made by blank
 * passes consistent until a size or table is changed alone.
 */
#include "app/files/puzzle.h"

#include <cassert>
#include <cstddef>

namespace kvor::files {

std::int16_t statusCode(bool solvedBefore, bool hintUsed) {
    if (hintUsed) return solvedBefore ? kStatusBoth : kStatusHint;
    return solvedBefore ? kStatusCompleted : 0;
}

bool statusSolvedBefore(std::int32_t code) {
    return code == kStatusCompleted || code == kStatusBoth;
}

bool statusHintUsed(std::int32_t code) { return code == kStatusHint || code == kStatusBoth; }

// Both ends count as in range, so 0 fails. The parameters are 64-bit, so a wider value is judged
// before anything narrows it.
bool sizesValid(std::int64_t width, std::int64_t height, std::int64_t yokoSlots,
                std::int64_t tateSlots) {
    auto in = [](std::int64_t v, std::int64_t hi) { return v >= 1 && v <= hi; };
    return in(width, kMaxSide) && in(height, kMaxSide) && in(yokoSlots, kMaxSlots) &&
           in(tateSlots, kMaxSlots);
}

Puzzle Puzzle::blank(int width, int height, int yokoSlots, int tateSlots) {
    assert(sizesValid(width, height, yokoSlots, tateSlots));
    Puzzle p;
    p.width = width;
    p.height = height;
    p.yokoSlots = yokoSlots;
    p.tateSlots = tateSlots;
    auto n = [](int a, int b) { return static_cast<std::size_t>(a) * static_cast<std::size_t>(b); };
    p.yokoYouso.assign(n(height, yokoSlots), 0);
    p.tateYouso.assign(n(width, tateSlots), 0);
    p.handGrid.assign(n(width, height), engine::Undecided);
    p.yokoCheck.assign(n(yokoSlots, height), 0);
    p.tateCheck.assign(n(width, tateSlots), 0);
    return p;
}

// Sizes come first: a negative side would turn into a huge std::size_t in the products below.
// Equal lengths are all that is compared, not the values inside the tables.
bool Puzzle::consistent() const {
    if (!sizesValid(width, height, yokoSlots, tateSlots)) return false;
    auto n = [](int a, int b) { return static_cast<std::size_t>(a) * static_cast<std::size_t>(b); };
    return yokoYouso.size() == n(height, yokoSlots) && tateYouso.size() == n(width, tateSlots) &&
           handGrid.size() == n(width, height) && yokoCheck.size() == n(yokoSlots, height) &&
           tateCheck.size() == n(width, tateSlots);
}

void Puzzle::clearFame() {
    fameNames.fill(kEmptyFameName);
    fameTimes.fill(kEmptyFameTime);
}

}  // namespace kvor::files
