// Exported routines of the line solver: cell commit, line settling, the techniques and the
// support of the contradiction search.
#pragma once

#include <cstdint>

#include "engine/kvordll.h"

extern "C" {

// --- cell commit and grid copies ---
// Decides cell (x, y) as v (-1 black, 1 white); draws it unless quietFlag is set.
KVOR_EXPORT void PutBlock(std::int32_t x, std::int32_t y, std::int32_t v);
// Whites and settles every line without clues; the first call of a solve.
KVOR_EXPORT void ZeroInit();
// Copy the whole grid into a caller buffer of boardWidth x boardHeight cells, and back.
KVOR_EXPORT void StokChe(std::int16_t* buffer);
KVOR_EXPORT void CheMoto(std::int16_t* buffer);

// --- the eight techniques of a pass, in pass order ---
// Overlap: the cells a clue covers both placed leftmost and rightmost are black.
KVOR_EXPORT void MoreHalf();
// Clue count (youso su): as many black groups as open clues, matched one by one.
KVOR_EXPORT void cYousoSu();
// Edge block (hashi kara): the first black block from an end belongs to the first clue.
KVOR_EXPORT void cHashiKara();
// Two clues (two you): the first two open clues at each end of the line.
KVOR_EXPORT void cTwoYou();
// Longest clue: a block as long as the longest clue that can own it is closed.
KVOR_EXPORT void cMaxElement();
// Shortest clue: a block against a wall grows to the shortest clue that can own it.
KVOR_EXPORT void cMinElement();
// Short gap (no mid): a gap shorter than every clue that could go there is white.
KVOR_EXPORT void cNoMid();
// Owned block: a lone block's one owner splits the line into two windows.
KVOR_EXPORT void cMoreMoreHalf();

// Raises contradictionFlag when a closed run near a line's end differs from its clue.
KVOR_EXPORT void cShoukyoCheckReturn();

// --- hypothesis support ---
// Saves blockGrid into stokGrid and the settled flags into the two saved arrays.
KVOR_EXPORT void StokStok(std::int16_t* yokoDone, std::int16_t* yokoDoneSaved,
                          std::int16_t* tateDone, std::int16_t* tateDoneSaved);
// Puts back what StokStok saved; after a trial without contradiction, first marks in
// harmlessBlack every cell the trial left black.
KVOR_EXPORT void MotoMoto(std::int16_t* harmlessBlack, std::int16_t* yokoDone,
                          std::int16_t* yokoDoneSaved, std::int16_t* tateDone,
                          std::int16_t* tateDoneSaved);
// Completes the run a black trial cell (x, y) starts next to a decided edge of its row and
// column, writing blockGrid directly.
KVOR_EXPORT void S_Hashi(std::int32_t x, std::int32_t y);

}  // extern "C"

namespace kvor::engine {

// The eight techniques of a solver pass, in pass order.
using PassRoutine = void (*)();
inline constexpr PassRoutine kPassTechniques[] = {
    MoreHalf, cYousoSu, cHashiKara, cTwoYou, cMaxElement, cMinElement, cNoMid, cMoreMoreHalf};

// The eight techniques once each, in pass order.
inline void techniquePass() {
    for (PassRoutine t : kPassTechniques) t();
}

}  // namespace kvor::engine
