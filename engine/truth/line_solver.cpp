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
      foreBits_(maxRuns + 1) {}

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

// The positions reachable from the seeds s by stepping right over the cells of a (from
// position i to i + 1 when cell i is in a): a seed's carry runs to the end of its stretch.
std::uint64_t reachRight(std::uint64_t s, std::uint64_t a) { return ((a + (s & a)) ^ a) | s; }

// The same stepping left (from i + 1 to i when cell i is in a), as a parallel prefix.
std::uint64_t reachLeft(std::uint64_t s, std::uint64_t a) {
    for (int d = 1; d < 64; d *= 2) {
        s |= a & (s >> d);
        a &= a >> d;
    }
    return s;
}

// The positions p where all of p .. p + r - 1 are in m (r >= 1).
std::uint64_t allOf(std::uint64_t m, int r) {
    int len = 1;
    while (2 * len <= r) {
        m &= m >> len;
        len *= 2;
    }
    return len == r ? m : m & (m >> (r - len));
}

// The cells p .. p + r - 1 for every p in m (r >= 1).
std::uint64_t spanOf(std::uint64_t m, int r) {
    int len = 1;
    while (2 * len <= r) {
        m |= m << len;
        len *= 2;
    }
    return len == r ? m : m | (m << (r - len));
}

}  // namespace

// solve's tables as masks: bit i of row j is the entry (j, i), and the white steps along a
// row are a carry through the cells that may be white. Without solve's windows, which
// only leave out entries on no placement: the cells come out the same.
bool LineSolver::solvePacked(const std::uint64_t* key, int n, const int* runs, int k,
                             std::uint64_t* out) {
    const int words = (2 * n + 63) / 64;
    if (n > kWordLine) {
        for (int i = 0; i < n; ++i)
            in_[i] = static_cast<std::uint8_t>((key[i >> 5] >> ((i & 31) * 2)) & 3);
        if (!solve(in_.data(), n, runs, k, out_.data())) return false;
        std::fill_n(out, words, 0);
        for (int i = 0; i < n; ++i) out[i >> 5] |= std::uint64_t{out_[i]} << ((i & 31) * 2);
        return true;
    }
    assert(k <= maxRuns_);
    const std::uint64_t high = words > 1 ? key[1] : 0;
    const std::uint64_t black = evenBits(key[0]) | evenBits(high) << 32;
    const std::uint64_t white = evenBits(key[0] >> 1) | evenBits(high >> 1) << 32;
    const std::uint64_t line = (std::uint64_t{1} << n) - 1;  // the cells
    const std::uint64_t end = std::uint64_t{1} << n;         // position n
    const std::uint64_t mayWhite = line & ~black;
    const std::uint64_t mayBlack = line & ~white;
    // Run j may start at p: its cells may be black and the cell after it white (or none).
    auto starts = [&](int j) { return allOf(mayBlack, runs[j]) & ((mayWhite | end) >> runs[j]); };
    // Where a run of r cells started at the positions m goes on from: after its white cell,
    // or at the end.
    auto past = [&](std::uint64_t m, int r) {
        const std::uint64_t atEnd = m & (end >> r);
        return ((m & ~atEnd) << (r + 1)) | (atEnd ? end : 0);
    };

    std::uint64_t* fore = foreBits_.data();
    fore[0] = reachRight(1, mayWhite);
    for (int j = 0; j < k; ++j)
        fore[j + 1] = reachRight(past(fore[j] & starts(j), runs[j]), mayWhite);
    if (!(fore[k] & end)) return false;

    std::uint64_t back = reachLeft(end, mayWhite);  // row k
    std::uint64_t canWhite = fore[k] & mayWhite & (back >> 1);
    std::uint64_t canBlack = 0;
    for (int j = k - 1; j >= 0; --j) {
        const int r = runs[j];
        // The starts of run j that runs j + 1 .. k - 1 can follow, and of those the ones
        // runs 0 .. j - 1 can come before: the run's places on a whole placement.
        const std::uint64_t then = (back >> (r + 1)) | ((back & end) ? end >> r : 0);
        const std::uint64_t seeds = starts(j) & then;
        const std::uint64_t placed = fore[j] & seeds;
        canBlack |= spanOf(placed, r);
        canWhite |= (placed << r) & line;
        back = reachLeft(seeds, mayWhite);
        canWhite |= fore[j] & mayWhite & (back >> 1);
    }
    const std::uint64_t outBlack = canBlack & ~canWhite & line;
    const std::uint64_t outWhite = ~canBlack & line;
    out[0] = spreadBits(outBlack) | spreadBits(outWhite) << 1;
    if (words > 1) out[1] = spreadBits(outBlack >> 32) | spreadBits(outWhite >> 32) << 1;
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
