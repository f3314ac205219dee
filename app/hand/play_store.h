// The hand window's safety nets without its widgets.
//
// The engine keeps the single steps (HandMouseMove records them, HandUnDo and HandToTo step
// them, HandInit empties them); stepHistory is "<" and ">" over it. PlayStore keeps one
// stored copy of the whole play state, grid and tick marks together: "ストア(&S)" writes it,
// "リストア(&R)" brings it back, and "アンドゥ(&U)" takes back the last of the two once.
// Tick marks live only here, never in the single-step history. TitleFlash is the title
// bar's flash after a store, run by timers so that the window keeps painting.
//
// The stored state is not saved with the puzzle: it starts empty with the window and with
// every puzzle loaded into it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "engine/board_geometry.h"
#include "engine/board_types.h"
#include "platform/services.h"

namespace kvor::hand {

using SceneSounds = std::array<std::string, settings::kSceneCount>;

// The play state as the window holds it: its board's grid (column x, row y at x + y *
// width) and tick tables, which the engine has registered and so are changed in place.
struct PlayArrays {
    std::span<engine::BlockState> grid;
    std::span<std::int16_t> yokoCheck;
    std::span<std::int16_t> tateCheck;
};

// A copy of the play state.
struct PlaySnapshot {
    std::vector<engine::BlockState> grid;
    std::vector<std::int16_t> yokoCheck;
    std::vector<std::int16_t> tateCheck;
    friend bool operator==(const PlaySnapshot&, const PlaySnapshot&) = default;
};
PlaySnapshot snapshotOf(const PlayArrays& a);

// What a take back did.
enum class TakenBack {
    Nothing,  // nothing to take back, or the user cancelled
    Store,    // the stored state is the one before the last store; the board is as it was
    Restore,  // the board is as before the last restore: the window repaints it
};

class PlayStore {
public:
    // Stored and backup states all zero in the shape of `shape`; nothing to restore or take
    // back. The window's start and every puzzle loaded into it.
    void clear(const PlayArrays& shape);

    // "ストア(&S)": the store's sound; the stored state becomes the backup and the current
    // one is stored.
    void store(const PlayArrays& current, const SceneSounds& sounds);
    // "リストア(&R)": the current state becomes the backup and the stored one current; the
    // single-step history is emptied, since its steps no longer lead to this board. The
    // window repaints the board. False (nothing done) before any store.
    bool restore(const PlayArrays& current, const SceneSounds& sounds);
    // "アンドゥ(&U)": after a restore, tells the user and puts the board back as it was
    // before it; after a store, asks (OK / Cancel) and puts the stored state back as it was
    // before it. Either empties the single-step history and cannot be taken back again.
    TakenBack takeBack(const PlayArrays& current, const SceneSounds& sounds,
                       platform::WindowHandle owner = nullptr);

    bool canRestore() const { return canRestore_; }
    bool canTakeBack() const { return canTakeBack_; }
    bool lastWasRestore() const { return lastWasRestore_; }
    const PlaySnapshot& stored() const { return stored_; }
    const PlaySnapshot& backup() const { return backup_; }

private:
    PlaySnapshot stored_;
    PlaySnapshot backup_;
    bool canRestore_ = false;
    bool canTakeBack_ = false;
    bool lastWasRestore_ = false;
};

// A cell one step through the history changed, as a board cell (column, row from 0).
struct SteppedCell {
    engine::CellPos cell;
    engine::BlockState value = engine::Undecided;
};

enum class HistoryStep { Back, Ahead };

// "<" (back) or ">" (ahead): one step through the engine's history on the registered hand
// grid `grid`, `width` columns wide. The engine repaints the one cell; the answer names it
// so the window can tell who follows its cells. With nothing to step the user is told so
// and nothing changes.
std::optional<SteppedCell> stepHistory(HistoryStep step, std::span<const engine::BlockState> grid,
                                       int width, platform::WindowHandle owner = nullptr);

// The title bar's flash: drawn at once and toggled every kFlashStepMs until six toggles
// have left it normal. A flash cut short (started again, or its owner going) leaves the
// title normal.
class TitleFlash {
public:
    static constexpr int kToggles = 6;
    static constexpr std::uint32_t kFlashStepMs = 100;

    TitleFlash() = default;
    ~TitleFlash() { stop(); }
    TitleFlash(const TitleFlash&) = delete;
    TitleFlash& operator=(const TitleFlash&) = delete;

    // `done` runs after the last toggle.
    void start(platform::WindowHandle window, std::function<void()> done = {});
    void stop();
    bool running() const { return timer_.running(); }

private:
    void toggle();

    platform::RepeatingTimer timer_;
    platform::WindowHandle window_ = nullptr;
    std::function<void()> done_;
    int toggles_ = 0;
};

}  // namespace kvor::hand
