/*
 * Picks cell sizes by clamping, stepping and snapping, and leaves the search for a fitting size to
 * render::fitShowingClues.
 */
#include "hand_fit.h"

#include <algorithm>

namespace kvor::hand {

int fitHandWindow(const render::FitInput& in, platform::WindowHandle owner, bool quiet) {
    return render::fitShowingClues(
        in, render::kSmallestCluePitch,
        quiet ? nullptr
              : "画面内に収まりません。\r自分で解く場合には\rもっと広い解像度でお願いします。\r"
                "コンピュータに解かさせる場合は可能性が残っています。",
        owner);
}

int scrollingPitch(const render::FitInput& in, platform::WindowHandle owner) {
    // std::clamp needs kSmallestCluePitch to be no greater than kScrollingPitch. A size of 16
    // becomes 12.
    int cell = std::clamp(in.cell, render::kSmallestCluePitch, kScrollingPitch);
    if (in.optimize) cell = render::snapCell(cell);
    render::warnIfHardToRead(cell, owner);
    return cell;
}

int smallerCell(int cell, bool optimize) {
    // Steps before snapping, since a tile size snapped unchanged would stay the same.
    return optimize ? render::snapCell(cell - 1) : cell - 1;
}

int largerCell(int cell, bool optimize) {
    return optimize ? render::snapCellUp(cell + 1) : cell + 1;
}

}  // namespace kvor::hand
