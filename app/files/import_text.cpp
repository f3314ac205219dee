// The text formats of other programs: TXT, LGC and LAD.
#include <algorithm>
#include <optional>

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

// The pieces of `s` between the characters of `separators`, one at a time (n separators
// give n + 1 pieces), so that a field of millions of them is never gathered.
class Pieces {
public:
    Pieces(std::string_view s, std::string_view separators) : rest_(s), separators_(separators) {}

    std::optional<std::string_view> next() {
        if (done_) return std::nullopt;
        const auto at = rest_.find_first_of(separators_);
        const std::string_view piece = rest_.substr(0, at);
        if (at == std::string_view::npos) {
            done_ = true;
        } else {
            rest_.remove_prefix(at + 1);
        }
        return piece;
    }

    // How many pieces `s` has.
    static std::int64_t count(std::string_view s, std::string_view separators) {
        std::int64_t n = 1;
        for (char c : s) n += separators.find(c) != std::string_view::npos;
        return n;
    }

private:
    std::string_view rest_, separators_;
    bool done_ = false;
};

// Takes off spaces only; a tab stays and is left for the number parser to judge.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Hands `take` the numbers of a field separated by blanks (one or more), in order; false
// when a piece is no number or `take` refuses one, and nothing after it is taken.
template <typename Take>
bool blankSeparated(std::string_view field, Take take) {
    for (Pieces pieces(field, " "); auto piece = pieces.next();) {
        if (piece->empty()) continue;
        auto n = parseInteger(*piece);
        if (!n || !take(*n)) return false;
    }
    return true;
}

// ---- TXT ----

const std::string_view kTxtCell = "□";

// Drops the first `n` characters of `s` (all of them when it has fewer).
void skipCharacters(std::string_view& s, int n) {
    for (int i = 0; i < n; ++i)
        if (!nextCharacter(s)) return;
}

const FileMessage kTxtRowNotice{"エラー", "", platform::Icon::None};

// The size line: full-width digits around the first separator, everything else ignored.
std::optional<std::pair<std::int64_t, std::int64_t>> txtSize(std::string_view line) {
    static const std::string_view kSeparators[] = {"×", "ｘ", "Ｘ", "X", "x"};
    static const std::string_view kDigits[] = {"０", "１", "２", "３", "４",
                                               "５", "６", "７", "８", "９"};
    std::int64_t sides[2] = {0, 0};
    int side = 0;
    while (auto next = nextCharacter(line)) {
        const std::string_view c = *next;
        if (std::find(std::begin(kSeparators), std::end(kSeparators), c) != std::end(kSeparators)) {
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
    if (side == 0) return std::nullopt;
    return std::pair{sides[0], sides[1]};
}

// A row line: its leading blanks skipped, the picture's first character, and the text after
// the picture of `width` characters.
struct TxtRow {
    bool startsWithCell = false;
    std::string_view clues;
};

TxtRow txtRow(std::string_view line, int width) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    TxtRow row;
    row.startsWithCell = line.starts_with(kTxtCell);
    skipCharacters(line, width);
    row.clues = line;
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
    return failed(LoadError::ReadError, reason::lineName(row, index) + "の要素" +
                                            reason::quoted(clues) + "が数値ではありません");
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
    if (!sizesValid(sizes[1], sizes[3], sizes[0], sizes[2])) {
        return sizesFailed(sizes[1], sizes[3], sizes[0], sizes[2]);
    }
    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(sizes[1], sizes[3], sizes[0], sizes[2]);
    p.titleComment = std::move(*title);
    ClueFiller fill(p);
    // Rows, then columns: one field each, its clues joined by "-".
    for (int line = 0; line < p.height + p.width; ++line) {
        auto field = in.text();
        if (!field) return fieldFailed(in);
        const bool row = line < p.height;
        const int index = row ? line : line - p.height;
        if (field->empty()) {
            return failed(LoadError::ReadError, reason::lineName(row, index) + "の要素が空です");
        }
        for (Pieces pieces(*field, "-"); auto piece = pieces.next();) {
            auto clue = parseInteger(trimBlanks(*piece));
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
    // separated by "," in one piece. The lines are taken one at a time and never gathered,
    // so that a file of millions of them costs no more than its text.
    std::string_view rest = *text;
    const auto sizeLine = text::nextLine(rest);
    if (!sizeLine) return failed(LoadError::ReadError, "ファイルが空です");
    auto size = txtSize(*sizeLine);
    if (!size) return failed(LoadError::NoSize, "1 行目に「２５×２５」の形の大きさがありません");
    const auto [width, height] = *size;
    if (!sideValid(width) || !sideValid(height)) return sizesFailed(width, height, 1, 1);

    // First pass: the slot counts, and a notice for every row without its picture.
    const std::string_view rowLines = rest;
    LoadResult result;
    std::int64_t yokoSlots = 1;
    for (int r = 0; r < height; ++r) {
        const auto line = text::nextLine(rest);
        if (!line) {
            return failed(LoadError::ReadError,
                          reason::endsEarly() + "（" + std::to_string(1 + r) + " 行目まで）");
        }
        const TxtRow row = txtRow(*line, static_cast<int>(width));
        if (!row.startsWithCell) result.notices.push_back(kTxtRowNotice);
        yokoSlots = std::max(yokoSlots, Pieces::count(row.clues, ".,"));
    }
    const std::string_view columnLines = rest;
    std::int64_t tateSlots = 0;
    while (text::nextLine(rest)) ++tateSlots;
    if (!sizesValid(width, height, yokoSlots, tateSlots)) {
        LoadResult refused = sizesFailed(width, height, yokoSlots, tateSlots);
        refused.notices = std::move(result.notices);
        return refused;
    }

    // Second pass: the clues.
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(static_cast<int>(width), static_cast<int>(height),
                      static_cast<int>(yokoSlots), static_cast<int>(tateSlots));
    ClueFiller fill(p);
    auto fail = [&](const LoadResult& failure) {
        result.error = failure.error;
        result.reason = failure.reason;
        result.puzzle = {};
        return result;
    };
    rest = rowLines;
    for (int r = 0; r < height; ++r) {
        const TxtRow row = txtRow(*text::nextLine(rest), p.width);  // counted in the first pass
        for (Pieces pieces(row.clues, ".,"); auto piece = pieces.next();) {
            auto clue = txtNumber(*piece);
            if (!clue) return fail(notNumber(true, r, row.clues));
            if (LoadError e = fill.row(r, *clue); e != LoadError::None) return fail(fill.problem());
        }
    }
    rest = columnLines;
    for (std::int64_t lineNumber = 2 + height; auto line = text::nextLine(rest); ++lineNumber) {
        // Column c's number is in the line's characters 2c + 1 and 2c + 2.
        std::string_view chars = *line;
        for (int c = 0; c < p.width; ++c) {
            std::string_view pair = chars;
            skipCharacters(chars, 2);
            pair.remove_suffix(chars.size());
            auto clue = txtNumber(pair);
            if (!clue) {
                return fail(failed(LoadError::ReadError,
                                   reason::lineName(false, c) + "の要素" + reason::quoted(pair) +
                                       "が数値ではありません（" + std::to_string(lineNumber) +
                                       " 行目）"));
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
    if (*cellType == 1) return failed(LoadError::Triangle, "マスの種類が 1（三角マス）です");
    auto unused = in.number();
    auto height = unused ? in.number() : std::nullopt;
    auto width = height && in.text() ? in.number() : std::nullopt;
    if (!width || !in.text()) return fieldFailed(in);
    if (!sideValid(*height) || !sideValid(*width)) return sizesFailed(*width, *height, 1, 1);

    // First pass: the number of clues in every line gives the slot counts.
    const FieldReader lines = in;
    std::int64_t slots[2] = {1, 1};  // rows, columns
    for (int line = 0; line < *height + *width; ++line) {
        auto field = in.text();
        if (!field) return fieldFailed(in);
        std::int64_t count = 0;  // counted, not kept: a line may hold millions
        if (!blankSeparated(*field, [&](std::int32_t) {
                ++count;
                return true;
            }))
            return notNumber(line < *height, line < *height ? line : line - *height, *field);
        std::int64_t& most = slots[line < *height ? 0 : 1];
        most = std::max(most, count);
    }
    if (!sizesValid(*width, *height, slots[0], slots[1])) {
        return sizesFailed(*width, *height, slots[0], slots[1]);
    }

    // Second pass: the clues into slots 0 onwards.
    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(*width, *height, static_cast<int>(slots[0]), static_cast<int>(slots[1]));
    p.titleComment = std::move(*title);
    ClueFiller fill(p);
    in = lines;
    for (int line = 0; line < p.height + p.width; ++line) {
        // Read and found numbers in the first pass already: only a clue can be refused.
        const bool taken = blankSeparated(*in.text(), [&](std::int32_t clue) {
            return (line < p.height ? fill.row(line, clue) : fill.column(line - p.height, clue)) ==
                   LoadError::None;
        });
        if (!taken) return fill.problem();
    }
    return result;
}

namespace {

// A picture as puzzleFromPicture takes it, its lines walked run by run.
struct Picture {
    int width, height;
    const std::vector<std::uint8_t>& black;

    bool cell(int x, int y) const { return black[static_cast<std::size_t>(x + y * width)] != 0; }
    // Calls `run(length)` for each run of row `y` from the left; answers how many there are.
    template <class Run>
    int rowRuns(int y, Run run) const {
        return runs(
            width, [&](int x) { return cell(x, y); }, run);
    }
    // The same for column `x` from the top.
    template <class Run>
    int columnRuns(int x, Run run) const {
        return runs(
            height, [&](int y) { return cell(x, y); }, run);
    }

private:
    template <class At, class Run>
    static int runs(int n, At at, Run run) {
        int count = 0;
        for (int i = 0; i < n; ++i) {
            if (!at(i)) continue;
            const int start = i;
            while (i < n && at(i)) ++i;
            run(i - start);
            ++count;
        }
        return count;
    }
};

std::optional<LoadResult> pictureRefused(int width, int height,
                                         const std::vector<std::uint8_t>& black) {
    if (!sideValid(width) || !sideValid(height)) return sizesFailed(width, height, 1, 1);
    if (black.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return failed(LoadError::Invalid, "絵のマスの数が幅と高さに合いません");
    }
    return std::nullopt;
}

}  // namespace

LoadResult puzzleFromPicture(int width, int height, const std::vector<std::uint8_t>& black) {
    if (auto refused = pictureRefused(width, height, black)) return *refused;
    const Picture picture{width, height, black};
    int yokoSlots = 1, tateSlots = 1;
    for (int y = 0; y < height; ++y)
        yokoSlots = std::max(yokoSlots, picture.rowRuns(y, [](int) {}));
    for (int x = 0; x < width; ++x)
        tateSlots = std::max(tateSlots, picture.columnRuns(x, [](int) {}));
    if (yokoSlots > kMaxSlots || tateSlots > kMaxSlots) {
        return sizesFailed(width, height, yokoSlots, tateSlots);
    }

    LoadResult result;
    Puzzle& p = result.puzzle;
    p = Puzzle::blank(width, height, yokoSlots, tateSlots);
    ClueFiller fill(p);
    for (int y = 0; y < height; ++y) picture.rowRuns(y, [&](int n) { fill.row(y, n); });
    for (int x = 0; x < width; ++x) picture.columnRuns(x, [&](int n) { fill.column(x, n); });
    return result;
}

LongLines longPictureLines(int width, int height, const std::vector<std::uint8_t>& black) {
    LongLines lines;
    if (pictureRefused(width, height, black)) return lines;
    const Picture picture{width, height, black};
    for (int y = 0; y < height; ++y)
        if (picture.rowRuns(y, [](int) {}) > kMaxSlots) lines.rows.push_back(y);
    for (int x = 0; x < width; ++x)
        if (picture.columnRuns(x, [](int) {}) > kMaxSlots) lines.columns.push_back(x);
    return lines;
}

}  // namespace kvor::files
