/*
 * Moves whole play states between the engine's live arrays, a stored copy and a backup, steps the
 * engine's history, and flashes a title by timer. Store and restore each save what they replace in
 * the one backup, and the flags tell a later take back where that backup belongs. The live arrays
 * are reached through spans, so a copy back changes them directly; painting is left to the caller.
 */
#include "app/hand/play_store.h"

#include <algorithm>

#include "app/sound/scene_sound.h"
#include "engine/kvordll.h"

namespace kvor::hand {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

constexpr int kStoreScene = 6;
constexpr int kRestoreScene = 7;
constexpr int kWarningScene = 8;

// Copies as far as both go: the engine holds the current arrays' addresses, so they are
// written in place and never resized.
template <class T>
void copyInto(std::span<T> to, const std::vector<T>& from) {
    // When the snapshot is the shorter, the live cells past its end keep their values: 80 put into
    // 100 leave the last 20 alone.
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

void putBack(const PlayArrays& current, const PlaySnapshot& s) {
    copyInto(current.grid, s.grid);
    copyInto(current.yokoCheck, s.yokoCheck);
    copyInto(current.tateCheck, s.tateCheck);
}

}  // namespace

PlaySnapshot snapshotOf(const PlayArrays& a) {
    return {{a.grid.begin(), a.grid.end()},
            {a.yokoCheck.begin(), a.yokoCheck.end()},
            {a.tateCheck.begin(), a.tateCheck.end()}};
}

// --- PlayStore ---

void PlayStore::clear(const PlayArrays& shape) {
    stored_.grid.assign(shape.grid.size(), engine::Undecided);
    stored_.yokoCheck.assign(shape.yokoCheck.size(), 0);
    stored_.tateCheck.assign(shape.tateCheck.size(), 0);
    backup_ = stored_;
    canRestore_ = canTakeBack_ = lastWasRestore_ = false;
}

void PlayStore::store(const PlayArrays& current, const SceneSounds& sounds) {
    sound::playScene(sounds, kStoreScene);
    // The old stored copy moves out before the new one takes its place; the previous backup is
    // lost, so one step is the limit.
    backup_ = std::move(stored_);
    stored_ = snapshotOf(current);
    canRestore_ = canTakeBack_ = true;
    lastWasRestore_ = false;
}

bool PlayStore::restore(const PlayArrays& current, const SceneSounds& sounds) {
    if (!canRestore_) return false;
    // Taken before putBack, which overwrites these same arrays. stored_ is left as it is, so a
    // restore can be repeated.
    backup_ = snapshotOf(current);
    putBack(current, stored_);
    HandInit();
    canTakeBack_ = lastWasRestore_ = true;
    sound::playScene(sounds, kRestoreScene);
    return true;
}

TakenBack PlayStore::takeBack(const PlayArrays& current, const SceneSounds& sounds,
                              platform::WindowHandle owner) {
    if (!canTakeBack_) return TakenBack::Nothing;
    TakenBack done;
    if (lastWasRestore_) {
        sound::playScene(sounds, kWarningScene);
        platform::messageBox("リストアをアンドゥします。", "アンドゥ確認", Icon::Exclamation,
                             Buttons::Ok, 0, owner);
        putBack(current, backup_);
        done = TakenBack::Restore;
    } else {
        if (platform::messageBox("ストアをアンドゥします。", "アンドゥ確認", Icon::Exclamation,
                                 Buttons::OkCancel, 0, owner) != Answer::Ok)
            return TakenBack::Nothing;
        stored_ = backup_;
        done = TakenBack::Store;
    }
    canTakeBack_ = false;
    HandInit();
    return done;
}

// --- the single steps ---

std::optional<SteppedCell> stepHistory(HistoryStep step, std::span<const engine::BlockState> grid,
                                       int width, platform::WindowHandle owner) {
    // The engine answers with the new state alone; the cell is the one that differs.
    const std::vector<engine::BlockState> before(grid.begin(), grid.end());
    const bool back = step == HistoryStep::Back;
    if ((back ? HandUnDo() : HandToTo()) == dll::kStepNone) {
        if (back)
            platform::messageBox("これ以上戻れません", "UnDoできません", Icon::Exclamation,
                                 Buttons::Ok, 0, owner);
        else
            platform::messageBox("これ以上進めません", "最終です", Icon::Exclamation, Buttons::Ok,
                                 0, owner);
        return std::nullopt;
    }
    // `grid` views the array the engine has just changed and `before` is the earlier copy, so the
    // first mismatch is the stepped cell.
    const auto [was, now] = std::mismatch(before.begin(), before.end(), grid.begin());
    if (was == before.end() || width <= 0) return std::nullopt;
    // Rows lie one after another: with width 10, index 23 is column 3, row 2.
    const int i = static_cast<int>(was - before.begin());
    return SteppedCell{{i % width, i / width}, *now};
}

// --- TitleFlash ---

void TitleFlash::start(platform::WindowHandle window, std::function<void()> done) {
    // Ends an earlier flash on its own window before window_ is replaced. One toggle then comes at
    // once and five timer ticks follow, about half a second.
    stop();
    window_ = window;
    done_ = std::move(done);
    toggle();
    timer_.start(kFlashStepMs, [this] { toggle(); });
}

void TitleFlash::stop() {
    timer_.stop();
    // An odd count means the title stands flashed now. `done` is not called here, so a flash cut
    // short does not report its end.
    if (toggles_ % 2 == 1) platform::services().windows->setFlashed(window_, false);
    toggles_ = 0;
}

void TitleFlash::toggle() {
    ++toggles_;
    platform::services().windows->setFlashed(window_, toggles_ % 2 == 1);
    if (toggles_ < kToggles) return;
    // The sixth toggle is even, so the title is normal again. Timer and count are cleared before
    // `done` runs and may start anew.
    timer_.stop();
    toggles_ = 0;
    // Taken out first: `done` may start another flash.
    std::function<void()> done = std::move(done_);
    done_ = {};
    if (done) done();
}

}  // namespace kvor::hand
