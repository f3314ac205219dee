// The texts of a finished computer run: the report box, the time label, the level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/common/num.h"

namespace kvor::solve {

// " m' s" from whole seconds, as the status bar shows the running time.
std::string timeLabel(std::uint32_t seconds);

// A real number with exactly `decimals` decimals, rounded half away from zero, without a
// leading zero before the decimal point (0.4 gives ".40"), and with a comma every three
// digits when `thousands` is set.
std::string formatFixed(double value, int decimals, bool thousands);

// numerator / denominator in formatFixed's pattern, rounded half away from zero on the exact
// quotient, so that a tie such as 54.875 gives "54.88" where its double would not.
std::string formatFraction(long long numerator, long long denominator, int decimals,
                           bool thousands);

struct ReportInput {
    std::uint32_t elapsedMs = 0;
    int hairiCount = 0;
    long long blackTotal = 0;
    int boardWidth = 1;
    int boardHeight = 1;
    std::string completionComment;  // the box title; empty gives "ヌボラ 完成"
    bool accepted = false;          // a trial completed the grid ("Double" off)
};

struct Report {
    std::string title;
    std::vector<std::string> lines;
    std::string timeLabel;  // what the status bar shows with the box
    double level = 0;
    std::string levelText;  // as the level line prints it: "2.0", ".8", "10.0"

    // The lines joined as a message box takes them.
    std::string text() const;
};

double level(const ReportInput& in);
// The level as the report prints it, rounded on its exact fraction.
std::string levelText(const ReportInput& in);
Report makeReport(const ReportInput& in);

// The boxes that end a start command or a run without a report.
struct BoxText {
    std::string title;
    std::vector<std::string> lines;
    std::string text() const;  // the lines joined as a message box takes them
};
// "Oh, My God!!": the clues have no solution the run can prove.
BoxText unsolvableBox();
// "問題矛盾です": the row and column sums differ (asks whether to print the clues).
BoxText mismatchBox();

}  // namespace kvor::solve
