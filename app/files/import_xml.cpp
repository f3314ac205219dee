// The XML puzzle files: a bounded XML reader of our own, then the puzzle's elements.
#include "app/files/import_xml.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/files/field_reader.h"
#include "app/files/file_support.h"
#include "app/files/import_non.h"
#include "platform/text/cp932.h"

namespace kvor::files {

namespace {

// The limit is on elements open at once: with 64 open, one more start tag is refused, even a
// self-closing one, so the reader's stack of names cannot grow with hostile nesting.
constexpr std::size_t kMaxDepth = 64;

// The name is kept in the case the document uses, and the value has its references already
// expanded. Repeated names stay as separate entries in document order.
struct Attribute {
    std::string name, value;
};

// Just the four characters XML counts as white space, whatever the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Changes ASCII letters alone. Bytes of a multi-byte UTF-8 character are all 0x80 or above, so
// they pass through intact.
std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The caller must give a code point of at most 0x10FFFF that is no surrogate, since nothing is
// checked here. The lead byte tells the length and each later byte carries six bits: 0x3042
// becomes E3 81 82.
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
    // The caller has already taken off the "&" and the ";", so the shortest reference that can
    // pass is "#" with one digit.
    if (ref.size() < 2 || ref[0] != '#') return std::nullopt;
    const bool hex = ref[1] == 'x' || ref[1] == 'X';
    std::string_view digits = ref.substr(hex ? 2 : 1);
    // Eight digits, hexadecimal or decimal, fit in 32 bits, so the sum below cannot wrap round
    // into a code point that looks valid. Leading zeros count towards the eight.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t cp = 0;
    for (char c : digits) {
        int d = c >= '0' && c <= '9'          ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
        if (d < 0) return std::nullopt;
        // For "#x41" the digits 4 and 1 give 4 * 16 + 1 = 65, the letter A.
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    }
    // Zero, values past the end of Unicode and surrogate halves are not characters, and appendUtf8
    // would write bytes for them that are not valid UTF-8.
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
            out += raw[i++];
            continue;
        }
        // Looked for only as far as the longest reference we expand, so that a text of
        // many "&" stays one pass.
        const std::size_t near = raw.substr(i, 13).find(';');
        // The search began at i, so its result is turned back into a position in raw. In "a&lt;b"
        // i is 1, near is 3 and semi is 4, which makes ref "lt".
        const std::size_t semi = near == std::string_view::npos ? near : i + near;
        // With no ";" close enough, the "&" is taken as an ordinary character and reading goes on
        // just after it, so a reference further along is still found.
        if (semi == std::string_view::npos) {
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
        // Reading resumes past the ";" and never goes back over what was written, so an expansion
        // is not expanded again: "&amp;lt;" comes out as "&lt;", not as "<".
        i = semi + 1;
    }
}

// One pass over the document, handing start tags, end tags and text to the handler, which
// may stop the reading with a failure of its own.
class XmlReader {
public:
    // The reader keeps a view and copies nothing, so the text must outlive it.
    explicit XmlReader(std::string_view text) : s_(text) {}

    // Returns nothing on success, otherwise the first failure, whether the reader's or the
    // handler's. The handler needs start, end and text. Its starts and ends arrive properly
    // nested, and after a failure it gets no further calls.
    template <typename Handler>
    std::optional<LoadResult> read(Handler& h) {
        // Names of the elements not yet closed, outermost last to go. An end tag must match the
        // last one exactly, case included. The stack being empty means that the position is
        // outside the root element.
        std::vector<std::string> open;
        bool rootSeen = false;
        while (pos_ < s_.size()) {
            if (s_[pos_] != '<') {
                std::size_t end = std::min(s_.find('<', pos_), s_.size());
                std::string_view raw = s_.substr(pos_, end - pos_);
                if (open.empty()) {
                    if (!std::all_of(raw.begin(), raw.end(), isSpace))
                        return malformed("要素の外に文字があります");
                } else {
                    std::string t;
                    appendDecoded(t, raw);
                    // The string lives only for this call, so a handler has to copy what it wants
                    // to keep. One element's text may come in several calls, because comments,
                    // CDATA sections and child elements split it.
                    h.text(t);
                }
                pos_ = end;
                continue;
            }
            const std::string_view rest = s_.substr(pos_);
            if (rest.starts_with("<?")) {
                // The XML declaration is passed over here too, as decode has already made use of
                // it.
                if (!skipPast("?>")) return malformed("処理命令が閉じられていません");
            } else if (rest.starts_with("<!--")) {
                if (!skipPast("-->")) return malformed("コメントが閉じられていません");
            } else if (rest.starts_with("<![CDATA[")) {
                if (open.empty()) return malformed("要素の外に CDATA があります");
                const std::size_t start = pos_ + 9;
                if (!skipPast("]]>")) return malformed("CDATA が閉じられていません");
                // The position is now past the closing "]]>", hence the 3. For "<![CDATA[5]]>" at
                // position 0, start is 9 and pos_ is 13, which leaves one character. The text goes
                // over as written, without expanding references.
                h.text(s_.substr(start, pos_ - 3 - start));
            } else if (rest.starts_with("<!DOCTYPE")) {
                if (rootSeen) return malformed("DOCTYPE の位置が正しくありません");
                pos_ += 9;
                if (auto e = doctype()) return e;
            } else if (rest.starts_with("<!")) {
                return malformed("読めない宣言があります");
            } else if (rest.starts_with("</")) {
                pos_ += 2;
                const std::string name(readName());
                skipSpaces();
                if (!take('>')) return malformed("終了タグが閉じられていません");
                if (open.empty() || open.back() != name)
                    return malformed("終了タグ </" + name + "> が開始タグに合いません");
                open.pop_back();
                if (auto e = h.end(name)) return e;
            } else {
                ++pos_;
                const std::string name(readName());
                if (name.empty()) return malformed("タグの名前がありません");
                // Comments, processing instructions and white space may still follow the root, but
                // another element may not.
                if (rootSeen && open.empty()) return malformed("いちばん外の要素が二つあります");
                std::vector<Attribute> attributes;
                bool empty = false;
                // Each turn either ends the tag or reads one whole attribute. At the end of the
                // text no name can be read, so an unfinished tag fails there and the loop cannot
                // run on.
                for (;;) {
                    skipSpaces();
                    if (take('>')) break;
                    if (take('/')) {
                        if (!take('>')) return malformed("タグが閉じられていません");
                        empty = true;
                        break;
                    }
                    Attribute a{std::string(readName()), {}};
                    skipSpaces();
                    if (a.name.empty() || !take('=')) return malformed("属性が正しくありません");
                    skipSpaces();
                    const char quote = pos_ < s_.size() ? s_[pos_] : '\0';
                    if (quote != '"' && quote != '\'')
                        return malformed("属性の値に引用符がありません");
                    // Only the same kind of quote closes the value, so the other kind, ">" and "<"
                    // can all stand inside it.
                    const std::size_t close = s_.find(quote, pos_ + 1);
                    if (close == std::string_view::npos)
                        return malformed("属性の値が閉じられていません");
                    appendDecoded(a.value, s_.substr(pos_ + 1, close - pos_ - 1));
                    pos_ = close + 1;
                    attributes.push_back(std::move(a));
                }
                if (open.size() >= kMaxDepth) return malformed("要素の入れ子が深すぎます");
                rootSeen = true;
                if (auto e = h.start(name, attributes)) return e;
                // A self-closing tag gives the handler a start and an end just as a pair of tags
                // would, and never goes on the stack, since no end tag will come for it.
                if (empty) {
                    if (auto e = h.end(name)) return e;
                } else {
                    open.push_back(name);
                }
            }
        }
        if (!open.empty())
            return malformed("<" + open.back() + "> が閉じられないまま終わっています");
        if (!rootSeen) return malformed("要素がありません");
        return std::nullopt;
    }

private:
    // The line number is taken from pos_ at the moment of failure, so where a step leaves the
    // position decides which line the user is told.
    LoadResult malformed(const std::string& what) const {
        return failed(
            LoadError::ReadError,
            "XML として読めません（" + std::to_string(lineAt(s_, pos_)) + " 行目：" + what + "）");
    }
    // On failure the position stays put, so the error names the line where the unclosed construct
    // begins and not the end of the document.
    bool skipPast(std::string_view end) {
        const std::size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) return false;
        pos_ = at + end.size();
        return true;
    }
    void skipSpaces() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    }
    bool take(char c) {
        if (pos_ >= s_.size() || s_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    // Stops at white space or at a character with a meaning inside a tag, and may return an empty
    // name. Callers rely on that to notice a missing name. Other characters are accepted without
    // checking XML's naming rules.
    std::string_view readName() {
        const std::size_t start = pos_;
        while (pos_ < s_.size() && !isSpace(s_[pos_]) &&
               std::string_view("/>=<\"'").find(s_[pos_]) == std::string_view::npos)
            ++pos_;
        return s_.substr(start, pos_ - start);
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
            // Quoted identifiers are jumped over whole, so a ">" or "[" inside one neither ends
            // the DOCTYPE nor counts as declarations.
            if (c == '"' || c == '\'') {
                const std::size_t close = s_.find(c, pos_);
                if (close == std::string_view::npos) break;
                pos_ = close + 1;
            }
        }
        return malformed("DOCTYPE が閉じられていません");
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// The first <puzzle> of the document, gathered while the reader goes.
class PuzzleGatherer {
public:
    // Levels are counted from the puzzle element, which is 0: title, author, color and clues are
    // at 1, line at 2, count at 3. Wrappers round the puzzle therefore make no difference, and a
    // known name at another level is ignored.
    std::optional<LoadResult> start(std::string_view tag, const std::vector<Attribute>& attrs) {
        ++depth_;
        const std::string name = lowerCase(tag);
        if (puzzleDepth_ < 0) {
            if (!seen_ && name == "puzzle") {
                // Stays set after the puzzle closes, which keeps later puzzles from being
                // gathered.
                seen_ = true;
                puzzleDepth_ = depth_;
                if (auto c = attribute(attrs, "defaultcolor")) defaultColour_ = lowerCase(*c);
            }
            return std::nullopt;
        }
        const int level = depth_ - puzzleDepth_;
        if (level == 1) {
            if (name == "title") collect(&title_);
            if (name == "author") collect(&author_);
            if (name == "color") {
                const std::string colour = lowerCase(attribute(attrs, "name").value_or(""));
                // Each distinct name counts once, so repeating a colour is harmless and the third
                // different one is refused.
                if (std::find(colours_.begin(), colours_.end(), colour) == colours_.end())
                    colours_.push_back(colour);
                if (colours_.size() > 2) {
                    return failed(LoadError::Colour, "白と黒のほかにも色を使っています");
                }
            }
            if (name == "clues") {
                const std::string type = lowerCase(attribute(attrs, "type").value_or(""));
                // Any other type gives -1, and the lines inside are then ignored. The tests below
                // check for -1 before using kind_ as an index.
                kind_ = type == "rows" ? 0 : type == "columns" ? 1 : -1;
                if (kind_ >= 0 && present_[kind_]) kind_ = -1;  // a second set: the first counts
                if (kind_ >= 0) present_[kind_] = true;
            }
        }
        if (level == 2 && kind_ >= 0 && name == "line") {
            auto& lines = lines_[kind_];
            // Checked before adding, so a huge file is stopped at the first line too many. Too
            // many rows are reported as a height and too many columns as a width.
            if (lines.size() >= static_cast<std::size_t>(kMaxSide)) {
                const std::int64_t n = kMaxSide + 1;
                return kind_ == 0 ? sizesFailed(1, n, 1, 1) : sizesFailed(n, 1, 1, 1);
            }
            // Added even if no count follows, because an empty line still holds its place and
            // later lines must keep their numbers.
            lines.emplace_back();
            inLine_ = true;
        }
        if (level == 3 && inLine_ && name == "count") {
            // A count without a colour attribute is taken to have the default colour.
            if (auto c = attribute(attrs, "color"); c && lowerCase(*c) != defaultColour_) {
                return failed(LoadError::Colour, reason::lineName(kind_ == 0, lineIndex()) +
                                                     "に色「" + *c + "」の要素があります");
            }
            // The same string serves every count, so the digits of the one before must go.
            count_.clear();
            collect(&count_);
        }
        return std::nullopt;
    }

    std::optional<LoadResult> end(std::string_view) {
        // Worked out before depth_ drops, so an element has the same level here as it had in
        // start.
        const int level = puzzleDepth_ < 0 ? -1 : depth_ - puzzleDepth_;
        --depth_;
        if (level == 0) puzzleDepth_ = -1;
        if (level == 1) kind_ = -1;
        if (level == 2) inLine_ = false;
        if (level == 3 && collecting_ == &count_) {
            auto& line = lines_[kind_].back();
            const bool row = kind_ == 0;
            auto n = parseInteger(oneLine(count_));
            if (!n || *n < 0 || *n > kMaxSide) {
                return failed(LoadError::ReadError, reason::lineName(row, lineIndex()) +
                                                        "の要素「" + oneLine(count_) +
                                                        "」が 0〜180 の数ではありません");
            }
            // A zero is not stored, so a line whose only count is 0 ends up the same as a line
            // with no counts.
            if (*n != 0) line.push_back(*n);
            // Tested after each count, so a line never holds more than one above the limit.
            if (line.size() > static_cast<std::size_t>(kMaxSlots)) {
                const std::int64_t n31 = kMaxSlots + 1;
                return row ? sizesFailed(1, 1, n31, 1) : sizesFailed(1, 1, 1, n31);
            }
        }
        // Only the element that began the collecting ends it, so text in nested elements is kept:
        // "<title>A<b>B</b></title>" gives "AB". Afterwards the white space between tags is
        // dropped.
        if (level >= 1 && level == collectLevel_) collecting_ = nullptr;
        return std::nullopt;
    }

    void text(std::string_view t) {
        if (collecting_) *collecting_ += t;
    }

    // To be called once the reader has finished without a failure, as it judges completeness from
    // everything gathered.
    LoadResult puzzle() const {
        if (!seen_) return failed(LoadError::ReadError, "<puzzle> 要素がありません");
        if (!present_[0] || !present_[1]) {
            return failed(LoadError::ReadError, present_[0]
                                                    ? "<clues type=\"columns\"> がありません"
                                                    : "<clues type=\"rows\"> がありません");
        }
        // Starts from 1, so a side whose lines are all empty still gets one slot per line.
        auto most = [](const std::vector<std::vector<std::int32_t>>& lines) {
            std::size_t m = 1;
            for (const auto& l : lines) m = std::max(m, l.size());
            return static_cast<std::int64_t>(m);
        };
        // There is one column line for each cell across and one row line for each cell down, so
        // width comes from the columns and height from the rows.
        const auto width = static_cast<std::int64_t>(lines_[1].size());
        const auto height = static_cast<std::int64_t>(lines_[0].size());
        // Must come before blank, which is given these sizes. A clue set that is present but has
        // no lines arrives here as a size of 0.
        if (!sizesValid(width, height, most(lines_[0]), most(lines_[1])))
            return sizesFailed(width, height, most(lines_[0]), most(lines_[1]));
        LoadResult result;
        Puzzle& p = result.puzzle;
        p = Puzzle::blank(static_cast<int>(width), static_cast<int>(height),
                          static_cast<int>(most(lines_[0])), static_cast<int>(most(lines_[1])));
        for (int r = 0; r < p.height; ++r) {
            const auto& line = lines_[0][static_cast<std::size_t>(r)];
            // Clues go in from slot 0 in file order. Slots past the end of a shorter line keep
            // what blank put there.
            for (std::size_t s = 0; s < line.size(); ++s)
                p.rowClue(r, static_cast<int>(s)) = static_cast<std::int16_t>(line[s]);
        }
        for (int c = 0; c < p.width; ++c) {
            const auto& line = lines_[1][static_cast<std::size_t>(c)];
            for (std::size_t s = 0; s < line.size(); ++s)
                p.columnClue(c, static_cast<int>(s)) = static_cast<std::int16_t>(line[s]);
        }
        p.titleComment = titleWithAuthor(oneLine(title_), oneLine(author_));
        return result;
    }

private:
    static std::optional<std::string> attribute(const std::vector<Attribute>& attrs,
                                                std::string_view name) {
        // The first match wins if a name is repeated. The name asked for must be in lower case, as
        // only the document's side is converted.
        for (const Attribute& a : attrs)
            if (lowerCase(a.name) == name) return a.value;
        return std::nullopt;
    }
    void collect(std::string* into) {
        collecting_ = into;
        collectLevel_ = depth_ - puzzleDepth_;
    }
    // Counts from 0, and is meaningful only inside a line of a counted clue set, where kind_ is
    // not -1 and the list is not empty.
    int lineIndex() const { return static_cast<int>(lines_[kind_].size()) - 1; }

    int depth_ = 0;
    int puzzleDepth_ = -1;  // the puzzle's depth while inside it
    bool seen_ = false;
    std::string defaultColour_ = "black";
    std::vector<std::string> colours_;
    int kind_ = -1;  // inside <clues>: 0 rows, 1 columns; -1 elsewhere
    // Kept apart from lines_, because a clue set can be present and still have no lines.
    bool present_[2] = {false, false};
    bool inLine_ = false;
    // Indexed like kind_, then by line. Each line holds its counts in file order, without zeros.
    std::vector<std::vector<std::int32_t>> lines_[2];
    std::string title_, author_, count_;
    // Points at one of the strings above, or is null while text is being dropped. A copy of this
    // object made during collecting would still point into the original.
    std::string* collecting_ = nullptr;
    int collectLevel_ = 0;
};

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    // The cast matters: where char is signed, byte 0xE9 would otherwise widen to 0xFFFFFFE9 and
    // not 0xE9, which becomes C3 A9.
    for (char c : bytes) appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// The document as UTF-8, by its byte-order mark and its declaration's encoding.
std::optional<std::string> decode(std::string_view bytes, std::string& problem) {
    // UTF-16 without a mark is recognised by the zero byte that its opening "<" contains.
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") ||
        bytes.substr(0, 4).find('\0') != std::string_view::npos) {
        problem = "UTF-16 の XML は読めません";
        return std::nullopt;
    }
    // Removed before looking for the declaration, which is recognised only at the very start.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::string encoding = "utf-8";
    if (bytes.starts_with("<?xml")) {
        const std::string_view decl = bytes.substr(0, bytes.find("?>"));
        // For encoding="Shift_JIS" the text between the quotes becomes "shift_jis". If the word or
        // either quote is missing, UTF-8 stands.
        if (auto at = decl.find("encoding"); at != std::string_view::npos) {
            const std::size_t open = decl.find_first_of("\"'", at);
            const std::size_t close =
                open == std::string_view::npos ? open : decl.find(decl[open], open + 1);
            if (close != std::string_view::npos)
                encoding = lowerCase(decl.substr(open + 1, close - open - 1));
        }
    }
    if (encoding == "utf-8" || encoding == "utf8" || encoding == "us-ascii" ||
        encoding == "ascii") {
        if (validUtf8(bytes)) return std::string(bytes);
        problem = "UTF-8 として読めない文字があります";
        return std::nullopt;
    }
    if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "latin-1" ||
        encoding == "windows-1252")
        return latin1ToUtf8(bytes);
    if (encoding == "shift_jis" || encoding == "shift-jis" || encoding == "sjis" ||
        encoding == "windows-31j" || encoding == "cp932" || encoding == "x-sjis") {
        auto text = text::cp932ToUtf8(bytes);
        if (!text) problem = reason::undecodable(bytes);
        return text;
    }
    problem = "文字コード「" + encoding + "」の XML は読めません";
    return std::nullopt;
}

}  // namespace

LoadResult parseXml(std::string_view bytes) {
    std::string problem;
    const auto text = decode(bytes, problem);
    if (!text) return failed(LoadError::ReadError, problem);
    PuzzleGatherer gatherer;
    // Views the decoded text, which therefore has to stay alive until read returns.
    XmlReader reader(*text);
    if (auto e = reader.read(gatherer)) return *e;
    return gatherer.puzzle();
}

}  // namespace kvor::files
