/*
 * Ranks a completion time among a puzzle's three fame entries, asks for the name to go with it,
 * and writes the play state to the puzzle's file. famePlace finds the place, and enterFameName
 * passes a confirmed name to insertFame; these steps change only the puzzle in memory.
 * writePlayState makes them lasting by encoding and saving the copy that playStateFile builds. In
 * PlayState, finished selects a blank board for that copy, and solvedClean overrides the hint flag
 * until a save succeeds.
 */
#include "app/hand/hall_of_fame.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <limits>

#include "app/common/num.h"
#include "platform/text/file_io.h"

namespace kvor::hand {

namespace {

std::string twoDigits(std::uint32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Why a write failed, in the words the user reads.
std::string writeReason(int error) {
    // Codes that call for the same remedy from the user share a text; any other code falls back on
    // the system's own message.
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return "書き込みの権限がありません";
        case ENOSPC:
        case EDQUOT:
            return "ディスクの空き容量が不足です";
        case ENOENT:
        case ENOTDIR:
            return "フォルダーが見つかりません";
        case EISDIR:
            return "ファイルではなくフォルダーです";
        case ENAMETOOLONG:
            return "パスが長すぎます";
        default:
            return std::strerror(error);
    }
}

}  // namespace

bool fromOwnFile(const std::string& currentPath) {
    return files::upperExtension(currentPath) == "KVR";
}

int famePlace(const files::Puzzle& puzzle, std::uint32_t elapsedMs) {
    // With times 50000, 60000 and 70000, a completion in 60000 earns place 3. The comparison is
    // made in 64 bits because a negative stored time converted to unsigned would look like a very
    // slow one.
    for (int place = 1; place <= 3; ++place)
        if (static_cast<std::int64_t>(puzzle.fameTimes[place - 1]) > elapsedMs) return place;
    return 0;
}

void insertFame(files::Puzzle& puzzle, int place, const std::string& name, std::int32_t timeMs) {
    assert(place >= 1 && place <= 3);
    // Runs from the bottom up so that each entry is copied down before it is overwritten. Place 3
    // moves nothing and is simply replaced.
    for (int p = 2; p >= place; --p) {
        puzzle.fameNames[p] = puzzle.fameNames[p - 1];
        puzzle.fameTimes[p] = puzzle.fameTimes[p - 1];
    }
    puzzle.fameNames[place - 1] = name;
    puzzle.fameTimes[place - 1] = timeMs;
}

void clearFame(files::Puzzle& puzzle) { puzzle.clearFame(); }

std::string fameNameText(int place, const std::string& name) {
    static const char* const kPlaces[] = {"１位　", "２位　", "３位　"};
    assert(place >= 1 && place <= 3);
    return kPlaces[place - 1] + name;
}

std::string fameTimeText(std::int32_t timeMs) {
    // A time the file made negative counts as none spent.
    const auto t = static_cast<std::uint32_t>(std::max<std::int32_t>(timeMs, 0));
    // 83456 ms gives 1 minute and "23" seconds; the milliseconds are dropped, not rounded.
    return num(t / 60000) + "分" + " " + twoDigits(t / 1000 % 60) + "秒";
}

bool enterFameName(files::Puzzle& puzzle, int place, std::uint32_t elapsedMs,
                   platform::WindowHandle owner) {
    using platform::Answer;
    using platform::Buttons;
    using platform::Icon;
    const platform::InputRequest ask{.prompt = "おめでとうございます！\rあなたは歴代 No." +
                                               num(place) + "です。\r名前を入力して下さい。",
                                     .title = "歴代スター登録",
                                     .owner = owner};
    for (;;) {
        // A cancelled box and an empty entry both become an empty name and lead to the same
        // question.
        const std::string name = platform::inputBox(ask).value_or("");
        if (name.empty()) {
            // Cancel is the default: a stray Return asks again rather than losing the place.
            if (platform::messageBox("名前の登録は行いません", "名前登録なし", Icon::Exclamation,
                                     Buttons::OkCancel, 1, owner) == Answer::Ok)
                return false;
            continue;
        }
        if (platform::messageBox("あなたの名前は\r" + name + "\rでよろしいですか", "登録名前確認",
                                 Icon::Question, Buttons::YesNo, 0, owner) != Answer::Yes)
            continue;
        // A time beyond the signed range is held at its maximum; a plain cast could turn it
        // negative and rank it ahead of every real time.
        const auto time = static_cast<std::int32_t>(
            std::min<std::uint32_t>(elapsedMs, std::numeric_limits<std::int32_t>::max()));
        // The puzzle changes only here, so giving up the entry leaves all three places as they
        // were.
        insertFame(puzzle, place, name, time);
        return true;
    }
}

files::Puzzle playStateFile(const files::Puzzle& puzzle, const PlayState& state,
                            std::uint32_t elapsedMs, const HandBoard& board) {
    // Working on a copy leaves the caller's flags, board and time untouched, even when the save
    // fails later.
    files::Puzzle p = puzzle;
    // The status code as the file's reader takes it back: a clean completion is the
    // completed code whatever the hint flag says.
    p.solvedBefore = state.solvedClean || puzzle.solvedBefore;
    p.hintUsed = !state.solvedClean && puzzle.hintUsed;
    const auto cells = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    // The blank board and ticks are laid out for both cases: a finished game keeps them, and a
    // game in play keeps any of them whose counterpart has the wrong size.
    p.handGrid.assign(cells, engine::Undecided);
    p.yokoCheck.assign(static_cast<std::size_t>(p.yokoSlots) * p.height, 0);
    p.tateCheck.assign(static_cast<std::size_t>(p.width) * p.tateSlots, 0);
    // Returns before the board is looked at, so a finished game may pass empty spans or a full
    // board with the same result.
    if (state.finished) {
        p.elapsedMs = 0;
        return p;
    }
    p.elapsedMs = static_cast<std::int32_t>(
        std::min<std::uint32_t>(elapsedMs, std::numeric_limits<std::int32_t>::max()));
    // Copied only when of the puzzle's size, so that a board of other sizes cannot make the
    // file inconsistent.
    if (board.grid.size() == p.handGrid.size())
        std::copy(board.grid.begin(), board.grid.end(), p.handGrid.begin());
    if (board.yokoCheck.size() == p.yokoCheck.size())
        std::copy(board.yokoCheck.begin(), board.yokoCheck.end(), p.yokoCheck.begin());
    if (board.tateCheck.size() == p.tateCheck.size())
        std::copy(board.tateCheck.begin(), board.tateCheck.end(), p.tateCheck.begin());
    return p;
}

platform::MessageBoxRequest playStateErrorBox(const std::string& path, int error,
                                              platform::WindowHandle owner) {
    return {.text = "Error!",
            .title = "",
            .icon = platform::Icon::None,
            .buttons = platform::Buttons::Ok,
            .owner = owner,
            .details = path + "\r" + writeReason(error)};
}

bool writePlayState(const std::string& path, const files::Puzzle& puzzle, PlayState& state,
                    std::uint32_t elapsedMs, const HandBoard& board, platform::WindowHandle owner) {
    // Tested before anything is built; the state stays unchanged, so the same play can be written
    // once a path is known.
    if (path.empty()) {
        platform::messageBox("無題の場合は保存できません", "前もってファイル名を決めましょう",
                             platform::Icon::Exclamation, platform::Buttons::Ok, 0, owner);
        return false;
    }
    const files::Puzzle out = playStateFile(puzzle, state, elapsedMs, board);
    const text::FileResult r =
        text::saveFile(path, files::encodeKvr(out, files::ClueLayout::Padded));
    // solvedClean survives a failed save, so another attempt still records the clean completion.
    if (!r.ok) {
        platform::messageBox(playStateErrorBox(path, r.error, owner));
        return false;
    }
    // From here on the puzzle's own flags alone decide the status of the next write.
    state.solvedClean = false;
    return true;
}

}  // namespace kvor::hand
