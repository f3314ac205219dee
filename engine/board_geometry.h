// Where a board and its clue areas lie on the surface they are drawn on.
//
// The surface is a grid of square cells cellPitch pixels apart: pixel column x * pitch and
// row y * pitch are grid lines, the rest of a cell is its interior. With the clue area shown
// the row clues take the first yokoSlots columns, the column clues the first tateSlots rows,
// and the board follows them; without it the board starts at surface cell (0, 0). The
// engine's drawing and the windows (fitting, printing, hit testing) all place cells through
// this one header, which needs nothing but the standard library.
#pragma once

#include <algorithm>
#include <cstdint>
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

// The cells a straight pointer path from pixel (x0, y0) to pixel (x1, y1) enters, in the
// order it enters them, on a grid of square cells `pitch` pixels apart from pixel 0: the
// cells between the two and the last one, never the first. Moves that came merged, or a
// pointer too fast for one event a cell, are walked through so that each cell a slow drag
// would have met still gets its move.
//
// A pixel stands for its centre, which never lies on a grid line, so the path enters every
// cell it passes through, in steps to a side neighbour; where it runs exactly through a
// corner it goes on to the diagonal cell, as a pointer stepping one pixel diagonally does.
// Pixels left of or above pixel 0 lie in cells -1, -2, ... . Positions are taken within a
// million pixels either side, far beyond any screen, which keeps the arithmetic exact.
template <class Visit>
void forEachCellEntered(int x0, int y0, int x1, int y1, int pitch, Visit&& visit) {
    if (pitch <= 0) return;
    constexpr std::int64_t kFar = 1 << 20;
    // In half pixels: pixel p has its centre at 2p + 1, cell k starts at k * side.
    const std::int64_t side = 2 * static_cast<std::int64_t>(pitch);
    const auto half = [&](int p) { return 2 * std::clamp<std::int64_t>(p, -kFar, kFar) + 1; };
    const auto cellOf = [side](std::int64_t h) { return h >= 0 ? h / side : -1 - (-1 - h) / side; };
    const std::int64_t ax = half(x0), ay = half(y0), bx = half(x1), by = half(y1);
    std::int64_t cx = cellOf(ax), cy = cellOf(ay);
    const std::int64_t ex = cellOf(bx), ey = cellOf(by);
    const int stepX = bx > ax ? 1 : -1, stepY = by > ay ? 1 : -1;
    const std::int64_t dx = bx > ax ? bx - ax : ax - bx, dy = by > ay ? by - ay : ay - by;
    // How far along each axis the path runs before it meets the next grid line across it.
    std::int64_t toX = stepX > 0 ? (cx + 1) * side - ax : ax - cx * side;
    std::int64_t toY = stepY > 0 ? (cy + 1) * side - ay : ay - cy * side;
    while (cx != ex || cy != ey) {
        // The nearer line comes first: toX / dx against toY / dy, without dividing. An axis
        // whose cell is reached already has no line left to cross.
        const bool crossX = cx != ex && (cy == ey || toX * dy <= toY * dx);
        const bool crossY = cy != ey && (cx == ex || toY * dx <= toX * dy);
        if (crossX) {
            cx += stepX;
            toX += side;
        }
        if (crossY) {
            cy += stepY;
            toY += side;
        }
        visit(CellPos{static_cast<int>(cx), static_cast<int>(cy)});
    }
}

}  // namespace kvor::engine
