// Converts puzzle files between the program's own format and the NON text format, reading
// with the program's own loader (a creation file with the creation window's reader, its
// picture turned into clues) and writing through the safe save.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/files/creation_file.h"
#include "app/files/import_non.h"
#include "app/files/puzzle_file.h"
#include "platform/text/file_io.h"

namespace {

constexpr const char* kHelp =
    "usage: kvorconvert IN OUT\n"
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
    "OUT is replaced without ever destroying the old file on failure. Exit status 0 on\n"
    "success, 1 when IN cannot be read or OUT cannot be written, 2 for wrong use.\n";

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The extension after the name's last dot, in upper case; empty without one.
std::string extensionOf(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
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
        result.error = creation.error == CreationReadError::ReadError ? LoadError::ReadError
                                                                      : LoadError::Invalid;
        result.reason = creation.reason;
    }
    result.path = in;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    const std::string format = extensionOf(out);
    if (format != "KVR" && format != "NON") {
        std::fprintf(stderr, "kvorconvert: %s: OUT must end in .kvr or .non\n", out.c_str());
        return 2;
    }
    std::error_code ec;
    if (std::filesystem::equivalent(in, out, ec)) {
        std::fprintf(stderr, "kvorconvert: %s and %s are the same file\n", in.c_str(), out.c_str());
        return 2;
    }

    const kvor::files::LoadResult loaded = read(in);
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
