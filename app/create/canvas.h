// The creation canvas without widgets: the picture of 104 x 104 cells (the grid shown is its
// top-left corner, the cells beyond it are kept), the editing commands on it, the clues it
// derives, the caption's modified marker and the window's sizing by fives. The creation
// window draws, asks and confirms; everything it decides about cells is here, so it can be
// tested on strings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/files/puzzle.h"
#include "engine/board_types.h"
#include "platform/services.h"

namespace kvor::create {

inline constexpr int kCanvasSide = engine::kCanvasPitch;  // 104 cells, rows that far apart
inline constexpr int kSmallestSide = 5;                   // grid sides in steps of 5
inline constexpr int kLargestSide = 100;
inline constexpr int kSideStep = 5;

// A canvas cell holds engine::Black or 0 (white; not engine::White).
class Canvas {
public:
    Canvas() { clear(); }
    // Every one of the 104 x 104 cells white, the hidden ones too.
    void clear() { cells_.fill(0); }
    engine::BlockState at(int x, int y) const { return cells_[index(x, y)]; }
    engine::BlockState& at(int x, int y) { return cells_[index(x, y)]; }
    bool black(int x, int y) const { return at(x, y) == engine::Black; }
    engine::BlockState* data() { return cells_.data(); }
    const engine::BlockState* data() const { return cells_.data(); }

    // The grid's top-left `width` x `height` cells as text rows, "#" black and "." white,
    // each row ended by "\n" (for tests and kvorsolve's pictures).
    std::string text(int width, int height) const;
    // The reverse: rows of "#" and "." from the top-left corner; other cells unchanged.
    // False (canvas unchanged) when a row is longer than the canvas, there are more rows
    // than it has, or a character is neither.
    bool setText(const std::string& rows);

private:
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * kCanvasSide;
    }
    std::array<engine::BlockState, kCanvasSide * kCanvasSide> cells_{};
};

// --- editing ---

// Two corner cells, normalised so that x0 <= x1 and y0 <= y1.
struct CellRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static CellRect spanning(int ax, int ay, int bx, int by);
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// The window's internal clip block; the system clipboard is never used.
struct ClipBlock {
    int width = 0, height = 0;
    std::vector<engine::BlockState> cells;  // row by row, `width` apart
    bool hasData = false;                   // set by the first cut or copy, never cleared
};

void copyBlock(const Canvas& canvas, CellRect area, ClipBlock& clip);
// Copies the area into the clip block, then makes every cell of it white (`toWhite`) or
// black.
void cutBlock(Canvas& canvas, CellRect area, bool toWhite, ClipBlock& clip);

enum class PasteMode { Merge, Plain };
// The block with its top-left cell at (column, row): merged, a cell is black when the clip
// cell or the target is; plain, it takes the clip cell's value. Targets outside the
// 104 x 104 canvas are skipped (by column and by row: nothing wraps into the next row);
// targets beyond the grid but on the canvas are written.
void pasteBlock(Canvas& canvas, const ClipBlock& clip, int column, int row, PasteMode mode);

// Row `row` doubled, the rows below it moved down one (the canvas's last row is lost); only
// the grid's columns 0 to `gridWidth` - 1 move.
void insertRow(Canvas& canvas, int row, int gridWidth);
// Column `column` doubled, the columns to its right moved right one; only the grid's rows.
void insertColumn(Canvas& canvas, int column, int gridHeight);
// Rows `row` + 1 to 100 moved up one; only the grid's columns.
void deleteRow(Canvas& canvas, int row, int gridWidth);
// Columns `column` + 1 to 100 moved left one; only the grid's rows.
void deleteColumn(Canvas& canvas, int column, int gridHeight);

// Every one of the 104 x 104 cells inverted through the engine's cRev: 0 becomes black, any
// other value 0.
void invert(Canvas& canvas);

// "パズル情報" box's three lines joined with "\r": "横: 20 マス", "縦: 15 マス",
// "黒マス率: 45.00%".
std::string puzzleInfo(const Canvas& canvas, int width, int height);

// --- the clues ---

struct Derived {
    files::Puzzle puzzle;  // the clues of the grid's black runs (comments empty)
    // Lines with more runs than a clue set may hold (engine::kMaxSlots): such a picture's
    // clues cannot be registered, tested or taken over.
    std::vector<int> longRows, longColumns;
    bool ok() const { return longRows.empty() && longColumns.empty(); }
};
// The clues of the grid's top-left `width` x `height` cells (the picture-to-clues routine
// the file readers use); cells outside it never count.
Derived deriveClues(const Canvas& canvas, int width, int height);
// The message about long lines (our own): which rows and columns, and that the picture
// cannot be tested or taken over until they have fewer runs.
std::string longLinesText(const Derived& derived);

// --- the caption ---

inline constexpr char kCaption[] = "マウスによる作成";
inline constexpr char kMarker[] = "(更新)";
// " (更新)" appended unless the caption already ends with "(更新)".
std::string withMarker(const std::string& caption);
bool hasMarker(const std::string& caption);

// --- sizing ---

// The window's outer size for a grid at pitch P: width W*P + 2*frameWidth + 1, height
// H*P + caption + menu + 2*frameHeight + 1.
platform::Size windowSize(const platform::FrameMetrics& m, int width, int height, int pitch);
// The pitch the window opens at: `pitch` when the window fits `screen` with it, else the
// largest from 19 down to 3 that fits; nullopt when none does.
std::optional<int> openingPitch(const platform::FrameMetrics& m, platform::Size screen, int width,
                                int height, int pitch);

struct GridSize {
    int width = 0, height = 0;
    friend bool operator==(const GridSize&, const GridSize&) = default;
};
// The grid after the frame was dragged to `window` (outer size): narrower than the computed
// width, 5 columns off at a time (not below 5) until it is not larger; wider, 5 on at a time
// (not above 100) until it reaches the window's width, a step that would be larger than the
// screen taken back; the same for rows.
GridSize resizedGrid(const platform::FrameMetrics& m, platform::Size screen, GridSize grid,
                     int pitch, platform::Size window);

}  // namespace kvor::create
