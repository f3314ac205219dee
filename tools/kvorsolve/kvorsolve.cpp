// Solves puzzle files with the program's own loader and computer run, without a window.
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/grid_text.h"
#include "app/files/file_support.h"
#include "app/files/import.h"
#include "app/files/puzzle_file.h"
#include "app/solve/report.h"
#include "app/solve/solve_run.h"
#include "app/solve/uniqueness.h"
#include "engine/kvordll.h"
#include "engine/solver/plain.h"
#include "engine/truth/truth.h"
#include "platform/services.h"
#include "platform/text/file_io.h"

namespace {

// Goes to standard output with status 0 for --help, and to standard error with status 2 when no
// file is named. It is also the only description of the output's keys, so a change to a printf
// format or to a default in Options has to be repeated here.
constexpr const char* kHelp =
    "usage: kvorsolve [--double|--no-double] [--ms N] [--us] [--report] [--plain]\n"
    "                 [--truth [--truth-ms N] [--truth-nodes N]] [--pic] FILE...\n"
    "       kvorsolve --unique [--plain] [--pic] FILE...\n"
    "\n"
    "Loads each puzzle file with the program's own loader and solves it as the computer\n"
    "run does, without a window. For each file it prints:\n"
    "\n"
    "  file: <path as given>\n"
    "  size: <W> <H>\n"
    "  result: solved|accepted|unsolvable|inconsistent\n"
    "  hairi: <cells decided by contradiction>\n"
    "  level: <level as the report prints it, or - without a report>\n"
    "  ms: <milliseconds of the line loop and search>\n"
    "  grid:\n"
    "  <H lines of W characters: '#' black, '.' white, '?' undecided>\n"
    "\n"
    "with a blank line between files.\n"
    "  solved        every line settled by the techniques and proved cells\n"
    "  accepted      a trial completed the grid and was taken (only with --no-double)\n"
    "  unsolvable    the clues have no solution the run can prove\n"
    "  inconsistent  row and column clue sums differ; nothing is solved\n"
    "\n"
    "  --double      a trial that completes the grid is not accepted (the default)\n"
    "  --no-double   the first trial that completes the grid is the solution\n"
    "  --ms N        use N as the elapsed time of the report, for exact comparisons\n"
    "  --us          also 'us: <processor microseconds of the run>' after 'ms:' and, with\n"
    "                --truth, 'truth-us: <those of the search>' after 'truth-ms:' (for\n"
    "                benchmarks of puzzles that take less than a millisecond)\n"
    "  --report      after the grid, 'report:', 'title: <box title>' and the lines of the\n"
    "                box the program shows at the end\n"
    "  --plain       the line solver's plain form, which examines every open line in\n"
    "                every technique; it decides the same, only slower (for comparisons)\n"
    "  --truth       after the block (and the report), what a complete search finds:\n"
    "                  truth: unique|multiple|none|undecided\n"
    "                  truth-ms: <milliseconds of the search>\n"
    "                  first: and a grid, when a solution was found\n"
    "                  second: and a grid, differs: <cells>, for multiple\n"
    "                undecided: the budget ran out first\n"
    "  --truth-ms N  the search's time budget in milliseconds (default 30000, 0 no limit)\n"
    "  --truth-nodes N  its budget of trial assignments (default 0, no limit)\n"
    "  --pic         the files are text pictures: '#' black, '.' white, one line a row\n"
    "                (LF or CR LF), every row as long, sides of 1 to 100 cells; the clues\n"
    "                are the picture's runs, as the creation window derives them\n"
    "  --unique      the creation window's uniqueness test instead of the run, all files\n"
    "                in one go with the scan order carried from file to file as the\n"
    "                program carries it from test to test; for each file:\n"
    "                  file: <path as given>\n"
    "                  size: <W> <H>\n"
    "                  unique: yes|no\n"
    "                  grid: and the test grid\n"
    "                yes: the rules settled every line; no: they stopped short\n"
    "\n"
    "A file that cannot be loaded prints 'file: <path>' and 'error: <message>', and why on\n"
    "standard error ('kvorsolve: <path>: <reason>'); a picture (BMP, RLE), which holds no\n"
    "puzzle, prints nothing and is named on standard error. The others go on and the exit\n"
    "status is 1.\n";

// The command line after parsing. main fills it completely before the first file is opened, so an
// option applies to every file, even to those named before it.
struct Options {
    bool strict = true;
    // Needed beside strict, which cannot tell a default from a choice: main tests this one to
    // refuse --no-double together with --unique.
    bool loose = false;  // --no-double given
    bool unique = false;
    bool pictures = false;
    // Kept apart from ms so that --ms 0 counts as a given time and is not taken for no option.
    bool fixedMs = false;
    std::uint32_t ms = 0;
    bool micro = false;  // --us given
    bool report = false;
    bool truth = false;
    // In nodes and in ms, 0 means no limit. The 30000 here is the default that the help text
    // quotes.
    kvor::engine::truth::Budget truthBudget{.nodes = 0, .ms = 30000, .stop = nullptr};
    std::vector<std::string> files;
};

// Expects the title and lines ready made, so the solved, unsolvable and mismatch boxes all come
// out in the same form.
void printBox(const std::string& title, const std::vector<std::string>& lines) {
    std::printf("report:\ntitle: %s\n", title.c_str());
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
}

// Prints one text line a row, height lines in all. The run, the uniqueness test and the complete
// search all print through here, so their grids can be compared character by character.
void printGrid(const std::vector<kvor::engine::BlockState>& grid, int width, int height) {
    for (const std::string& row : kvor::gridText(grid, width, height))
        std::printf("%s\n", row.c_str());
}

// The processor time of the process in microseconds: what a benchmark beside another
// program compares, since the machine's load stretches the wall time of both unevenly.
long long cpuMicroseconds() {
    // The clock counts the processor time of the whole process since it started, so only the
    // difference of two calls means anything. Nanoseconds are cut, not rounded: 2 s and 500000999
    // ns give 2500000.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// What the complete search finds, after everything else the file printed.
void printTruth(const kvor::files::Puzzle& p, const Options& opt) {
    namespace truth = kvor::engine::truth;
    // Wall time and processor time are taken around the same search. The wall time is always
    // printed, the processor time only with --us. Nothing of the line solver's run comes in here,
    // so the verdict stands as an independent check on the result printed above it.
    const auto start = std::chrono::steady_clock::now();
    const long long cpuStart = cpuMicroseconds();
    const truth::Result r = truth::findSolutions(
        {p.width, p.height, p.yokoSlots, p.tateSlots, p.yokoYouso.data(), p.tateYouso.data()},
        opt.truthBudget);
    const long long cpu = cpuMicroseconds() - cpuStart;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    // Any verdict other than the three named, such as a budget that ran out, falls through to
    // undecided.
    const char* verdict = r.verdict == truth::Verdict::Unique     ? "unique"
                          : r.verdict == truth::Verdict::Multiple ? "multiple"
                          : r.verdict == truth::Verdict::None     ? "none"
                                                                  : "undecided";
    std::printf("truth: %s\ntruth-ms: %lld\n", verdict, static_cast<long long>(ms));
    if (opt.micro) std::printf("truth-us: %lld\n", cpu);
    // The grids are printed by whether they are filled, not by the verdict, so a solution found
    // before the search stopped is still shown.
    if (!r.first.empty()) {
        std::printf("first:\n");
        printGrid(r.first, p.width, p.height);
    }
    // The count of differing cells needs both grids, so it is printed only inside this branch.
    if (!r.second.empty()) {
        std::printf("second:\n");
        printGrid(r.second, p.width, p.height);
        std::printf("differs: %d\n", truth::differingCells(r.first, r.second));
    }
}

// Prints one file's whole block: the sums are compared first, then the run is made and timed, and
// the report and the complete search follow when asked for. The lines come out in a fixed order
// that readers of the output depend on.
void solve(const std::string& path, const kvor::files::Puzzle& p, const Options& opt) {
    using kvor::solve::RunEnd;
    std::printf("file: %s\nsize: %d %d\n", path.c_str(), p.width, p.height);

    // Each black cell is counted once in its row's clues and once in its column's, so clues with
    // different sums can have no solution. The run is skipped, but the block keeps its shape, with
    // a grid of undecided cells.
    if (p.rowSum() != p.columnSum()) {
        std::printf("result: inconsistent\nhairi: 0\nlevel: -\nms: 0\n%sgrid:\n",
                    opt.micro ? "us: 0\n" : "");
        // One state a cell, so 30 x 20 gives 600. The cast comes before the product so that it is
        // formed in size_t and not in int.
        const std::size_t cells = static_cast<std::size_t>(p.width) * p.height;
        printGrid(std::vector<kvor::engine::BlockState>(cells, kvor::engine::Undecided), p.width,
                  p.height);
        if (opt.report) {
            const kvor::solve::BoxText box = kvor::solve::mismatchBox();
            printBox(box.title, box.lines);
        }
        // The search is still made when asked for, so --truth gives its lines for every puzzle
        // that loads.
        if (opt.truth) printTruth(p, opt);
        return;
    }

    kvor::solve::SolveRun run(
        p, {.strict = opt.strict, .withClueArea = 1, .cellPitch = 20, .crossFlag = nullptr}, {});
    const long long cpuStart = cpuMicroseconds();
    const RunEnd end = run.run();
    const long long cpu = cpuMicroseconds() - cpuStart;
    // Elapsed time counts from the tick the run itself recorded, not from the call above. With
    // --ms the given number replaces it both in the ms line and in the report, which makes two
    // outputs comparable byte for byte.
    const std::uint32_t ms = opt.fixedMs ? opt.ms : kvor::platform::tickMs() - run.solveStartTick();
    const kvor::solve::Report report =
        kvor::solve::makeReport(run.reportInput(end, ms, p.solvedComment));
    // The report is built for every end, but its level and box are used only when the run finished
    // the grid. Otherwise the level prints as "-" and the box is the unsolvable one.
    const bool reported = end == RunEnd::Solved || end == RunEnd::Accepted;

    const char* result = end == RunEnd::Solved     ? "solved"
                         : end == RunEnd::Accepted ? "accepted"
                                                   : "unsolvable";
    std::printf("result: %s\nhairi: %d\nlevel: %s\nms: %u\ngrid:\n", result,
                run.search().hairiCount, reported ? report.levelText.c_str() : "-", ms);
    if (opt.micro) std::printf("us: %lld\n", cpu);
    // Printed whatever the end was, so an unsolvable puzzle shows the cells as the run left them.
    printGrid(run.arrays().blockGrid, p.width, p.height);
    if (opt.report) {
        if (reported)
            printBox(report.title, report.lines);
        else
            printBox(kvor::solve::unsolvableBox().title, kvor::solve::unsolvableBox().lines);
    }
    if (opt.truth) printTruth(p, opt);
}

// A text picture's sides, and the bytes of the largest one with CR LF ends.
constexpr int kMaxPictureSide = 100;
// Two bytes more a row for CR LF: 100 * (100 + 2) = 10200. A 100 x 100 picture with LF ends takes
// 10100 and fits as well.
constexpr std::size_t kMaxPictureBytes = kMaxPictureSide * (kMaxPictureSide + 2);

// Builds a failed result in the form the puzzle loader returns, so main reports both alike. The
// error starts as Invalid, and readPicture replaces it when the file could not be read at all.
kvor::files::LoadResult pictureFailed(const std::string& path, std::string why) {
    kvor::files::LoadResult r;
    r.error = kvor::files::LoadError::Invalid;
    r.reason = std::move(why);
    r.path = path;
    return r;
}

// A text picture read into the puzzle of its runs, through the picture-to-clues routine
// the creation window uses.
kvor::files::LoadResult readPicture(const std::string& path) {
    using kvor::files::LoadError;
    // The file is read whole, split into rows and checked cell by cell. The first problem ends the
    // reading with a reason that names its line, and clues are made only from a picture that
    // passed every check.
    std::string bytes;
    const kvor::text::FileResult read = kvor::text::readFile(path, bytes, kMaxPictureBytes);
    if (!read.ok) {
        // Too large is a fault of the content here, so it keeps the Invalid error and gets a
        // reason in cells, unlike the system errors below.
        if (read.error == EFBIG)
            return pictureFailed(path, "larger than a picture of " +
                                           std::to_string(kMaxPictureSide) + " x " +
                                           std::to_string(kMaxPictureSide) + " cells");
        kvor::files::LoadResult r =
            pictureFailed(path, kvor::files::reason::fileError(path, read.error));
        r.error = read.error == ENOENT ? LoadError::NotFound : LoadError::ReadError;
        return r;
    }
    // One byte a cell, row after row from the top. With every row checked to be of one width, cell
    // x of row y stands at y * width + x.
    std::vector<std::uint8_t> black;
    int width = 0, height = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        // The last row may lack its line end. The position then moves one past the size and the
        // loop stops. A file that does end in a newline stops at exactly the size, so no extra
        // empty row is seen.
        if (end == std::string::npos) end = bytes.size();
        std::string_view row(bytes.data() + at, end - at);
        // Only one CR is taken off, so a second one counts as a cell and is refused below.
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        at = end + 1;
        ++height;
        const std::string line = "line " + std::to_string(height);
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (row[x] != '#' && row[x] != '.')
                return pictureFailed(
                    path, line + ", cell " + std::to_string(x + 1) + ": neither '#' nor '.'");
            black.push_back(row[x] == '#');
        }
        if (row.empty()) return pictureFailed(path, line + ": an empty line");
        // The first row sets the width that all later rows are held to.
        if (height == 1) width = static_cast<int>(row.size());
        if (static_cast<int>(row.size()) != width)
            return pictureFailed(path, line + ": " + std::to_string(row.size()) +
                                           " cells where the first line has " +
                                           std::to_string(width));
        // The byte limit alone does not bound the sides: rows of one cell with LF take 2 bytes, so
        // 10200 bytes could hold 5100 of them.
        if (width > kMaxPictureSide || height > kMaxPictureSide)
            return pictureFailed(path,
                                 "more than " + std::to_string(kMaxPictureSide) + " cells a side");
    }
    // Reached without a row only when the file has no bytes, since a lone newline already fails as
    // an empty line.
    if (height == 0) return pictureFailed(path, "an empty file");
    kvor::files::LoadResult r = kvor::files::puzzleFromPicture(width, height, black);
    r.path = path;
    return r;
}

// The uniqueness test on one file's clues, with the counters of the whole invocation.
void testUniqueness(const std::string& path, const kvor::files::Puzzle& p,
                    kvor::solve::SearchCounters& counters) {
    std::printf("file: %s\nsize: %d %d\n", path.c_str(), p.width, p.height);
    // The counters are passed on by reference and belong to main, so the order of the files on the
    // command line is part of the input: the same file may start from another scan order after
    // different files.
    kvor::solve::UniquenessTest test(p, 20, nullptr, counters, {});
    const bool unique = test.run() == kvor::solve::UniqueEnd::Unique;
    std::printf("unique: %s\ngrid:\n", unique ? "yes" : "no");
    printGrid(test.arrays().blockGrid, p.width, p.height);
}

}  // namespace

// Parses all options, refuses combinations that make no sense, then handles the files one by one.
// Status 2 means a bad command line and no file touched; status 1 means at least one file failed
// while the others were still handled.
int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--double") {
            opt.strict = true;
        } else if (a == "--no-double") {
            opt.strict = false;
            opt.loose = true;
        } else if (a == "--unique") {
            opt.unique = true;
        } else if (a == "--pic") {
            opt.pictures = true;
        } else if (a == "--report") {
            opt.report = true;
        } else if (a == "--plain") {
            // Takes effect on the solver as a whole and not through Options, so it holds for the
            // run and the uniqueness test alike.
            kvor::engine::setPlainSolver(true);
        } else if (a == "--truth") {
            opt.truth = true;
        } else if (a == "--truth-ms" || a == "--truth-nodes") {
            char* end = nullptr;
            // The next argument is looked at without moving i, so the message below can still name
            // the option. When there is none, end stays null, and the test for a missing argument
            // must come first to keep it from being read.
            const unsigned long long v = i + 1 < argc ? std::strtoull(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || *end != '\0' ||
                !std::isdigit(static_cast<unsigned char>(argv[i + 1][0])) ||
                (a == "--truth-ms" && v > 0xFFFFFFFFull)) {
                std::fprintf(stderr, "kvorsolve: %s needs a number\n", argv[i]);
                return 2;
            }
            ++i;
            if (a == "--truth-ms")
                opt.truthBudget.ms = static_cast<std::uint32_t>(v);
            else
                opt.truthBudget.nodes = v;
        } else if (a == "--us") {
            opt.micro = true;
        } else if (a == "--ms") {
            char* end = nullptr;
            if (i + 1 >= argc) {
                std::fputs("kvorsolve: --ms needs a number\n", stderr);
                return 2;
            }
            const unsigned long v = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0' || v > 0xFFFFFFFFul) {
                std::fprintf(stderr, "kvorsolve: --ms needs a number, not '%s'\n", argv[i]);
                return 2;
            }
            opt.fixedMs = true;
            opt.ms = static_cast<std::uint32_t>(v);
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            std::fprintf(stderr, "kvorsolve: unknown option '%s' (see --help)\n", argv[i]);
            return 2;
        } else {
            opt.files.emplace_back(a);
        }
    }
    if (opt.files.empty()) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    if (opt.unique && (opt.loose || opt.report || opt.truth || opt.fixedMs)) {
        std::fputs("kvorsolve: --unique is always strict and prints no report, truth or time\n",
                   stderr);
        return 2;
    }

    int status = 0;
    bool first = true;
    // Made once, before the loop, because --unique carries them from file to file. Making them
    // anew for each file would lose the order that the help text promises.
    kvor::solve::SearchCounters counters = kvor::solve::freshUniquenessCounters();
    for (const std::string& path : opt.files) {
        const kvor::files::LoadResult loaded =
            opt.pictures ? readPicture(path) : kvor::files::readPuzzleFile(path);
        // Tested before the blank line and before first is cleared, so a picture leaves no trace
        // on standard output and the separators between the other blocks stay right.
        if (loaded.picture) {
            std::fflush(stdout);
            std::fprintf(stderr, "kvorsolve: %s is a picture, not a puzzle\n", path.c_str());
            status = 1;
            continue;
        }
        if (!first) std::printf("\n");
        first = false;
        if (!loaded.ok()) {
            std::printf("file: %s\nerror: %s\n", path.c_str(), loaded.message().text.c_str());
            if (!loaded.reason.empty()) {
                // Why, beside the block: for a group, the member that failed is named.
                std::fflush(stdout);
                std::fprintf(stderr, "kvorsolve: %s: %s\n",
                             (loaded.path.empty() ? path : loaded.path).c_str(),
                             loaded.reason.c_str());
            }
            status = 1;
            continue;
        }
        if (opt.unique)
            testUniqueness(path, loaded.puzzle, counters);
        else
            solve(path, loaded.puzzle, opt);
        // Each block is out before the next file starts, so finished results can be read while a
        // long search runs.
        std::fflush(stdout);
    }
    return status;
}
