// Board and clue drawing: full repaints, clue highlights, single cells and digit tiles.
//
// Everything is drawn straight onto the registered surface with fills and tile copies, and
// touches only cell interiors: pixel column cx*P and row cy*P of a cell belong to the grid.
#include <algorithm>

#include "engine/kvordll.h"
#include "engine/state.h"

namespace kvor::engine {

namespace {

// Numbers above 99 have no tile; they are drawn from this 3 x 5 figure set instead.
constexpr std::uint16_t kSmallFigures[10] = {
    // 15 bits a figure, row by row from the top, three pixels a row, high bit left.
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111,
    0b111'001'111'001'111, 0b101'101'111'001'001, 0b111'100'111'001'111,
    0b111'100'111'101'111, 0b111'001'010'010'010, 0b111'101'111'101'111,
    0b111'101'111'001'111,
};

struct Geometry {
    int P;
    int ys, ts, bw, bh;
};

Geometry geometry(const EngineState& s) {
    return {s.cellPitch, s.yokoSlots, s.tateSlots, s.boardWidth, s.boardHeight};
}

void fillInterior(Surface& dc, int P, int cx, int cy) {
    dc.rectangle(cx * P + 1, cy * P + 1, (cx + 1) * P + 1, (cy + 1) * P + 1);
}

void blankCell(Surface& dc, int P, int cx, int cy) {
    dc.blt(cx * P + 1, cy * P + 1, P - 1, P - 1, nullptr, 0, 0, Rop::Whiteness);
}

void tintCell(EngineState& s, Surface& dc, int cx, int cy) {
    const int P = s.cellPitch;
    dc.blt(cx * P + 1, cy * P + 1, P - 1, P - 1, &s.xorBitmap, 0, 0, Rop::SrcAnd);
}

void drawLargeNumber(Surface& dc, int x0, int y0, int side, int n, bool inverted) {
    const Rgb ink = inverted ? kWhite : kBlack;
    dc.fill(x0, y0, side, side, inverted ? kBlack : kWhite);
    int figures[4], count = 0;
    for (int v = n; v > 0 && count < 4; v /= 10) figures[count++] = v % 10;
    const int gap = side >= 4 * count - 1 ? 1 : 0;
    const int width = 3 * count + gap * (count - 1);
    const int left = x0 + std::max(0, (side - width) / 2);
    const int top = y0 + std::max(0, (side - 5) / 2);
    for (int i = 0; i < count; ++i) {
        const std::uint16_t bits = kSmallFigures[figures[count - 1 - i]];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                const int x = left + i * (3 + gap) + col, y = top + row;
                if (x < x0 + side && y < y0 + side && (bits >> (14 - (row * 3 + col))) & 1)
                    dc.setPixel(x, y, ink);
            }
    }
}

}  // namespace

// Copies the tile of n (side x side pixels from its top-left) from a sheet whose tiles are
// `pitch` apart to (x, y).
void copyNumber(Surface& dc, int x, int y, int side, const Surface& sheet, int pitch, int n,
                bool inverted) {
    if (n < 0 || n > 99) {
        drawLargeNumber(dc, x, y, side, n < 0 ? 0 : n, inverted);
        return;
    }
    dc.blt(x, y, side, side, &sheet, (n / 10) * pitch, (n % 10) * pitch,
           inverted ? Rop::NotSrcCopy : Rop::SrcCopy);
}

// Draws number n into surface cell (cx, cy) from the selected sheet: a square of
// min(tile, P) - 1 pixels from the tile's top-left corner; the rest of the interior is left
// as it was.
void drawNumber(EngineState& s, Surface& dc, int cx, int cy, int n, bool inverted) {
    const int P = s.cellPitch;
    const int tile = s.digitTileSize;
    const int side = std::min(tile, P) - 1;
    if (side <= 0 || !s.digitDC) return;
    copyNumber(dc, cx * P + 1, cy * P + 1, side, *s.digitDC, tile - 1, n, inverted);
}

namespace {

// One row's or column's clue list and where its display positions lie on the surface.
// Position p (0 .. slots-1, the last next to the board) is surface cell
// (cx0 + dx*p, cy0 + dy*p); its tick is check[p * checkStride].
struct ClueLine {
    const std::int16_t* clue = nullptr;
    int clueStride = 0;
    int slots = 0;
    const std::int16_t* check = nullptr;
    int checkStride = 0;
    int cx0 = 0, cy0 = 0, dx = 0, dy = 0;

    int value(int slot) const { return clue[slot * clueStride]; }
    bool tick(int p) const { return check && check[p * checkStride] != 0; }
    int cx(int p) const { return cx0 + dx * p; }
    int cy(int p) const { return cy0 + dy * p; }
};

ClueLine rowLine(const EngineState& s, int r, const std::int16_t* yokoCheck) {
    return {s.yokoYouso + r, s.boardHeight, s.yokoSlots,
            yokoCheck ? yokoCheck + r * s.yokoSlots : nullptr, 1, 0, s.tateSlots + r, 1, 0};
}

ClueLine columnLine(const EngineState& s, int c, const std::int16_t* tateCheck) {
    return {s.tateYouso + c, s.boardWidth, s.tateSlots, tateCheck ? tateCheck + c : nullptr,
            s.boardWidth, s.yokoSlots + c, 0, 0, 1};
}

// A clue list as the full repaint draws it: the list ends next to the board, the
// positions before it are blanked; a line without clues shows "0".
void repaintClues(EngineState& s, Surface& dc, const ClueLine& l, bool withTicks) {
    const int P = s.cellPitch;
    int last = -1;
    for (int slot = l.slots - 1; slot >= 0; --slot)
        if (l.value(slot) != 0) {
            last = slot;
            break;
        }
    if (last < 0) {
        if (withTicks)
            for (int p = 0; p <= l.slots - 2; ++p) blankCell(dc, P, l.cx(p), l.cy(p));
        const int p = l.slots - 1;
        drawNumber(s, dc, l.cx(p), l.cy(p), 0, withTicks && l.tick(p));
        return;
    }
    for (int slot = 0; slot < l.slots; ++slot) {
        const int v = l.value(slot);
        if (v != 0) {
            const int p = l.slots - last + slot - 1;
            drawNumber(s, dc, l.cx(p), l.cy(p), v, withTicks && l.tick(p));
        } else {
            const int p = l.slots - slot - 1;
            blankCell(dc, P, l.cx(p), l.cy(p));
        }
    }
}

// The clue list redrawn from the board outwards, which also removes a tint.
void redrawClues(EngineState& s, Surface& dc, const ClueLine& l) {
    int pos = l.slots - 1;
    for (int slot = l.slots - 1; slot >= 0; --slot) {
        const int v = l.value(slot);
        if (v == 0) continue;
        drawNumber(s, dc, l.cx(pos), l.cy(pos), v, l.tick(pos));
        --pos;
    }
    if (pos == l.slots - 1) {
        drawNumber(s, dc, l.cx(pos), l.cy(pos), 0, l.tick(pos));
        --pos;
    }
    for (; pos >= 0; --pos) blankCell(dc, s.cellPitch, l.cx(pos), l.cy(pos));
}

// Fills the cells of a grid in two passes (each brush selected once). `rowPitch` is the
// grid's row stride; `offsetX`/`offsetY` place board cell (0, 0) on the surface.
void fillCells(EngineState& s, Surface& dc, const BlockState* grid, int rowPitch, int offsetX,
               int offsetY, bool othersWhite) {
    if (!grid) return;
    const int P = s.cellPitch;
    dc.selectBrush(s.blackBrush);
    for (int r = 0; r < s.boardHeight; ++r)
        for (int c = 0; c < s.boardWidth; ++c)
            if (grid[c + r * rowPitch] == Black) fillInterior(dc, P, offsetX + c, offsetY + r);
    dc.selectBrush(s.whiteBrush);
    for (int r = 0; r < s.boardHeight; ++r)
        for (int c = 0; c < s.boardWidth; ++c) {
            const BlockState v = grid[c + r * rowPitch];
            if (othersWhite ? v != Black : v == White)
                fillInterior(dc, P, offsetX + c, offsetY + r);
        }
}

const BlockState* shownGrid(const EngineState& s) {
    return *s.quietFlag == -1 ? s.stokGrid : s.blockGrid;
}

void fullRepaint(const std::int16_t* yokoCheck, const std::int16_t* tateCheck, bool withTicks) {
    EngineState& s = state();
    if (!s.boardDC) return;
    Surface& dc = *s.boardDC;
    const Geometry g = geometry(s);
    const Pen oldPen = dc.selectPen(stock::kNullPen);

    fillCells(s, dc, shownGrid(s), g.bw, g.ys, g.ts, false);
    if (s.yokoYouso)
        for (int r = 0; r < g.bh; ++r) repaintClues(s, dc, rowLine(s, r, yokoCheck), withTicks);
    if (s.tateYouso)
        for (int c = 0; c < g.bw; ++c)
            repaintClues(s, dc, columnLine(s, c, tateCheck), withTicks);

    const int right = (g.ys + g.bw) * g.P;
    const int bottom = (g.ts + g.bh) * g.P;
    if (*s.crossFlag != 0) {
        dc.selectPen(s.dotPen);
        for (int i = 0; i <= g.ts + g.bh; ++i)
            dc.line(i < g.ts ? g.ys * g.P : 0, i * g.P, right, i * g.P);
        for (int i = 0; i <= g.ys + g.bw; ++i) {
            if (i < g.ys)
                dc.line(i * g.P, g.ts * g.P, i * g.P, bottom);
            else
                dc.line(i * g.P, 0, i * g.P, bottom + 1);
        }
    }
    dc.selectPen(stock::kBlackPen);
    for (int y = g.ts * g.P; y <= bottom; y += 5 * g.P) dc.line(0, y, right, y);
    for (int x = g.ys * g.P; x <= right; x += 5 * g.P) dc.line(x, 0, x, bottom + 1);
    dc.selectPen(oldPen);
}

// The grid-only repaint of the canvas and of the solve view without clues.
void plainRepaint(const BlockState* grid, int rowPitch, bool othersWhite) {
    EngineState& s = state();
    if (!s.boardDC) return;
    Surface& dc = *s.boardDC;
    const int P = s.cellPitch;
    const Pen oldPen = dc.selectPen(stock::kNullPen);
    fillCells(s, dc, grid, rowPitch, 0, 0, othersWhite);
    dc.selectPen(s.dotPen);
    for (int y = 0; y <= P * s.boardHeight; y += 5 * P) dc.line(0, y, P * s.boardWidth, y);
    for (int x = 0; x <= P * s.boardWidth; x += 5 * P) dc.line(x, 0, x, P * s.boardHeight + 1);
    dc.selectPen(oldPen);
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor;
using namespace kvor::engine;

extern "C" {

void cPutNumber3(std::int16_t* yokoCheck, std::int16_t* tateCheck) {
    fullRepaint(yokoCheck, tateCheck, true);
}

void cPutNumber2() { fullRepaint(nullptr, nullptr, false); }

void PutBlock2(std::int32_t cx, std::int32_t cy, std::int32_t value) {
    EngineState& s = state();
    if (!s.boardDC) return;
    Surface& dc = *s.boardDC;
    dc.selectBrush(value == Black ? s.blackBrush : s.whiteBrush);
    const Pen oldPen = dc.selectPen(stock::kNullPen);
    fillInterior(dc, s.cellPitch, cx, cy);
    dc.selectPen(oldPen);
}

void mmPut(std::int32_t column, std::int32_t row) {
    EngineState& s = state();
    if (!s.boardDC) return;
    if (s.yokoYouso && row >= 0 && row < s.boardHeight)
        redrawClues(s, *s.boardDC, rowLine(s, row, s.yokoCheck));
    if (s.tateYouso && column >= 0 && column < s.boardWidth)
        redrawClues(s, *s.boardDC, columnLine(s, column, s.tateCheck));
}

void mmGreenOneSide(std::int32_t index, std::int32_t isRow) {
    EngineState& s = state();
    if (!s.boardDC) return;
    if (isRow != 0) {
        for (int p = 0; p < s.yokoSlots; ++p) tintCell(s, *s.boardDC, p, s.tateSlots + index);
    } else {
        for (int p = 0; p < s.tateSlots; ++p) tintCell(s, *s.boardDC, s.yokoSlots + index, p);
    }
}

void mmGreen(std::int32_t column, std::int32_t row) {
    mmGreenOneSide(row, 1);
    mmGreenOneSide(column, 0);
}

void mmGreenOne(std::int32_t cx, std::int32_t cy) {
    EngineState& s = state();
    if (s.boardDC) tintCell(s, *s.boardDC, cx, cy);
}

void mmPutOne(std::int32_t cx, std::int32_t cy, std::int32_t number, std::int32_t ticked) {
    EngineState& s = state();
    if (s.boardDC) drawNumber(s, *s.boardDC, cx, cy, number, ticked != 0);
}

void cLoadBitmap(std::int32_t cx, std::int32_t cy, std::int32_t number) {
    mmPutOne(cx, cy, number, 0);
}

void YousoPutPut(std::int32_t column, std::int32_t row) {
    EngineState& s = state();
    // The clue windows always use the 20-pixel sheet at a 20-pixel step.
    const Surface* saved = s.digitDC;
    const Surface& sheet = s.sheets[kSheet20];
    s.digitDC = &sheet;
    constexpr int kTile = 19, kStep = 20;
    auto window = [&](Surface& dc, const ClueLine& l, int x0, int dx, int dy) {
        int last = 0;
        for (int slot = l.slots - 1; slot >= 1; --slot)
            if (l.value(slot) != 0) {
                last = slot;
                break;
            }
        const int first = l.slots - last - 1;
        for (int p = 0; p < first; ++p) dc.fill(x0 + dx * p, dy * p, kTile, kTile, kWhite);
        for (int slot = 0; slot <= last; ++slot) {
            const int p = first + slot;
            copyNumber(dc, x0 + dx * p, dy * p, kTile, sheet, kTile, l.value(slot), l.tick(p));
        }
    };
    if (s.yokoYousoDC && s.yokoYouso && row >= 0 && row < s.boardHeight)
        window(*s.yokoYousoDC, rowLine(s, row, s.yokoCheck), 0, kStep, 0);
    if (s.tateYousoDC && s.tateYouso && column >= 0 && column < s.boardWidth)
        window(*s.tateYousoDC, columnLine(s, column, s.tateCheck), s.tateYousoLeft, 0, kStep);
    s.digitDC = saved;
}

void NormalReDraw() {
    const EngineState& s = state();
    plainRepaint(shownGrid(s), s.boardWidth, false);
}

void MouseReDraw() { plainRepaint(state().blockGrid, kCanvasPitch, true); }

void cHairi(std::int32_t x, std::int32_t y, std::int32_t withClueArea, std::int32_t on) {
    EngineState& s = state();
    if (!s.boardDC) return;
    const int P = s.cellPitch;
    const int px = P * (x + s.yokoSlots * withClueArea) + 1;
    const int py = P * (y + s.tateSlots * withClueArea) + 1;
    if (on != 0)
        s.boardDC->blt(px, py, P - 1, P - 1, &s.xorBitmap, 0, 0, Rop::SrcInvert);
    else
        s.boardDC->blt(px, py, P - 1, P - 1, nullptr, 0, 0, Rop::Whiteness);
}

void PutCheck(std::int32_t x, std::int32_t y) {
    EngineState& s = state();
    if (!s.boardDC) return;
    const int P = s.cellPitch;
    s.boardDC->blt(P * x + 1, P * y + 1, P - 1, P - 1, nullptr, 0, 0, Rop::DstInvert);
}

}  // extern "C"
