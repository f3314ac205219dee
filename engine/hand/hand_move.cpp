// Play by hand: one button action applied to one cell of the registered hand grid.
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
        case 1:  // left button: black
            if (from == Undecided) return {Black, 0};
            if (from == White) return {Black, 1};
            break;
        case 2:  // right button: white
            if (from == Undecided) return {White, 2};
            if (from == Black) return {White, 3};
            break;
        case 3:  // both buttons, double click: undecided again
            if (from == Black) return {Undecided, 4};
            if (from == White) return {Undecided, 5};
            break;
        default:
            break;
    }
    return {from, -1};
}

// The move history's hooks. It keeps no entries yet: making room (dropping the oldest
// entries of a full history) comes before every action on a board cell, changed or not,
// and every change is recorded with its kind and board cell.
void makeHistoryRoom(EngineState&) {}
void recordHandMove(EngineState&, int /*kind*/, int /*column*/, int /*row*/) {}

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
    // The hand window always shows its clue areas, so (cx, cy) is where the cell is drawn.
    if (change.to == Undecided) {
        if (s.boardDC) {
            const CellInterior r = boardGeometry(s, false).interior({cx, cy});
            s.boardDC->blt(r.x, r.y, r.side, r.side, nullptr, 0, 0, Rop::Whiteness);
        }
    } else {
        PutBlock2(cx, cy, change.to);
    }
}

}  // extern "C"
