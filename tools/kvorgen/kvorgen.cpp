// Writes puzzle files made from random pictures, for benchmarks and tests, and the puzzles
// that come with the program.
//
//   kvorgen FILE W H DENSITY SEED   one puzzle
//   kvorgen --corpus DIR            the benchmark corpus (sizes 10 to 180)
//   kvorgen --picture FILE          with FILE: also writes FILE.png.txt, the picture as
//                                   '#' and '.' lines (for checking solutions)
//   kvorgen --unique --level A..B --size WxH --count N --out DIR [--seed S] [--proved C..D]
//                                   N random puzzles DIR/WxH-001.kvr ... whose clues have
//                                   one solution that the rules reach at a level A to B
//                                   (and with C to D cells proved by contradiction): the
//                                   creation window's "自動作成" is the first of seed S
//   kvorgen --set PICTURES --out DIR
//                                   the program's own puzzles (puzzle_set.h): the drawn
//                                   pictures of PICTURES and random ones, one group a size
//                                   class; fails when a picture is not unique, not reached
//                                   by the rules or outside its group's levels
//
// The random pictures come from fixed seeds through mt19937's own numbers (no library
// distribution, whose results differ between libraries), so every machine writes the same
// files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/common/grid_text.h"
#include "app/files/group_file.h"
#include "app/files/import.h"
#include "app/files/puzzle_file.h"
#include "app/generate/generator.h"
#include "tools/kvorgen/puzzle_set.h"

namespace {

using kvor::files::Puzzle;
using kvor::gen::Picture;

struct Made {
    Puzzle puzzle;
    Picture picture;
};

Made fromPicture(int w, int h, const Picture& pic) {
    return Made{kvor::gen::puzzleOf(w, h, pic), pic};
}

// A random picture; lines with more runs than the slot limit are thinned until they fit.
Made make(int w, int h, double density, unsigned seed) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution black(density);
    Picture pic(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pic.size(); ++i) pic[i] = black(rng);
    kvor::gen::thin(pic, w, h);
    return fromPicture(w, h, pic);
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

bool write(const std::string& path, const Made& m, bool withPicture) {
    if (!writeBytes(path, kvor::files::encodeKvr(m.puzzle, kvor::files::ClueLayout::Padded)))
        return false;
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

// Random puzzles of one size that are unique, reached by the rules and inside `levels`;
// `count` of them from the seeds after `seed`, none twice. Fewer when the attempts run out.
std::vector<Puzzle> uniquePuzzles(int w, int h, int count, kvor::gen::LevelRange levels,
                                  std::uint32_t seed, kvor::gen::ProvedRange proved = {}) {
    std::vector<Puzzle> out;
    kvor::gen::generate({.width = w, .height = h, .levels = levels, .proved = proved, .seed = seed},
                        [&](kvor::gen::Generated&& g) {
                            out.push_back(std::move(g.puzzle));
                            return static_cast<int>(out.size()) < count;
                        });
    return out;
}

// "C..D" counts of cells, D up to 10000.
bool parseProvedRange(const std::string& text, kvor::gen::ProvedRange& out) {
    int lo = 0, hi = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d..%d%c", &lo, &hi, &rest) != 2 || lo < 0 || hi < lo ||
        hi > 10000)
        return false;
    out = {lo, hi};
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    char rest = 0;
    return std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) == 2 &&
           kvor::files::sizesValid(w, h, 1, 1);
}

struct DrawnPicture {
    std::string title;
    int width = 0, height = 0;
    Picture cells;
};

// The pictures file: "= title" starts a picture and its rows of '#' (black) and '.' (white)
// follow, all of one width, up to a blank line; lines starting with "//" are comments.
bool readPictures(const std::string& path, std::vector<DrawnPicture>& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "kvorgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    bool open = false;
    auto bad = [&](const char* why) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), number, why);
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("//", 0) == 0) continue;
        if (line.empty()) {
            open = false;
            continue;
        }
        if (line[0] == '=') {
            std::size_t t = 1;
            while (t < line.size() && line[t] == ' ') ++t;
            if (t == line.size()) return bad("a picture without a title");
            out.push_back({line.substr(t), 0, 0, {}});
            open = true;
            continue;
        }
        if (!open) return bad("a row outside a picture");
        if (line.find_first_not_of("#.") != std::string::npos)
            return bad("a row holds more than '#' and '.'");
        DrawnPicture& p = out.back();
        if (p.height == 0)
            p.width = static_cast<int>(line.size());
        else if (static_cast<int>(line.size()) != p.width)
            return bad("a row of another width");
        for (char c : line) p.cells.push_back(c == '#');
        ++p.height;
    }
    for (const DrawnPicture& p : out)
        if (!kvor::files::sizesValid(p.width, p.height, 1, 1)) {
            std::fprintf(stderr, "%s: \"%s\" has no size\n", path.c_str(), p.title.c_str());
            return false;
        }
    return true;
}

int writeSet(const std::string& picturesPath, const std::string& dir) {
    std::vector<DrawnPicture> drawn;
    if (!readPictures(picturesPath, drawn)) return 1;
    std::vector<bool> placed(drawn.size(), false);
    bool failed = false;
    for (const kvor::gen::GroupPlan& plan : kvor::gen::kPuzzleSet) {
        const kvor::gen::LevelRange levels{plan.levelLo, plan.levelHi};
        struct Member {
            Puzzle puzzle;
            bool random;
        };
        std::vector<Member> members;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const DrawnPicture& d = drawn[i];
            const int side = std::max(d.width, d.height);
            if (side < plan.minSide || side > plan.maxSide) continue;
            placed[i] = true;
            Made m = fromPicture(d.width, d.height, d.cells);
            const kvor::gen::Grade g = kvor::gen::grade(m.puzzle, true);
            if (!g.unique || !g.solved || !levels.contains(g.levelTenths)) {
                std::fprintf(
                    stderr, "kvorgen: \"%s\" (%dx%d) is %s\n", d.title.c_str(), d.width, d.height,
                    !g.unique   ? "not unique"
                    : !g.solved ? "not reached by the rules"
                                : ("at level " + g.levelText + ", outside " + plan.name).c_str());
                failed = true;
                continue;
            }
            m.puzzle.titleComment = d.title;
            members.push_back({std::move(m.puzzle), false});
        }
        for (const kvor::gen::RandomSize& r : plan.random) {
            if (r.count == 0) continue;
            std::vector<Puzzle> made = uniquePuzzles(
                r.width, r.height, r.count, levels,
                plan.seed * 1000u + static_cast<std::uint32_t>(r.width * 181 + r.height));
            if (static_cast<int>(made.size()) < r.count) {
                std::fprintf(stderr, "kvorgen: only %zu of %d puzzles %dx%d for %s\n", made.size(),
                             r.count, r.width, r.height, plan.name);
                failed = true;
            }
            for (Puzzle& p : made) members.push_back({std::move(p), true});
        }
        // Smaller first, so that the group's next member is never a smaller one.
        std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
            return a.puzzle.width * a.puzzle.height < b.puzzle.width * b.puzzle.height;
        });
        int randomNumber = 0;
        for (std::size_t k = 0; k < members.size(); ++k) {
            Puzzle& p = members[k].puzzle;
            if (members[k].random)
                p.titleComment = std::string(plan.title) + " " + std::to_string(++randomNumber);
            const std::string path =
                dir + "/" + kvor::files::memberFileName(plan.name, static_cast<int>(k) + 1);
            std::string lower = path;
            std::transform(lower.end() - 4, lower.end(), lower.end() - 4,
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (!writeBytes(lower, kvor::files::encodeKvr(p, kvor::files::ClueLayout::Padded))) {
                std::fprintf(stderr, "kvorgen: cannot write %s\n", lower.c_str());
                return 1;
            }
        }
        kvor::files::PuzzleGroup group;
        group.stem = plan.name;
        group.currentNumber = 1;
        group.highestNumber = static_cast<std::int32_t>(members.size());
        const std::string groupPath = dir + "/" + plan.name + ".kgr";
        if (!writeBytes(groupPath, kvor::files::encodeGroupFile(group))) {
            std::fprintf(stderr, "kvorgen: cannot write %s\n", groupPath.c_str());
            return 1;
        }
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if (!placed[i]) {
            std::fprintf(stderr, "kvorgen: \"%s\" fits no group\n", drawn[i].title.c_str());
            failed = true;
        }
    return failed ? 1 : 0;
}

constexpr const char* kUsage =
    "usage: kvorgen [--picture] FILE W H DENSITY SEED | kvorgen --corpus DIR\n"
    "       kvorgen --unique --level A..B --size WxH --count N --out DIR [--seed S]\n"
    "               [--proved C..D]\n"
    "       kvorgen --set PICTURES --out DIR\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool picture = false, unique = false;
    std::string level, size, count, out, seed = "1", set, proved;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string* value = a == "--level"    ? &level
                             : a == "--size"   ? &size
                             : a == "--count"  ? &count
                             : a == "--out"    ? &out
                             : a == "--seed"   ? &seed
                             : a == "--set"    ? &set
                             : a == "--proved" ? &proved
                                               : nullptr;
        if (value) {
            if (i + 1 >= argc) return usage();
            *value = argv[++i];
        } else if (a == "--picture") {
            picture = true;
        } else if (a == "--unique") {
            unique = true;
        } else {
            args.push_back(a);
        }
    }
    if (!set.empty()) {
        if (out.empty() || !args.empty() || unique) return usage();
        return writeSet(set, out);
    }
    if (unique) {
        kvor::gen::LevelRange levels;
        kvor::gen::ProvedRange cells;
        int w = 0, h = 0;
        char* end = nullptr;
        const long n = std::strtol(count.c_str(), &end, 10);
        const unsigned long s = std::strtoul(seed.c_str(), nullptr, 10);
        if (!args.empty() || out.empty() || !parseLevelRange(level, levels) ||
            !parseSize(size, w, h) || count.empty() || *end != '\0' || n < 1 || n > 1000 ||
            (!proved.empty() && !parseProvedRange(proved, cells)))
            return usage();
        const std::vector<Puzzle> made =
            uniquePuzzles(w, h, static_cast<int>(n), levels, static_cast<std::uint32_t>(s), cells);
        for (std::size_t k = 0; k < made.size(); ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "/%dx%d-%03zu.kvr", w, h, k + 1);
            Puzzle p = made[k];
            p.titleComment = "問題 " + std::to_string(k + 1);
            if (!writeBytes(out + name,
                            kvor::files::encodeKvr(p, kvor::files::ClueLayout::Padded))) {
                std::fprintf(stderr, "kvorgen: cannot write %s%s\n", out.c_str(), name);
                return 1;
            }
        }
        if (static_cast<long>(made.size()) < n) {
            std::fprintf(stderr, "kvorgen: found only %zu such puzzles\n", made.size());
            return 1;
        }
        return 0;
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
                std::snprintf(name, sizeof name, "%s/r%03d-%02d-%d.kvr", args[1].c_str(), e.side,
                              static_cast<int>(e.density * 100), k);
                if (!write(name, make(e.side, e.side, e.density, 1000 * e.side + k), picture)) {
                    std::fprintf(stderr, "cannot write %s\n", name);
                    return 1;
                }
            }
        return 0;
    }
    if (args.size() != 5) return usage();
    const int w = std::atoi(args[1].c_str()), h = std::atoi(args[2].c_str());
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
