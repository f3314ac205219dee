// Where a board and its clue areas lie on the surface they are drawn on.
//
// The surface is a grid of square cells cellPitch pixels apart: pixel column x * pitch and
// row y * pitch are grid lines, the rest of a cell is its interior. With the clue area shown
// the row clues take the first yokoSlots columns, the column clues the first tateSlots rows,
// and the board follows them; without it the board starts at surface cell (0, 0). The
// engine's drawing and the windows (fitting, printing, hit testing) all place cells through
// this one header, which needs nothing but the standard library.
#pragma once

#include <optional>
#include <vector>

namespace kvor::engine {

struct CellPos {
    int x = 0, y = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

// A cell's interior: side x side pixels from (x, y), the grid lines around it left out.
struct CellInterior {
    int x = 0, y = 0, side = 0;
    friend bool operator==(const CellInterior&, const CellInterior&) = default;
};

struct SurfaceSize {
    int width = 0, height = 0;
    friend bool operator==(const SurfaceSize&, const SurfaceSize&) = default;
};

// What lies under a surface pixel.
enum class SurfaceArea {
    Outside,      // off the surface, on its last grid line, or beyond the board
    Corner,       // above the row clues and left of the column clues
    RowClues,     // cell = (display position, row)
    ColumnClues,  // cell = (column, display position)
    Board,        // cell = the board cell
};

struct SurfaceHit {
    SurfaceArea area = SurfaceArea::Outside;
    CellPos cell;
    friend bool operator==(const SurfaceHit&, const SurfaceHit&) = default;
};

// The display position of clue `slot` in a line of `positions` positions whose highest clue
// is in `lastSlot`: the list ends next to the board, so the blanks come first. (No name here
// may be `slots`: Qt defines it as nothing for the windows that include this header.)
constexpr int clueDisplayPosition(int positions, int lastSlot, int slot) {
    return positions - 1 - lastSlot + slot;
}

struct BoardGeometry {
    int width = 0, height = 0;
    int yokoSlots = 1, tateSlots = 1;  // clue slots per row, per column
    int cellPitch = 20;                // pixels per cell, one grid line included
    int withClueArea = 0;              // nonzero: the board is drawn beside its clue areas
    bool checkTables = false;          // the board keeps tick marks for its clues

    // Surface columns before the board, surface rows above it.
    int clueColumns() const { return withClueArea ? yokoSlots : 0; }
    int clueRows() const { return withClueArea ? tateSlots : 0; }
    int surfaceColumns() const { return clueColumns() + width; }
    int surfaceRows() const { return clueRows() + height; }

    // Every cell with the grid lines on both sides of it.
    SurfaceSize surfaceSize() const {
        return {surfaceColumns() * cellPitch + 1, surfaceRows() * cellPitch + 1};
    }

    CellPos surfaceCell(int column, int row) const {
        return {column + clueColumns(), row + clueRows()};
    }

    // The surface cells of display position p of a row's and of a column's clue list
    // (meaningful with the clue area shown).
    CellPos rowClueCell(int row, int position) const { return {position, clueRows() + row}; }
    CellPos columnClueCell(int column, int position) const {
        return {clueColumns() + column, position};
    }

    CellInterior interior(CellPos surface) const {
        return {surface.x * cellPitch + 1, surface.y * cellPitch + 1, cellPitch - 1};
    }

    // The pixel positions of the board's thick lines, every fifth grid line from the board's
    // first edge; the far edge has one only when the side is a multiple of five.
    std::vector<int> fifthLinesX() const { return fifthLines(clueColumns(), surfaceColumns()); }
    std::vector<int> fifthLinesY() const { return fifthLines(clueRows(), surfaceRows()); }

    // The surface cell under a pixel and what it belongs to.
    SurfaceHit hit(int px, int py) const {
        if (cellPitch <= 0 || px < 0 || py < 0) return {};
        const int cx = px / cellPitch, cy = py / cellPitch;
        if (cx >= surfaceColumns() || cy >= surfaceRows()) return {};
        const int bx = cx - clueColumns(), by = cy - clueRows();
        if (bx >= 0 && by >= 0) return {SurfaceArea::Board, {bx, by}};
        if (bx < 0 && by < 0) return {SurfaceArea::Corner, {cx, cy}};
        if (bx < 0) return {SurfaceArea::RowClues, {cx, by}};
        return {SurfaceArea::ColumnClues, {bx, cy}};
    }

    // The board cell under a pixel, if it is one.
    std::optional<CellPos> boardCellAt(int px, int py) const {
        const SurfaceHit h = hit(px, py);
        if (h.area != SurfaceArea::Board) return std::nullopt;
        return h.cell;
    }

private:
    std::vector<int> fifthLines(int first, int last) const {
        std::vector<int> at;
        if (cellPitch <= 0) return at;
        for (int p = first * cellPitch; p <= last * cellPitch; p += 5 * cellPitch) at.push_back(p);
        return at;
    }
};

}  // namespace kvor::engine
