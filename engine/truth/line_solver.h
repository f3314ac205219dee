// The exact line solver of the complete solver and its cache of solved lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvor::engine::truth {

// Cell values inside the complete solver (not the engine's BlockState: a byte each keeps
// lines and the cache small).
enum : std::uint8_t { kOpen = 0, kBlack = 1, kWhite = 2 };

// Settles a line as far as all placements of its runs over the known cells agree: a
// dynamic programme over (runs placed, cells used) from both ends, O(length x runs).
class LineSolver {
public:
    LineSolver(int maxLength, int maxRuns);
    // `out` gets every cell of `cells` plus the cells all placements agree on; false when
    // no placement fits the known cells (out is then undefined).
    bool solve(const std::uint8_t* cells, int n, const int* runs, int k, std::uint8_t* out);
    // The same on a line packed two bits a cell (as LineCache keys it) into `out` packed
    // alike (the words a line of n cells takes); lines of up to 127 cells are solved with
    // word operations, one bit a position, longer ones through solve.
    bool solvePacked(const std::uint64_t* key, int n, const int* runs, int k, std::uint64_t* out);
    // The number of placements that fit the known cells (0 when none does), and in
    // `black` the share of them that put each cell black.
    double count(const std::uint8_t* cells, int n, const int* runs, int k, double* black);

private:
    int maxLength_, maxRuns_;
    std::vector<std::uint8_t> fore_, back_;  // (k + 1) x (n + 1) reachability tables
    std::vector<int> whites_;                // known white cells before each position
    std::vector<int> cover_;                 // black placements over a cell, as differences
    std::vector<std::uint8_t> canWhite_;
    std::vector<int> lo_, hi_;  // per row of the tables: the cells a placement can reach
    std::vector<double> foreCount_, backCount_, coverCount_;
    std::vector<std::uint8_t> in_, out_;  // solvePacked's lines for solve
    std::vector<std::uint64_t> fore64_;   // solvePacked's k + 1 masks of positions 0..n
    std::vector<unsigned __int128> fore128_;
};

// A direct-mapped table of solved lines keyed by the line and its cells, two bits a cell.
// It starts with `entries` and doubles, up to `maxEntries`, while the search keeps
// refilling it, so a short search pays little and a long one never grows past the cap.
class LineCache {
public:
    LineCache(int maxLength, std::size_t entries, std::size_t maxEntries = 0);
    // 1 and `out` filled when the line's result is known, 0 when it is known to be a
    // contradiction, -1 when not held. Remembers the key for the store that follows.
    int find(int line, const std::uint8_t* cells, int n, std::uint8_t* out);
    // Stores the result for the key of the last find.
    void store(bool ok, const std::uint8_t* out, int n);
    // The same on lines packed two bits a cell into words() words, as the table holds
    // them: `result` points into the table until the next store.
    int findPacked(int line, const std::uint64_t* key, const std::uint64_t*& result);
    void storePacked(bool ok, const std::uint64_t* out);
    int words() const { return words_; }
    std::size_t bytes() const { return table_.size() * sizeof(std::uint64_t); }
    // The size of one entry for lines of up to maxLength cells.
    static std::size_t entryBytes(int maxLength) {
        return (1 + 2 * static_cast<std::size_t>((2 * maxLength + 63) / 64)) *
               sizeof(std::uint64_t);
    }

private:
    int words_;         // words of one packed line
    std::size_t mask_;  // entries - 1
    std::size_t maxSize_;
    std::size_t stores_ = 0;  // since the table was last made
    std::size_t stride_;      // words of one entry: tag, key, result
    std::vector<std::uint64_t> table_;
    std::vector<std::uint64_t> key_;
    std::uint64_t tag_ = 0;
    std::size_t slot_ = 0;
};

}  // namespace kvor::engine::truth
