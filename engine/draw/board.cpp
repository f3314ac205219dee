// Board and clue drawing: full repaints, clue highlights, single cells and digit tiles.
//
// Everything is drawn straight onto the registered surface with fills and tile copies, and
// touches only cell interiors: the board geometry places every cell and its grid lines.
#include <algorithm>

#include "engine/kvordll.h"
#include "engine/resources.h"
#include "engine/state.h"

namespace kvor::engine {

namespace {

// Numbers above 99 have no tile; they are drawn from this 3 x 5 figure set instead.
constexpr std::uint16_t kSmallFigures[10] = {
    // 15 bits a figure, row by row from the top, three pixels a row, high bit left.
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111,
    0b101'101'111'001'001, 0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'010'010'010,
    0b111'101'111'101'111, 0b111'101'111'001'111,
};

// The interior of surface cell c; it depends on the pitch alone.
CellInterior interiorOf(const EngineState& s, CellPos c) {
    return boardGeometry(s, false).interior(c);
}

// With the null pen a rectangle leaves out its right and bottom pixel.
void fillInterior(Surface& dc, const CellInterior& r) {
    dc.rectangle(r.x, r.y, r.x + r.side + 1, r.y + r.side + 1);
}

void blankCell(Surface& dc, const CellInterior& r) {
    dc.blt(r.x, r.y, r.side, r.side, nullptr, 0, 0, Rop::Whiteness);
}

// The highlight tile over a cell interior with `rop`; an interior larger than the tile (on
// a surface of several device pixels to a window pixel) takes it side by side.
void overXorTile(EngineState& s, Surface& dc, const CellInterior& r, Rop rop) {
    const int tile = std::max(1, std::min(s.xorBitmap.width(), s.xorBitmap.height()));
    for (int y = 0; y < r.side; y += tile)
        for (int x = 0; x < r.side; x += tile)
            dc.blt(r.x + x, r.y + y, std::min(tile, r.side - x), std::min(tile, r.side - y),
                   &s.xorBitmap, 0, 0, rop);
}

void tintCell(EngineState& s, Surface& dc, const CellInterior& r) {
    overXorTile(s, dc, r, Rop::SrcAnd);
}

// `scale` device pixels to a figure's pixel.
void drawLargeNumber(Surface& dc, int x0, int y0, int side, int n, bool inverted, int scale) {
    const Rgb ink = inverted ? kWhite : kBlack;
    dc.fill(x0, y0, side, side, inverted ? kBlack : kWhite);
    int figures[4], count = 0;
    for (int v = n; v > 0 && count < 4; v /= 10) figures[count++] = v % 10;
    const int k = scale;
    const int gap = side >= k * (4 * count - 1) ? 1 : 0;
    const int width = k * (3 * count + gap * (count - 1));
    const int left = x0 + std::max(0, (side - width) / 2);
    const int top = y0 + std::max(0, (side - 5 * k) / 2);
    for (int i = 0; i < count; ++i) {
        const std::uint16_t bits = kSmallFigures[figures[count - 1 - i]];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                if (!((bits >> (14 - (row * 3 + col))) & 1)) continue;
                const int x = left + k * (i * (3 + gap) + col), y = top + k * row;
                for (int dy = 0; dy < k; ++dy)
                    for (int dx = 0; dx < k; ++dx)
                        if (x + dx < x0 + side && y + dy < y0 + side)
                            dc.setPixel(x + dx, y + dy, ink);
            }
    }
}

}  // namespace

namespace {

void shadeDigit(Surface& dc, int x0, int y0, int side) {
    for (int y = std::max(0, y0); y < y0 + side && y < dc.height(); ++y)
        for (int x = std::max(0, x0); x < x0 + side && x < dc.width(); ++x)
            if (dc.pixel(x, y) == kWhite) dc.setPixel(x, y, kAutoTickShade);
}

// Whether the clue at surface cell (cx, cy) belongs to a line whose clues are met.
bool metAt(const EngineState& s, int cx, int cy) {
    if (cx < 0 || cy < 0) return false;
    if (cx < s.yokoSlots && cy >= s.tateSlots && cy < s.tateSlots + s.boardHeight)
        return s.yokoAuto && s.yokoAuto[cy - s.tateSlots] != 0;
    if (cy < s.tateSlots && cx >= s.yokoSlots && cx < s.yokoSlots + s.boardWidth)
        return s.tateAuto && s.tateAuto[cx - s.yokoSlots] != 0;
    return false;
}

}  // namespace

// Copies the tile of n (side x side pixels from its top-left) from a sheet whose tiles are
// `pitch` apart to (x, y).
void copyNumber(Surface& dc, int x, int y, int side, const Surface& sheet, int pitch, int n,
                bool inverted, int scale = 1) {
    if (n < 0 || n > 99) {
        drawLargeNumber(dc, x, y, side, n < 0 ? 0 : n, inverted, scale);
        return;
    }
    dc.blt(x, y, side, side, &sheet, (n / 10) * pitch, (n % 10) * pitch,
           inverted ? Rop::NotSrcCopy : Rop::SrcCopy);
}

namespace {

// The sheet of tiles `tile` device pixels large for a surface of `ratio` device pixels to a
// window pixel: the selected sheet at ratio 1, else the sheet of that size, loaded when it
// is first needed; null when there is none.
const Surface* sheetFor(EngineState& s, int tile, int ratio) {
    if (ratio == 1) return s.digitDC;
    if (tile == kSheetTileSize[kSheet20]) return &s.sheets[kSheet20];
    for (int i = 0; i < kDeviceSheetCount; ++i)
        if (kDeviceTileSizes[i] == tile) {
            if (s.deviceSheets[i].isNull()) s.deviceSheets[i] = loadDeviceSheet(tile);
            return s.deviceSheets[i].isNull() ? nullptr : &s.deviceSheets[i];
        }
    return nullptr;
}

}  // namespace

// Draws number n into surface cell c from the selected sheet: a square of
// min(tile, P) - 1 pixels from the tile's top-left corner; the rest of the interior is left
// as it was. On a surface of several device pixels to a window pixel, tile and pitch are
// that many times larger, and so is the sheet's drawing.
void drawNumber(EngineState& s, Surface& dc, CellPos c, int n, bool inverted, bool shaded = false) {
    const int k = dc.pixelRatio();
    const int P = s.cellPitch * k;
    const int tile = s.digitTileSize * k;
    const int side = std::min(tile, P) - 1;
    if (side <= 0 || !s.digitDC) return;
    const CellInterior r = interiorOf(s, c);
    if (const Surface* sheet = sheetFor(s, tile, k))
        copyNumber(dc, r.x, r.y, side, *sheet, tile - 1, n, inverted, k);
    else
        drawLargeNumber(dc, r.x, r.y, side, n, inverted, k);
    if (shaded && !inverted) shadeDigit(dc, r.x, r.y, side);
}

namespace {

// One row's or column's clue list and where its display positions lie on the surface.
// Position p (0 .. slots-1, the last next to the board) is surface cell cell(p); its tick
// is check[p * checkStride].
struct ClueLine {
    const std::int16_t* clue = nullptr;
    int clueStride = 0;
    int slots = 0;
    const std::int16_t* check = nullptr;
    int checkStride = 0;
    BoardGeometry g;
    bool isRow = true;
    int index = 0;

    bool met = false;  // the line's clues are met: unticked ones drawn on the auto shade

    int value(int slot) const { return clue[slot * clueStride]; }
    bool tick(int p) const { return check && check[p * checkStride] != 0; }
    CellPos cell(int p) const {
        return isRow ? g.rowClueCell(index, p) : g.columnClueCell(index, p);
    }
};

ClueLine rowLine(const EngineState& s, int r, const std::int16_t* yokoCheck) {
    return {.clue = s.yokoYouso + r,
            .clueStride = s.boardHeight,
            .slots = s.yokoSlots,
            .check = yokoCheck ? yokoCheck + r * s.yokoSlots : nullptr,
            .checkStride = 1,
            .g = boardGeometry(s, true),
            .isRow = true,
            .index = r,
            .met = s.yokoAuto && s.yokoAuto[r] != 0};
}

ClueLine columnLine(const EngineState& s, int c, const std::int16_t* tateCheck) {
    return {.clue = s.tateYouso + c,
            .clueStride = s.boardWidth,
            .slots = s.tateSlots,
            .check = tateCheck ? tateCheck + c : nullptr,
            .checkStride = s.boardWidth,
            .g = boardGeometry(s, true),
            .isRow = false,
            .index = c,
            .met = s.tateAuto && s.tateAuto[c] != 0};
}

// A clue list as the full repaint draws it: the list ends next to the board, the
// positions before it are blanked; a line without clues shows "0".
void repaintClues(EngineState& s, Surface& dc, const ClueLine& l, bool withTicks) {
    int last = -1;
    for (int slot = l.slots - 1; slot >= 0; --slot)
        if (l.value(slot) != 0) {
            last = slot;
            break;
        }
    if (last < 0) {
        if (withTicks)
            for (int p = 0; p <= l.slots - 2; ++p) blankCell(dc, interiorOf(s, l.cell(p)));
        const int p = l.slots - 1;
        drawNumber(s, dc, l.cell(p), 0, withTicks && l.tick(p), withTicks && l.met);
        return;
    }
    for (int slot = 0; slot < l.slots; ++slot) {
        const int v = l.value(slot);
        if (v != 0) {
            const int p = clueDisplayPosition(l.slots, last, slot);
            drawNumber(s, dc, l.cell(p), v, withTicks && l.tick(p), withTicks && l.met);
        } else {
            const int p = l.slots - slot - 1;
            blankCell(dc, interiorOf(s, l.cell(p)));
        }
    }
}

// The clue list redrawn from the board outwards, which also removes a tint.
void redrawClues(EngineState& s, Surface& dc, const ClueLine& l) {
    int pos = l.slots - 1;
    for (int slot = l.slots - 1; slot >= 0; --slot) {
        const int v = l.value(slot);
        if (v == 0) continue;
        drawNumber(s, dc, l.cell(pos), v, l.tick(pos), l.met);
        --pos;
    }
    if (pos == l.slots - 1) {
        drawNumber(s, dc, l.cell(pos), 0, l.tick(pos), l.met);
        --pos;
    }
    for (; pos >= 0; --pos) blankCell(dc, interiorOf(s, l.cell(pos)));
}

// Fills the cells of a grid in two passes (each brush selected once). `rowPitch` is the
// grid's row stride; `g` places the board on the surface.
void fillCells(EngineState& s, Surface& dc, const BlockState* grid, int rowPitch,
               const BoardGeometry& g, bool othersWhite) {
    if (!grid) return;
    dc.selectBrush(s.blackBrush);
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c)
            if (grid[c + r * rowPitch] == Black) fillInterior(dc, g.interior(g.surfaceCell(c, r)));
    dc.selectBrush(s.whiteBrush);
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c) {
            const BlockState v = grid[c + r * rowPitch];
            if (othersWhite ? v != Black : v == White)
                fillInterior(dc, g.interior(g.surfaceCell(c, r)));
        }
}

// Every fifth grid line of the board with the pen selected now, across the whole surface.
void drawFifthLines(Surface& dc, const BoardGeometry& g) {
    const int right = g.surfaceColumns() * g.cellPitch;
    const int bottom = g.surfaceRows() * g.cellPitch;
    for (int y : g.fifthLinesY()) dc.line(0, y, right, y);
    for (int x : g.fifthLinesX()) dc.line(x, 0, x, bottom + 1);
}

const BlockState* shownGrid(const EngineState& s) {
    return *s.quietFlag == -1 ? s.stokGrid : s.blockGrid;
}

void fullRepaint(const std::int16_t* yokoCheck, const std::int16_t* tateCheck, bool withTicks) {
    EngineState& s = state();
    if (!s.boardDC) return;
    Surface& dc = *s.boardDC;
    const BoardGeometry g = boardGeometry(s, true);
    const Pen oldPen = dc.selectPen(stock::kNullPen);

    fillCells(s, dc, shownGrid(s), g.width, g, false);
    if (s.yokoYouso)
        for (int r = 0; r < g.height; ++r) repaintClues(s, dc, rowLine(s, r, yokoCheck), withTicks);
    if (s.tateYouso)
        for (int c = 0; c < g.width; ++c)
            repaintClues(s, dc, columnLine(s, c, tateCheck), withTicks);

    if (*s.crossFlag != 0) {
        // Every grid line, dotted, except through the corner above the row clues.
        const int P = g.cellPitch;
        const int right = g.surfaceColumns() * P;
        const int bottom = g.surfaceRows() * P;
        dc.selectPen(s.dotPen);
        for (int i = 0; i <= g.surfaceRows(); ++i)
            dc.line(i < g.clueRows() ? g.clueColumns() * P : 0, i * P, right, i * P);
        for (int i = 0; i <= g.surfaceColumns(); ++i) {
            if (i < g.clueColumns())
                dc.line(i * P, g.clueRows() * P, i * P, bottom);
            else
                dc.line(i * P, 0, i * P, bottom + 1);
        }
    }
    dc.selectPen(stock::kBlackPen);
    drawFifthLines(dc, g);
    dc.selectPen(oldPen);
}

// The grid-only repaint of the canvas and of the solve view without clues.
void plainRepaint(const BlockState* grid, int rowPitch, bool othersWhite) {
    EngineState& s = state();
    if (!s.boardDC) return;
    Surface& dc = *s.boardDC;
    const BoardGeometry g = boardGeometry(s, false);
    const Pen oldPen = dc.selectPen(stock::kNullPen);
    fillCells(s, dc, grid, rowPitch, g, othersWhite);
    dc.selectPen(s.dotPen);
    drawFifthLines(dc, g);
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
    fillInterior(dc, interiorOf(s, {cx, cy}));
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
    const BoardGeometry g = boardGeometry(s, true);
    if (isRow != 0) {
        for (int p = 0; p < g.yokoSlots; ++p)
            tintCell(s, *s.boardDC, g.interior(g.rowClueCell(index, p)));
    } else {
        for (int p = 0; p < g.tateSlots; ++p)
            tintCell(s, *s.boardDC, g.interior(g.columnClueCell(index, p)));
    }
}

void mmGreen(std::int32_t column, std::int32_t row) {
    mmGreenOneSide(row, 1);
    mmGreenOneSide(column, 0);
}

void mmGreenOne(std::int32_t cx, std::int32_t cy) {
    EngineState& s = state();
    if (s.boardDC) tintCell(s, *s.boardDC, interiorOf(s, {cx, cy}));
}

void mmPutOne(std::int32_t cx, std::int32_t cy, std::int32_t number, std::int32_t ticked) {
    EngineState& s = state();
    if (s.boardDC) drawNumber(s, *s.boardDC, {cx, cy}, number, ticked != 0, metAt(s, cx, cy));
}

void cLoadBitmap(std::int32_t cx, std::int32_t cy, std::int32_t number) {
    mmPutOne(cx, cy, number, 0);
}

void YousoPutPut(std::int32_t column, std::int32_t row) {
    EngineState& s = state();
    // The clue windows always use the 20-pixel sheet at a 20-pixel step; a window of several
    // device pixels to a window pixel takes the sheet of that many times the tile, at that
    // many times the step, and its column offset is in window pixels.
    const Surface* saved = s.digitDC;
    s.digitDC = &s.sheets[kSheet20];
    constexpr int kTile = 19, kStep = 20;
    auto window = [&](Surface& dc, const ClueLine& l, int x0, int dx, int dy) {
        const int k = dc.pixelRatio();
        const Surface* sheet = k == 1 ? &s.sheets[kSheet20] : sheetFor(s, (kTile + 1) * k, k);
        const int tile = kTile * k, pitch = k == 1 ? kTile : (kTile + 1) * k - 1;
        x0 *= k;
        dx *= k;
        dy *= k;
        int last = 0;
        for (int slot = l.slots - 1; slot >= 1; --slot)
            if (l.value(slot) != 0) {
                last = slot;
                break;
            }
        const int first = clueDisplayPosition(l.slots, last, 0);
        for (int p = 0; p < first; ++p) dc.fill(x0 + dx * p, dy * p, tile, tile, kWhite);
        for (int slot = 0; slot <= last; ++slot) {
            const int p = clueDisplayPosition(l.slots, last, slot);
            if (sheet)
                copyNumber(dc, x0 + dx * p, dy * p, tile, *sheet, pitch, l.value(slot), l.tick(p),
                           k);
            else
                drawLargeNumber(dc, x0 + dx * p, dy * p, tile, l.value(slot), l.tick(p), k);
            if (l.met && !l.tick(p)) shadeDigit(dc, x0 + dx * p, dy * p, tile);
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
    const BoardGeometry g = boardGeometry(s, withClueArea != 0);
    const CellInterior r = g.interior(g.surfaceCell(x, y));
    if (on != 0)
        overXorTile(s, *s.boardDC, r, Rop::SrcInvert);
    else
        blankCell(*s.boardDC, r);
}

void PutCheck(std::int32_t x, std::int32_t y) {
    EngineState& s = state();
    if (!s.boardDC) return;
    const CellInterior r = interiorOf(s, {x, y});
    s.boardDC->blt(r.x, r.y, r.side, r.side, nullptr, 0, 0, Rop::DstInvert);
}

}  // extern "C"
