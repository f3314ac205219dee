// The reasons a load fails, as the details of its box: short Japanese of the program's own,
// naming what the reader found and, where it knows it, the line.
#include <sys/stat.h>

#include <cerrno>
#include <limits>

#include "app/files/file_support.h"
#include "platform/text/cp932.h"

namespace kvor::files {

namespace reason {

namespace {

std::string num(std::int64_t n) { return std::to_string(n); }
std::string atLine(std::size_t line) {
    return "（" + num(static_cast<std::int64_t>(line)) + " 行目）";
}

}  // namespace

std::string lineName(bool row, int index) {
    return (row ? "横 " : "縦 ") + num(index + 1) + " 番目";
}

std::string field(const FieldReader& in) {
    switch (in.failure()) {
        case FieldReader::Failure::End:
            return "ファイルが途中で終わっています（" +
                   num(static_cast<std::int64_t>(in.failureLine())) + " 行目まで）";
        case FieldReader::Failure::NotNumber:
            return "数値のはずの項目が数値ではありません" + atLine(in.failureLine());
        case FieldReader::Failure::OpenQuote:
            return "\" が閉じられていません" + atLine(in.failureLine());
        case FieldReader::Failure::None:
            break;
    }
    return "読み取りに失敗しました";
}

std::string undecodable(std::string_view bytes) {
    // Neither CR nor LF is ever the second byte of a CP932 character, so the bytes split
    // into lines before decoding, and the first line that does not decode is the one.
    std::size_t number = 1;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find_first_of("\r\n");
        if (!text::cp932ToUtf8(bytes.substr(0, end))) break;
        if (end == std::string_view::npos) return "Shift_JIS として読めない文字があります";
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        bytes.remove_prefix(end + (crlf ? 2 : 1));
        ++number;
    }
    return "Shift_JIS として読めない文字があります" + atLine(number);
}

std::string header(std::string_view header) {
    return "先頭が「" + std::string(header) + "」ではありません";
}

std::string sizes(std::int64_t width, std::int64_t height, std::int64_t yokoSlots,
                  std::int64_t tateSlots) {
    const struct {
        const char* what;
        std::int64_t value, most;
    } items[] = {{"幅", width, kMaxSide},
                 {"高さ", height, kMaxSide},
                 {"横の要素数", yokoSlots, kMaxSlots},
                 {"縦の要素数", tateSlots, kMaxSlots}};
    for (const auto& item : items) {
        if (item.value < 1 || item.value > item.most) {
            return std::string(item.what) + " " + num(item.value) + " が範囲外です（1〜" +
                   num(item.most) + "）";
        }
    }
    return {};
}

std::string clueRange(bool row, int index, std::int64_t clue) {
    return lineName(row, index) + "の要素 " + num(clue) + " が範囲外です（0〜" +
           num(std::numeric_limits<std::int16_t>::max()) + "）";
}

std::string tooManyClues(bool row, int index, int slots) {
    return lineName(row, index) + "の要素が要素数 " + num(slots) + " より多くあります";
}

std::string shortened(std::string_view text) {
    constexpr int kMost = 200;
    std::size_t end = 0;
    for (int n = 0; n < kMost && end < text.size(); ++n)
        end += utf8Length(static_cast<unsigned char>(text[end]));
    return std::string(text.substr(0, end)) + (end < text.size() ? "…" : "");
}

std::string quoted(std::string_view text) { return "「" + shortened(text) + "」"; }

std::string endsEarly() { return "ファイルが途中で終わっています"; }

std::string fileError(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
            return "ファイルが見つかりません";
        case EACCES:
        case EPERM:
            return "読み取りの権限がありません";
        case EISDIR:
            return "ファイルではなくフォルダーです";
        case EFBIG:
            return "ファイルが大きすぎます（" + num(kMaxFileBytes >> 20) + " MB まで）";
        case ENOTDIR:
            return "パスの途中にフォルダーでないものがあります";
        case ENAMETOOLONG:
            return "パスが長すぎます";
        case ELOOP:
            return "シンボリックリンクをたどりきれません";
        default:
            break;
    }
    // Whatever the reader answers for a FIFO, a device or a socket, the type tells; stat
    // does not open the file, so it cannot block.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "通常のファイルではありません（FIFO やデバイスなど）";
    if (error == EIO) return "読み取り中に入出力エラーが起きました";
    return "読み取りに失敗しました（エラー番号 " + num(error) + "）";
}

}  // namespace reason

std::string LoadResult::details() const {
    std::string s;
    if (!path.empty()) s = "ファイル：" + path;
    if (!reason.empty()) s += (s.empty() ? "" : "\n") + ("理由：" + reason);
    return s;
}

FileMessage LoadResult::message() const {
    FileMessage m = loadMessage(error);
    if (error != LoadError::None) m.details = details();
    return m;
}

}  // namespace kvor::files
