// Converts puzzle files between the program's own format and the NON text format, reading
// with the program's own loader (a creation file with the creation window's reader, its
// picture turned into clues) and writing through the safe save; with the GUI built, also
// prints a puzzle into a PDF page as the print dialog does, without a display.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/creation_file.h"
#include "app/files/import_non.h"
#include "app/files/puzzle_file.h"
#include "platform/text/file_io.h"

#ifdef KVOR_WITH_PDF
#include <QGuiApplication>

#include "app/print/print_settings.h"
#include "app/print/puzzle_page.h"
#include "app/solve/solve_run.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_desktop.h"
#endif

namespace {

// Goes to stdout with status 0 when asked for, and to stderr with status 2 when the number of
// arguments is wrong, so a script that captures stdout never takes the usage text for a result.
constexpr const char* kHelp =
    "usage: kvorconvert IN OUT\n"
    "       kvorconvert [--answer] IN OUT.pdf\n"
    "\n"
    "Reads the puzzle file IN with the program's own loader (any file the program opens:\n"
    ".kvr, .kgr, .puz, .non, .xml, .txt, .map, .da2, .dat, .lgc, .lad), or the creation\n"
    "file IN.mou (its picture's clues), and writes its clues to OUT in the format OUT's\n"
    "extension names, in any letter case:\n"
    "\n"
    "  .kvr  the program's own file, with empty play state (CP932, CR LF)\n"
    "  .non  the NON text format (UTF-8, LF)\n"
    "\n"
    "What is kept:\n"
    "  title comment         <-> title; an ending \"（作：NAME）\" <-> by NAME\n"
    "  completion comment    <-> comment (a keyword other programs pass over)\n"
    "  a creation file's two comments, as the title and completion comments\n"
    "  the clues of every line, in order; empty clue slots are not kept\n"
    "Not kept: the play state and the hall of fame of a .kvr file, and a NON file's\n"
    "catalogue (unless it stands in for a missing title), copyright, license and goal.\n"
    "\n"
    "  .pdf  one A4 page printed as the print dialog prints it, with the print settings\n"
    "        the dialog stored: the problem (clues and an empty grid), or with --answer\n"
    "        the picture the computer's rules solve it to. Needs no display.\n"
    "\n"
    "OUT is replaced without ever destroying the old file on failure. Exit status 0 on\n"
    "success, 1 when IN cannot be read or OUT cannot be written, 2 for wrong use.\n";

std::string upper(std::string s) {
    // Changes ASCII letters only and ignores the locale, so the bytes of a multi-byte character in
    // a file name pass through unchanged.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The extension after the name's last dot, in upper case; empty without one.
std::string extensionOf(const std::string& path) {
    // The directory part is dropped first, or a dot in a folder name would count: "a.d/out" has no
    // extension, not "D/OUT".
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    // "x.tar.non" gives "NON", and "out." gives an empty string just as a name without a dot does.
    // A bare ".non" gives "NON", where std::filesystem's own extension() would give nothing.
    return dot == std::string::npos ? std::string() : upper(name.substr(dot + 1));
}

// The puzzle in `in`: a creation file's picture made clues, any other file as the main
// window loads it.
kvor::files::LoadResult read(const std::string& in) {
    using namespace kvor::files;
    if (creationFileType(in) != CreationFileType::Mou) return readPuzzleFile(in);
    const CreationReadResult creation = readCreationFile(in);
    LoadResult result;
    if (creation.ok()) {
        result = puzzleFromCreation(creation.picture);
    } else {
        // The creation reader has its own error type. Only ReadError keeps its meaning, every
        // other failure becomes Invalid, and the reason text is carried over, so main can report
        // both kinds of input through one LoadResult.
        result.error = creation.error == CreationReadError::ReadError ? LoadError::ReadError
                                                                      : LoadError::Invalid;
        result.reason = creation.reason;
    }
    // Set after the branches because a successful conversion assigns the whole result and would
    // overwrite a path set earlier.
    result.path = in;
    return result;
}

#ifdef KVOR_WITH_PDF
// The page of `puzzle` in a PDF file at `out`: the problem, or the answer the rules reach.
int printPdf(const kvor::files::Puzzle& puzzle, const std::string& out, bool answer) {
    // Fonts need a GUI application, a display does not.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // locals are declared before it and destroyed after it. The name is an array because argv
    // needs writable characters.
    int argc = 1;
    char name[] = "kvorconvert";
    char* argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    // The settings readers below are passed no store, so the services have to be installed before
    // the first of them runs.
    kvor::platform::IniSettings store;
    kvor::platform::install(kvor::platform::servicesOf(store));

    kvor::settings::PrinterSettings stored;
    // Each key returned is one that could not be read. It is reported, but printing goes on and
    // the exit status does not change.
    for (const std::string& key : kvor::settings::readPrinter(stored))
        std::fprintf(stderr,
                     "kvorconvert: the stored setting %s is unreadable; its default is used\n",
                     key.c_str());
    kvor::print::PrintOptions options = kvor::print::optionsOf(stored);
    // Overrides whatever the stored settings gave: true for the problem, false for the answer.
    options.qStyle = !answer;

    kvor::print::PrintPuzzle page{puzzle, {}};
    if (answer) {
        // Every filled cell counts once in its row and once in its column, so a puzzle whose rows
        // add up to 12 and columns to 13 has no solution. Checked before the printer is created; a
        // plain problem page is printed even with unequal totals.
        if (puzzle.rowSum() != puzzle.columnSum()) {
            std::fprintf(stderr, "kvorconvert: the row and column totals differ; no answer\n");
            return 1;
        }
        kvor::settings::Settings s;
        (void)kvor::settings::readStartOptions(s);
        kvor::solve::SolveRun run(
            puzzle,
            {.strict = s.doubleCheck, .withClueArea = 1, .cellPitch = 20, .crossFlag = nullptr},
            {});
        const kvor::solve::RunEnd end = run.run();
        // Any other end is only a warning: the page is still printed with the cells decided so
        // far, and the status stays 0 if printing succeeds.
        if (end != kvor::solve::RunEnd::Solved && end != kvor::solve::RunEnd::Accepted)
            std::fprintf(stderr,
                         "kvorconvert: the puzzle has no solution; printing the cells decided\n");
        page.grid = run.arrays().blockGrid;
    }
    kvor::platform::QtPdfPrinter pdf(out);
    if (!kvor::print::printPuzzle(pdf, page, options)) {
        // ENXIO gets its own wording because the system's text for it speaks of a missing device
        // or address. An error of 0 means the failure came without a system error code.
        std::fprintf(stderr, "kvorconvert: %s: %s\n", out.c_str(),
                     pdf.error() == ENXIO ? "not a regular file"
                     : pdf.error() != 0   ? std::strerror(pdf.error())
                                          : "the page could not be drawn");
        return 1;
    }
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    // Recognised only as the first argument. Placed last, as in "IN OUT.pdf --answer", it leaves
    // three arguments and ends in the usage text.
    const bool answer = !args.empty() && args.front() == "--answer";
    if (answer) args.erase(args.begin());
    if (args.size() != 2) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const std::string in = args[0], out = args[1];
    // OUT's name alone decides the format, and it is checked before IN is read, so an unsupported
    // extension costs no loading.
    const std::string format = extensionOf(out);
#ifdef KVOR_WITH_PDF
    const bool pdf = format == "PDF";
#else
    // Without PDF support a .pdf name is refused below like any other unknown extension.
    const bool pdf = false;
#endif
    if (format != "KVR" && format != "NON" && !pdf) {
        std::fprintf(stderr, "kvorconvert: %s: OUT must end in .kvr, .non%s\n", out.c_str(),
#ifdef KVOR_WITH_PDF
                     " or .pdf"
#else
                     ""
#endif
        );
        return 2;
    }
    if (answer && !pdf) {
        std::fputs("kvorconvert: --answer is for a .pdf OUT\n", stderr);
        return 2;
    }
    std::error_code ec;
    // Compares the files themselves, not the spelling of the paths, so a link to IN is caught too.
    // An OUT that does not exist yet yields false, and the error code is ignored on purpose; a
    // missing IN is reported by the read below.
    if (std::filesystem::equivalent(in, out, ec)) {
        std::fprintf(stderr, "kvorconvert: %s and %s are the same file\n", in.c_str(), out.c_str());
        return 2;
    }

    const kvor::files::LoadResult loaded = read(in);
    // Tested before ok() so that a picture gets this message however ok() judges it.
    if (loaded.picture) {
        std::fprintf(stderr, "kvorconvert: %s is a picture, not a puzzle\n", in.c_str());
        return 1;
    }
    if (!loaded.ok()) {
        const kvor::files::FileMessage m = loaded.message();
        std::fprintf(stderr, "kvorconvert: %s: %s%s%s\n", in.c_str(), m.text.c_str(),
                     loaded.reason.empty() ? "" : ": ", loaded.reason.c_str());
        return 1;
    }

#ifdef KVOR_WITH_PDF
    if (pdf) return printPdf(loaded.puzzle, out, answer);
#endif
    // Only NON and KVR get this far, so the second branch means KVR. Play state is emptied for
    // that format alone.
    const std::string bytes =
        format == "NON" ? kvor::files::encodeNon(loaded.puzzle)
                        : kvor::files::encodeKvr(kvor::files::withEmptyPlayState(loaded.puzzle),
                                                 kvor::files::ClueLayout::Padded);
    const kvor::text::FileResult saved = kvor::text::saveFile(out, bytes);
    if (!saved.ok) {
        // A FIFO, device or socket is never replaced by the converted file.
        std::fprintf(stderr, "kvorconvert: %s: %s\n", out.c_str(),
                     saved.error == ENXIO ? "not a regular file" : std::strerror(saved.error));
        return 1;
    }
    return 0;
}
