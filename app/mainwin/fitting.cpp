/*
 * Picks the cell size for a run's window along one of two paths. With clues shown, a window that
 * cannot fit gives a result that is not ok; without clues the result is ok whatever the fit, and
 * the user is asked before the size changes.
 */
#include "fitting.h"

namespace kvor::mainwin {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

using render::FitInput;
using render::fits;
using render::largestFitting;
using render::windowSize;

FitResult withClues(const FitInput& in, platform::WindowHandle owner) {
    const int cell =
        render::fitShowingClues(in, render::kSmallestCluePitch,
                                "画面内に収まりません。\r要素を表示することはできません。\r"
                                "要素を表示しない場合は、表示できる場合がありますので\r"
                                "「要素表示」チェックボックスをクリアしてみてください。",
                                owner);
    // Zero means that no pitch was found; the default result has ok false, and no window size is
    // computed from it.
    if (cell == 0) return {};
    return {true, cell, windowSize(in, cell)};
}

FitResult withoutClues(const FitInput& in, platform::WindowHandle owner) {
    int cell = in.cell;
    // Answering No keeps in.cell although the window does not fit.
    if (!fits(in, cell) &&
        platform::messageBox("サイズが大き過ぎます。\rサイズ変更しますか？", "警 告",
                             Icon::Information, Buttons::YesNo, 0, owner) == Answer::Yes) {
        cell = largestFitting(in, render::kLargestBarePitch, render::kSmallestPitch);
        if (cell == 0) {
            platform::messageBox("画面内に収まりません。\r強制に描画します。", "ごめんね！",
                                 Icon::None, Buttons::Ok, 0, owner);
            cell = render::kSmallestPitch;
        }
    }
    return {true, cell, windowSize(in, cell)};
}

}  // namespace

FitResult fitWindow(const render::FitInput& in, platform::WindowHandle owner) {
    return in.withClues ? withClues(in, owner) : withoutClues(in, owner);
}

}  // namespace kvor::mainwin
