#include "marking.h"

#include "app/common/num.h"
#include "engine/kvordll.h"

namespace kvor::hand {

using engine::BlockState;
using engine::CellPos;

namespace {

// Pixels left of or above the surface belong to no cell (division alone would put the
// first pixels on either side into cell 0).
int cellIndex(int pixel, int pitch) {
    return pixel >= 0 ? pixel / pitch : -1 - (-1 - pixel) / pitch;
}

// The highest slot from `slots` - 1 down to `lowest` whose clue is not 0, or `none`.
template <class Clue>
int lastClue(int slots, int lowest, int none, Clue clue) {
    for (int slot = slots - 1; slot >= lowest; --slot)
        if (clue(slot) != 0) return slot;
    return none;
}

}  // namespace

Marking::Marking(engine::RegisteredBoard& board) : board_(board) {}

void Marking::reset() {
    pointerCell_.reset();
    cursor_.reset();
    lit_.reset();
    lock_ = LineLock::Free;
    pointer_.reset();
    held_ = 0;
}

CellPos Marking::cellOf(int x, int y) const {
    const int pitch = std::max(cellPitch(), 1);
    return {cellIndex(x, pitch), cellIndex(y, pitch)};
}

bool Marking::onBoard(CellPos c) const {
    const int ys = board_.yokoSlots(), ts = board_.tateSlots();
    return c.x >= ys && c.x < ys + board_.width() && c.y >= ts && c.y < ts + board_.height();
}

std::int16_t* Marking::tickAt(CellPos c) {
    const int ys = board_.yokoSlots(), ts = board_.tateSlots();
    if (c.x < 0 || c.y < 0) return nullptr;
    if (c.x < ys && c.y >= ts && c.y < ts + board_.height()) {
        const std::size_t i = c.x + (c.y - ts) * ys;
        return i < board_.yokoCheck.size() ? &board_.yokoCheck[i] : nullptr;
    }
    if (c.y < ts && c.x >= ys && c.x < ys + board_.width()) {
        const std::size_t i = (c.x - ys) + c.y * board_.width();
        return i < board_.tateCheck.size() ? &board_.tateCheck[i] : nullptr;
    }
    return nullptr;
}

void Marking::setLabel(std::string text) {
    if (text == label_) return;
    label_ = std::move(text);
    if (onLabel) onLabel(label_);
}

void Marking::unlight() {
    if (!lit_) return;
    const std::int16_t* tick = tickAt(lit_->at);
    mmPutOne(lit_->at.x, lit_->at.y, lit_->value, tick ? *tick : 0);
    lit_.reset();
}

void Marking::handMove(int action, CellPos c) {
    if (!onBoard(c)) {
        HandMouseMove(action, c.x, c.y);  // the engine ignores it too
        return;
    }
    const CellPos cell{c.x - board_.yokoSlots(), c.y - board_.tateSlots()};
    const BlockState before = board_.at(cell.x, cell.y);
    HandMouseMove(action, c.x, c.y);
    const BlockState after = board_.at(cell.x, cell.y);
    if (after != before && onCellChanged) onCellChanged(cell, after);
}

// --- button press ---

void Marking::press(int button, int x, int y) {
    held_ |= button;
    pointer_ = Pixel{x, y};
    pressAt(button, x, y);
}

void Marking::pressAt(int button, int x, int y) {
    down_ = {x, y};
    if (finished_) return;
    const CellPos c = cellOf(x, y);
    const int ys = board_.yokoSlots(), ts = board_.tateSlots();
    const int w = board_.width(), h = board_.height();
    if (c.x < 0 || c.y < 0 || c.x >= ys + w || c.y >= ts + h || (c.x < ys && c.y < ts)) return;

    if (c.x < ys || c.y < ts) {
        // A tick on a clue: only a position that shows a number takes one; a line without
        // clues shows its "0" next to the board.
        const bool row = c.x < ys;
        const int index = row ? c.y - ts : c.x - ys;
        const int slots = row ? ys : ts;
        const int position = row ? c.x : c.y;
        auto clue = [&](int slot) {
            return row ? board_.yokoYouso[index + slot * h] : board_.tateYouso[index + slot * w];
        };
        const int last = lastClue(slots, 0, -1, clue);
        const int first = last >= 0 ? slots - 1 - last : slots - 1;
        if (position < first) return;
        const int value = last >= 0 ? clue(position - first) : 0;
        std::int16_t* tick = tickAt(c);
        if (!tick) return;
        *tick = button == button::kLeft ? -1 : 0;
        mmPutOne(c.x, c.y, value, *tick);
        mmGreenOne(c.x, c.y);
        return;
    }
    // Any button but the left marks white, the middle one among them.
    handMove(button == button::kLeft ? dll::kHandBlack : dll::kHandWhite, c);
}

void Marking::doubleClick() {
    if (finished_) return;
    handMove(dll::kHandClear, cellOf(down_.x, down_.y));
}

bool Marking::release(int button) {
    held_ &= ~button;
    if (!finished_) {
        lock_ = LineLock::Released;
        return false;
    }
    return button == button::kRight;
}

// --- pointer move ---

void Marking::move(int buttons, bool shift, int x, int y) {
    held_ = buttons;
    const std::optional<Pixel> from = pointer_;
    pointer_ = Pixel{x, y};
    const CellPos to = cellOf(x, y);
    // A fast pointer's moves come merged, many cells apart: the cells in between take their
    // moves one by one, so that a drag marks (and records) every cell it crossed.
    if (from && cellOf(from->x, from->y) != to)
        engine::forEachCellEntered(from->x, from->y, x, y, std::max(cellPitch(), 1),
                                   [&](CellPos c) { moveInto(buttons, shift, c); });
    else
        moveInto(buttons, shift, to);
}

void Marking::entered(int buttons, bool shift, int x, int y) {
    pointer_.reset();
    move(buttons, shift, x, y);
}

void Marking::moveInto(int buttons, bool shift, CellPos c) {
    if (pointerCell_ == c) return;
    pointerCell_ = c;
    unlight();
    if (onBoard(c))
        moveOnBoard(buttons, shift, c);
    else
        moveElsewhere(buttons, c);
}

void Marking::moveOnBoard(int buttons, bool shift, CellPos c) {
    if (cursor_ == c) return;
    if (lock_ == LineLock::Free && shift && cursor_)
        lock_ = c.x != cursor_->x ? LineLock::Row : LineLock::Column;
    if (!cursor_) lock_ = LineLock::Free;
    if (lock_ == LineLock::Row) c.y = pointerCell_->y = cursor_->y;
    if (lock_ == LineLock::Column) c.x = pointerCell_->x = cursor_->x;

    const int ys = board_.yokoSlots(), ts = board_.tateSlots();
    const int column = c.x - ys, row = c.y - ts;
    setLabel(num(column + 1) + " -" + num(row + 1));
    if (clueWindows_) YousoPutPut(column, row);
    if (cursor_) mmPut(cursor_->x - ys, cursor_->y - ts);
    mmGreen(column, row);
    cursor_ = c;
    if (finished_ || buttons == 0) return;
    // Left alone blacks, right alone whites, both clear; any other mix (the middle button
    // among them) changes nothing. The held buttons are the engine's action as they stand.
    static_assert(button::kLeft == dll::kHandBlack && button::kRight == dll::kHandWhite &&
                  (button::kLeft | button::kRight) == dll::kHandClear);
    handMove(buttons, c);
}

void Marking::moveElsewhere(int buttons, CellPos c) {
    const int ys = board_.yokoSlots(), ts = board_.tateSlots();
    const int w = board_.width(), h = board_.height();
    const bool inside = c.x >= 0 && c.y >= 0;
    const bool corner = inside && c.x < ys && c.y < ts;
    const bool rowClues = inside && !corner && c.x < ys && c.y < ts + h;
    const bool columnClues = inside && !corner && c.y < ts && c.x < ys + w;
    std::optional<int> value;
    if (rowClues || columnClues) {
        const bool row = rowClues;
        const int index = row ? c.y - ts : c.x - ys;
        const int slots = row ? ys : ts;
        const int position = row ? c.x : c.y;
        auto clue = [&](int slot) {
            return row ? board_.yokoYouso[index + slot * h] : board_.tateYouso[index + slot * w];
        };
        // A line without clues counts as one whose only clue is in slot 0: its "0".
        const int slot = lastClue(slots, 1, 0, clue) + position - slots + 1;
        if (slot >= 0) {
            value = clue(slot);
            if (std::int16_t* tick = tickAt(c)) {
                // Dragging over clues ticks them with the left button, unticks with the right.
                if (!finished_ && buttons == button::kLeft) *tick = -1;
                if (!finished_ && buttons == button::kRight) *tick = 0;
                mmPutOne(c.x, c.y, *value, *tick);
                mmGreenOne(c.x, c.y);
                lit_ = LitClue{c, *value};
            }
        }
    }
    setLabel(value ? num(*value) : std::string());
    if (!value) lit_.reset();

    if (cursor_) {
        // Leaving the board: its row and column go plain again, which may repaint the clue
        // now under the pointer.
        mmPut(cursor_->x - ys, cursor_->y - ts);
        if (value) {
            mmGreenOne(c.x, c.y);
            lit_ = LitClue{c, *value};
        }
        cursor_.reset();
    }
}

// A move that leaves the window may come as no move at all: only the leaving is told.
void Marking::left() {
    unlight();
    setLabel({});
    pointerCell_.reset();
    pointer_.reset();
    if (cursor_) {
        mmPut(cursor_->x - board_.yokoSlots(), cursor_->y - board_.tateSlots());
        cursor_.reset();
    }
}

// --- keys ---

std::optional<Pixel> Marking::key(PlayKey k, bool shift) {
    if (finished_ || !cursor_ || !pointer_) return std::nullopt;
    const int ys = board_.yokoSlots(), ts = board_.tateSlots();
    const int column = cursor_->x - ys, row = cursor_->y - ts;
    const int pitch = cellPitch();
    const Pixel at = *pointer_;
    Pixel to = at;
    switch (k) {
        case PlayKey::Left:
            if (column == 0) return std::nullopt;
            to.x -= pitch;
            break;
        case PlayKey::Up:
            if (row == 0) return std::nullopt;
            to.y -= pitch;
            break;
        case PlayKey::Right:
            if (column == board_.width() - 1) return std::nullopt;
            to.x += pitch;
            break;
        case PlayKey::Down:
            if (row == board_.height() - 1) return std::nullopt;
            to.y += pitch;
            break;
        case PlayKey::Black:
            pressAt(button::kLeft, at.x, at.y);
            return std::nullopt;
        case PlayKey::White:
            pressAt(button::kRight, at.x, at.y);
            return std::nullopt;
        case PlayKey::Clear:
            pressAt(button::kLeft, at.x, at.y);
            doubleClick();
            return std::nullopt;
        case PlayKey::Other:
            return std::nullopt;
    }
    move(held_, shift, to.x, to.y);
    return to;
}

}  // namespace kvor::hand
