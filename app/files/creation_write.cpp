// The creation file's writers (the creation window's save, the main window's export) and the
// companion puzzle file.
#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>

#include "app/common/num.h"
#include "app/files/creation_file.h"
#include "app/files/file_support.h"
#include "app/files/import.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"

namespace kvor::files {

namespace {

// Width of the column the width item is padded to; the field reader skips the blanks, so they
// matter only to the look of the line.
constexpr std::size_t kPrintZone = 14;  // the height starts at the second zone, column 15

// Both bounds count as valid. The Size message in CreationWriteResult::messages() spells the range
// out as text, so a change of these constants needs one there too.
bool sideValid(int n) { return n >= kSmallestCreationSide && n <= kLargestCreationSide; }

// One comment in the form in which it goes into the file. The checks and the encoder both get it
// from commentsOf(), so that what is checked is what is written.
struct Comment {
    const char* name;  // as the comment dialog labels it
    std::string text;  // as written: a line break is a blank (it would split the field)
    bool title;
};

// The order matters: encodeCreationFile() takes element 0 for the end of the numbers' line and
// element 1 for the last line.
std::array<Comment, 2> commentsOf(const CreationPicture& p) {
    return {Comment{"タイトルバーに表示されるコメント", textItem(p.titleComment), true},
            Comment{"正解時に表示されるコメント", textItem(p.solvedComment), false}};
}

// A comment the field reader would not give back as it is unless it is quoted: one holding a
// comma (the field would end there), starting with a blank (skipped) or a double quote (read
// as a quoted field), and an empty title comment, whose field would be the end of the
// numbers' line and so take the next line.
bool needsQuotes(const Comment& c) {
    // An empty solved comment needs no quotes, as it has a line of its own and its field simply
    // ends there. An empty title comment becomes a pair of double quotes.
    if (c.text.empty()) return c.title;
    return c.text.find(',') != std::string::npos || c.text[0] == ' ' || c.text[0] == '"';
}

std::string commentField(const Comment& c) {
    // A double quote inside the text is not escaped, since the reader knows no escape and would
    // end the field at it. checkCreationPicture() therefore refuses such a comment before it gets
    // here.
    return needsQuotes(c) ? "\"" + c.text + "\"" : c.text;
}

// The file name after its folder, for the boxes.
std::string fileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string saveReason(int e) {
    switch (saveErrorFor(e)) {
        case SaveError::AccessDenied:
            return "書き込みの権限がありません";
        case SaveError::DiskFull:
            return "ディスクの空き容量が不足です";
        case SaveError::NotRegularFile:
            return "通常のファイルではありません（フォルダーやデバイスなど）";
        case SaveError::None:
        case SaveError::Other:
            break;
    }
    // The error number is kept for the kinds that have no wording of their own, so that the box
    // still tells them apart.
    return "書き込みに失敗しました（エラー番号 " + std::to_string(e) + "）";
}

// The first line of a failed save's box.
std::string saveFailureText(SaveError e) {
    switch (e) {
        case SaveError::AccessDenied:
        // Two causes share this first line; the reason from saveReason() in the box's details says
        // which one it was.
        case SaveError::DiskFull:
            return "空き容量が不足しているか、書き込み禁止デバイスです。";
        case SaveError::NotRegularFile:
            return "通常のファイルではないので書き込みできません。";
        case SaveError::None:
        case SaveError::Other:
            break;
    }
    return "書き込みに失敗しました。";
}

const char kNotWrittenTitle[] = "書き込みを行いません";

std::string details(const std::string& path, const std::string& reason) {
    std::string s = "ファイル：" + path;
    if (!reason.empty()) s += "\n理由：" + reason;
    return s;
}

CreationWriteResult writeFailed(CreationWriteError error, const std::string& path,
                                std::string reason) {
    CreationWriteResult r;
    r.error = error;
    r.path = path;
    r.reason = std::move(reason);
    return r;
}

// A comment without a CP932 form, named with the comment; empty when both encode.
std::string uncodableComment(const CreationPicture& p) {
    // Stops at the first comment that fails, so with two bad ones only the title comment is named.
    for (const Comment& c : commentsOf(p))
        if (!text::utf8ToCp932(c.text)) return c.name + std::string("：") + reason::quoted(c.text);
    return {};
}

}  // namespace

// Has to pass before encodeCreationFile(), which asserts it. The result carries no path, because
// the check knows of no file; writeCreationFile() fills it in.
CreationWriteResult checkCreationPicture(const CreationPicture& p) {
    // The cells must cover the whole canvas whatever the picture's own sides are, hence the
    // comparison with kCanvasSide squared and not with width × height.
    if (!sideValid(p.width) || !sideValid(p.height) ||
        p.cells.size() != static_cast<std::size_t>(kCanvasSide * kCanvasSide)) {
        return writeFailed(CreationWriteError::Size, {},
                           "横" + num(p.width) + " × 縦" + num(p.height) + " マスです");
    }
    if (std::string which = uncodableComment(p); !which.empty())
        return writeFailed(CreationWriteError::Uncodable, {}, which);
    for (const Comment& c : commentsOf(p)) {
        // A double quote is refused only where the field has to be quoted. A comment a"b goes out
        // as it is and reads back whole; a,"b would need quotes and then end at the inner one.
        if (needsQuotes(c) && c.text.find('"') != std::string::npos)
            return writeFailed(CreationWriteError::Unquotable, {},
                               c.name + std::string("：") + reason::quoted(c.text));
    }
    return {};
}

std::string encodeCreationFile(const CreationPicture& p) {
    assert(checkCreationPicture(p).ok());
    std::string sides = numberItem(p.width);
    // Only ever pads. An item of 4 characters gets 10 blanks, which puts the height at column 15.
    if (sides.size() < kPrintZone) sides.resize(kPrintZone, ' ');
    sides += numberItem(p.height);

    std::string picture;
    for (int y = 0; y < p.height; ++y) {
        // Eight cells go into one number, the leftmost in the highest bit, and each row starts a
        // new number. A width of 10 takes two numbers per row: black cells at x = 0 and 3 give
        // 0x80 + 0x10 = 144 in the first, one at x = 9 gives 0x40 = 64 in the second.
        for (int start = 0; start < p.width; start += 8) {
            int bits = 0;
            for (int j = 0; j < 8; ++j)
                if (p.black(start + j, y)) bits |= 0x80 >> j;
            picture += numberItem(bits);
        }
    }
    const auto comments = commentsOf(p);
    // The title comment shares the line with the last picture number, whose trailing blank keeps
    // the two apart.
    picture += commentField(comments[0]);
    // Dereferenced without a test: the comments are the only free text here, and the asserted
    // check has found a CP932 form for both.
    return *text::encodeLines({sides, picture, commentField(comments[1])});
}

// The check comes before saveFile(), so a refused picture leaves the file at the path untouched.
// The path is set ahead of the early return because messages() shows it for refusals as well.
CreationWriteResult writeCreationFile(const std::string& path, const CreationPicture& picture) {
    CreationWriteResult r = checkCreationPicture(picture);
    r.path = path;
    if (!r.ok()) return r;
    const text::FileResult saved = text::saveFile(path, encodeCreationFile(picture));
    if (!saved.ok) {
        r.error = CreationWriteError::SaveFailed;
        r.save = saveErrorFor(saved.error);
        r.reason = saveReason(saved.error);
    }
    return r;
}

// Builds a picture from a grid stored row by row, `width` cells to a row, and hands it to
// writeCreationFile(), so an export meets the same checks as a save. Cells of the grid beyond
// width × height are ignored.
CreationWriteResult exportCreationFile(const std::string& path,
                                       std::span<const engine::BlockState> grid, int width,
                                       int height, const std::string& titleComment,
                                       const std::string& solvedComment) {
    CreationPicture p;
    p.width = width;
    p.height = height;
    p.titleComment = titleComment;
    p.solvedComment = solvedComment;
    // Tested before the copy, which would otherwise run past the grid or the canvas. The sides
    // come first, so that a negative one never reaches the conversion to size_t.
    const bool fits =
        sideValid(width) && sideValid(height) &&
        grid.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!fits) {
        return writeFailed(CreationWriteError::Size, path,
                           "横" + num(width) + " × 縦" + num(height) + " マスです");
    }
    // Only black is carried over; a cell in any other state stays as the new picture has it.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (grid[static_cast<std::size_t>(x + y * width)] == engine::Black)
                p.at(x, y) = engine::Black;
    return writeCreationFile(path, p);
}

std::vector<FileMessage> CreationWriteResult::messages() const {
    const std::string more = details(path, reason);
    auto box = [&](std::string text) {
        return std::vector<FileMessage>{
            {std::move(text), kNotWrittenTitle, platform::Icon::Exclamation, more}};
    };
    switch (error) {
        case CreationWriteError::None:
            return {};
        case CreationWriteError::Size:
            return box("mouﾌｧｲﾙにできるのは縦横とも 5〜100 マスのパズルです。");
        case CreationWriteError::Uncodable:
            return box(
                "コメントに Shift_JIS で書けない文字があります。\r"
                "その文字を直してから保存してください。");
        case CreationWriteError::Unquotable:
            return box(
                "「,」を含むコメントや空白か「\"」で始まるコメントには「\"」を使えません。\r"
                "コメントを直してから保存してください。");
        // Leaves the switch because its text depends on `save`, the kind of failure, and not on
        // `error` alone.
        case CreationWriteError::SaveFailed:
            break;
    }
    return box(saveFailureText(save));
}

// ---- the companion ----

std::string companionPath(const std::string& creationPath) {
    // There is no three-letter ending to replace, so one is added.
    if (creationPath.size() < 3) return creationPath + ".KVR";
    std::string s = creationPath;
    for (std::size_t i = 0; i < 3; ++i) {
        char& c = s[s.size() - 3 + i];
        // The case is taken letter by letter: "a.mou" gives "a.kvr" and "a.Mou" gives "a.Kvr".
        // Anything but a small letter counts as a capital.
        const bool small = c >= 'a' && c <= 'z';
        c = (small ? "kvr" : "KVR")[i];
    }
    return s;
}

LoadResult puzzleFromCreation(const CreationPicture& picture) {
    // A negative side counts as 0; converted to size_t directly it would ask for a huge vector.
    // The loops then do nothing and puzzleFromPicture() gets the sides as they are.
    std::vector<std::uint8_t> black(static_cast<std::size_t>(std::max(picture.width, 0)) *
                                    static_cast<std::size_t>(std::max(picture.height, 0)));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            black[static_cast<std::size_t>(x + y * picture.width)] = picture.black(x, y);
    LoadResult r = puzzleFromPicture(picture.width, picture.height, black);
    if (r.ok()) {
        r.puzzle.titleComment = picture.titleComment;
        r.puzzle.solvedComment = picture.solvedComment;
    }
    return r;
}

// Finds out what a rewrite of the companion would lose. A missing file loses nothing; one that
// exists but fails to load for whatever reason is reported as foreign.
CompanionCheck checkCompanion(const std::string& path) {
    const LoadResult r = readWith(path, parseKvr);
    CompanionCheck c;
    if (r.error == LoadError::NotFound) return c;
    c.exists = true;
    if (!r.ok()) {
        c.foreign = true;
        return c;
    }
    const Puzzle& p = r.puzzle;
    // One place that differs from the empty entry, in its name or its time, is enough.
    for (int place = 0; place < 3; ++place)
        c.hallOfFame = c.hallOfFame || p.fameNames[place] != kEmptyFameName ||
                       p.fameTimes[place] != kEmptyFameTime;
    auto anySet = [](const auto& v) {
        for (auto x : v)
            if (x != 0) return true;
        return false;
    };
    // Any trace of play counts, even a single check mark on a clue or some elapsed time with an
    // empty grid.
    c.gameInProgress = p.solvedBefore || p.hintUsed || p.elapsedMs != 0 || anySet(p.handGrid) ||
                       anySet(p.yokoCheck) || anySet(p.tateCheck);
    return c;
}

// Expects a check with at least one of its three findings set; without one the sentence would have
// nothing to name.
FileMessage companionQuestion(const std::string& path, const CompanionCheck& check) {
    const std::string name = "「" + fileName(path) + "」";
    std::string first;
    if (check.foreign) {
        first = name + "はパズルファイルとして読めません。";
    } else {
        std::string what;
        if (check.hallOfFame) what = "歴代スター";
        if (check.hallOfFame && check.gameInProgress) what += "と";
        if (check.gameInProgress) what += "プレイの記録";
        first = name + "には" + what + "があります。";
    }
    return {first + "\r問題ファイルを書き直すと失われます。書き直しますか？",
            "問題ファイルの上書き", platform::Icon::Question, details(path, {})};
}

// Replaces the file without looking at what it holds, so checkCompanion() has to come first if the
// user is to be asked.
CompanionResult writeCompanion(const std::string& path, const CreationPicture& picture) {
    assert(sideValid(picture.width) && sideValid(picture.height));
    CompanionResult c;
    c.path = path;
    if (std::string which = uncodableComment(picture); !which.empty()) {
        c.outcome = CompanionOutcome::Uncodable;
        c.reason = which;
        return c;
    }
    LoadResult derived = puzzleFromCreation(picture);
    if (!derived.ok()) {
        // The sides are valid by now, so a failed derivation is put down to the number of runs;
        // the details show the reason it gave.
        c.outcome = CompanionOutcome::TooManyRuns;
        c.reason = derived.reason;
        return c;
    }
    Puzzle p = withEmptyPlayState(derived.puzzle);
    const text::FileResult saved = text::saveFile(path, encodeKvr(p, ClueLayout::List));
    if (!saved.ok) {
        c.outcome = CompanionOutcome::SaveFailed;
        c.save = saveErrorFor(saved.error);
        c.reason = saveReason(saved.error);
        return c;
    }
    // Handed out only after the save, so a failed result carries no puzzle.
    c.puzzle = std::move(p);
    return c;
}

std::vector<FileMessage> CompanionResult::messages() const {
    const std::string name = "「" + fileName(path) + "」";
    const std::string saved = "\r（mouﾌｧｲﾙは保存しました）";
    std::string text;
    switch (outcome) {
        case CompanionOutcome::Written:
            return {};
        case CompanionOutcome::TooManyRuns:
            text = "黒マスの並びが 30 を超える行か列があるので、問題ファイル" + name +
                   "は作りませんでした。";
            break;
        case CompanionOutcome::Uncodable:
            // Returns without the note that the creation file was saved. saveCreation() cannot
            // lead here, since writeCreationFile() refuses the same comments first.
            return {{"コメントに Shift_JIS で書けない文字があるので、問題ファイル" + name +
                         "は作りませんでした。",
                     kNotWrittenTitle, platform::Icon::Exclamation, details(path, reason)}};
        case CompanionOutcome::SaveFailed:
            text = saveFailureText(save) + "\r問題ファイル" + name + "は書き込まれていません。";
            break;
    }
    return {{text + saved, kNotWrittenTitle, platform::Icon::Exclamation, details(path, reason)}};
}

// The creation file goes first and stays if the companion then fails. `companion` remains empty
// when the creation file was not written.
CreationSaveResult saveCreation(const std::string& path, const CreationPicture& picture) {
    CreationSaveResult r;
    r.creation = writeCreationFile(path, picture);
    if (r.creation.ok()) r.companion = writeCompanion(companionPath(path), picture);
    return r;
}

std::vector<FileMessage> CreationSaveResult::messages() const {
    // With the creation file written and no companion result, this gives the empty list.
    if (!creation.ok() || !companion) return creation.messages();
    return companion->messages();
}

}  // namespace kvor::files
