// The engine's process-wide state, in one place so that tests can reset it between cases.
//
// The engine works on the caller's arrays: registration only stores addresses and sizes,
// and the last registration wins. Truth values shared with the caller are -1 and 0.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/board_geometry.h"
#include "engine/board_types.h"
#include "platform/raster/surface.h"
#include "platform/services.h"

namespace kvor::engine {

constexpr int kLineWays = 4;  // entries of the line solver cache one content may go to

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

// The ground of a clue whose line's runs meet the clues (SetAutoTicks), where the player has
// not ticked it: light blue, apart from a tick (inverted) and the highlight (green).
inline constexpr Rgb kAutoTickShade = rgb(168, 208, 255);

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
    const std::uint8_t* yokoAuto = nullptr;  // SetAutoTicks: a flag a row, or null
    const std::uint8_t* tateAuto = nullptr;  // and a column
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

    // --- reveal effects ---
    std::uint32_t randomState = 1;  // the generator of engine/reveal/reveal.h
    void (*revealPace)(void* context, std::uint32_t dueTick) = nullptr;  // SetRevealPace
    void* revealPaceContext = nullptr;

    // --- standard dialogs ---
    std::string puzzleFileName;    // shared by open and save in puzzle mode
    std::string creationFileName;  // the same for creation files
    int puzzleOpenFilter = 1;
    int creationOpenFilter = 1;
    std::string puzzlePlace;  // the folder the puzzle open dialog offers (SetDialogPlace)
    std::array<Rgb, 16> customColours{};
    platform::FontChoice fontRecord;  // the font last chosen; kept across DllInit

    // --- line solver cache ---
    // A technique's effect on an open line depends only on the line's cells and clues, as
    // long as no contradiction is raised. So the cell contents lines had are remembered,
    // each with the techniques that examined exactly that content and left the line as it
    // was (no cell, no settled flag, no early end): examining it again is skipped. Keyed on
    // the cells themselves, an entry stays good across the search's restore, and a search
    // that tries cell after cell meets the same contents again and again: the contents are
    // kept in a table that doubles as the search fills its sets, up to a size for the
    // board, then the oldest of a set makes room.
    // The engine's own writes mark their lines as they go; a shadow of the grid, compared
    // at the start of each pass (and before a technique called out of pass order), finds
    // the writes the engine does not see. A new registration or solve makes everything
    // stale through the generation.
    struct LineMemo {              // looked at for every open line by every technique: kept small
        std::uint32_t ready = 0;   // cleanFor of the current entry; 0 while dirty
        std::uint32_t entry = 0;   // the entry holding the line's cells, unless dirty
        std::uint32_t serial = 0;  // and its serial then: a reused entry no longer is
        bool dirty = true;         // the line may have changed since `entry` was found
    };
    // Twenty bytes, so that a set takes little more than a cache line: the hash's low half
    // (the words decide), the generation's low half (the table is emptied when the high
    // half moves on), the clock's low half (it only picks what a full set drops).
    struct LineEntry {
        std::uint32_t hash = 0;
        std::uint32_t generation = 0;  // 0: never used
        std::uint32_t lastUse = 0;
        std::uint32_t serial = 0;    // counts the contents the entry has held
        std::uint16_t line = 0;      // memo index of the line
        std::uint16_t cleanFor = 0;  // bit t set when technique t left this content as it was
    };
    std::uint64_t lineCacheGeneration = 1;
    std::uint64_t lineCacheSynced = 0;  // generation the shadow and the memos belong to
    std::uint64_t lineCacheClock = 0;
    bool lineCacheActive = false;  // commits mark their row and column dirty
    bool plainSolver = false;      // every technique examines every open line, nothing cached
    // Sized for the registered board when a technique first needs them, so a small puzzle
    // touches only a little memory. Rows first, then columns (memo boardHeight + c).
    std::vector<LineMemo> lineMemos;
    std::vector<LineEntry> lineEntries;    // kLineWays an entry set
    std::vector<std::uint64_t> lineWords;  // lineWordCount words an entry: its cells, 2 bits each
    int lineWordCount = 0;
    std::size_t lineSetCap = 0;    // 0: the sets the board needs
    std::size_t lineSetLimit = 0;  // the sets the table may grow to on this board
    // A long search may meet far more contents than that: while its table drops more live
    // entries than it holds, it doubles further, up to this (lineSetLimit under a cap).
    std::size_t lineSetThrashLimit = 0;
    std::size_t lineEvictions = 0;  // live entries dropped since the table last grew
    // Only the search's restores bring old contents back: before its first save the line
    // passes only ever settle more cells, and a full set simply drops its oldest.
    bool lineCacheGrows = false;
    std::vector<BlockState> lineCacheShadow;
    // Every line's shadow cells packed as an entry holds them (lineWordCount words a line,
    // in memo order), kept up to date cell by cell, so finding a line's entry reads no cell.
    std::vector<std::uint64_t> lineKeys;
    // Rows of the shadow changed since the search last saved or restored the grid, so the
    // restore knows which lines it changes.
    std::vector<std::uint8_t> rowTouched;
    std::vector<std::int16_t> touchedRows;
    bool touchedComplete = false;  // the rows hold every write since the last save
    // The shadow and the keys at the search's last save, when the shadow was the grid then
    // (of this generation; 0 none): a restore takes them back whole, and the lines whose
    // keys differ are those it changes. A grid the restore brings that is not the one
    // saved (the snapshot changed since) differs from the shadow, as any outside write.
    std::vector<BlockState> lineShadowSaved;
    std::vector<std::uint64_t> lineKeysSaved;
    std::uint64_t lineKeysSavedGeneration = 0;
    // Per line: the entry of its cells at the search's last save (kNoLineEntry when they
    // were not resolved then). A restore brings those cells back after every trial, so a
    // line's first look-up after it tries that entry before the table is searched.
    static constexpr std::uint32_t kNoLineEntry = ~std::uint32_t{0};
    std::vector<std::uint32_t> lineSavedEntry;
    // A bit a line: not looked up since the restore (later look-ups meet the next trial's
    // cells, and trying the saved entry would only cost them).
    std::vector<std::uint64_t> lineHintArmed;
    // A bit a line (memo order), set unless every technique of a pass left the line's
    // present cells as they were: most lines are so after a trial's first pass, and the
    // techniques step over them a word at a time.
    std::vector<std::uint64_t> lineUnready;
    int lastTechnique = -1;  // the Technique that ran last, -1 before any
    // Per line (memo order): the index of its last nonzero clue slot, as lastClue finds it;
    // the clues stay as they are while the cache is in use.
    std::vector<std::int16_t> lineLastClue;

    // --- clue ownership ranges ---
    // The walks from a window's ends do not depend on the cell asked about, so they are
    // taken once for a line's cells and window and extended as later cells are asked
    // about, by every technique that examines the same cells. Each line keeps its own,
    // checked against the line's cells once an examination (the epoch: a new one at
    // every examination and every write).
    std::uint64_t rangeEpoch = 1;
    std::uint64_t rangeStarts = 0;  // walks started: stamps the searches' results
    bool rangesCached = false;      // only inside a technique's line loop, never plain
    struct RangeWalks;
    std::vector<std::unique_ptr<RangeWalks>> rangeWalks;  // rows, then columns
};

// The walks of clueRange over one line and what the searches for black blocks beside a
// cell found, for the cells, clues and window they were taken on.
struct EngineState::RangeWalks {
    std::uint64_t checked = 0;         // the epoch they were last found good in
    std::uint64_t started = 0;         // their stamp (rangeStarts when they began)
    const BlockState* line = nullptr;  // position 0 in the grid
    int length = 0, clueSlots = 0;
    int L = 0, R = 0, kL = 0, kR = 0, last = -1;  // the window
    std::array<BlockState, kMaxSide> cells;       // the line's cells
    std::array<std::int16_t, kMaxSlots> clues;    // and clues
    // From L rightwards: the next position, the walk's state, and the highest owner after
    // each position walked; `upFailed` when the walk hit the line's end at `upNext`.
    int upNext = 0, upHi = 0, upEnd = 0;
    bool upFailed = false;
    std::array<std::int16_t, kMaxSide> hiAt;
    // From R leftwards, the mirror image.
    int downNext = 0, downLo = 0, downStart = 0;
    bool downFailed = false;
    std::array<std::int16_t, kMaxSide> loAt;
    // The walks over runs that end before a cell (from L) and start after it (from R):
    // where the next black cell is looked for, and the end (start) of each run taken.
    int beforeScan = 0, beforeCount = 0;
    std::array<std::int16_t, kMaxSlots + 1> beforeEnd;
    int afterScan = 0, afterCount = 0;
    std::array<std::int16_t, kMaxSlots + 1> afterStart;
    // What the black blocks right of the stop f (index f) and left of the stop g (index
    // g + 1) take from the clues, -1 when that search raised a contradiction; good while
    // the stamp is `started`.
    std::array<std::uint64_t, kMaxSide + 1> rightStamp{}, leftStamp{};
    std::array<std::int16_t, kMaxSide + 1> rightTaken, leftTaken;
    // The owners a cell was found to have without a commit or a contradiction on the way:
    // asked again on the same walks, it has the same answer. Good while the stamp is
    // `started`.
    std::array<std::uint64_t, kMaxSide> answerStamp{};
    std::array<std::int16_t, kMaxSide> answerHi, answerLo;
};

// The engine's one state. Reached directly, not through a function: the solver asks for it
// at nearly every cell.
extern EngineState theState;
inline EngineState& state() { return theState; }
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
