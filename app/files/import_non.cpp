// The NON text format: keyword lines, then the clue sections.
#include "app/files/import_non.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "app/files/file_support.h"
#include "app/files/import.h"
#include "platform/text/cp932.h"

namespace kvor::files {

namespace {

// titleWithAuthor writes these two marks and splitAuthor searches for them, so both must go on
// using the same text. Each full-width character takes three bytes in UTF-8, which makes
// kAuthorOpen 9 bytes long and kAuthorClose 3; offsets are therefore taken from size().
const std::string kAuthorOpen = "（作：";
const std::string kAuthorClose = "）";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte characters pass
// through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isLetter(char c) { return (lower(c) >= 'a' && lower(c) <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A keyword line: its first word, compared in any letter case, and the rest, trimmed.
struct Keyword {
    std::string_view word;
    std::string_view value;

    bool is(std::string_view lowerWord) const { return equalsLowerCase(word, lowerWord); }
};

// Any line that starts with an ASCII letter counts as a keyword, known or not. parseNon relies on
// this to find where a section ends, since clue lines start with a digit. A keyword alone on its
// line, such as "rows", has an empty value. Both views point into the caller's text.
std::optional<Keyword> keyword(std::string_view line) {
    if (line.empty() || !isLetter(line.front())) return std::nullopt;
    std::size_t i = 0;
    while (i < line.size() && !isBlank(line[i])) ++i;
    return Keyword{line.substr(0, i), trim(line.substr(i))};
}

// A text value: inside double quotes with \" and \\ for a quote and a backslash, or the
// value as it stands.
std::string unquote(std::string_view v) {
    if (v.empty() || v.front() != '"') return oneLine(v);
    v.remove_prefix(1);
    // The last quote closes the value, so unescaped quotes inside it survive and anything after it
    // is dropped. Without a closing quote the value runs to the end of the line.
    if (auto close = v.rfind('"'); close != std::string_view::npos) v = v.substr(0, close);
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size() && (v[i + 1] == '"' || v[i + 1] == '\\')) ++i;
        out += v[i];
    }
    makeOneLine(out);
    return out;
}

// The reverse of unquote. It does not escape line breaks, so the caller passes the text through
// oneLine first; a break would split the keyword line in two.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The clues of one line, at most kMaxSlots + 1 of them (one more tells that there are too
// many).
struct ClueLine {
    std::vector<std::int32_t> clues;
    bool colour = false;
    bool bad = false;
};

// Splits at commas and blanks, so "1,2 3" and "1 2 3" give the same clues and repeated separators
// add nothing. It stops at the first coloured or unreadable token, leaving only the clues before
// it, so the flags must be checked before clues is used.
ClueLine clueLine(std::string_view line) {
    ClueLine out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ',' || isBlank(line[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < line.size() && line[i] != ',' && !isBlank(line[i])) ++i;
        std::string_view token = line.substr(start, i - start);
        std::size_t digits = 0;
        while (digits < token.size() && isDigit(token[digits])) ++digits;
        // Tested before parseInteger, so that a coloured puzzle is reported as Colour and not as a
        // broken number.
        if (digits > 0 && digits < token.size() && isLetter(token[digits])) {
            out.colour = true;  // "2a": a run of colour a
            return out;
        }
        auto n = parseInteger(token);
        if (!n) {
            out.bad = true;
            return out;
        }
        if (*n != 0) out.clues.push_back(*n);  // a 0 is no run: "0" is an empty line
        // The surplus clue is kept on purpose: it lifts mostClues above kMaxSlots, and sizesValid
        // then refuses the puzzle. The rest of the line is not looked at.
        if (out.clues.size() > static_cast<std::size_t>(kMaxSlots)) return out;
    }
    return out;
}

// The lines of the text that count, one at a time and trimmed: a comment line of hand-made
// files (starting with "#") is left out. Nothing is gathered, so that a file of millions of
// lines costs no more than its text.
class Lines {
public:
    // Holds only a view, so the text must outlive the reader and every line taken from it. Copying
    // a reader is cheap and saves its position.
    explicit Lines(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> next() {
        while (auto line = text::nextLine(rest_)) {
            const std::string_view t = trim(*line);
            // A blank line is returned and not skipped, because inside a section it stands for a
            // line without clues.
            if (t.empty() || t.front() != '#') return t;
        }
        return std::nullopt;
    }
    // At least `n` more lines follow (this reader stays where it is).
    bool hasAtLeast(std::size_t n) const {
        Lines ahead = *this;
        for (; n > 0; --n)
            if (!ahead.next()) return false;
        return true;
    }

private:
    std::string_view rest_;
};

// present is kept apart from lines so that a section with a heading but no lines still counts as
// given, both for the missing-section check and for refusing a second one.
struct Section {
    bool present = false;
    std::vector<std::string_view> lines;
};

struct Header {
    std::string title, catalogue, author, comment;
    std::optional<std::int32_t> width, height;
    // The raw value, quotes included, as a view into the text; only its "0" and "1" characters are
    // used later.
    std::string_view goal;
};

std::size_t mostClues(const std::vector<ClueLine>& lines) {
    // Starts at 1 because a puzzle needs at least one slot per line even when every line is empty.
    std::size_t most = 1;
    for (const ClueLine& l : lines) most = std::max(most, l.clues.size());
    return most;
}

}  // namespace

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        // Refuses a stray continuation byte or impossible lead byte (n is 0), and a character cut
        // off by the end of the text, before its further bytes are read.
        if (n == 0 || i + n > s.size()) return false;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 0x2) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses a character written with more bytes than it needs (C1 81 would decode to 0x41,
        // below the 0x80 that two bytes start at), surrogates, and values past the end of Unicode.
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// The result points either into bytes or into decoded, so both must stay alive and unchanged while
// it is used. UTF-8 is tried first because its strict byte patterns rarely occur by chance in
// other encodings; Latin-1 comes last because it accepts every byte and so cannot fail.
std::string_view asUtf8(std::string_view bytes, std::string& decoded) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (validUtf8(bytes)) return bytes;
    if (auto cp932 = text::cp932ToUtf8(bytes)) {
        decoded = std::move(*cp932);
    } else {
        decoded = latin1ToUtf8(bytes);
    }
    return decoded;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + static_cast<std::size_t>(std::count_if(
                                   bytes.begin(), bytes.end(), [](char c) { return c & 0x80; })));
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // Two bytes are enough for 0x80 to 0xFF: E9 gives C0 | 3 = C3, then 80 | 29 = A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Turns each run of blanks, tabs and line breaks into one blank and drops other control characters
// without putting a blank in their place. "  a \r\n b " becomes "a b".
void makeOneLine(std::string& s) {
    // Written over the text as it is read: what is kept never gets ahead of the reading.
    std::size_t kept = 0;
    bool blank = false;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = true;
            continue;
        }
        if (c < 0x20 || c == 0x7F) continue;
        // The blank is written only once a kept character follows, so none is left at the end, and
        // kept > 0 prevents one at the start.
        if (blank && kept > 0) s[kept++] = ' ';
        blank = false;
        s[kept++] = ch;
    }
    s.resize(kept);
}

std::string oneLine(std::string_view s) {
    std::string out(s);
    makeOneLine(out);
    return out;
}

std::string titleWithAuthor(std::string title, const std::string& author) {
    if (author.empty()) return title;
    std::string out;
    out.reserve(title.size() + kAuthorOpen.size() + author.size() + kAuthorClose.size());
    out.append(title).append(kAuthorOpen).append(author).append(kAuthorClose);
    return out;
}

// Undoes titleWithAuthor, returning the title and the author. When there is no closing bracket at
// the end, no opening mark or no author between them, the whole comment comes back as the title.
std::pair<std::string, std::string> splitAuthor(const std::string& comment) {
    const std::string_view c = comment;
    if (!c.ends_with(kAuthorClose)) return {comment, {}};
    const std::size_t end = c.size() - kAuthorClose.size();
    // An author may hold "（作：" itself and a title a whole "（作：…）", so the author's
    // bracket is the first whose text up to the end closes no "（" it did not open. Found
    // in one pass back from the end: `balance` is the "（" less the "）" from the place
    // after i to the end, `most` the largest balance of any place after i.
    int balance = 0, most = 0;
    std::size_t open = std::string_view::npos;
    // For "A（作：B）（作：C）" the second mark is met with balance 0 and most 0 and is taken; the first
    // is met with balance 0 but most 1 and is passed over, giving "A（作：B）" and "C". For
    // "T（作：A（作：B））" the inner mark has balance -1 and is passed over, the outer has 0, giving "T"
    // and "A（作：B）". Stepping by bytes is sound, as a UTF-8 character never matches from its
    // middle.
    for (std::size_t i = end; i-- > 0;) {
        const std::string_view here = c.substr(i);
        if (here.starts_with(kAuthorOpen) && i + kAuthorOpen.size() < end && balance >= most)
            open = i;
        if (here.starts_with("（")) ++balance;
        if (here.starts_with("）")) --balance;
        most = std::max(most, balance);
    }
    // In "T（作：A）B）" the stray bracket leaves balance at -1 below most at 0, so the loop takes no
    // mark; the last one is used, giving "A）B" as the author.
    if (open == std::string_view::npos) open = c.rfind(kAuthorOpen);  // an author with a stray "）"
    const std::size_t start = open == std::string_view::npos ? end : open + kAuthorOpen.size();
    if (start >= end) return {comment, {}};
    return {comment.substr(0, open), comment.substr(start, end - start)};
}

// Works in two stages: the loop gathers header values and the raw lines of each section, then the
// puzzle is built from the sections or, when there are none, from the goal picture. Clues are
// parsed only in the second stage, so header and section errors are reported before clue errors.
LoadResult parseNon(std::string_view bytes) {
    // Declared here so that it outlives the views in h.goal and in the sections, which may point
    // into it.
    std::string decoded;
    const std::string_view text = asUtf8(bytes, decoded);
    Lines lines(text);

    Header h;
    Section rows, columns;
    // Returns nothing on success, or the failure that parseNon must hand back.
    auto setSize = [&](std::optional<std::int32_t>& size, std::string_view value,
                       const char* what) -> std::optional<LoadResult> {
        auto n = parseInteger(value);
        if (!n) {
            return failed(LoadError::ReadError,
                          std::string(what) + reason::quoted(value) + "が数値ではありません");
        }
        // Stored before the range check because sizesFailed takes its numbers from h; the size not
        // yet read is passed as 1, which is within range.
        size = *n;
        // Checked at once: a section of that many lines is read by it.
        if (*n < 1 || *n > kMaxSide)
            return sizesFailed(h.width.value_or(1), h.height.value_or(1), 1, 1);
        return std::nullopt;
    };
    while (auto line = lines.next()) {
        auto k = keyword(*line);
        if (!k) continue;  // a stray line outside a section
        if (k->is("title")) h.title = unquote(k->value);
        if (k->is("by")) h.author = unquote(k->value);
        if (k->is("catalogue") || k->is("catalog")) h.catalogue = unquote(k->value);
        if (k->is("comment")) h.comment = unquote(k->value);
        // The first goal that has a value stays; title, author, catalogue and comment are replaced
        // when repeated.
        if (k->is("goal") && h.goal.empty()) h.goal = k->value;
        if (k->is("width")) {
            if (auto e = setSize(h.width, k->value, "幅")) return *e;
        }
        if (k->is("height")) {
            if (auto e = setSize(h.height, k->value, "高さ")) return *e;
        }
        if (!k->is("rows") && !k->is("columns")) continue;

        const bool isRows = k->is("rows");
        Section& section = isRows ? rows : columns;
        const std::optional<std::int32_t> given = isRows ? h.height : h.width;
        if (section.present) {
            return failed(LoadError::ReadError,
                          std::string(isRows ? "rows" : "columns") + " が二つあります");
        }
        section = Section{true, {}};
        if (given) {
            // Counting ahead keeps the dereference of lines.next() below valid, and refuses a
            // short file before any line is stored.
            if (!lines.hasAtLeast(static_cast<std::size_t>(*given))) {
                return failed(LoadError::ReadError, std::string(isRows ? "rows" : "columns") +
                                                        " の行が途中で終わっています");
            }
            for (std::int32_t j = 0; j < *given; ++j) {
                const std::string_view l = *lines.next();
                // A keyword here means the section has fewer lines than its size says; reading on
                // would swallow the next heading as clues.
                if (keyword(l)) {
                    return failed(
                        LoadError::ReadError,
                        std::string(isRows ? "rows の行が height " : "columns の行が width ") +
                            std::to_string(*given) + " より少なくあります");
                }
                section.lines.push_back(l);
            }
        } else {
            // To the next keyword, which is left for the loop; more lines than any side has
            // end the count there.
            while (section.lines.size() <= static_cast<std::size_t>(kMaxSide)) {
                // The copy lets the reader step back, so that the outer loop sees the keyword.
                // Reading may reach kMaxSide + 1 lines, enough for sizesValid to refuse an
                // overlong section. Blank lines at the end are then dropped, because a gap before
                // the next keyword looks the same as lines without clues.
                const Lines before = lines;
                auto l = lines.next();
                if (!l) break;
                if (keyword(*l)) {
                    lines = before;
                    break;
                }
                section.lines.push_back(*l);
            }
            while (!section.lines.empty() && section.lines.back().empty()) section.lines.pop_back();
        }
    }

    LoadResult result;
    // The goal is used only when both sections are absent; with just one of them the file fails,
    // even if it has a goal.
    if (!rows.present && !columns.present && !h.goal.empty()) {
        // A picture alone: its runs are the clues.
        if (!h.width || !h.height) return failed(LoadError::ReadError, "幅と高さがありません");
        if (*h.width < 1 || *h.width > kMaxSide || *h.height < 1 || *h.height > kMaxSide)
            return sizesFailed(*h.width, *h.height, 1, 1);
        std::vector<std::uint8_t> black;
        // Quotes, blanks and other characters are passed over; whether enough cells remain is left
        // to puzzleFromPicture.
        for (char c : h.goal)
            if (c == '0' || c == '1') black.push_back(c == '1');
        result = puzzleFromPicture(*h.width, *h.height, black);
        if (!result.ok()) {
            // Compares with the exact message of puzzleFromPicture, so a change of wording there
            // must be made here too, or the message naming goal is no longer given.
            if (result.reason == "絵のマスの数が幅と高さに合いません")
                result.reason = "goal のマスの数が幅と高さに合いません";
            return result;
        }
    } else {
        if (!rows.present || !columns.present) {
            return failed(LoadError::ReadError,
                          std::string(rows.present ? "columns" : "rows") + " がありません");
        }
        std::vector<ClueLine> rowClues, columnClues;
        for (auto [section, out, isRow] :
             {std::tuple{&rows, &rowClues, true}, std::tuple{&columns, &columnClues, false}}) {
            for (std::size_t n = 0; n < section->lines.size(); ++n) {
                ClueLine l = clueLine(section->lines[n]);
                const int index = static_cast<int>(n);
                if (l.colour) {
                    return failed(LoadError::Colour,
                                  reason::lineName(isRow, index) + "に色の付いた要素があります");
                }
                if (l.bad) {
                    return failed(LoadError::ReadError, reason::lineName(isRow, index) + "の要素" +
                                                            reason::quoted(section->lines[n]) +
                                                            "が数値ではありません");
                }
                out->push_back(std::move(l));
            }
        }
        // The sizes come from the number of section lines, not from the header, so a file without
        // width and height can still be read.
        const auto width = static_cast<std::int64_t>(columnClues.size());
        const auto height = static_cast<std::int64_t>(rowClues.size());
        const auto yokoSlots = static_cast<std::int64_t>(mostClues(rowClues));
        const auto tateSlots = static_cast<std::int64_t>(mostClues(columnClues));
        if (!sizesValid(width, height, yokoSlots, tateSlots))
            return sizesFailed(width, height, yokoSlots, tateSlots);
        // A size given after its section must agree with it.
        if ((h.width && *h.width != width) || (h.height && *h.height != height)) {
            return failed(LoadError::Invalid,
                          "width " + std::to_string(h.width.value_or(width)) + "、height " +
                              std::to_string(h.height.value_or(height)) + " が要素の行数（幅 " +
                              std::to_string(width) + "、高さ " + std::to_string(height) +
                              "）に合いません");
        }
        Puzzle& p = result.puzzle;
        p = Puzzle::blank(static_cast<int>(width), static_cast<int>(height),
                          static_cast<int>(yokoSlots), static_cast<int>(tateSlots));
        ClueFiller fill(p);
        for (int r = 0; r < p.height; ++r)
            for (std::int32_t clue : rowClues[static_cast<std::size_t>(r)].clues)
                if (fill.row(r, clue) != LoadError::None) return fill.problem();
        for (int c = 0; c < p.width; ++c)
            for (std::int32_t clue : columnClues[static_cast<std::size_t>(c)].clues)
                if (fill.column(c, clue) != LoadError::None) return fill.problem();
    }
    // The catalogue entry serves as the title only when there is none. The author is joined to it
    // because the puzzle has no field for one; encodeNon separates them again.
    result.puzzle.titleComment =
        titleWithAuthor(std::move(h.title.empty() ? h.catalogue : h.title), h.author);
    result.puzzle.solvedComment = h.comment;
    return result;
}

// The sizes are written ahead of the sections, so that parseNon reads exactly that many lines for
// each.
std::string encodeNon(const Puzzle& p) {
    std::string out;
    auto [title, author] = splitAuthor(p.titleComment);
    if (!title.empty()) out += "title " + quote(oneLine(title)) + "\n";
    if (!author.empty()) out += "by " + quote(oneLine(author)) + "\n";
    if (!p.solvedComment.empty()) out += "comment " + quote(oneLine(p.solvedComment)) + "\n";
    out += "width " + std::to_string(p.width) + "\nheight " + std::to_string(p.height) + "\n";
    // Slots without a clue are skipped, so 3, 1, 0 becomes "3,1". A line without clues is written
    // as "0", which clueLine reads back as empty.
    auto line = [&](int slots, auto clue) {
        std::string s;
        for (int k = 0; k < slots; ++k)
            if (clue(k) > 0) s += (s.empty() ? "" : ",") + std::to_string(clue(k));
        out += (s.empty() ? "0" : s) + "\n";
    };
    out += "\nrows\n";
    for (int r = 0; r < p.height; ++r) line(p.yokoSlots, [&](int k) { return p.rowClue(r, k); });
    out += "\ncolumns\n";
    for (int c = 0; c < p.width; ++c) line(p.tateSlots, [&](int k) { return p.columnClue(c, k); });
    return out;
}

}  // namespace kvor::files
