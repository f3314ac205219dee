#include "hand_fit.h"

namespace kvor::hand {

int fitHandWindow(const render::FitInput& in, platform::WindowHandle owner) {
    return render::fitShowingClues(
        in, render::kSmallestCluePitch,
        "画面内に収まりません。\r自分で解く場合には\rもっと広い解像度でお願いします。\r"
        "コンピュータに解かさせる場合は可能性が残っています。",
        owner);
}

int smallerCell(int cell, bool optimize) {
    return optimize ? render::snapCell(cell - 1) : cell - 1;
}

int largerCell(int cell, bool optimize) {
    return optimize ? render::snapCellUp(cell + 1) : cell + 1;
}

}  // namespace kvor::hand
