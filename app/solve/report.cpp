/*
 * Turns the time and counts of a run into the report's lines and builds two boxes of fixed text.
 * Every number with decimals becomes a scaled integer that fixedDigits writes out: formatFixed
 * rounds a double to get it, formatFraction uses integers alone. The level is computed both ways,
 * so level and levelText must keep the same terms and caps. No state is kept between calls.
 */
#include "report.h"

#include <algorithm>
#include <cmath>

namespace kvor::solve {

// Minutes are not carried into hours: 3725 seconds give 62 and 5.
std::string timeLabel(std::uint32_t seconds) { return num(seconds / 60) + "'" + num(seconds % 60); }

namespace {

// `scaled` units of 10^-decimals in the report's pattern.
std::string fixedDigits(bool negative, long long scaled, int decimals, bool thousands) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long whole = scaled / scale;
    std::string digits = whole == 0 ? "" : std::to_string(whole);
    // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
    // 1234,567, then 1,234,567. The cast to int lets the start go below zero for short or empty
    // digits, which ends the loop at once.
    if (thousands)
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
    // A value that rounded to zero loses its sign: -0.004 with two decimals gives ".00".
    std::string out = (negative && scaled != 0 ? "-" : "") + digits;
    if (decimals > 0) {
        std::string fraction = std::to_string(scaled % scale);
        // The remainder is below 10^decimals, so the pad count cannot go negative; 5 with two
        // decimals becomes "05".
        fraction.insert(0, decimals - fraction.size(), '0');
        out += "." + fraction;
    }
    return out;
}

}  // namespace

std::string formatFixed(double value, int decimals, bool thousands) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long scaled = std::llround(std::fabs(value) * static_cast<double>(scale));
    return fixedDigits(value < 0, scaled, decimals, thousands);
}

std::string formatFraction(long long numerator, long long denominator, int decimals,
                           bool thousands) {
    // The rounding below needs a positive denominator, so the sign moves to the numerator. Zero is
    // not allowed.
    if (denominator < 0) numerator = -numerator, denominator = -denominator;
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const bool negative = numerator < 0;
    const long long magnitude = negative ? -numerator : numerator;
    // Half away from zero on the exact quotient: floor((2 n s + d) / 2 d).
    const long long scaled = (2 * magnitude * scale + denominator) / (2 * denominator);
    return fixedDigits(negative, scaled, decimals, thousands);
}

double level(const ReportInput& in) {
    const double cells = static_cast<double>(in.boardWidth) * in.boardHeight;
    const double ratio = static_cast<double>(in.blackTotal) / in.boardWidth / in.boardHeight;
    // Halved as an integer, as in levelText: 25 cells give 12, not 12.5.
    const double a = std::min<long long>(static_cast<long long>(cells) / 2, 2000);
    const double b = std::min<long long>(40LL * in.hairiCount, 1100);
    const double c = (1 - ratio) * 1000;
    // The capped terms can reach (2000 + 2200 + 1000) / 400 = 13, hence the limit of 10.
    return std::min((a + 2 * b + c) / 400, 10.0);
}

std::string levelText(const ReportInput& in) {
    // (a + 2b + 1000 (1 - black / cells)) / 400 over the common denominator 400 cells.
    const long long cells = static_cast<long long>(in.boardWidth) * in.boardHeight;
    const long long a = std::min<long long>(cells / 2, 2000);
    const long long b = std::min<long long>(40LL * in.hairiCount, 1100);
    // For 20 x 20 cells, 200 black and a hairiCount of 5: (200 + 400 + 1000) * 400 - 200000 =
    // 440000, over 160000 is 2.75, printed as "2.8".
    long long numerator = (a + 2 * b + 1000) * cells - 1000 * in.blackTotal;
    const long long denominator = 400 * cells;
    if (numerator > 10 * denominator) numerator = 10 * denominator;
    return formatFraction(numerator, denominator, 1, false);
}

Report makeReport(const ReportInput& in) {
    Report r;
    const std::uint32_t t = in.elapsedMs;
    const std::uint32_t minutes = t / 60000, seconds = (t / 1000) % 60, millis = t % 1000;
    std::string ms = std::to_string(millis);
    // Keeps three digits, so 83045 ms reads 1, 23 and "045".
    ms.insert(0, 3 - ms.size(), '0');
    const double perCell = static_cast<double>(t) / in.boardWidth / in.boardHeight;
    r.level = level(in);
    r.levelText = levelText(in);

    // Exactly 40000 ms still gets the short greeting.
    const std::string first = std::string(t > 40000 ? "大変長らく" : "") + "お待たせ致しました。";
    const std::string timeLine =
        "所要時間は [" + num(minutes) + "分" + num(seconds) + "秒 " + ms + " ] です。";
    const std::string countLine = "背理法による決定数:" + num(in.hairiCount);
    const long long cells = static_cast<long long>(in.boardWidth) * in.boardHeight;
    const std::string ratioLine =
        "黒マス率 " + formatFraction(100 * in.blackTotal, cells, 2, false) + " %";
    const std::string speedLine = formatFixed(perCell, 2, true) + " ms/個";
    const std::string levelLine = "Level " + r.levelText;

    if (in.accepted) {
        r.lines = {first,
                   "とりあえず完成です。",
                   "重解が気になる方はオプション設定し、",
                   "もう一度解かせてください。",
                   timeLine,
                   countLine,
                   ratioLine,
                   speedLine,
                   levelLine};
        r.timeLabel = num(minutes) + "分" + num(seconds);
    } else {
        r.lines = {first, timeLine, countLine, ratioLine, speedLine, levelLine};
        r.timeLabel = timeLabel(t / 1000);
    }
    r.title = in.completionComment.empty() ? "ヌボラ 完成" : in.completionComment;
    return r;
}

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The separator stands only between lines; an empty list gives an empty text.
        if (i) out += '\r';
        out += lines[i];
    }
    return out;
}

}  // namespace

std::string Report::text() const { return joined(lines); }

std::string BoxText::text() const { return joined(lines); }

BoxText unsolvableBox() { return {"Oh, My God!!", {"残念ながら、この問題は不成立です。"}}; }

BoxText mismatchBox() {
    return {"問題矛盾です", {"問題に矛盾があります。", "印刷して確認しますか？"}};
}

}  // namespace kvor::solve
