/*
 * Decides whether a hand-marked grid solves its clues, and takes a solved game through its ending.
 * isComplete goes from cheap tests to costly ones: size, undecided cells, black totals, then the
 * runs of each line. completePlay shows the message and, for a puzzle of the own file, passes
 * through famePlace and enterFameName to writePlayState. The puzzle's flags and the PlayState
 * carry the outcome between these steps, so the flags are cleared only after the write has read
 * them.
 */
#include "app/hand/completion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/common/num.h"

namespace kvor::hand {

namespace {

using engine::Black;
using engine::BlockState;
using engine::Undecided;

// The runs of black cells of `count` cells from `first`, `step` apart, compared with the
// line's clues up to its first empty slot (or all its slots).
bool runsMatch(std::span<const BlockState> grid, std::size_t first, std::size_t step, int count,
               const std::vector<std::int16_t>& clues, std::size_t clueFirst, std::size_t clueStep,
               int slots) {
    // With clues 2, 1, 0 the cells black, black, white, black close a run of 2 on slot 0 and a run
    // of 1 on slot 1, then meet the 0 in slot 2 and match.
    int slot = 0;
    int run = 0;
    auto closeRun = [&] {
        // A white cell after another white cell, or at the start of the line, has no run to close
        // and uses up no slot.
        if (run == 0) return true;
        if (slot >= slots || clues[clueFirst + slot * clueStep] != run) return false;
        ++slot;
        run = 0;
        return true;
    };
    for (int i = 0; i < count; ++i) {
        if (grid[first + i * step] == Black)
            ++run;
        else if (!closeRun())
            return false;
    }
    // A run that touches the end of the line has no white cell behind it, so it is closed here.
    if (!closeRun()) return false;
    // A clue left over means a run is missing. The slot count is tested first, which keeps the
    // index inside the line's clues when every slot is used.
    return slot == slots || clues[clueFirst + slot * clueStep] == 0;
}

long long blacks(std::span<const BlockState> grid, std::size_t first, std::size_t step, int count) {
    long long n = 0;
    for (int i = 0; i < count; ++i) n += grid[first + i * step] == Black;
    return n;
}

long long clueSum(const std::vector<std::int16_t>& clues, std::size_t first, std::size_t step,
                  int slots) {
    long long n = 0;
    for (int s = 0; s < slots; ++s) n += clues[first + s * step];
    return n;
}

// `v` with two decimals and no leading zero (".50"), the whole part grouped by thousands
// when asked ("1,234.50").
std::string fixed2(double v, bool grouped) {
    // Rounding to whole hundredths before splitting lets a carry reach the whole part: 0.999
    // becomes 100 and gives "1.00", not ".100".
    const long long cents = std::llround(v * 100);
    std::string whole = cents >= 100 ? std::to_string(cents / 100) : "";
    // Going from the right keeps the positions still to come valid: "1234567" gets a comma at 4,
    // then at 1, and reads "1,234,567".
    if (grouped)
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, ",");
    const long long c = cents % 100;
    return whole + "." + (c < 10 ? "0" : "") + std::to_string(c);
}

// `v` must be below 1000, because a longer number would make the unsigned padding length wrap
// around. 7 gives "007".
std::string threeDigits(std::uint32_t v) {
    std::string s = std::to_string(v);
    return std::string(3 - s.size(), '0') + s;
}

}  // namespace

bool isComplete(const ClueSet& clues, std::span<const BlockState> grid) {
    const int w = clues.width, h = clues.height;
    // The loops below index the grid without further checks and rely on this size test.
    if (w <= 0 || h <= 0 || grid.size() != static_cast<std::size_t>(w) * h) return false;
    for (BlockState v : grid)
        if (v == Undecided) return false;
    // The counts first: cheap, and they settle most incomplete grids.
    for (int r = 0; r < h; ++r)
        if (blacks(grid, r * w, 1, w) != clueSum(clues.yokoYouso, r, h, clues.yokoSlots))
            return false;
    for (int c = 0; c < w; ++c)
        if (blacks(grid, c, w, h) != clueSum(clues.tateYouso, c, w, clues.tateSlots)) return false;
    // Equal totals do not settle the grouping: runs 1, 2 and clues 2, 1 both add up to 3. Slot s
    // of row r lies at r + s * h, hence the step h.
    for (int r = 0; r < h; ++r)
        if (!runsMatch(grid, r * w, 1, w, clues.yokoYouso, r, h, clues.yokoSlots)) return false;
    for (int c = 0; c < w; ++c)
        if (!runsMatch(grid, c, w, h, clues.tateYouso, c, w, clues.tateSlots)) return false;
    return true;
}

std::string blackShareText(long long blackTotal, int width, int height) {
    // Dividing twice in floating point avoids an integer product of the sizes; both must be above
    // zero.
    const double share = static_cast<double>(blackTotal) / width / height;
    return "黒マス率 " + fixed2(share * 100, false) + " %";
}

std::string perCellText(std::uint32_t elapsedMs, int width, int height) {
    return fixed2(static_cast<double>(elapsedMs) / (static_cast<double>(width) * height), true) +
           " ms/個";
}

platform::MessageBoxRequest completionBox(const files::Puzzle& puzzle, long long blackTotal,
                                          std::uint32_t elapsedMs, platform::WindowHandle owner) {
    // 83456 ms gives 1 minute and 23 seconds, and the text below adds the remaining 456 ms.
    const std::uint32_t m = elapsedMs / 60000, s = elapsedMs / 1000 % 60;
    return {.text = "お疲れさまです。\r所要時間は [" + num(m) + "分" + num(s) + "秒 " +
                    threeDigits(elapsedMs % 1000) + " ] です。\r" +
                    blackShareText(blackTotal, puzzle.width, puzzle.height) + "\r" +
                    perCellText(elapsedMs, puzzle.width, puzzle.height),
            .title = puzzle.solvedComment.empty() ? kDefaultSolvedComment : puzzle.solvedComment,
            .icon = platform::Icon::Information,
            .buttons = platform::Buttons::Ok,
            .owner = owner,
            .details = {}};
}

CompletionResult completePlay(files::Puzzle& puzzle, PlayState& state,
                              const std::string& currentPath, long long blackTotal,
                              std::uint32_t elapsedMs, const CompletionHooks& hooks,
                              platform::WindowHandle owner) {
    // The comment is the puzzle's from now on, so the file written below carries it.
    if (puzzle.solvedComment.empty()) puzzle.solvedComment = kDefaultSolvedComment;
    if (hooks.reveal) hooks.reveal();
    platform::messageBox(completionBox(puzzle, blackTotal, elapsedMs, owner));

    CompletionResult result;
    if (fromOwnFile(currentPath)) {
        // A value left from an earlier game would outrank the hint flag in playStateFile, so it is
        // reset before this game is judged.
        state.solvedClean = false;
        if (puzzle.hintUsed) {
            platform::messageBox("次は「ヒント」を使わずに解きましょう", "頑張ろう",
                                 platform::Icon::Exclamation, platform::Buttons::Ok, 0, owner);
            // Cleared before the write, so the file no longer records the hint. solvedBefore keeps
            // its earlier value, and a puzzle completed before stays so in the file.
            puzzle.hintUsed = false;
        } else {
            puzzle.solvedBefore = true;
            state.solvedClean = true;
            result.place = famePlace(puzzle, elapsedMs);
            if (result.place != 0) {
                result.entered = enterFameName(puzzle, result.place, elapsedMs, owner);
                if (result.entered && hooks.showHallOfFame) hooks.showHallOfFame();
            }
        }
        // Must precede the write: it makes playStateFile store no time and a blank board, which is
        // why an empty board is enough here.
        state.finished = true;
        result.written = writePlayState(currentPath, puzzle, state, elapsedMs, {}, owner);
    }
    // Reached after a failed write as well; the caller learns of that from result.written.
    puzzle.solvedBefore = false;
    puzzle.hintUsed = false;
    state.finished = true;
    return result;
}

bool confirmRechallenge(const files::Puzzle& puzzle, platform::WindowHandle owner) {
    if (!puzzle.solvedBefore) return true;
    std::string text = "過去に完成したことがあるパズルです。\r";
    if (puzzle.fameNames[0] != files::kEmptyFameName) {
        // A negative time from the file counts as zero; cast directly to unsigned it would show as
        // a huge number of minutes.
        const auto t = static_cast<std::uint32_t>(std::max<std::int32_t>(puzzle.fameTimes[0], 0));
        text += "歴代１位：" + puzzle.fameNames[0] + "\r所要時間：" + num(t / 60000) + "分" +
                num(t / 1000 % 60) + "秒\r";
    } else {
        text += "しかし、そのデータは削除されています。\r";
    }
    text += "よろしいですか";
    return platform::messageBox(text, "再チャレンジ？", platform::Icon::Question,
                                platform::Buttons::YesNo, 0, owner) == platform::Answer::Yes;
}

}  // namespace kvor::hand
