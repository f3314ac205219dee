/*
 * Edits a square canvas of cells that is larger than or equal to the puzzle grid shown on it,
 * turns the grid into text, statistics or clues, and sizes the window around it. The editing
 * functions change the caller's canvas in place and keep no state; cut, copy and paste meet only
 * in the clip block the caller passes along. Clues are derived by packing the grid into a picture
 * for the file import code, whose refusal comes back as lists of overlong lines. The window
 * functions are plain arithmetic on frame metrics, with one size formula shared by opening and
 * resizing.
 */
#include "app/create/canvas.h"

#include <algorithm>
#include <cassert>

#include "app/common/num.h"
#include "app/files/import.h"
#include "engine/kvordll.h"

namespace kvor::create {

namespace {

bool onCanvas(int x, int y) { return x >= 0 && x < kCanvasSide && y >= 0 && y < kCanvasSide; }

// The part of `area` that lies on the canvas.
CellRect clipped(CellRect area) {
    // Both corners are inclusive. An area wholly off the canvas comes out with its end before its
    // start, so loops over it do nothing and callers must not take its width or height as
    // positive.
    return {std::max(area.x0, 0), std::max(area.y0, 0), std::min(area.x1, kCanvasSide - 1),
            std::min(area.y1, kCanvasSide - 1)};
}

// A negative side becomes 0, which turns the loops bounded by it into no-ops.
int sideClamped(int n) { return std::clamp(n, 0, kCanvasSide); }

}  // namespace

std::string Canvas::text(int width, int height) const {
    std::string rows;
    for (int y = 0; y < sideClamped(height); ++y) {
        for (int x = 0; x < sideClamped(width); ++x) rows += black(x, y) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

// Returns false on a foreign character, too many lines or an overlong line, and the canvas is then
// unchanged, because writing starts only after every check has passed. Cells beyond the end of a
// line or below the last one keep their old value.
bool Canvas::setText(const std::string& rows) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : rows) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            // The string has just been moved from, so its content is unspecified until it is
            // cleared.
            line.clear();
        } else if (c == '#' || c == '.') {
            line += c;
        } else {
            return false;
        }
    }
    // The last line may lack its newline; a text that ends in one does not gain an extra empty
    // row.
    if (!line.empty()) lines.push_back(std::move(line));
    if (lines.size() > static_cast<std::size_t>(kCanvasSide)) return false;
    for (const std::string& l : lines)
        if (l.size() > static_cast<std::size_t>(kCanvasSide)) return false;
    for (std::size_t y = 0; y < lines.size(); ++y)
        for (std::size_t x = 0; x < lines[y].size(); ++x)
            at(static_cast<int>(x), static_cast<int>(y)) = lines[y][x] == '#' ? engine::Black : 0;
    return true;
}

// Accepts opposite corners in any order: (5, 2) and (3, 7) give 3, 2 to 5, 7.
CellRect CellRect::spanning(int ax, int ay, int bx, int by) {
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

void copyBlock(const Canvas& canvas, CellRect area, ClipBlock& clip) {
    area = clipped(area);
    clip.width = std::max(area.width(), 0);
    clip.height = std::max(area.height(), 0);
    // The block is packed to its own width, so cell i, j lies at i + j * clip.width whatever the
    // canvas side is.
    clip.cells.assign(static_cast<std::size_t>(clip.width) * clip.height, 0);
    for (int j = 0; j < clip.height; ++j)
        for (int i = 0; i < clip.width; ++i)
            clip.cells[i + static_cast<std::size_t>(j) * clip.width] =
                canvas.at(area.x0 + i, area.y0 + j);
    // Set even when clipping left nothing; such a block has a zero side and pastes no cells.
    clip.hasData = true;
}

void cutBlock(Canvas& canvas, CellRect area, bool toWhite, ClipBlock& clip) {
    // The copy has to come before the fill, which overwrites the cells it reads.
    copyBlock(canvas, area, clip);
    area = clipped(area);
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x) canvas.at(x, y) = toWhite ? 0 : engine::Black;
}

// The block's top-left lands on column, row, which may be negative: cells falling outside are
// skipped one by one and the rest still land in place.
void pasteBlock(Canvas& canvas, const ClipBlock& clip, int column, int row, PasteMode mode) {
    for (int j = 0; j < clip.height; ++j) {
        for (int i = 0; i < clip.width; ++i) {
            const int x = column + i, y = row + j;
            if (!onCanvas(x, y)) continue;
            const engine::BlockState from =
                clip.cells[i + static_cast<std::size_t>(j) * clip.width];
            engine::BlockState& to = canvas.at(x, y);
            // Plain mode copies white cells too and so erases what lies under them; otherwise only
            // black is carried over and existing black survives.
            if (mode == PasteMode::Plain) {
                to = from;
            } else if (from == engine::Black) {
                to = engine::Black;
            }
        }
    }
}

// Runs from the bottom up so that each row is read before it is overwritten. Row `row` itself
// stays, so it ends up doubled: with row 3, row 4 takes the old row 3 and row 5 the old row 4. The
// canvas's last row is lost, and columns beyond gridWidth do not move.
void insertRow(Canvas& canvas, int row, int gridWidth) {
    if (row < 0) return;
    for (int y = kCanvasSide - 1; y > row; --y)
        for (int x = 0; x < sideClamped(gridWidth); ++x) canvas.at(x, y) = canvas.at(x, y - 1);
}

void insertColumn(Canvas& canvas, int column, int gridHeight) {
    if (column < 0) return;
    for (int x = kCanvasSide - 1; x > column; --x)
        for (int y = 0; y < sideClamped(gridHeight); ++y) canvas.at(x, y) = canvas.at(x - 1, y);
}

// Runs downwards, the reverse of inserting, again to read each row before overwriting it. The row
// at index kLargestSide is the last source and keeps its own content. A negative row counts as 0
// here, whereas insertRow ignores it.
void deleteRow(Canvas& canvas, int row, int gridWidth) {
    for (int y = std::max(row, 0); y < kLargestSide; ++y)
        for (int x = 0; x < sideClamped(gridWidth); ++x) canvas.at(x, y) = canvas.at(x, y + 1);
}

void deleteColumn(Canvas& canvas, int column, int gridHeight) {
    for (int x = std::max(column, 0); x < kLargestSide; ++x)
        for (int y = 0; y < sideClamped(gridHeight); ++y) canvas.at(x, y) = canvas.at(x + 1, y);
}

void invert(Canvas& canvas) { cRev(canvas.data()); }

std::string puzzleInfo(const Canvas& canvas, int width, int height) {
    assert(width >= 1 && width <= kCanvasSide && height >= 1 && height <= kCanvasSide);
    long long black = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) black += canvas.black(x, y);
    // Hundredths of a percent, rounded half up, in whole numbers so that 45.00 is exact.
    const long long cells = static_cast<long long>(width) * height;
    // Adding half the divisor before dividing does the rounding: 2 black cells of 3 give (40000 +
    // 3) / 6 = 6667, shown as 66.67%.
    const long long hundredths = (black * 20000 + cells) / (2 * cells);
    const std::string decimals = std::to_string(hundredths % 100);
    // The remainder needs its leading zero: 105 hundredths must read 1.05, not 1.5.
    const std::string share = " " + std::to_string(hundredths / 100) + "." +
                              (decimals.size() < 2 ? "0" : "") + decimals + "%";
    return "横:" + num(width) + " マス\r縦:" + num(height) + " マス\r黒マス率:" + share;
}

// Yields either a puzzle or the zero-based numbers of the rows and columns with too many runs. The
// canvas is only read, and cells outside width and height play no part.
Derived deriveClues(const Canvas& canvas, int width, int height) {
    assert(width >= 1 && width <= kCanvasSide && height >= 1 && height <= kCanvasSide);
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[x + static_cast<std::size_t>(y) * width] = canvas.black(x, y);
    Derived derived;
    files::LoadResult made = files::puzzleFromPicture(width, height, picture);
    if (made.ok()) {
        derived.puzzle = std::move(made.puzzle);
    } else {
        // The sides are the canvas's: only lines of too many runs are refused.
        files::LongLines lines = files::longPictureLines(width, height, picture);
        derived.longRows = std::move(lines.rows);
        derived.longColumns = std::move(lines.columns);
        assert(!derived.ok());
    }
    return derived;
}

// Expects at least one overlong row or column, since the sentence takes its subject from them.
std::string longLinesText(const Derived& derived) {
    // A handful of lines named, counted as the user counts them.
    auto listed = [](const std::vector<int>& lines) {
        constexpr std::size_t kNamed = 5;
        std::string text;
        for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i)
            text += (i ? "," : "") + num(lines[i] + 1);
        if (lines.size() > kNamed) text += ", …";
        return text;
    };
    std::string where;
    if (!derived.longRows.empty()) where = "横" + listed(derived.longRows) + " 行目";
    if (!derived.longColumns.empty())
        where +=
            (where.empty() ? "" : "、") + std::string("縦") + listed(derived.longColumns) + " 列目";
    return where + "はブロックが" + num(engine::kMaxSlots) + " 個を超えています。\r" +
           "ブロックが" + num(engine::kMaxSlots) +
           " 個以下になるまで、問題テストも問題としての使用もできません。";
}

// Can be applied repeatedly: a caption that already ends in the marker is returned as it is.
std::string withMarker(const std::string& caption) {
    return hasMarker(caption) ? caption : caption + " " + kMarker;
}

// The marker is four characters but more bytes; a UTF-8 suffix that starts with an ASCII
// byte always starts at a character, so comparing the bytes compares the characters.
bool hasMarker(const std::string& caption) {
    const std::string_view marker = kMarker;
    return caption.size() >= marker.size() &&
           std::string_view(caption).substr(caption.size() - marker.size()) == marker;
}

// The outer size of the window: frame on both sides, caption and menu above, and one more pixel
// than the cells take. Ten cells at pitch 20 with a frame 4 wide need 200 + 8 + 1 = 209.
platform::Size windowSize(const platform::FrameMetrics& m, int width, int height, int pitch) {
    return {width * pitch + 2 * m.frameWidth + 1,
            height * pitch + m.captionHeight + m.menuHeight + 2 * m.frameHeight + 1};
}

std::optional<int> openingPitch(const platform::FrameMetrics& m, platform::Size screen, int width,
                                int height, int pitch) {
    auto fits = [&](int p) {
        const platform::Size s = windowSize(m, width, height, p);
        return s.width <= screen.width && s.height <= screen.height;
    };
    if (fits(pitch)) return pitch;
    // The window grows with the pitch, so the first hit going down is the largest that fits. The
    // requested pitch has been tried already and need not lie in this range; if even 3 is too
    // large, the result is empty.
    for (int p = 19; p >= 3; --p)
        if (fits(p)) return p;
    return std::nullopt;
}

namespace {

// One side of the grid after a drag: `computed(n)` is the window's outer extent for n cells,
// `dragged` the extent the frame was dragged to, `screen` the screen's.
template <class Computed>
int resizedSide(int n, int dragged, int screen, Computed computed) {
    // Any drag past the current extent moves by a whole step in its direction. If a step were 5
    // cells of 10 pixels and nothing else counted, 20 cells dragged from 200 to 210 would become
    // 25, and dragged to 190 would become 15. An unchanged extent enters neither loop, so the side
    // stays put.
    if (computed(n) > dragged) {
        while (computed(n) > dragged && n > kSmallestSide) n -= kSideStep;
    } else {
        // A step the screen cannot show is not taken.
        while (computed(n) < dragged && n < kLargestSide && computed(n + kSideStep) <= screen)
            n += kSideStep;
    }
    return n;
}

}  // namespace

GridSize resizedGrid(const platform::FrameMetrics& m, platform::Size screen, GridSize grid,
                     int pitch, platform::Size window) {
    // The outer width does not depend on the number of rows, nor the height on the columns, so the
    // sides can be settled one after the other.
    const int width = resizedSide(grid.width, window.width, screen.width, [&](int n) {
        return windowSize(m, n, grid.height, pitch).width;
    });
    const int height = resizedSide(grid.height, window.height, screen.height,
                                   [&](int n) { return windowSize(m, width, n, pitch).height; });
    return {width, height};
}

}  // namespace kvor::create
