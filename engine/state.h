// The engine's process-wide state, in one place so that tests can reset it between cases.
//
// The engine works on the caller's arrays: registration only stores addresses and sizes,
// and the last registration wins. Truth values shared with the caller are -1 and 0.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "engine/board_geometry.h"
#include "engine/board_types.h"
#include "platform/raster/surface.h"
#include "platform/services.h"

namespace kvor::engine {

constexpr int kLineContents = 4;  // contents of a line the cache remembers

// Indexes of the four digit sheets, by tile size.
enum SheetIndex { kSheet20 = 0, kSheet16 = 1, kSheet12 = 2, kSheet10 = 3, kSheetCount = 4 };
constexpr int kSheetTileSize[kSheetCount] = {20, 16, 12, 10};
constexpr int kSheetResource[kSheetCount] = {925, 926, 927, 101};

constexpr int kXorBitmapSide = 19;

// The sheets for surfaces of several device pixels to a window pixel, by their tile size
// in device pixels (20 is the ordinary 20-pixel sheet).
constexpr int kDeviceTileSizes[] = {24, 30, 32, 36, 40, 48, 60, 64, 80};
constexpr int kDeviceSheetCount = static_cast<int>(std::size(kDeviceTileSizes));

// The move history of play by hand: a fixed array; when it is full the oldest
// kHistoryDropped entries go at once, so the shift happens once every 300 changes.
constexpr int kHistorySize = 800;
constexpr int kHistoryDropped = 300;

// A window surface remembered by the load routines, with the brush it held before.
struct WindowSlot {
    Surface* surface = nullptr;
    Brush savedBrush{};
};

struct EngineState {
    // --- registered puzzle state (the caller's memory) ---
    std::int32_t boardWidth = 0;
    std::int32_t boardHeight = 0;
    std::int32_t yokoSlots = 0;
    std::int32_t tateSlots = 0;
    std::int32_t cellPitch = 0;
    std::int32_t withClueArea = 0;
    BlockState* blockGrid = nullptr;
    BlockState* stokGrid = nullptr;
    std::int16_t* yokoYouso = nullptr;
    std::int16_t* tateYouso = nullptr;
    std::int16_t* yokoDone = nullptr;
    std::int16_t* tateDone = nullptr;
    // Until SetPointer, the flags point at the engine's own spares so no call writes
    // through a null address.
    std::array<std::int32_t, 4> spareFlags{};
    std::int32_t* quietFlag = &spareFlags[0];
    std::int32_t* changedFlag = &spareFlags[1];
    std::int32_t* contradictionFlag = &spareFlags[2];
    std::int32_t* crossFlag = &spareFlags[3];
    std::int16_t* yokoCheck = nullptr;
    std::int16_t* tateCheck = nullptr;
    // The owner of the last registration made through engine::RegisteredBoard (its tag);
    // null when nothing is registered that way. A direct call of a registration routine
    // leaves it, so an owner still named here takes its addresses back when it goes.
    const void* registrant = nullptr;
    Surface* yokoYousoDC = nullptr;
    Surface* tateYousoDC = nullptr;
    std::int32_t tateYousoLeft = 0;

    // --- drawing objects ---
    bool initialised = false;  // DllInit ran and DllRelease did not yet
    Surface* boardDC = nullptr;
    Pen dotPen = stock::kNullPen;
    Brush blackBrush = stock::kBlackBrush;
    Brush whiteBrush = stock::kWhiteBrush;
    int liveBrushes = 0;  // engine brushes in existence (SelObj replaces its two)
    std::array<Surface, kSheetCount> sheets;
    std::array<Surface, kDeviceSheetCount> deviceSheets;  // loaded when first drawn from
    Surface xorBitmap;
    const Surface* digitDC = nullptr;  // the selected sheet
    int digitTileSize = 0;             // 0 until SetBitmap picks a sheet
    WindowSlot mainWindow, handWindow, mouseWindow;

    // --- move history of play by hand ---
    // Entry k (1-based, stored at k - 1) is the k-th recorded change, packed by
    // hand_move.cpp with room for every cell of the largest board.
    std::array<std::uint32_t, kHistorySize> history{};
    int historyPos = 0;   // entries applied: 0 means nothing to undo
    int historyTop = -1;  // the highest entry a redo may reach

    // --- standard dialogs ---
    std::string puzzleFileName;    // shared by open and save in puzzle mode
    std::string creationFileName;  // the same for creation files
    int puzzleOpenFilter = 1;
    int creationOpenFilter = 1;
    std::array<Rgb, 16> customColours{};
    platform::FontChoice fontRecord;  // the font last chosen; kept across DllInit

    // --- line solver cache ---
    // A technique's effect on an open line depends only on the line's cells and clues, as
    // long as no contradiction is raised. So each line keeps the last few cell contents it
    // had, each with the techniques that examined exactly that content and left the line
    // as it was (no cell, no settled flag, no early end): examining it again is skipped.
    // Keyed on the cells themselves, an entry stays good across the search's restore. A
    // shadow of the grid finds the writes the engine does not see; a new registration or
    // solve makes everything stale through the generation.
    struct LineMemo {              // looked at for every open line by every technique: kept small
        std::uint32_t ready = 0;   // cleanFor of the current entry; 0 while dirty
        bool dirty = true;         // the line may have changed since `current` was found
        std::uint8_t current = 0;  // the entry holding the line's cells, unless dirty
        // Per entry: bit t set when technique t left this content as it was.
        std::array<std::uint32_t, kLineContents> cleanFor{};
    };
    struct LineContents {  // looked at only when a line has changed
        std::array<std::uint64_t, kLineContents> lastUse{};  // 0: empty
        std::array<std::array<BlockState, kMaxSide>, kLineContents> cells{};
    };
    std::uint64_t lineCacheGeneration = 1;
    std::uint64_t lineCacheSynced = 0;  // generation the shadow and the memos belong to
    std::uint64_t lineCacheClock = 0;
    bool lineCacheActive = false;  // commits mark their row and column dirty
    bool plainSolver = false;      // every technique examines every open line
    // Rows, then columns from kMaxSide.
    std::array<LineMemo, 2 * kMaxSide> lineMemos{};
    std::array<LineContents, 2 * kMaxSide> lineContents{};
    std::array<BlockState, kMaxSide * kMaxSide> lineCacheShadow{};
};

EngineState& state();
// Back to the state of a freshly loaded library (drawing objects gone, nothing registered).
void resetState();

// Every entry of the line solver cache becomes stale (new arrays, clues or sizes); commits
// leave it alone until a technique starts it again.
inline void invalidateLineCache(EngineState& s) {
    ++s.lineCacheGeneration;
    s.lineCacheActive = false;
}

// The registered geometry, clue areas placed or not as the caller draws: the clue drawing
// always places them, the cell commit as registered, the grid-only repaints never. Its
// pitch is in the device pixels of the surface drawn on: the registered pitch times the
// surface's pixel ratio.
inline BoardGeometry boardGeometry(const EngineState& s, bool clueArea) {
    const int ratio = s.boardDC ? s.boardDC->pixelRatio() : 1;
    return {.width = s.boardWidth,
            .height = s.boardHeight,
            .yokoSlots = s.yokoSlots,
            .tateSlots = s.tateSlots,
            .cellPitch = s.cellPitch * ratio,
            .withClueArea = clueArea ? 1 : 0};
}

// Cell (x, y) of the registered grid; no bounds check.
inline BlockState& cell(EngineState& s, int x, int y) { return s.blockGrid[x + y * s.boardWidth]; }

}  // namespace kvor::engine
