/*
 * Chooses the cell size play starts with, keeping the one asked for if the window fits and
 * otherwise searching downwards, and steps that size for the size commands.
 */
#include "hand_fit.h"

namespace kvor::hand {

using platform::Buttons;
using platform::Icon;

int fitHandWindow(const render::FitInput& in, platform::WindowHandle owner) {
    render::FitInput clues = in;
    clues.withClues = true;
    int cell = clues.cell;
    if (!render::fits(clues, cell)) {
        cell = render::largestFitting(clues, kLargestCell, kSmallestCell);
        if (cell == 0) {
            platform::messageBox(
                "画面内に収まりません。\r自分で解く場合には\rもっと広い解像度でお願いします。\r"
                "コンピュータに解かさせる場合は可能性が残っています。",
                "ごめんね！", Icon::Exclamation, Buttons::Ok, 0, owner);
            return 0;
        }
    }
    if (clues.optimize) cell = render::snapCell(cell);
    warnIfCropped(cell, owner);
    return cell;
}

int smallerCell(int cell, bool optimize) {
    // The step comes before the snap, since snapping a size that is already a tile size would give
    // it back unchanged. The limits are left to the caller.
    return optimize ? render::snapCell(cell - 1) : cell - 1;
}

int largerCell(int cell, bool optimize) {
    return optimize ? render::snapCellUp(cell + 1) : cell + 1;
}

void warnIfCropped(int cell, platform::WindowHandle owner) {
    if (cell < 10)
        platform::messageBox("要素の表示が難しい状態です。\r強制描画します。", "見にくいよ！",
                             Icon::Exclamation, Buttons::Ok, 0, owner);
}

}  // namespace kvor::hand
