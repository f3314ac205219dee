// The text formats of other programs: TXT, LGC and LAD.
#include <algorithm>

#include "app/files/field_reader.h"
#include "app/files/file_support.h"
#include "app/files/import.h"
#include "platform/text/cp932.h"

namespace kvor::files {

namespace {

// Turns three CP932 text formats, and plain pictures, into clue tables. Each reader decodes the
// bytes to UTF-8, takes the sizes, checks them before Puzzle::blank allocates, and then puts the
// clues in through ClueFiller in line order. parseTxt and parseLad go over the clue lines twice,
// because the slot counts are known only after all lines have been counted; LGC clue files state
// them and need one pass. puzzleFromPicture serves the LGC picture variant and parseNon alike.
bool sideValid(std::int64_t n) { return n >= 1 && n <= kMaxSide; }

// Splits `s` at every character of `separators`; n separators give n + 1 pieces.
std::vector<std::string_view> split(std::string_view s, std::string_view separators) {
    // The pieces are views into the caller's text. Empty ones are kept: "3..1" gives "3", "" and
    // "1", and an empty text gives one empty piece.
    std::vector<std::string_view> pieces;
    for (;;) {
        auto at = s.find_first_of(separators);
        pieces.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        s.remove_prefix(at + 1);
    }
}

// Takes off spaces only; a tab stays and is left for the number parser to judge.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The numbers of a field separated by blanks (one or more).
std::optional<std::vector<std::int32_t>> blankSeparated(std::string_view field) {
    // An empty list and nullopt differ: a field of blanks alone is a line without clues, while a
    // piece that is no number fails the whole field.
    std::vector<std::int32_t> numbers;
    for (std::string_view piece : split(field, " ")) {
        // Two blanks in a row leave an empty piece between them.
        if (piece.empty()) continue;
        auto n = parseInteger(piece);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    return numbers;
}

// ---- TXT ----

const std::string_view kTxtCell = "□";
const FileMessage kTxtRowNotice{"エラー", "", platform::Icon::None};

// The size line: full-width digits around the first separator, everything else ignored.
std::optional<std::pair<std::int64_t, std::int64_t>> txtSize(std::string_view line) {
    static const std::string_view kSeparators[] = {"×", "ｘ", "Ｘ", "X", "x"};
    static const std::string_view kDigits[] = {"０", "１", "２", "３", "４",
                                               "５", "６", "７", "８", "９"};
    // Width, then height; the separator switches from one to the other. "２５×２０" builds 2, then 2 *
    // 10 + 5 = 25, and after the separator 20.
    std::int64_t sides[2] = {0, 0};
    int side = 0;
    for (std::string_view c : characters(line)) {
        if (std::find(std::begin(kSeparators), std::end(kSeparators), c) != std::end(kSeparators)) {
            // A second separator ends the reading, so digits after it cannot change the height.
            if (side == 1) break;
            side = 1;
            continue;
        }
        auto digit = std::find(std::begin(kDigits), std::end(kDigits), c);
        if (digit != std::end(kDigits)) {
            // Past any side the program takes; kept from growing without bound.
            sides[side] = std::min<std::int64_t>(sides[side] * 10 + (digit - kDigits), 1000000);
        }
    }
    // A separator without digits is not caught here: it leaves a side at 0, which the caller's
    // range check refuses.
    if (side == 0) return std::nullopt;
    return std::pair{sides[0], sides[1]};
}

// A row line: its leading blanks skipped, the picture's first character, and the text after
// the picture of `width` characters.
struct TxtRow {
    // Looks at the first character alone; the rest of the picture is skipped by count, whatever it
    // holds.
    bool startsWithCell = false;
    std::string clues;
};

TxtRow txtRow(std::string_view line, int width) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    // Counted in characters, not bytes, as "□" takes three bytes in UTF-8. With width 5,
    // "□□□□□3.1" leaves "3.1" as the clues.
    auto chars = characters(line);
    TxtRow row;
    row.startsWithCell = !chars.empty() && chars[0] == kTxtCell;
    // A line shorter than the picture leaves the clues empty, which the callers read as a single
    // 0.
    for (std::size_t i = static_cast<std::size_t>(width); i < chars.size(); ++i)
        row.clues += chars[i];
    return row;
}

// A row clue between separators, or a column clue of two characters: blanks count as
// nothing, an empty number as 0.
std::optional<std::int32_t> txtNumber(std::string_view s) {
    std::string digits;
    for (char c : s) {
        // Blanks are dropped wherever they stand, so " 3" and "3 " are both 3.
        if (c == ' ') continue;
        // Signs are refused here too, so no negative clue comes out of this format.
        if (c < '0' || c > '9') return std::nullopt;
        digits += c;
    }
    return digits.empty() ? std::optional<std::int32_t>(0) : parseInteger(digits);
}

// A line's clues that are not numbers, quoted as the file has them.
LoadResult notNumber(bool row, int index, std::string_view clues) {
    return failed(LoadError::ReadError, reason::lineName(row, index) + "の要素「" +
                                            std::string(clues) + "」が数値ではありません");
}

// ---- LGC ----

LoadResult lgcPicture(FieldReader& in) {
    auto width = in.number();
    // The height is read only after the width succeeded, so fieldFailed gets the reader as the
    // failed read left it. The other chains of this kind work alike.
    auto height = width ? in.number() : std::nullopt;
    if (!height) return fieldFailed(in);
    // Comes before the multiplication and the allocation, which it keeps within kMaxSide squared.
    if (!sideValid(*width) || !sideValid(*height)) return sizesFailed(*width, *height, 1, 1);
    std::vector<std::uint8_t> black(static_cast<std::size_t>(*width * *height));
    for (auto& cell : black) {
        auto v = in.number();
        if (!v) return fieldFailed(in);
        // Only 1 is black; every other number counts as white.
        cell = *v == 1;
    }
    return puzzleFromPicture(*width, *height, black);
}

LoadResult lgcClues(FieldReader& in) {
    auto title = in.text();
    if (!title) return fieldFailed(in);
    std::int32_t sizes[4];  // yokoSlots, width, tateSlots, height
    for (std::int32_t& v : sizes) {
        auto n = in.number();
        if (!n) return fieldFailed(in);
        v = *n;
    }
    // The file's order differs from the order of the arguments: yokoSlots, width, tateSlots,
    // height are indexes 0 to 3.
    if (!sizesValid(sizes[1], sizes[3], sizes[0], sizes[2])) {
        return sizesFailed(sizes[1], sizes[3], sizes[0], sizes[2]);
    }
    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(sizes[1], sizes[3], sizes[0], sizes[2]);
    p.titleComment = *title;
    ClueFiller fill(p);
    // Rows, then columns: one field each, its clues joined by "-".
    for (int line = 0; line < p.height + p.width; ++line) {
        auto field = in.text();
        if (!field) return fieldFailed(in);
        const bool row = line < p.height;
        const int index = row ? line : line - p.height;
        // Unlike in LAD, a line without clues cannot be left empty; it needs a number such as 0.
        if (field->empty()) {
            return failed(LoadError::ReadError, reason::lineName(row, index) + "の要素が空です");
        }
        // "3-1" gives 3 and 1. As the sign is the separator, a negative clue cannot be written in
        // this format.
        for (std::string_view piece : split(*field, "-")) {
            auto clue = parseInteger(trimBlanks(piece));
            // Quotes the whole field, so that the place can be found in the file.
            if (!clue) return notNumber(row, index, *field);
            LoadError e = row ? fill.row(index, *clue) : fill.column(index, *clue);
            if (e != LoadError::None) return fill.problem();
        }
    }
    return result;
}

}  // namespace

LoadResult parseTxt(std::string_view bytes) {
    auto text = text::cp932ToUtf8(bytes);
    if (!text) return undecodable(bytes);
    // The format is one item a line; reading whole lines keeps a row whose clues are
    // separated by "," in one piece.
    const std::vector<std::string> lines = text::splitLines(*text);
    // The size line is read from lines[0] next, so there has to be one.
    if (lines.empty()) return failed(LoadError::ReadError, "ファイルが空です");
    auto size = txtSize(lines[0]);
    if (!size) return failed(LoadError::NoSize, "1 行目に「２５×２５」の形の大きさがありません");
    const auto [width, height] = *size;
    if (!sideValid(width) || !sideValid(height)) return sizesFailed(width, height, 1, 1);
    // Covers the size line and all rows, so both passes can index lines[1 + r] without a further
    // check.
    if (lines.size() < static_cast<std::size_t>(1 + height)) {
        return failed(LoadError::ReadError,
                      reason::endsEarly() + "（" + std::to_string(lines.size()) + " 行目まで）");
    }

    // First pass: the slot counts, and a notice for every row without its picture.
    LoadResult result;
    // Counts pieces, not runs: empty pieces and zeros are included, so this may exceed what is
    // stored later but cannot fall short of it.
    std::int64_t yokoSlots = 1;
    for (int r = 0; r < height; ++r) {
        TxtRow row = txtRow(lines[1 + r], static_cast<int>(width));
        // One notice per such row; the reading goes on.
        if (!row.startsWithCell) result.notices.push_back(kTxtRowNotice);
        yokoSlots = std::max<std::int64_t>(yokoSlots, split(row.clues, ".,").size());
    }
    const std::size_t firstColumnLine = static_cast<std::size_t>(1 + height);
    // Each line after the rows gives one clue position to every column. With 25 rows and 33 lines
    // in all, the first is at index 26 and there are 7.
    const std::int64_t tateSlots = static_cast<std::int64_t>(lines.size() - firstColumnLine);
    if (!sizesValid(width, height, yokoSlots, tateSlots)) {
        LoadResult refused = sizesFailed(width, height, yokoSlots, tateSlots);
        // sizesFailed builds a new result, so the notices gathered so far have to be moved over or
        // they would be lost.
        refused.notices = std::move(result.notices);
        return refused;
    }

    // Second pass: the clues.
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(static_cast<int>(width), static_cast<int>(height),
                      static_cast<int>(yokoSlots), static_cast<int>(tateSlots));
    ClueFiller fill(p);
    // Puts the failure into the existing result to keep its notices, and empties the puzzle so
    // that no half-filled one is handed out.
    auto fail = [&](const LoadResult& failure) {
        result.error = failure.error;
        result.reason = failure.reason;
        result.puzzle = {};
        return result;
    };
    for (int r = 0; r < height; ++r) {
        const TxtRow row = txtRow(lines[1 + r], p.width);
        for (std::string_view piece : split(row.clues, ".,")) {
            auto clue = txtNumber(piece);
            if (!clue) return fail(notNumber(true, r, row.clues));
            if (LoadError e = fill.row(r, *clue); e != LoadError::None) return fail(fill.problem());
        }
    }
    // Lines run from the top of the clue area down, so each column receives its clues in reading
    // order.
    for (std::size_t j = firstColumnLine; j < lines.size(); ++j) {
        auto chars = characters(lines[j]);
        for (int c = 0; c < p.width; ++c) {
            // Column 1 takes the characters at indexes 2 and 3: in " 1 2 3" that is " 2", so 2. A
            // line that ends early leaves the pair empty, which counts as 0.
            std::string pair;
            for (std::size_t k = 2 * static_cast<std::size_t>(c);
                 k < 2 * static_cast<std::size_t>(c) + 2; ++k)
                if (k < chars.size()) pair += chars[k];
            auto clue = txtNumber(pair);
            if (!clue) {
                return fail(failed(LoadError::ReadError, reason::lineName(false, c) + "の要素「" +
                                                             pair + "」が数値ではありません（" +
                                                             std::to_string(j + 1) + " 行目）"));
            }
            if (LoadError e = fill.column(c, *clue); e != LoadError::None)
                return fail(fill.problem());
        }
    }
    return result;
}

LoadResult parseLgc(std::string_view bytes) {
    auto text = text::cp932ToUtf8(bytes);
    if (!text) return undecodable(bytes);
    FieldReader in(*text);
    // A copy, so that looking at the first field does not use it up; both variants below start
    // from the beginning.
    FieldReader peek = in;
    auto first = peek.number();
    // "25" is taken for a width and leads to the picture, while "0" or a text is the title of a
    // clue file. A title that is itself a nonzero number is therefore read as a picture.
    return first && *first != 0 ? lgcPicture(in) : lgcClues(in);
}

LoadResult parseLad(std::string_view bytes) {
    auto text = text::cp932ToUtf8(bytes);
    if (!text) return undecodable(bytes);
    FieldReader in(*text);
    auto signature = in.text();
    if (!signature) return fieldFailed(in);
    if (*signature != "LOGART") return failed(LoadError::Invalid, reason::header("LOGART"));
    auto title = in.text();
    auto cellType = title ? in.number() : std::nullopt;
    if (!cellType) return fieldFailed(in);
    // Refused ahead of the sizes, so this reason is the one shown even if the sizes are wrong as
    // well.
    if (*cellType == 1) return failed(LoadError::Triangle, "マスの種類が 1（三角マス）です");
    // Its value is not used, but it has to be read as a number to reach the height.
    auto unused = in.number();
    auto height = unused ? in.number() : std::nullopt;
    // The text between the two sizes is read and dropped. Height stands before width here, the
    // reverse of the argument order used below.
    auto width = height && in.text() ? in.number() : std::nullopt;
    if (!width || !in.text()) return fieldFailed(in);
    // Bounds the first pass, which reads height + width fields.
    if (!sideValid(*height) || !sideValid(*width)) return sizesFailed(*width, *height, 1, 1);

    // First pass: the number of clues in every line gives the slot counts.
    const FieldReader lines = in;
    // Starting at 1 keeps one slot even when no line has a clue. The reader copied just above
    // marks where the clue fields begin, for the second pass to return to.
    std::int64_t slots[2] = {1, 1};  // rows, columns
    for (int line = 0; line < *height + *width; ++line) {
        auto field = in.text();
        if (!field) return fieldFailed(in);
        auto clues = blankSeparated(*field);
        if (!clues)
            return notNumber(line < *height, line < *height ? line : line - *height, *field);
        std::int64_t& most = slots[line < *height ? 0 : 1];
        // Zeros are counted as well, so a line may fill fewer slots than this.
        most = std::max<std::int64_t>(most, clues->size());
    }
    // The sides were checked earlier; the slot counts are known only now, and the allocation
    // depends on them.
    if (!sizesValid(*width, *height, slots[0], slots[1])) {
        return sizesFailed(*width, *height, slots[0], slots[1]);
    }

    // Second pass: the clues into slots 0 onwards.
    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(*width, *height, static_cast<int>(slots[0]), static_cast<int>(slots[1]));
    p.titleComment = *title;
    ClueFiller fill(p);
    in = lines;
    for (int line = 0; line < p.height + p.width; ++line) {
        const auto clues = blankSeparated(*in.text());  // read in the first pass already
        for (std::int32_t clue : *clues) {
            LoadError e =
                line < p.height ? fill.row(line, clue) : fill.column(line - p.height, clue);
            // A clue the filler refuses ends the reading, and its own description of the problem
            // is what the caller gets.
            if (e != LoadError::None) return fill.problem();
        }
    }
    return result;
}

LoadResult puzzleFromPicture(int width, int height, const std::vector<std::uint8_t>& black) {
    if (!sideValid(width) || !sideValid(height)) return sizesFailed(width, height, 1, 1);
    // Has to come before any use of cell, whose index is bounded only by this equality. parseNon
    // compares the message below word for word, so both must change together.
    if (black.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return failed(LoadError::Invalid, "絵のマスの数が幅と高さに合いません");
    }
    // Cells lie row by row: x = 2, y = 1 with width 5 is index 7.
    auto cell = [&](int x, int y) { return black[static_cast<std::size_t>(x + y * width)] != 0; };
    // The runs of a line of `n` cells, `at(i)` its i-th cell; calls `run(length)` for each.
    auto runs = [](int n, auto at, auto run) {
        // For the cells 1 1 0 1 it calls run(2), then run(1), and returns 2. After a run i stands
        // on a white cell or at n, so the loop's step skips nothing black.
        int count = 0;
        for (int i = 0; i < n; ++i) {
            if (!at(i)) continue;
            int start = i;
            while (i < n && at(i)) ++i;
            run(i - start);
            ++count;
        }
        return count;
    };
    // The first round only counts, with a callback that does nothing; the same walk is repeated
    // below to fill the slots, so both agree on the runs.
    int yokoSlots = 1, tateSlots = 1;
    for (int y = 0; y < height; ++y)
        yokoSlots = std::max(yokoSlots, runs(
                                            width, [&](int x) { return cell(x, y); }, [](int) {}));
    for (int x = 0; x < width; ++x)
        tateSlots = std::max(tateSlots, runs(
                                            height, [&](int y) { return cell(x, y); }, [](int) {}));
    // Checked on the real counts before the allocation. Alternating black and white cells give the
    // most runs: 5 cells give 3.
    if (yokoSlots > kMaxSlots || tateSlots > kMaxSlots) {
        return sizesFailed(width, height, yokoSlots, tateSlots);
    }

    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(width, height, yokoSlots, tateSlots);
    ClueFiller fill(p);
    // The results of the filler are not looked at: each length is at least 1, and a line has no
    // more runs than the slots just counted.
    for (int y = 0; y < height; ++y)
        runs(
            width, [&](int x) { return cell(x, y); }, [&](int n) { fill.row(y, n); });
    for (int x = 0; x < width; ++x)
        runs(
            height, [&](int y) { return cell(x, y); }, [&](int n) { fill.column(x, n); });
    return result;
}

}  // namespace kvor::files
