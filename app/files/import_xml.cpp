// The XML puzzle files: a bounded XML reader of our own, then the puzzle's elements.
#include "app/files/import_xml.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/files/field_reader.h"
#include "app/files/file_support.h"
#include "app/files/import_non.h"
#include "platform/text/cp932.h"

namespace kvor::files {

namespace {

// The limit is on elements open around a new one: with 64 already open, the next start tag is
// refused, even one that closes itself. It bounds the reader's stack of open names.
constexpr std::size_t kMaxDepth = 64;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A name ends at a blank or at one of the characters that end a tag or an attribute.
std::string_view nameAt(std::string_view s, std::size_t pos) {
    // Returns an empty view when `pos` is at the end or on an ending character. Callers take that
    // as a missing name, so `pos` must not be past `s.size()`.
    std::size_t end = pos;
    while (end < s.size() && !isSpace(s[end]) &&
           std::string_view("/>=<\"'").find(s[end]) == std::string_view::npos)
        ++end;
    return s.substr(pos, end - pos);
}

// One attribute of a start tag, as written.
struct RawAttribute {
    // Both are views into the document text and last no longer than it does.
    std::string_view name, value;  // the value without its quotes, references not expanded
};

// The attribute that starts at `pos` (on its name): `pos` then past its closing quote. On a
// fault, what is wrong, with `pos` where it was found.
const char* scanAttribute(std::string_view s, std::size_t& pos, RawAttribute& a) {
    auto skipSpaces = [&] {
        while (pos < s.size() && isSpace(s[pos])) ++pos;
    };
    a.name = nameAt(s, pos);
    pos += a.name.size();
    skipSpaces();
    if (a.name.empty() || pos >= s.size() || s[pos] != '=') return "属性が正しくありません";
    ++pos;
    skipSpaces();
    const char quote = pos < s.size() ? s[pos] : '\0';
    if (quote != '"' && quote != '\'') return "属性の値に引用符がありません";
    // The value runs to the next quote of the same kind, so the other kind, a ">" or a "/" may
    // stand inside it without ending the tag.
    const std::size_t close = s.find(quote, pos + 1);
    if (close == std::string_view::npos) return "属性の値が閉じられていません";
    a.value = s.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    return nullptr;
}

// Changes ASCII letters alone, whatever the locale. The bytes of multi-byte UTF-8 characters lie
// outside A to Z and come through unchanged.
std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// `cp` must be a code point up to 0x10FFFF and no surrogate, which characterReference sees to. The
// lead byte takes the top bits and each following byte six more: 0x25A1 gives E2 96 A1.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A character reference's code point ("#65", "#x41"), when it names a character.
std::optional<std::uint32_t> characterReference(std::string_view ref) {
    // `ref` comes without its "&" and ";". The size test also makes `ref[1]` readable on the next
    // line.
    if (ref.size() < 2 || ref[0] != '#') return std::nullopt;
    const bool hex = ref[1] == 'x' || ref[1] == 'X';
    std::string_view digits = ref.substr(hex ? 2 : 1);
    // Eight digits are at most 0xFFFFFFFF in hex or 99999999 in decimal, so `cp` can't overflow
    // its 32 bits below. A longer reference is not expanded, even when its extra digits are
    // leading zeros.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t cp = 0;
    for (char c : digits) {
        int d = c >= '0' && c <= '9'          ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
        if (d < 0) return std::nullopt;
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    }
    // Zero, surrogates and values past the end of Unicode are no characters. Refusing them here
    // keeps appendUtf8 from writing invalid UTF-8.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return cp;
}

// Text or an attribute value with its references expanded: the five predefined entities and
// character references. Any other reference stays as it is written; nothing is looked up.
void appendDecoded(std::string& out, std::string_view raw) {
    static const struct {
        std::string_view name, text;
    } kPredefined[] = {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] != '&') {
            const std::size_t amp = std::min(raw.find('&', i), raw.size());
            out.append(raw.substr(i, amp - i));
            i = amp;
            continue;
        }
        // Looked for only as far as the longest reference we expand, so that a text of
        // many "&" stays one pass.
        const std::size_t near = raw.substr(i, 13).find(';');
        const std::size_t semi = near == std::string_view::npos ? near : i + near;
        if (semi == std::string_view::npos) {
            // No ";" is near enough, so this "&" is plain text. Just the one character is copied,
            // and the scan goes on right after it.
            out += raw[i++];
            continue;
        }
        const std::string_view ref = raw.substr(i + 1, semi - i - 1);
        bool done = false;
        for (const auto& p : kPredefined) {
            if (ref == p.name) {
                out += p.text;
                done = true;
            }
        }
        if (!done) {
            if (auto cp = characterReference(ref)) {
                appendUtf8(out, *cp);
                done = true;
            }
        }
        if (!done) {
            out += raw.substr(i, semi + 1 - i);
        }
        // Goes on after the ";" in the raw text, so what was expanded is not expanded again:
        // "&amp;lt;" becomes "&lt;" and not "<".
        i = semi + 1;
    }
}

// A start tag that was read and found well formed. Its attributes are not held but read
// again from the document on each look-up, so that a tag of millions of them costs nothing.
class Tag {
public:
    // `attributes`: where the text after the tag's name starts.
    Tag(std::string_view text, std::size_t attributes) : s_(text), at_(attributes) {}

    // The value of the first attribute named `lowerName` in any letter case, its references
    // expanded.
    std::optional<std::string> attribute(std::string_view lowerName) const {
        // There is no test for the end of the document here. The reader hands a tag over only
        // after scanning it to its closing ">", so the loop must meet ">" or "/" outside quotes
        // before the text runs out.
        for (std::size_t pos = at_;;) {
            while (isSpace(s_[pos])) ++pos;
            if (s_[pos] == '>' || s_[pos] == '/') return std::nullopt;
            RawAttribute a;
            scanAttribute(s_, pos, a);  // found sound when the tag was read
            // The reader's check for doubles tells letter cases apart, so "Color" and "color" can
            // both be in one tag. The first in the document is the one returned.
            if (equalsLowerCase(a.name, lowerName)) {
                std::string value;
                appendDecoded(value, a.value);
                return value;
            }
        }
    }

private:
    // The whole document rather than the tag's own text, so that `at_` and the reader's positions
    // count from the same start.
    std::string_view s_;
    std::size_t at_;
};

// One pass over the document, handing start tags, end tags and text to the handler, which
// may stop the reading with a failure of its own. Text goes where the handler's textSink()
// points, if anywhere.
class XmlReader {
public:
    // Keeps a view, so the text must outlive the reader. `pos_` is never set back, so a reader
    // serves for one read.
    explicit XmlReader(std::string_view text) : s_(text) {}

    // The handler's start() and end() answer nullopt to go on, or a failure that ends the reading
    // and is returned as it is. nullopt from read() means that the whole document was well formed
    // and the handler refused nothing.
    template <typename Handler>
    std::optional<LoadResult> read(Handler& h) {
        // One entry for each element still open, innermost last. An end tag must match the last
        // entry, and text is allowed only while there is one.
        std::vector<std::string_view> open;  // the names, in the document
        bool rootSeen = false;
        while (pos_ < s_.size()) {
            if (s_[pos_] != '<') {
                std::size_t end = std::min(s_.find('<', pos_), s_.size());
                std::string_view raw = s_.substr(pos_, end - pos_);
                if (open.empty()) {
                    if (!std::all_of(raw.begin(), raw.end(), isSpace))
                        return malformed("要素の外に文字があります");
                } else if (std::string* sink = h.textSink()) {
                    // Appended, not assigned: a comment or a CDATA section splits a text into
                    // several pieces, and "1<!-- -->2" has to reach the sink as "12".
                    appendDecoded(*sink, raw);
                }
                pos_ = end;
                continue;
            }
            const std::string_view rest = s_.substr(pos_);
            // The order of these tests matters: comments, CDATA and DOCTYPE also start with "<!",
            // so they have to be recognised before the general "<!" case refuses what is left.
            if (rest.starts_with("<?")) {
                if (!skipPast("?>")) return malformed("処理命令が閉じられていません");
            } else if (rest.starts_with("<!--")) {
                if (!skipPast("-->")) return malformed("コメントが閉じられていません");
            } else if (rest.starts_with("<![CDATA[")) {
                if (open.empty()) return malformed("要素の外に CDATA があります");
                // 9 is the length of "<![CDATA[". After skipPast, `pos_` is behind "]]>", so the
                // content ends at `pos_ - 3`. It goes to the sink without appendDecoded, because
                // "&" has no special meaning in CDATA.
                const std::size_t start = pos_ + 9;
                if (!skipPast("]]>")) return malformed("CDATA が閉じられていません");
                if (std::string* sink = h.textSink())
                    sink->append(s_.substr(start, pos_ - 3 - start));
            } else if (rest.starts_with("<!DOCTYPE")) {
                // A document type belongs before the outermost element, so one that comes after
                // the first start tag is refused.
                if (rootSeen) return malformed("DOCTYPE の位置が正しくありません");
                pos_ += 9;
                if (auto e = doctype()) return e;
            } else if (rest.starts_with("<!")) {
                return malformed("読めない宣言があります");
            } else if (rest.starts_with("</")) {
                pos_ += 2;
                const std::string_view name = readName();
                skipSpaces();
                if (!take('>')) return malformed("終了タグが閉じられていません");
                // Names are compared exactly, as XML asks, so "<Title>" closed by "</title>" is
                // refused here although the gatherer ignores letter case.
                if (open.empty() || open.back() != name) {
                    return malformed("終了タグ </" + reason::shortened(name) +
                                     "> が開始タグに合いません");
                }
                open.pop_back();
                if (auto e = h.end(name)) return e;
            } else {
                ++pos_;
                const std::string_view name = readName();
                if (name.empty()) return malformed("タグの名前がありません");
                // With the root seen and nothing open, the root has been closed, and this tag
                // would start a second one.
                if (rootSeen && open.empty()) return malformed("いちばん外の要素が二つあります");
                // Only notes where the attributes start. It must not be asked for one until the
                // loop below has read the tag through to its ">".
                const Tag tag(s_, pos_);
                names_.clear();
                bool empty = false;
                for (;;) {
                    skipSpaces();
                    if (take('>')) break;
                    if (take('/')) {
                        if (!take('>')) return malformed("タグが閉じられていません");
                        empty = true;
                        break;
                    }
                    // Noted before the scan, while `pos_` is still on the name, since
                    // duplicateAttribute reads the name again from this place.
                    names_.push_back(static_cast<std::uint32_t>(pos_));
                    RawAttribute a;
                    // scanAttribute leaves `pos_` at the fault, so the message gives the line of
                    // the fault and not that of the tag's start.
                    if (const char* fault = scanAttribute(s_, pos_, a)) return malformed(fault);
                }
                if (auto e = duplicateAttribute()) return e;
                if (open.size() >= kMaxDepth) return malformed("要素の入れ子が深すぎます");
                rootSeen = true;
                if (auto e = h.start(name, tag)) return e;
                // An element that closes itself gets its end() at once and is never put on `open`.
                // The handler thus sees a matching end() for it, which its depth count relies on.
                if (empty) {
                    if (auto e = h.end(name)) return e;
                } else {
                    open.push_back(name);
                }
            }
        }
        if (!open.empty())
            return malformed("<" + reason::shortened(open.back()) +
                             "> が閉じられないまま終わっています");
        if (!rootSeen) return malformed("要素がありません");
        return std::nullopt;
    }

private:
    // `at` is a place in the decoded document, from which the line number in the message is worked
    // out.
    LoadResult malformed(const std::string& what, std::size_t at) const {
        return failed(
            LoadError::ReadError,
            "XML として読めません（" + std::to_string(lineAt(s_, at)) + " 行目：" + what + "）");
    }
    LoadResult malformed(const std::string& what) const { return malformed(what, pos_); }
    // An attribute that the tag just read has twice, at its second place: the names are
    // sorted, so that a tag of millions of attributes takes n log n, not n squared.
    std::optional<LoadResult> duplicateAttribute() {
        if (names_.size() < 2) return std::nullopt;
        // Equal names end up side by side, and in document order among themselves, so each entry
        // that equals the one before it is a repeat.
        std::sort(names_.begin(), names_.end(), [&](std::uint32_t a, std::uint32_t b) {
            const std::string_view na = nameAt(s_, a), nb = nameAt(s_, b);
            return na != nb ? na < nb : a < b;
        });
        // The earliest repeat in the document, not the first by name: for attributes x, y, y, x
        // the sorted order meets the second x first, but the second y stands earlier and is
        // reported.
        std::optional<std::uint32_t> second;
        for (std::size_t i = 1; i < names_.size(); ++i) {
            if (nameAt(s_, names_[i]) == nameAt(s_, names_[i - 1]))
                second = std::min(second.value_or(names_[i]), names_[i]);
        }
        if (!second) return std::nullopt;
        return malformed("属性" + reason::quoted(nameAt(s_, *second)) + "が二つあります", *second);
    }
    // Leaves `pos_` alone when `end` is not found, so the error names the line where the unclosed
    // construct starts.
    bool skipPast(std::string_view end) {
        const std::size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) return false;
        pos_ = at + end.size();
        return true;
    }
    void skipSpaces() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    }
    // Moves on only when the next character is `c`. At the end of the text it answers false, which
    // lets callers report an unclosed tag.
    bool take(char c) {
        if (pos_ >= s_.size() || s_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    std::string_view readName() {
        const std::string_view name = nameAt(s_, pos_);
        pos_ += name.size();
        return name;
    }
    // The rest of a DOCTYPE: an external identifier is passed over unread; declarations
    // of its own (between "[" and "]") are refused, whatever they declare.
    std::optional<LoadResult> doctype() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '>') return std::nullopt;
            if (c == '[') {
                return failed(LoadError::Invalid,
                              "XML の DOCTYPE に宣言があります（実体の宣言は読みません）");
            }
            // A quoted identifier is jumped over whole, so that a ">" or "[" inside it neither
            // ends the DOCTYPE nor looks like the start of declarations.
            if (c == '"' || c == '\'') {
                const std::size_t close = s_.find(c, pos_);
                if (close == std::string_view::npos) break;
                pos_ = close + 1;
            }
        }
        return malformed("DOCTYPE が閉じられていません");
    }

    // The document after decoding. The names in `open` and each Tag are views into it.
    std::string_view s_;
    std::size_t pos_ = 0;
    // Where the attributes of the tag being read start: 4 bytes each, however many it has.
    std::vector<std::uint32_t> names_;
    // (Decoding makes a byte at most three.)
    static_assert(3 * kMaxFileBytes < std::numeric_limits<std::uint32_t>::max(),
                  "a place in the decoded document fits 32 bits");
};

// The first <puzzle> of the document, gathered while the reader goes.
class PuzzleGatherer {
public:
    // Depth is counted for every element, inside the puzzle or not, so that end() can tell which
    // level is closing. Levels are relative to the puzzle: 1 is its children, 2 a line within a
    // set of clues, 3 a count within a line.
    std::optional<LoadResult> start(std::string_view tag, const Tag& attrs) {
        ++depth_;
        auto is = [&](std::string_view name) { return equalsLowerCase(tag, name); };
        if (puzzleDepth_ < 0) {
            // `seen_` stays true after the puzzle ends, so the contents of a later one are passed
            // over.
            if (!seen_ && is("puzzle")) {
                seen_ = true;
                puzzleDepth_ = depth_;
                if (auto c = attribute(attrs, "defaultcolor"))
                    defaultColour_ = lowerCase(std::move(*c));
            }
            return std::nullopt;
        }
        const int level = depth_ - puzzleDepth_;
        if (level == 1) {
            if (is("title")) collect(&title_);
            if (is("author")) collect(&author_);
            if (is("color")) {
                // Lower case makes "Black" and "black" one colour. What counts is the number of
                // different names, whatever they are: the third one refuses the puzzle, and a
                // colour without a name counts as one called "".
                const std::string colour = lowerCase(attribute(attrs, "name").value_or(""));
                if (std::find(colours_.begin(), colours_.end(), colour) == colours_.end())
                    colours_.push_back(colour);
                if (colours_.size() > 2) {
                    return failed(LoadError::Colour, "白と黒のほかにも色を使っています");
                }
            }
            if (is("clues")) {
                const std::string type = lowerCase(attribute(attrs, "type").value_or(""));
                // Any other type gives -1, and the lines of such a set are then ignored, since the
                // tests below need `kind_` to be 0 or more.
                kind_ = type == "rows" ? 0 : type == "columns" ? 1 : -1;
                if (kind_ >= 0 && present_[kind_]) kind_ = -1;  // a second set: the first counts
                if (kind_ >= 0) present_[kind_] = true;
            }
        }
        if (level == 2 && kind_ >= 0 && is("line")) {
            auto& lines = lines_[kind_];
            // Tested before the line is added, so no more than kMaxSide lines are ever held. The
            // failure reports kMaxSide + 1, as the height for rows and as the width for columns,
            // since the real number is not yet known.
            if (lines.size() >= static_cast<std::size_t>(kMaxSide)) {
                const std::int64_t n = kMaxSide + 1;
                return kind_ == 0 ? sizesFailed(1, n, 1, 1) : sizesFailed(n, 1, 1, 1);
            }
            // Added when the line opens, so a line without counts still takes its place as an
            // empty row or column.
            lines.emplace_back();
            inLine_ = true;
        }
        if (level == 3 && inLine_ && is("count")) {
            // A count without a colour has the default one. The comparison ignores letter case,
            // for which `defaultColour_` is kept in lower case.
            if (auto c = attribute(attrs, "color"); c && !equalsLowerCase(*c, defaultColour_)) {
                return failed(LoadError::Colour, reason::lineName(kind_ == 0, lineIndex()) +
                                                     "に色" + reason::quoted(*c) +
                                                     "の要素があります");
            }
            // One buffer serves every count, so the last one's digits must go first; otherwise 1
            // and then 2 would be read as 12.
            count_.clear();
            collect(&count_);
        }
        return std::nullopt;
    }

    // The level is worked out before `depth_` goes down, so it is the same number that start() saw
    // for this element. The tests below undo, level by level, what start() set up.
    std::optional<LoadResult> end(std::string_view) {
        const int level = puzzleDepth_ < 0 ? -1 : depth_ - puzzleDepth_;
        --depth_;
        if (level == 0) puzzleDepth_ = -1;
        if (level == 1) kind_ = -1;
        if (level == 2) inLine_ = false;
        // Comparing with `count_` leaves out other elements at this level, for which nothing is
        // being collected, and those nested in a title or an author.
        if (level == 3 && collecting_ == &count_) {
            auto& line = lines_[kind_].back();
            const bool row = kind_ == 0;
            // Line breaks and blanks around the number are dropped first, so a count written on a
            // line of its own is still read as a number.
            makeOneLine(count_);
            auto n = parseInteger(count_);
            // The message spells out its range, while the test uses kMaxSide; the two have to be
            // changed together.
            if (!n || *n < 0 || *n > kMaxSide) {
                return failed(LoadError::ReadError, reason::lineName(row, lineIndex()) + "の要素" +
                                                        reason::quoted(count_) +
                                                        "が 0〜180 の数ではありません");
            }
            // A 0 stands for a line without clues and takes no slot, so a line whose only count is
            // 0 stays empty.
            if (*n != 0) line.push_back(*n);
            // Tested after each clue, so a line never holds more than one clue too many, however
            // many counts the document gives it.
            if (line.size() > static_cast<std::size_t>(kMaxSlots)) {
                const std::int64_t n31 = kMaxSlots + 1;
                return row ? sizesFailed(1, 1, n31, 1) : sizesFailed(1, 1, 1, n31);
            }
        }
        // Collecting stops only when the element that started it closes. The text of elements
        // nested in a title therefore still belongs to the title.
        if (level >= 1 && level == collectLevel_) collecting_ = nullptr;
        return std::nullopt;
    }

    // Null outside a title, an author or a count, which makes the reader drop the text instead of
    // storing it.
    std::string* textSink() { return collecting_; }

    // What was gathered, which it takes: called once, at the end.
    LoadResult puzzle() {
        if (!seen_) return failed(LoadError::ReadError, "<puzzle> 要素がありません");
        // A set counts as present from its opening tag on, even with no lines in it. When both
        // sets are missing, the rows are the ones reported.
        if (!present_[0] || !present_[1]) {
            return failed(LoadError::ReadError, present_[0]
                                                    ? "<clues type=\"columns\"> がありません"
                                                    : "<clues type=\"rows\"> がありません");
        }
        // The longest line's number of clues, but at least 1, so that a puzzle without any clues
        // still gets one slot a line.
        auto most = [](const std::vector<std::vector<std::int32_t>>& lines) {
            std::size_t m = 1;
            for (const auto& l : lines) m = std::max(m, l.size());
            return static_cast<std::int64_t>(m);
        };
        // The sizes come from the numbers of lines: each column line is one unit of width, and
        // each row line one of height.
        const auto width = static_cast<std::int64_t>(lines_[1].size());
        const auto height = static_cast<std::int64_t>(lines_[0].size());
        // Has to come before Puzzle::blank and the casts to int, which take the sizes as they are.
        if (!sizesValid(width, height, most(lines_[0]), most(lines_[1])))
            return sizesFailed(width, height, most(lines_[0]), most(lines_[1]));
        LoadResult result;
        Puzzle& p = result.puzzle;
        p = Puzzle::blank(static_cast<int>(width), static_cast<int>(height),
                          static_cast<int>(most(lines_[0])), static_cast<int>(most(lines_[1])));
        for (int r = 0; r < p.height; ++r) {
            const auto& line = lines_[0][static_cast<std::size_t>(r)];
            // Clues fill the slots from 0 in document order, and a shorter line leaves its
            // remaining slots as blank() made them. The values were held to kMaxSide in end()
            // before this cast to 16 bits.
            for (std::size_t s = 0; s < line.size(); ++s)
                p.rowClue(r, static_cast<int>(s)) = static_cast<std::int16_t>(line[s]);
        }
        for (int c = 0; c < p.width; ++c) {
            const auto& line = lines_[1][static_cast<std::size_t>(c)];
            for (std::size_t s = 0; s < line.size(); ++s)
                p.columnClue(c, static_cast<int>(s)) = static_cast<std::int16_t>(line[s]);
        }
        makeOneLine(title_);
        p.titleComment = titleWithAuthor(std::move(title_), oneLine(author_));
        return result;
    }

private:
    static std::optional<std::string> attribute(const Tag& tag, std::string_view name) {
        return tag.attribute(name);
    }
    // There is one sink at a time. The current level is kept with it so that end() can tell when
    // the same element closes.
    void collect(std::string* into) {
        collecting_ = into;
        collectLevel_ = depth_ - puzzleDepth_;
    }
    // The line being read is the last one added. Valid only with `kind_` at 0 or 1 and at least
    // one line in that set.
    int lineIndex() const { return static_cast<int>(lines_[kind_].size()) - 1; }

    int depth_ = 0;
    int puzzleDepth_ = -1;  // the puzzle's depth while inside it
    bool seen_ = false;
    std::string defaultColour_ = "black";
    std::vector<std::string> colours_;
    int kind_ = -1;  // inside <clues>: 0 rows, 1 columns; -1 elsewhere
    bool present_[2] = {false, false};
    bool inLine_ = false;
    // Indexed by `kind_` like `present_`: the row lines in [0], the column lines in [1], each
    // holding its clues without zeros.
    std::vector<std::vector<std::int32_t>> lines_[2];
    std::string title_, author_, count_;
    // Points at one of this object's own strings or is null, so a copy of a gatherer would still
    // write into the original.
    std::string* collecting_ = nullptr;
    int collectLevel_ = 0;
};

// The document as UTF-8, by its byte-order mark and its declaration's encoding: the bytes
// themselves when they are UTF-8, else their decoding, which `decoded` holds.
std::optional<std::string_view> decode(std::string_view bytes, std::string& decoded,
                                       std::string& problem) {
    // Besides the two byte-order marks, a zero byte among the first four gives away UTF-16 without
    // a mark, where "<" takes up two bytes, one of them zero.
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") ||
        bytes.substr(0, 4).find('\0') != std::string_view::npos) {
        problem = "UTF-16 の XML は読めません";
        return std::nullopt;
    }
    // Dropped before anything else is looked at: with the mark in front, the declaration would not
    // be found, and the reader would take the mark for text outside the root.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::string encoding = "utf-8";
    if (bytes.starts_with("<?xml")) {
        const std::string_view decl = bytes.substr(0, bytes.find("?>"));
        if (auto at = decl.find("encoding"); at != std::string_view::npos) {
            // The value ends at the same kind of quote that opened it, and encoding="Shift_JIS"
            // gives "shift_jis". If either quote is missing, the encoding stays "utf-8".
            const std::size_t open = decl.find_first_of("\"'", at);
            const std::size_t close =
                open == std::string_view::npos ? open : decl.find(decl[open], open + 1);
            if (close != std::string_view::npos)
                encoding = lowerCase(std::string(decl.substr(open + 1, close - open - 1)));
        }
    }
    // ASCII is a subset of UTF-8, so one check serves both, and the result is a view of the
    // caller's bytes without a copy.
    if (encoding == "utf-8" || encoding == "utf8" || encoding == "us-ascii" ||
        encoding == "ascii") {
        if (validUtf8(bytes)) return bytes;
        problem = "UTF-8 として読めない文字があります";
        return std::nullopt;
    }
    // The assignment yields `decoded` itself, so the view returned points into the caller's string
    // and not into a temporary.
    if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "latin-1" ||
        encoding == "windows-1252")
        return decoded = latin1ToUtf8(bytes);
    if (encoding == "shift_jis" || encoding == "shift-jis" || encoding == "sjis" ||
        encoding == "windows-31j" || encoding == "cp932" || encoding == "x-sjis") {
        auto text = text::cp932ToUtf8(bytes);
        if (!text) {
            problem = reason::undecodable(bytes);
            return std::nullopt;
        }
        return decoded = std::move(*text);
    }
    problem = "文字コード" + reason::quoted(encoding) + "の XML は読めません";
    return std::nullopt;
}

}  // namespace

// `decoded` is declared here because the text, the reader and the tags may all be views into it
// until the reading is over. The puzzle is built only after the whole document has been read, so a
// fault after the closing puzzle tag still refuses the file.
LoadResult parseXml(std::string_view bytes) {
    std::string decoded, problem;
    const auto text = decode(bytes, decoded, problem);
    if (!text) return failed(LoadError::ReadError, problem);
    PuzzleGatherer gatherer;
    XmlReader reader(*text);
    if (auto e = reader.read(gatherer)) return *e;
    return gatherer.puzzle();
}

}  // namespace kvor::files
