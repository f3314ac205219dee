#include "engine/truth/line_solver.h"

#include <algorithm>
#include <cassert>

namespace kvor::engine::truth {

LineSolver::LineSolver(int maxLength, int maxRuns)
    : maxLength_(maxLength),
      maxRuns_(maxRuns),
      fore_(static_cast<std::size_t>(maxRuns + 1) * (maxLength + 1)),
      back_(fore_.size()),
      whites_(maxLength + 1),
      cover_(maxLength + 1),
      canWhite_(maxLength),
      lo_(maxRuns + 1),
      hi_(maxRuns + 1),
      foreCount_(fore_.size()),
      backCount_(fore_.size()),
      coverCount_(maxLength + 1),
      in_(maxLength),
      out_(maxLength),
      fore64_(maxRuns + 1),
      fore128_(maxRuns + 1) {}

// The pattern of a line is W* B^r0 W+ B^r1 ... B^rk-1 W*. Each run is placed together
// with the white cell after it (unless it ends the line), so a table entry (j, i) means:
// the first i cells can hold exactly runs 0..j-1, and cell i may start anything.
bool LineSolver::solve(const std::uint8_t* cells, int n, const int* runs, int k,
                       std::uint8_t* out) {
    assert(n <= maxLength_ && k <= maxRuns_);
    const std::size_t w = static_cast<std::size_t>(n) + 1;
    std::uint8_t* fore = fore_.data();
    std::uint8_t* back = back_.data();
    std::fill_n(fore, (k + 1) * w, 0);
    std::fill_n(back, (k + 1) * w, 0);
    whites_[0] = 0;
    for (int i = 0; i < n; ++i) whites_[i + 1] = whites_[i] + (cells[i] == kWhite);
    // Run j can lie on [s, s + r) and end there.
    auto fits = [&](int j, int s) {
        const int e = s + runs[j];
        return e <= n && whites_[e] == whites_[s] && (e == n || cells[e] != kBlack);
    };
    auto after = [&](int j, int s) { return std::min(s + runs[j] + 1, n); };
    // Entry (j, i) can lie on a placement only when runs 0..j-1 fit before i and runs
    // j..k-1 after it: each pass walks that window of a row alone, which on lines with
    // little slack is a small part of the table. Entries outside stay 0.
    int* lo = lo_.data();
    int* hi = hi_.data();
    lo[0] = 0;
    for (int j = 0; j < k; ++j) lo[j + 1] = std::min(lo[j] + runs[j] + 1, n);
    hi[k] = n;
    for (int j = k - 1; j >= 0; --j) hi[j] = hi[j + 1] - runs[j] - (j + 1 < k ? 1 : 0);
    if (hi[0] < 0) return false;

    fore[0] = 1;
    for (int j = 0; j <= k; ++j) {
        std::uint8_t* row = fore + j * w;
        std::uint8_t* next = row + w;
        for (int i = lo[j]; i <= hi[j]; ++i) {
            if (!row[i]) continue;
            if (i < n && cells[i] != kBlack) row[i + 1] = 1;
            if (j < k && fits(j, i)) next[after(j, i)] = 1;
        }
    }
    if (!fore[k * w + n]) return false;

    back[k * w + n] = 1;
    for (int j = k; j >= 0; --j) {
        std::uint8_t* row = back + j * w;
        const std::uint8_t* next = row + w;
        for (int i = std::min(hi[j], n - 1); i >= lo[j]; --i)
            row[i] =
                (cells[i] != kBlack && row[i + 1]) || (j < k && fits(j, i) && next[after(j, i)]);
    }

    std::fill_n(canWhite_.data(), n, 0);
    std::fill_n(cover_.data(), n + 1, 0);
    for (int j = 0; j <= k; ++j) {
        const std::uint8_t* f = fore + j * w;
        const std::uint8_t* b = back + j * w;
        for (int i = lo[j]; i <= std::min(hi[j], n - 1); ++i)
            if (f[i] && cells[i] != kBlack && b[i + 1]) canWhite_[i] = 1;
        if (j == k) break;
        const std::uint8_t* bNext = b + w;
        for (int s = lo[j]; s <= hi[j]; ++s) {
            if (!f[s] || !fits(j, s) || !bNext[after(j, s)]) continue;
            ++cover_[s];
            --cover_[s + runs[j]];
            if (s + runs[j] < n) canWhite_[s + runs[j]] = 1;
        }
    }
    int covered = 0;
    for (int i = 0; i < n; ++i) {
        covered += cover_[i];
        const bool canBlack = covered > 0;
        out[i] = canBlack && canWhite_[i] ? kOpen : canBlack ? kBlack : kWhite;
    }
    return true;
}

namespace {

// Bit i of the result is bit 2i of x (the low bit of cell i of a packed half-line).
std::uint64_t evenBits(std::uint64_t x) {
    x &= 0x5555555555555555ull;
    x = (x | x >> 1) & 0x3333333333333333ull;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | x >> 4) & 0x00FF00FF00FF00FFull;
    x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
    x = (x | x >> 16) & 0x00000000FFFFFFFFull;
    return x;
}

// The reverse: bit i of x (i < 32) to bit 2i.
std::uint64_t spreadBits(std::uint64_t x) {
    x &= 0x00000000FFFFFFFFull;
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    x = (x | x << 8) & 0x00FF00FF00FF00FFull;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | x << 2) & 0x3333333333333333ull;
    x = (x | x << 1) & 0x5555555555555555ull;
    return x;
}

using Wide = unsigned __int128;

template <class Mask>
constexpr int kBits = static_cast<int>(sizeof(Mask) * 8);

// Shifts that give 0 for a count of the mask's width or more (a run as long as the line).
template <class Mask>
Mask up(Mask m, int d) {
    return d < kBits<Mask> ? static_cast<Mask>(m << d) : Mask{0};
}
template <class Mask>
Mask down(Mask m, int d) {
    return d < kBits<Mask> ? static_cast<Mask>(m >> d) : Mask{0};
}

// The positions reachable from the seeds s by stepping right over the cells of a (from
// position i to i + 1 when cell i is in a): a seed's carry runs to the end of its stretch.
template <class Mask>
Mask reachRight(Mask s, Mask a) {
    return static_cast<Mask>(((a + (s & a)) ^ a) | s);
}

// The same stepping left (from i + 1 to i when cell i is in a), as a parallel prefix.
template <class Mask>
Mask reachLeft(Mask s, Mask a) {
    for (int d = 1; d < kBits<Mask>; d *= 2) {
        s |= a & (s >> d);
        a &= a >> d;
    }
    return s;
}

// The positions p where all of p .. p + r - 1 are in m (r >= 1).
template <class Mask>
Mask allOf(Mask m, int r) {
    int len = 1;
    while (2 * len <= r) {
        m &= m >> len;
        len *= 2;
    }
    return len == r ? m : m & (m >> (r - len));
}

// The cells p .. p + r - 1 for every p in m (r >= 1).
template <class Mask>
Mask spanOf(Mask m, int r) {
    int len = 1;
    while (2 * len <= r) {
        m |= m << len;
        len *= 2;
    }
    return len == r ? m : m | (m << (r - len));
}

// Cells k * 32 .. k * 32 + 31 of a packed line into bits of a mask, and back: `low` the
// low bit of each cell (kBlack), else the high one (kWhite).
template <class Mask>
Mask unpack(const std::uint64_t* key, int words, bool low) {
    Mask m = 0;
    for (int k = 0; k < words; ++k)
        m |= static_cast<Mask>(evenBits(low ? key[k] : key[k] >> 1)) << (32 * k);
    return m;
}

template <class Mask>
void pack(Mask black, Mask white, int words, std::uint64_t* out) {
    for (int k = 0; k < words; ++k)
        out[k] = spreadBits(static_cast<std::uint64_t>(black >> (32 * k))) |
                 spreadBits(static_cast<std::uint64_t>(white >> (32 * k))) << 1;
}

// solve's tables as masks: bit i of row j is the entry (j, i), and the white steps along a
// row are a carry through the cells that may be white. Without solve's windows, which
// only leave out entries on no placement: the cells come out the same. `fore` has room
// for k + 1 masks; n is less than the mask's width.
template <class Mask>
bool solveMasks(const std::uint64_t* key, int n, const int* runs, int k, Mask* fore,
                std::uint64_t* out) {
    const int words = (2 * n + 63) / 64;
    const Mask black = unpack<Mask>(key, words, true);
    const Mask white = unpack<Mask>(key, words, false);
    const Mask end = static_cast<Mask>(Mask{1} << n);  // position n
    const Mask line = static_cast<Mask>(end - 1);      // the cells
    const Mask mayWhite = line & ~black;
    const Mask mayBlack = line & ~white;
    // Run j may start at p: its cells may be black and the cell after it white (or none).
    auto starts = [&](int j) {
        return static_cast<Mask>(allOf(mayBlack, runs[j]) & ((mayWhite | end) >> runs[j]));
    };
    // Where a run of r cells started at the positions m goes on from: after its white cell,
    // or at the end.
    auto past = [&](Mask m, int r) {
        const Mask atEnd = m & (end >> r);
        return static_cast<Mask>(up<Mask>(m & ~atEnd, r + 1) | (atEnd ? end : Mask{0}));
    };

    fore[0] = reachRight<Mask>(1, mayWhite);
    for (int j = 0; j < k; ++j)
        fore[j + 1] = reachRight(past(fore[j] & starts(j), runs[j]), mayWhite);
    if (!(fore[k] & end)) return false;

    Mask back = reachLeft(end, mayWhite);  // row k
    Mask canWhite = fore[k] & mayWhite & (back >> 1);
    Mask canBlack = 0;
    for (int j = k - 1; j >= 0; --j) {
        const int r = runs[j];
        // The starts of run j that runs j + 1 .. k - 1 can follow, and of those the ones
        // runs 0 .. j - 1 can come before: the run's places on a whole placement.
        const Mask then = down(back, r + 1) | ((back & end) ? Mask{end >> r} : Mask{0});
        const Mask seeds = starts(j) & then;
        const Mask placed = fore[j] & seeds;
        canBlack |= spanOf(placed, r);
        canWhite |= (placed << r) & line;
        back = reachLeft(seeds, mayWhite);
        canWhite |= fore[j] & mayWhite & (back >> 1);
    }
    pack<Mask>(canBlack & ~canWhite & line, ~canBlack & line, words, out);
    return true;
}

}  // namespace

bool LineSolver::solvePacked(const std::uint64_t* key, int n, const int* runs, int k,
                             std::uint64_t* out) {
    assert(k <= maxRuns_);
    if (n < 64) return solveMasks<std::uint64_t>(key, n, runs, k, fore64_.data(), out);
    if (n < 128) return solveMasks<Wide>(key, n, runs, k, fore128_.data(), out);
    const int words = (2 * n + 63) / 64;
    for (int i = 0; i < n; ++i)
        in_[i] = static_cast<std::uint8_t>((key[i >> 5] >> ((i & 31) * 2)) & 3);
    if (!solve(in_.data(), n, runs, k, out_.data())) return false;
    std::fill_n(out, words, 0);
    for (int i = 0; i < n; ++i) out[i >> 5] |= std::uint64_t{out_[i]} << ((i & 31) * 2);
    return true;
}

// The same walk as solve's, with numbers of ways in place of reachability.
double LineSolver::count(const std::uint8_t* cells, int n, const int* runs, int k, double* black) {
    assert(n <= maxLength_ && k <= maxRuns_);
    const std::size_t w = static_cast<std::size_t>(n) + 1;
    double* fore = foreCount_.data();
    double* back = backCount_.data();
    std::fill_n(fore, (k + 1) * w, 0.0);
    std::fill_n(back, (k + 1) * w, 0.0);
    whites_[0] = 0;
    for (int i = 0; i < n; ++i) whites_[i + 1] = whites_[i] + (cells[i] == kWhite);
    auto fits = [&](int j, int s) {
        const int e = s + runs[j];
        return e <= n && whites_[e] == whites_[s] && (e == n || cells[e] != kBlack);
    };
    auto after = [&](int j, int s) { return std::min(s + runs[j] + 1, n); };

    fore[0] = 1;
    for (int j = 0; j <= k; ++j) {
        double* row = fore + j * w;
        double* next = row + w;
        for (int i = 0; i <= n; ++i) {
            if (row[i] == 0) continue;
            if (i < n && cells[i] != kBlack) row[i + 1] += row[i];
            if (j < k && fits(j, i)) next[after(j, i)] += row[i];
        }
    }
    const double total = fore[k * w + n];
    if (total == 0) return 0;

    back[k * w + n] = 1;
    for (int j = k; j >= 0; --j) {
        double* row = back + j * w;
        const double* next = row + w;
        for (int i = n - 1; i >= 0; --i)
            row[i] = (cells[i] != kBlack ? row[i + 1] : 0.0) +
                     (j < k && fits(j, i) ? next[after(j, i)] : 0.0);
    }

    std::fill_n(coverCount_.data(), n + 1, 0.0);
    for (int j = 0; j < k; ++j) {
        const double* f = fore + j * w;
        const double* bNext = back + (j + 1) * w;
        for (int s = 0; s + runs[j] <= n; ++s) {
            if (f[s] == 0 || !fits(j, s)) continue;
            const double ways = f[s] * bNext[after(j, s)];
            coverCount_[s] += ways;
            coverCount_[s + runs[j]] -= ways;
        }
    }
    double covered = 0;
    for (int i = 0; i < n; ++i) {
        covered += coverCount_[i];
        black[i] = std::clamp(covered / total, 0.0, 1.0);
    }
    return total;
}

LineCache::LineCache(int maxLength, std::size_t entries, std::size_t maxEntries)
    : words_((2 * maxLength + 63) / 64), key_(words_) {
    std::size_t size = 1;
    while (size < entries) size <<= 1;
    maxSize_ = size;
    while (maxSize_ < maxEntries) maxSize_ <<= 1;
    mask_ = size - 1;
    stride_ = 1 + 2 * static_cast<std::size_t>(words_);
    table_.assign(size * stride_, 0);
}

int LineCache::find(int line, const std::uint8_t* cells, int n, std::uint8_t* out) {
    std::fill(key_.begin(), key_.end(), 0);
    for (int i = 0; i < n; ++i) key_[i >> 5] |= std::uint64_t{cells[i]} << ((i & 31) * 2);
    const std::uint64_t* r = nullptr;
    const int known = findPacked(line, key_.data(), r);
    if (known == 1)
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<std::uint8_t>((r[i >> 5] >> ((i & 31) * 2)) & 3);
    return known;
}

int LineCache::findPacked(int line, const std::uint64_t* key, const std::uint64_t*& result) {
    if (key != key_.data()) std::copy_n(key, words_, key_.data());
    // Tag: the line (plus one, so an empty entry matches nothing) above the contradiction bit.
    std::uint64_t h = 0x9e3779b97f4a7c15ull * (static_cast<std::uint64_t>(line) + 1);
    for (std::uint64_t word : key_) {
        h ^= word + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    h ^= h >> 33;
    tag_ = (static_cast<std::uint64_t>(line) + 1) << 1;
    slot_ = (h & mask_) * stride_;
    const std::uint64_t* e = table_.data() + slot_;
    if ((e[0] & ~1ull) != tag_ || !std::equal(key_.begin(), key_.end(), e + 1)) return -1;
    if (e[0] & 1) return 0;
    result = e + 1 + words_;
    return 1;
}

void LineCache::store(bool ok, const std::uint8_t* out, int n) {
    std::uint64_t* r = table_.data() + slot_ + 1 + words_;
    std::fill_n(r, words_, 0);
    if (ok)
        for (int i = 0; i < n; ++i) r[i >> 5] |= std::uint64_t{out[i]} << ((i & 31) * 2);
    storePacked(ok, r);
}

void LineCache::storePacked(bool ok, const std::uint64_t* out) {
    std::uint64_t* e = table_.data() + slot_;
    e[0] = tag_ | (ok ? 0 : 1);
    std::copy(key_.begin(), key_.end(), e + 1);
    std::uint64_t* r = e + 1 + words_;
    if (out != r) std::copy_n(out, words_, r);
    // A table that keeps being refilled is too small for the search: start a twice larger
    // one, empty (it is only a cache).
    if (++stores_ > (mask_ + 1) / 8 && mask_ + 1 < maxSize_) {
        stores_ = 0;
        mask_ = 2 * (mask_ + 1) - 1;
        std::vector<std::uint64_t>().swap(table_);  // not both tables at once
        table_.assign((mask_ + 1) * stride_, 0);
    }
}

}  // namespace kvor::engine::truth
