/*
 * Builds the text of a puzzle file line by line and saves it, with the messages shown when a save
 * fails. A save from the main window first copies the puzzle with its play state emptied, then
 * encodes the copy, writes the bytes and sorts the resulting errno into a SaveError. A failure
 * brings up message boxes and leaves the caller's puzzle as it was; after a success some of its
 * play state is reset too. Two string helpers at the end deal with the chosen path and the window
 * caption.
 */
#include <algorithm>
#include <cassert>
#include <cerrno>

#include "app/common/num.h"
#include "app/files/file_support.h"
#include "app/files/puzzle_file.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"

namespace kvor::files {

std::string numberItem(std::int64_t n) { return num(n) + " "; }

// Each line break character becomes one space, so a comment or name can't spill into the next line
// and shift every item after it. "a\r\nb" becomes a and b with two spaces between them.
std::string textItem(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

namespace {

// Padded aligns the number right in four characters with no separator: 7 gets three spaces before
// it, 12 gets two. A number of four or more characters is written whole.
std::string clueField(std::int16_t v, ClueLayout layout) {
    std::string s = num(v);
    if (layout == ClueLayout::List) return s + " ";
    return s.size() < 4 ? std::string(4 - s.size(), ' ') + s : s;
}

// Every state other than black and white is written as 0, the undecided cells among them.
char cellChar(engine::BlockState v) {
    if (v == engine::Black) return '1';
    if (v == engine::White) return '*';
    return '0';
}

// Packs one line's ticks into bits, slot p in bit p: ticks 1, 0, 1 give 1 + 4 = 5. `step` is the
// distance between neighbouring slots of the line, and `slots` must not exceed 32, the width of
// the mask.
std::int32_t tickMask(const std::int16_t* first, std::ptrdiff_t step, int slots) {
    std::int32_t mask = 0;
    for (int p = 0; p < slots; ++p)
        if (first[p * step] != 0) mask |= std::int32_t{1} << p;
    return mask;
}

}  // namespace

std::string encodeKvr(const Puzzle& p, ClueLayout layout) {
    // The loops below index the clues, grid and ticks by these sizes without further checks, so
    // the puzzle has to be consistent before it gets here.
    assert(p.consistent());
    std::vector<std::string> lines;
    lines.push_back("KVOR PUZZLE HEADER");
    // These four sizes fix the shape of the blocks below: `height` row lines of `yokoSlots`
    // fields, then `width` column lines of `tateSlots` fields.
    for (std::int32_t v : {p.width, p.height, p.yokoSlots, p.tateSlots})
        lines.push_back(numberItem(v));
    lines.push_back("*** 横データ ***");
    for (int r = 0; r < p.height; ++r) {
        std::string line;
        for (int s = 0; s < p.yokoSlots; ++s) line += clueField(p.rowClue(r, s), layout);
        lines.push_back(line);
    }
    lines.push_back("*** 縦データ ***");
    for (int c = 0; c < p.width; ++c) {
        std::string line;
        for (int s = 0; s < p.tateSlots; ++s) line += clueField(p.columnClue(c, s), layout);
        lines.push_back(line);
    }
    lines.push_back("*** パスワード ***");
    lines.push_back(numberItem(statusCode(p.solvedBefore, p.hintUsed)));
    lines.push_back(numberItem(p.elapsedMs));
    lines.push_back("*** 歴代スター ***");
    for (int place = 0; place < 3; ++place) {
        lines.push_back(textItem(p.fameNames[place]));
        lines.push_back(numberItem(p.fameTimes[place]));
    }
    lines.push_back("*** コメント ***");
    lines.push_back(textItem(p.titleComment));
    lines.push_back(textItem(p.solvedComment));
    lines.push_back("*** 画像データ ***");
    for (int y = 0; y < p.height; ++y) {
        std::string row;
        for (int x = 0; x < p.width; ++x) row += cellChar(p.handGrid[x + y * p.width]);
        lines.push_back(row);
    }
    lines.push_back("*** 横チェックマスデータ ***");
    for (int r = 0; r < p.height; ++r)
        lines.push_back(numberItem(tickMask(&p.yokoCheck[r * p.yokoSlots], 1, p.yokoSlots)));
    lines.push_back("*** 縦チェックマスデータ ***");
    // Slot p of column c lies at c + p * width, hence the step of `width`. With width 10, column 3
    // reads 3, 13, 23 and so on, while a row's ticks lie side by side.
    for (int c = 0; c < p.width; ++c)
        lines.push_back(numberItem(tickMask(&p.tateCheck[c], p.width, p.tateSlots)));

    return *text::encodeLines(lines, text::Unmappable::Question);  // substitution never fails
}

Puzzle withEmptyPlayState(const Puzzle& puzzle) {
    Puzzle p = puzzle;
    p.solvedBefore = false;
    p.hintUsed = false;
    p.elapsedMs = 0;
    p.clearFame();
    // Sized here, so a clue set that never had a board (typed in, imported) can be saved.
    auto n = [](int a, int b) { return static_cast<std::size_t>(std::max(a, 0) * std::max(b, 0)); };
    p.handGrid.assign(n(p.width, p.height), engine::Undecided);
    p.yokoCheck.assign(n(p.yokoSlots, p.height), 0);
    p.tateCheck.assign(n(p.width, p.tateSlots), 0);
    return p;
}

// Expects an errno value, with 0 for success. Any code not listed ends as Other, which gets the
// generic message.
SaveError saveErrorFor(int e) {
    switch (e) {
        case 0:
            return SaveError::None;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return SaveError::AccessDenied;
        case ENOSPC:
        case EDQUOT:
            return SaveError::DiskFull;
        case EISDIR:
        // POSIX open reports ENXIO for, among others, a FIFO opened for non-blocking writing that
        // nobody reads.
        case ENXIO:
            return SaveError::NotRegularFile;
        default:
            return SaveError::Other;
    }
}

std::vector<FileMessage> saveFailureMessages(SaveError error) {
    using platform::Icon;
    switch (error) {
        case SaveError::None:
            return {};
        case SaveError::AccessDenied:
            return {{"書き込みできません", "File Error", Icon::Exclamation},
                    {"書き込み可能ドライブであるか、共有違反などないか確かめて下さい",
                     "保存されていません", Icon::Information}};
        case SaveError::DiskFull:
            return {{"ディスクの空き容量が不足です", "保存されていません", Icon::Exclamation}};
        case SaveError::NotRegularFile:
            return {
                {"通常のファイルではないので書き込みできません", "File Error", Icon::Exclamation},
                {"保存先には通常のファイルを選んで下さい", "保存されていません",
                 Icon::Information}};
        case SaveError::Other:
            break;
    }
    return {{"Error!", "", Icon::None}};
}

SaveError saveMainWindowFile(const std::string& path, Puzzle& puzzle,
                             platform::WindowHandle owner) {
    // The file gets an empty board, no ticks and zero time, whatever the player has done so far;
    // the clues and comments come from the puzzle.
    const std::string bytes = encodeKvr(withEmptyPlayState(puzzle), ClueLayout::Padded);
    SaveError error = saveErrorFor(text::saveFile(path, bytes).error);
    if (error != SaveError::None) {
        for (const FileMessage& m : saveFailureMessages(error))
            platform::messageBox(m.text, m.title, m.icon, platform::Buttons::Ok, 0, owner);
        return error;
    }
    // Reached only once the file is written, so a failed save loses nothing. The board, ticks and
    // elapsed time in memory are kept.
    puzzle.clearFame();
    puzzle.solvedBefore = false;
    puzzle.hintUsed = false;
    return SaveError::None;
}

// Keeps at most three characters after the last dot: "/d/a.kvrx" becomes "/d/a.kvr", and a shorter
// extension stays whole. A dot before the last slash belongs to a directory, so "/my.dir/file"
// comes back unchanged.
std::string cutAfterExtension(const std::string& chosen) {
    auto slash = chosen.rfind('/');
    auto dot = chosen.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return chosen;
    return chosen.substr(0, dot + 1 + 3);
}

// The title comment wins over the path, and the path over the untitled caption. Only A to Z are
// lowered in the path; all other bytes stay as they are.
std::string windowCaption(const std::string& titleComment, const std::string& path) {
    if (!titleComment.empty()) return "ヌボラ [" + titleComment + "]";
    if (path.empty()) return kUntitledCaption;
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return "ヌボラ [" + lower + "]";
}

}  // namespace kvor::files
