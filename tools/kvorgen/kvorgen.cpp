// Writes puzzle files made from random pictures, for benchmarks and tests.
//
//   kvorgen FILE W H DENSITY SEED   one puzzle
//   kvorgen --corpus DIR            the benchmark corpus (sizes 10 to 180)
//   kvorgen --picture FILE          with FILE: also writes FILE.png.txt, the picture as
//                                   '#' and '.' lines (for checking solutions)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/common/grid_text.h"
#include "app/files/import.h"
#include "app/files/puzzle_file.h"

namespace {

using kvor::files::Puzzle;

// Makes random black and white pictures from a seed, derives the clues from each and writes them
// as puzzle files, so every puzzle has at least the picture as a solution. main picks between a
// single puzzle and a fixed corpus; both go through make, which draws and thins the picture, and
// then write, which encodes it. The run counter here serves the thinning: it walks one step past
// the end of the line so that a run touching the edge is closed too, and a line without black
// cells gives an empty list.
std::vector<int> runs(const std::vector<bool>& line) {
    std::vector<int> out;
    int run = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i]) {
            ++run;
        } else if (run) {
            out.push_back(run);
            run = 0;
        }
    }
    return out;
}

// Keeps the clues together with the picture they came from, so that write can put out the known
// solution beside the puzzle.
struct Made {
    Puzzle puzzle;
    std::vector<bool> picture;  // x + y * w
};

// A random picture; lines with more runs than the slot limit are thinned until they fit.
Made make(int w, int h, double density, unsigned seed) {
    // The generator is local and seeded per call, so a puzzle depends only on its own arguments
    // and not on those made before it.
    std::mt19937 rng(seed);
    std::bernoulli_distribution black(density);
    std::vector<bool> pic(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pic.size(); ++i) pic[i] = black(rng);
    // Reads pic by reference, so each call sees the cells filled so far.
    auto row = [&](int r) {
        std::vector<bool> l(w);
        for (int c = 0; c < w; ++c) l[c] = pic[c + r * w];
        return l;
    };
    auto col = [&](int c) {
        std::vector<bool> l(h);
        for (int r = 0; r < h; ++r) l[r] = pic[c + r * w];
        return l;
    };
    // Join runs (fill the gap after a run) until every line has at most 30 runs.
    for (bool again = true; again;) {
        again = false;
        for (int r = 0; r < h; ++r)
            while (runs(row(r)).size() > kvor::files::kMaxSlots) {
                // Fills the first white cell that follows a black one, then the runs are counted
                // again. "#..#.#" becomes "##.#.#", still three runs, and then "####.#", with two.
                // A line with two or more runs always has such a cell inside its edges, so the
                // loop makes progress.
                for (int c = 1; c + 1 < w; ++c)
                    if (!pic[c + r * w] && pic[c - 1 + r * w]) {
                        pic[c + r * w] = true;
                        break;
                    }
                // A cell filled for a row can start a new run in its column, and the other way
                // round, so another full pass is needed after any change. Cells only ever turn
                // black, which makes the passes end.
                again = true;
            }
        for (int c = 0; c < w; ++c)
            while (runs(col(c)).size() > kvor::files::kMaxSlots) {
                for (int r = 1; r + 1 < h; ++r)
                    if (!pic[c + r * w] && pic[c + (r - 1) * w]) {
                        pic[c + r * w] = true;
                        break;
                    }
                again = true;
            }
    }
    // A vector<bool> packs its cells into bits, so they are copied out to one byte each.
    const std::vector<std::uint8_t> cells(pic.begin(), pic.end());
    return Made{kvor::files::puzzleFromPicture(w, h, cells).puzzle, pic};
}

bool write(const std::string& path, const Made& m, bool withPicture) {
    std::ofstream out(path, std::ios::binary);
    out << kvor::files::encodeKvr(m.puzzle, kvor::files::ClueLayout::Padded);
    if (!out) return false;
    if (withPicture) {
        std::ofstream pic(path + ".png.txt");
        for (int r = 0; r < m.puzzle.height; ++r) {
            for (int c = 0; c < m.puzzle.width; ++c)
                pic << kvor::cellText(m.picture[c + r * m.puzzle.width] ? kvor::engine::Black
                                                                        : kvor::engine::White);
            pic << '\n';
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool picture = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // The flag is taken out wherever it stands, so the argument counts below hold with or
        // without it.
        if (std::string(argv[i]) == "--picture")
            picture = true;
        else
            args.emplace_back(argv[i]);
    }
    if (args.size() == 2 && args[0] == "--corpus") {
        struct Entry {
            int side;
            double density;
            int count;
        } corpus[] = {{10, 0.5, 5},  {15, 0.55, 5}, {20, 0.55, 5}, {25, 0.5, 5},
                      {30, 0.6, 3},  {50, 0.5, 3},  {50, 0.6, 3},  {75, 0.6, 2},
                      {100, 0.5, 2}, {100, 0.6, 2}, {150, 0.6, 1}, {180, 0.65, 1}};
        for (const Entry& e : corpus)
            for (int k = 0; k < e.count; ++k) {
                char name[128];
                // Side 10, density 0.5 and k 0 give "r010-50-0.kvr"; the padding makes the names
                // sort by size.
                std::snprintf(name, sizeof name, "%s/r%03d-%02d-%d.kvr", args[1].c_str(), e.side,
                              static_cast<int>(e.density * 100), k);
                // The seed follows from side and index, so the corpus is repeatable: side 50 with
                // k 2 uses 50002. Entries that share a side also share seeds and differ by
                // density.
                if (!write(name, make(e.side, e.side, e.density, 1000 * e.side + k), picture)) {
                    std::fprintf(stderr, "cannot write %s\n", name);
                    return 1;
                }
            }
        return 0;
    }
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: kvorgen [--picture] FILE W H DENSITY SEED | kvorgen --corpus DIR\n");
        return 2;
    }
    const int w = std::atoi(args[1].c_str()), h = std::atoi(args[2].c_str());
    // atoi gives 0 for text that is not a number, which is outside the range the message names.
    if (!kvor::files::sizesValid(w, h, 1, 1)) {
        std::fprintf(stderr, "sizes must be 1 to 180\n");
        return 2;
    }
    return write(args[0],
                 make(w, h, std::atof(args[3].c_str()), std::strtoul(args[4].c_str(), nullptr, 10)),
                 picture)
               ? 0
               : 1;
}
