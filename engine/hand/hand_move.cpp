// Play by hand: one button action applied to one cell of the registered hand grid, and the
// move history that steps those changes back and forth.
#include <algorithm>

#include "engine/kvordll.h"
#include "engine/state.h"

namespace kvor::engine {

namespace {

// What an action makes of a cell, and the kind of change the move history records for it;
// kind -1 when the cell stays as it is.
struct HandChange {
    BlockState to = Undecided;
    int kind = -1;
};

HandChange handChange(std::int32_t action, BlockState from) {
    switch (action) {
        case dll::kHandBlack:
            if (from == Undecided) return {Black, 0};
            if (from == White) return {Black, 1};
            break;
        case dll::kHandWhite:
            if (from == Undecided) return {White, 2};
            if (from == Black) return {White, 3};
            break;
        case dll::kHandClear:
            if (from == Black) return {Undecided, 4};
            if (from == White) return {Undecided, 5};
            break;
        default:
            break;
    }
    return {from, -1};
}

// What each kind of recorded change turns a cell from and into.
constexpr BlockState kKindFrom[] = {Undecided, White, Undecided, Black, Black, White};
constexpr BlockState kKindTo[] = {Black, Black, White, White, Undecided, Undecided};

// An entry packs kind, board column and board row one byte each, so every cell of a
// kMaxSide x kMaxSide board fits (a 16-bit packing would run rows into columns past 64).
static_assert(kMaxSide <= 256);
std::uint32_t packEntry(int kind, int column, int row) {
    return static_cast<std::uint32_t>(kind) << 16 | static_cast<std::uint32_t>(column) << 8 |
           static_cast<std::uint32_t>(row);
}
struct HistoryEntry {
    int kind, column, row;
};
HistoryEntry unpackEntry(std::uint32_t e) {
    return {static_cast<int>(e >> 16 & 0xff), static_cast<int>(e >> 8 & 0xff),
            static_cast<int>(e & 0xff)};
}

// A full history drops its oldest entries before any action on a board cell, changed or not.
void makeHistoryRoom(EngineState& s) {
    if (s.historyPos < kHistorySize) return;
    std::copy(s.history.begin() + kHistoryDropped, s.history.end(), s.history.begin());
    s.historyPos = s.historyTop = kHistorySize - kHistoryDropped;
}

// A new change ends the redo range at itself: the entries beyond it were undone from a board
// that no longer follows from this one, so replaying them would set cells nobody chose.
void recordHandMove(EngineState& s, int kind, int column, int row) {
    s.history[s.historyPos++] = packEntry(kind, column, row);
    s.historyTop = s.historyPos;
}

// Repaints the interior of board cell (column, row) for its new state. The hand window
// always shows its clue areas, so the cell is drawn at its surface cell.
void paintHandCell(EngineState& s, int column, int row, BlockState to) {
    const int cx = column + s.yokoSlots, cy = row + s.tateSlots;
    if (to == Undecided) {
        if (s.boardDC) {
            const CellInterior r = boardGeometry(s, false).interior({cx, cy});
            s.boardDC->blt(r.x, r.y, r.side, r.side, nullptr, 0, 0, Rop::Whiteness);
        }
    } else {
        PutBlock2(cx, cy, to);
    }
}

// Sets the cell of an entry to `to`, repaints it and gives the state as the window reads
// it. An entry outside the registered board (another board
// registered without emptying the history) writes nothing.
std::int32_t applyEntry(EngineState& s, const HistoryEntry& e, BlockState to) {
    if (s.blockGrid && e.column < s.boardWidth && e.row < s.boardHeight) {
        cell(s, e.column, e.row) = to;
        paintHandCell(s, e.column, e.row, to);
    }
    return to == Undecided ? dll::kStepUndecided : to == White ? dll::kStepWhite : dll::kStepBlack;
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor;
using namespace kvor::engine;

extern "C" {

void HandMouseMove(std::int32_t action, std::int32_t cx, std::int32_t cy) {
    EngineState& s = state();
    const int column = cx - s.yokoSlots, row = cy - s.tateSlots;
    if (!s.blockGrid || column < 0 || column >= s.boardWidth || row < 0 || row >= s.boardHeight)
        return;
    makeHistoryRoom(s);
    BlockState& c = cell(s, column, row);
    const HandChange change = handChange(action, c);
    if (change.kind < 0) return;
    c = change.to;
    recordHandMove(s, change.kind, column, row);
    paintHandCell(s, column, row, change.to);
}

void HandInit() {
    EngineState& s = state();
    s.historyPos = 0;
    s.historyTop = -1;
}

std::int32_t HandUnDo() {
    EngineState& s = state();
    if (s.historyPos <= 0) return dll::kStepNone;
    const HistoryEntry e = unpackEntry(s.history[s.historyPos - 1]);
    --s.historyPos;
    return applyEntry(s, e, kKindFrom[e.kind]);
}

std::int32_t HandToTo() {
    EngineState& s = state();
    if (s.historyTop <= s.historyPos) return dll::kStepNone;
    const HistoryEntry e = unpackEntry(s.history[s.historyPos]);
    ++s.historyPos;
    return applyEntry(s, e, kKindTo[e.kind]);
}

}  // extern "C"
