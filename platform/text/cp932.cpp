#include "platform/text/cp932.h"

#include <iconv.h>

#include <cerrno>

#include "platform/text/file_io.h"

namespace kvor::text {

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in` from its current position, appending to `out`. Returns 0 when all input
    // was taken, else the errno that stopped it (EILSEQ, EINVAL); `in` then starts at the
    // offending sequence.
    int run(std::string_view& in, std::string& out) {
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        int result = 0;
        for (;;) {
            char buffer[4096];
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t r = ::iconv(cd_, inLeft ? &inPtr : nullptr, &inLeft, &outPtr, &outLeft);
            int error = r == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (error == E2BIG) continue;
            if (error != 0) {
                result = error;
                break;
            }
            if (inLeft == 0) break;
        }
        in = std::string_view(inPtr, inLeft);
        return result;
    }

private:
    iconv_t cd_;
};

// Length of the well-formed UTF-8 character at the start of `s`, 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8Length(std::string_view s) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    unsigned char c = b(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
        if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
        if (c == 0xF4 && b(1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

// Length of the longest well-formed UTF-8 prefix of `s`.
std::size_t validPrefix(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t n = utf8Length(s.substr(i));
        if (n == 0) break;
        i += n;
    }
    return i;
}

}  // namespace

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
    Converter c("UTF-8", "CP932");
    if (!c.ok()) return std::nullopt;
    std::string out;
    out.reserve(cp932.size() + cp932.size() / 2);
    if (c.run(cp932, out) != 0) return std::nullopt;  // EILSEQ or a cut lead byte (EINVAL)
    return out;
}

std::optional<std::string> utf8ToCp932(std::string_view utf8, Unmappable unmappable) {
    Converter c("CP932", "UTF-8");
    if (!c.ok()) return std::nullopt;
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        // iconv reports bad UTF-8 and unmappable characters alike, so the input is taken in
        // well-formed runs and what stops iconv inside one is an unmappable character.
        std::string_view run = utf8.substr(0, validPrefix(utf8));
        utf8.remove_prefix(run.size());
        while (c.run(run, out) != 0) {
            if (unmappable == Unmappable::Fail) return std::nullopt;
            out += '?';
            run.remove_prefix(utf8Length(run));
        }
        if (!utf8.empty()) {  // a byte that is not UTF-8
            if (unmappable == Unmappable::Fail) return std::nullopt;
            out += '?';
            utf8.remove_prefix(1);
        }
    }
    return out;
}

std::optional<std::string_view> nextLine(std::string_view& rest) {
    if (rest.empty()) return std::nullopt;
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view line = rest.substr(0, end);
    if (end == std::string_view::npos) {
        rest = {};
    } else {
        const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
        rest.remove_prefix(end + (crlf ? 2 : 1));
    }
    return line;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (auto line = nextLine(text)) lines.emplace_back(*line);
    return lines;
}

std::optional<std::vector<std::string>> decodeLines(std::string_view cp932) {
    auto text = cp932ToUtf8(cp932);
    if (!text) return std::nullopt;
    return splitLines(*text);
}

std::optional<std::string> encodeLines(const std::vector<std::string>& lines,
                                       Unmappable unmappable) {
    std::string out;
    for (const auto& line : lines) {
        auto bytes = utf8ToCp932(line, unmappable);
        if (!bytes) return std::nullopt;
        out += *bytes;
        out += "\r\n";
    }
    return out;
}

std::optional<std::vector<std::string>> readCp932Lines(const std::string& path,
                                                       std::size_t maxBytes) {
    std::string bytes;
    if (!readFile(path, bytes, maxBytes).ok) return std::nullopt;
    return decodeLines(bytes);
}

bool writeCp932Lines(const std::string& path, const std::vector<std::string>& lines,
                     Unmappable unmappable) {
    auto bytes = encodeLines(lines, unmappable);
    return bytes && saveFile(path, *bytes).ok;
}

}  // namespace kvor::text
