// What reading a hostile file costs in memory: every reader, on files of a megabyte that hold
// millions of what a puzzle has a few of (blank lines, clue lines, comments, attributes,
// tags) or one line that never ends. The program's global operator new is replaced here to
// count the bytes in use, which works the same under the sanitizers; the program is a test
// of its own so that the count stays out of every other test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "app/files/puzzle_file.h"
#include "tests/support/temp_dir.h"

using namespace std::string_literals;

namespace {

std::atomic<std::size_t> inUse{0}, most{0};

// Each block carries its size in front, for the delete that takes it back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted(std::size_t n) {
    void* block = std::malloc(n + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = n;
    const std::size_t now = inUse += n;
    for (std::size_t seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    return static_cast<char*>(block) + kHeader;
}

void uncounted(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    inUse -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace kvor::files {
namespace {

constexpr std::size_t kSize = 1u << 20;

// `head`, then `unit` as often as fits in kSize with `tail`, then `tail`.
std::string fill(const std::string& head, const std::string& unit, const std::string& tail = "") {
    std::string s = head;
    while (s.size() + unit.size() + tail.size() <= kSize) s += unit;
    return s + tail;
}

// Unique attribute names, as short as they come.
std::string attributes() {
    std::string s = "<puzzle";
    for (std::size_t i = 0; s.size() + 16 < kSize; ++i) s += " a" + std::to_string(i) + "=''";
    return s + "/>";
}

TEST(ReaderMemory, AHostileFileCostsAFewTimesItsSize) {
    const std::string kvr = "KVOR PUZZLE HEADER\r\n";
    const std::string lad = "LOGART\r\nt\r\n0\r\n0\r\n1\r\nx\r\n1\r\nx\r\n";
    const std::string txt = "\x82\x54\x81\x7e\x82\x54\r\n";  // ５×５ in CP932
    std::string rows = txt;
    for (int r = 0; r < 5; ++r)
        rows +=
            "\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0"
            "1\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"blank.non", fill("", "\n")},
        {"rows.non", fill("rows\n", "\n")},
        {"clues.non", fill("rows\n", "1\n")},
        {"sized.non", fill("width 5\nheight 5\nrows\n", "1\n")},
        {"comments.non", fill("", "#\n")},
        {"stray.non", fill("", "x\n")},
        {"line.non", fill("title ", "x")},
        {"blank.txt", fill(txt, "\r\n")},
        {"columns.txt", fill(rows, " 1\r\n")},
        {"line.txt", fill("", "\x82\x4f")},
        {"blank.kvr", fill(kvr, "\r\n")},
        {"line.kvr", fill("", "x")},
        {"blank.puz", fill("", "\r\n")},
        {"line.kgr", fill("", "x")},
        {"dashes.lgc", fill("t\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n", "-")},
        {"clues.lgc", fill("t\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n", "1-")},
        {"clues.lad", fill(lad, "1 ")},
        {"blanks.lad", fill(lad, " ")},
        {"attributes.xml", fill("<puzzle", " a=''", "/>")},
        {"names.xml", attributes()},
        {"tags.xml", fill("<puzzle>", "<a/>", "</puzzle>")},
        {"comments.xml", fill("<puzzle>", "<!---->", "</puzzle>")},
        {"text.xml", fill("<puzzle><title>", "x", "</title></puzzle>")},
        {"title.map", fill("ART DE LOGIC\0\1\1\0\1\0\1\0\1\0\3"s, "x")},
        {"records.dat", fill("\1\0\1\0\1\0\1\1\0\1"s, "\0"s)},
    };
    testing::TempDir dir;
    for (const auto& f : files) {
        testing::writeBytes(dir.file(f.name), f.bytes);
        const std::size_t before = inUse;
        most = before;
        readPuzzleFile(dir.file(f.name));
        // The file's bytes, their decoding and a field as long as the file, at most.
        EXPECT_LE(most - before, 4 * f.bytes.size() + (64u << 10))
            << f.name << ": " << (most - before) / f.bytes.size() << " times its size";
    }
}

}  // namespace
}  // namespace kvor::files
