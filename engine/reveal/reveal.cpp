// The reveal effects: animations over the registered board that uncover a finished picture.
//
// Every effect draws straight onto the registered surface and ends with the board showing
// the picture and the grid exactly as it found it (the rotations come round, the marks of
// the random dissolve are taken off again). After each step it hands the caller's pace the
// tick before which the next step may not start, so the program can repaint and sleep or
// serve its events in between; nothing here waits on its own unless no pace was set.
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/kvordll.h"
#include "engine/reveal/reveal.h"
#include "engine/state.h"

namespace kvor::engine {

std::int32_t revealRandom() {
    EngineState& s = state();
    s.randomState = s.randomState * 214013u + 2531011u;
    return static_cast<std::int32_t>((s.randomState >> 16) & 0x7FFF);
}

namespace {

// The board's cells as the hand window shows them, always beside their clue areas.
struct Canvas {
    EngineState& s;
    Surface& dc;
    BoardGeometry g;
    int w, h;
    Brush savedBrush;
    Pen savedPen;

    explicit Canvas(EngineState& state)
        : s(state),
          dc(*state.boardDC),
          g(boardGeometry(state, true)),
          w(state.boardWidth),
          h(state.boardHeight),
          savedBrush(dc.brush()),
          savedPen(dc.selectPen(stock::kNullPen)) {}
    ~Canvas() {
        dc.selectBrush(savedBrush);
        dc.selectPen(savedPen);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    BlockState& at(int x, int y) { return cell(s, x, y); }
    CellInterior interior(int x, int y) const { return g.interior(g.surfaceCell(x, y)); }

    // With the null pen a rectangle leaves out its right and bottom pixel.
    void fill(int x, int y, const Brush& brush) {
        const CellInterior r = interior(x, y);
        dc.selectBrush(brush);
        dc.rectangle(r.x, r.y, r.x + r.side + 1, r.y + r.side + 1);
    }
    // The brush of a cell's value: black for Black, white for anything else.
    void paint(int x, int y, BlockState v) { fill(x, y, v == Black ? s.blackBrush : s.whiteBrush); }
    void blank(int x, int y) {
        const CellInterior r = interior(x, y);
        dc.blt(r.x, r.y, r.side, r.side, nullptr, 0, 0, Rop::Whiteness);
    }
    // Ring k of surface cell (x, y): the one-pixel outline of the square from (cx·P + k,
    // cy·P + k) to ((cx + 1)·P − k, (cy + 1)·P − k), both corners included, so rings 1 to
    // P div 2 together cover the interior.
    void ring(int x, int y, int k, Rgb colour) {
        const CellPos c = g.surfaceCell(x, y);
        const int P = g.cellPitch;
        const int x0 = c.x * P + k, y0 = c.y * P + k;
        const int side = P - 2 * k + 1;
        if (side <= 0) return;
        dc.fill(x0, y0, side, 1, colour);
        dc.fill(x0, y0 + side - 1, side, 1, colour);
        dc.fill(x0, y0, 1, side, colour);
        dc.fill(x0 + side - 1, y0, 1, side, colour);
    }

    // The end of a step that began at `start` and lasts at least `ms`.
    void pace(std::uint32_t start, std::uint32_t ms = 0) {
        const std::uint32_t due = start + ms;
        if (s.revealPace) {
            s.revealPace(s.revealPaceContext, due);
            return;
        }
        // Without a pace the step sleeps out its time rather than spinning.
        const std::uint32_t now = platform::tickMs();
        if (static_cast<std::int32_t>(due - now) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(due - now));
    }
    std::uint32_t now() const { return platform::tickMs(); }
};

// The value changes that rotate a line one place: each cell that differs from the carry
// takes its value and is repainted, and the carry takes the cell's former one.
void carryThrough(Canvas& c, BlockState& carry, int x, int y) {
    BlockState& v = c.at(x, y);
    if (v == carry) return;
    const BlockState former = v;
    v = carry;
    c.paint(x, y, v);
    carry = former;
}

// Nothing to draw on, or nothing to draw.
bool unready(const EngineState& s) {
    return !s.boardDC || !s.blockGrid || s.boardWidth <= 0 || s.boardHeight <= 0;
}

void rotateRowRight(Canvas& c, int y) {
    BlockState carry = c.at(c.w - 1, y);
    for (int x = 0; x < c.w; ++x) carryThrough(c, carry, x, y);
}

void rotateRowLeft(Canvas& c, int y) {
    BlockState carry = c.at(0, y);
    for (int x = c.w - 1; x >= 0; --x) carryThrough(c, carry, x, y);
}

// The cells of anti-diagonal d (x + y = d), from the left: the upper-left triangle from
// column 0, the lower-right one from the bottom row upwards, which is the same order.
template <class F>
void forDiagonal(Canvas& c, int d, F f) {
    for (int x = std::max(0, d - (c.h - 1)); x <= std::min(d, c.w - 1); ++x) f(x, d - x);
}

template <class F>
void forEveryCell(Canvas& c, F f) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) f(x, y);
}

// Rings k = P div 2 down to 1 of the cells of one value, in one colour.
void growRings(Canvas& c, BlockState value, Rgb colour) {
    for (int k = c.g.cellPitch / 2; k >= 1; --k) {
        const std::uint32_t start = c.now();
        forEveryCell(c, [&](int x, int y) {
            if (c.at(x, y) == value) c.ring(x, y, k, colour);
        });
        c.pace(start);
    }
}

// Rings k = 1 to P div 2 of every cell, in one colour.
void closeRings(Canvas& c, Rgb colour) {
    for (int k = 1; k <= c.g.cellPitch / 2; ++k) {
        const std::uint32_t start = c.now();
        forEveryCell(c, [&](int x, int y) { c.ring(x, y, k, colour); });
        c.pace(start);
    }
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor;
using namespace kvor::engine;

extern "C" {

void SetRevealPace(RevealPace pace, void* context) {
    EngineState& s = state();
    s.revealPace = pace;
    s.revealPaceContext = context;
}

void cMove() {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    BlockState carry = c.at(c.w - 1, c.h - 1);
    const int passes = c.w * c.h + 1;
    for (int pass = 0; pass < passes; ++pass) {
        const std::uint32_t start = c.now();
        forEveryCell(c, [&](int x, int y) { carryThrough(c, carry, x, y); });
        c.pace(start);
    }
}

void cSlide() {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    for (int pass = 0; pass < c.w; ++pass) {
        const std::uint32_t start = c.now();
        for (int y = 0; y < c.h; ++y) rotateRowRight(c, y);
        c.pace(start, 100);
    }
}

void cSlideT() {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    for (int pass = 0; pass < c.h; ++pass) {
        const std::uint32_t start = c.now();
        for (int x = 0; x < c.w; ++x) {
            BlockState carry = c.at(x, c.h - 1);
            for (int y = 0; y < c.h; ++y) carryThrough(c, carry, x, y);
        }
        c.pace(start, 100);
    }
}

void cDoubleSlide() {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    for (int pass = 0; pass < c.w; ++pass) {
        const std::uint32_t start = c.now();
        for (int y = 0; y < c.h; ++y) {
            if (y % 2 == 0)
                rotateRowRight(c, y);
            else
                rotateRowLeft(c, y);
        }
        c.pace(start, 80);
    }
}

void cRand() {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    const int n = c.w * c.h;
    // Each phase visits every cell once in random order; the value offsets tell which cells
    // a phase has done (Black -1 and White 1 become 19/21, 39/41, 59/61, 79/81, then -1/1).
    const auto phase = [&](auto todo, auto draw, int change) {
        const std::uint32_t start = c.now();
        for (int done = 0; done < n;) {
            const int k = revealRandom() % n;
            const int x = k % c.w, y = k / c.w;
            BlockState& v = c.at(x, y);
            if (!todo(v)) continue;
            draw(x, y, v);
            v = static_cast<BlockState>(v + change);
            ++done;
        }
        c.pace(start);
    };
    const auto blank = [&](int x, int y, BlockState) { c.blank(x, y); };
    phase([](BlockState v) { return v < 10; }, blank, 20);
    phase([](BlockState v) { return v < 30; },
          [&](int x, int y, BlockState) { c.fill(x, y, s.blackBrush); }, 20);
    phase([](BlockState v) { return v < 50; },
          [&](int x, int y, BlockState) { c.fill(x, y, s.whiteBrush); }, 20);
    phase([](BlockState v) { return v < 70; }, blank, 20);
    phase([](BlockState v) { return v > 10; },
          [&](int x, int y, BlockState v) { c.fill(x, y, v == 81 ? s.whiteBrush : s.blackBrush); },
          -80);
}

void CrossLine() {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    const int right = c.w - 1, bottom = c.h - 1;
    const auto corner = [&](int x, int y) {
        return (x == 0 || x == right) && (y == 0 || y == bottom);
    };
    // A point bounces diagonally off the edges from a top corner until it reaches another
    // corner; every position it reaches is drawn. (The path of a diagonal billiard between
    // corners is at most one pass over the board's cells.)
    const auto run = [&](int x, int dxStart, bool reveal) {
        int y = 0, dx = dxStart, dy = 1;
        const int startX = x;
        const auto draw = [&] {
            if (reveal)
                c.paint(x, y, c.at(x, y));
            else
                c.blank(x, y);
        };
        draw();
        for (int steps = 0; steps <= c.w * c.h; ++steps) {
            if (corner(x, y) && !(x == startX && y == 0)) break;
            const std::uint32_t start = c.now();
            if (x == right) dx = -1;
            if (y == bottom) dy = -1;
            if (x == 0) dx = 1;
            if (y == 0) dy = 1;
            // A board one cell wide or high has no room to move that way.
            if (c.w == 1) dx = 0;
            if (c.h == 1) dy = 0;
            x += dx;
            y += dy;
            draw();
            c.pace(start);
        }
    };
    run(0, 1, false);
    run(right, -1, false);
    run(0, 1, true);
    run(right, -1, true);
}

void DownDown() {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    // The frame closes ring by ring, 100 ms a ring.
    for (int k = 0; k <= (c.w - 1) / 2; ++k) {
        const std::uint32_t start = c.now();
        for (int y = k; y <= c.h - 1 - k; ++y) {
            c.blank(k, y);
            c.blank(c.w - 1 - k, y);
        }
        for (int x = k; x <= c.w - 1 - k; ++x) {
            c.blank(x, k);
            c.blank(x, c.h - 1 - k);
        }
        if (k >= (c.h - 1) / 2) {
            c.pace(start);
            break;
        }
        c.pace(start, 100);
    }
    // Then each row falls from the top to its place, the lowest first, 200 ms a row.
    for (int r = c.h - 1; r >= 0; --r) {
        const std::uint32_t start = c.now();
        for (int y = 0; y <= r; ++y) {
            const std::uint32_t position = c.now();
            for (int x = 0; x < c.w; ++x) {
                c.paint(x, y, c.at(x, r));
                if (y > 0) c.blank(x, y - 1);
            }
            if (y < r) c.pace(position);
        }
        c.pace(start, 200);
    }
}

void OpenSide() {
    EngineState& s = state();
    if (unready(s) || s.boardWidth % 2 != 0) return;
    Canvas c(s);
    const int h = c.w / 2;
    // The halves part to the edges and leave white behind them, 200 ms a step.
    for (int v = h - 1; v >= 0; --v) {
        const std::uint32_t start = c.now();
        for (int y = 0; y < c.h; ++y) {
            for (int j = 0; j < v; ++j) {
                c.paint(j, y, c.at(h - v + j, y));
                c.paint(c.w - 1 - j, y, c.at(h + v - 1 - j, y));
            }
            c.blank(v, y);
            c.blank(c.w - 1 - v, y);
        }
        c.pace(start, 200);
    }
    // The picture unrolls from the centre, each new column stretched over what is not yet
    // reached, 400 ms a step.
    for (int v = h - 1; v >= 0; --v) {
        const std::uint32_t start = c.now();
        for (int y = 0; y < c.h; ++y)
            for (int j = 0; j <= v; ++j) {
                c.paint(j, y, c.at(v, y));
                c.paint(c.w - 1 - j, y, c.at(c.w - 1 - v, y));
            }
        c.pace(start, 400);
    }
}

void cNaname() {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    const int diagonals = c.w + c.h - 1;
    for (int d = 0; d < diagonals; ++d) {
        const std::uint32_t start = c.now();
        forDiagonal(c, d, [&](int x, int y) { c.blank(x, y); });
        c.pace(start, 100);
    }
    for (int d = 0; d < diagonals; ++d) {
        const std::uint32_t start = c.now();
        forDiagonal(c, d, [&](int x, int y) {
            if (c.at(x, y) == Black) c.fill(x, y, s.blackBrush);
        });
        c.pace(start, 100);
    }
    for (int d = 0; d < diagonals; ++d) {
        const std::uint32_t start = c.now();
        forDiagonal(c, d, [&](int x, int y) {
            if (c.at(x, y) == White) c.fill(x, y, s.whiteBrush);
        });
        c.pace(start);
    }
}

void cRevRev(std::int32_t blinks) {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    for (int i = 0; i < blinks; ++i) {
        for (const bool negative : {true, false}) {
            const std::uint32_t start = c.now();
            forEveryCell(c, [&](int x, int y) {
                const bool black = c.at(x, y) == Black;
                c.fill(x, y, black == negative ? s.whiteBrush : s.blackBrush);
            });
            c.pace(start, 100);
        }
    }
}

void RectMini(Rgb black, Rgb white) {
    EngineState& s = state();
    if (unready(s)) return;
    Canvas c(s);
    closeRings(c, kWhite);  // every cell turns white from its border inwards
    growRings(c, Black, white);
    growRings(c, White, black);  // the negative grows from the cells' centres
    c.pace(c.now(), 500);
    closeRings(c, black);
    growRings(c, Black, black);
    growRings(c, White, white);  // and the picture again
}

}  // extern "C"
