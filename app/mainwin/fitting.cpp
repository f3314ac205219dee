#include "fitting.h"

namespace kvor::mainwin {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

platform::Size windowSize(const FitInput& in, int cell) {
    const platform::FrameMetrics& m = in.metrics;
    const int columns = in.boardWidth + (in.withClues ? in.yokoSlots : 0);
    const int rows = in.boardHeight + (in.withClues ? in.tateSlots : 0);
    return {columns * cell + 2 * m.dialogFrameWidth + 1,
            rows * cell + m.captionHeight + m.menuHeight + 2 * m.dialogFrameHeight + 1 +
                in.statusBarHeight};
}

int snapCell(int cell) {
    if (cell >= 17 && cell <= 19) return 16;
    if (cell >= 13 && cell <= 15) return 12;
    if (cell == 11) return 10;
    return cell;
}

namespace {

bool fits(const FitInput& in, int cell) {
    const platform::Size s = windowSize(in, cell);
    return s.width <= in.screen.width && s.height <= in.screen.height;
}

// The largest cell size from `from` down to `to` at which the window fits; 0 if none.
int largestFitting(const FitInput& in, int from, int to) {
    for (int c = from; c >= to; --c)
        if (fits(in, c)) return c;
    return 0;
}

FitResult withClues(const FitInput& in, platform::WindowHandle owner) {
    int cell = in.cell;
    if (!fits(in, cell)) {
        cell = largestFitting(in, 20, 7);
        if (cell == 0) {
            platform::messageBox(
                "画面内に収まりません。\r要素を表示することはできません。\r"
                "要素を表示しない場合は、表示できる場合がありますので\r"
                "「要素表示」チェックボックスをクリアしてみてください。",
                "ごめんね！", Icon::Exclamation, Buttons::Ok, 0, owner);
            return {};
        }
    }
    if (in.optimize) cell = snapCell(cell);
    if (cell < 10)
        platform::messageBox("要素の表示が難しい状態です。\r強制描画します。", "見にくいよ！",
                             Icon::Exclamation, Buttons::Ok, 0, owner);
    return {true, cell, windowSize(in, cell)};
}

FitResult withoutClues(const FitInput& in, platform::WindowHandle owner) {
    int cell = in.cell;
    if (!fits(in, cell) &&
        platform::messageBox("サイズが大き過ぎます。\rサイズ変更しますか？", "警 告",
                             Icon::Information, Buttons::YesNo, 0, owner) == Answer::Yes) {
        cell = largestFitting(in, 19, 3);
        if (cell == 0) {
            platform::messageBox("画面内に収まりません。\r強制に描画します。", "ごめんね！",
                                 Icon::None, Buttons::Ok, 0, owner);
            cell = 3;
        }
    }
    return {true, cell, windowSize(in, cell)};
}

}  // namespace

FitResult fitWindow(const FitInput& in, platform::WindowHandle owner) {
    return in.withClues ? withClues(in, owner) : withoutClues(in, owner);
}

}  // namespace kvor::mainwin
