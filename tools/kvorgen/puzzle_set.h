// The puzzles that come with the program: one puzzle group per size class, each holding the
// drawn pictures of its sizes (packaging/puzzles/pictures.txt) and random puzzles of its
// sizes, every one with one solution that the rules reach, at a level in the group's range.
// `kvorgen --set` writes them; the test over the shipped set reads this table too.
#pragma once

#include <array>
#include <cstdint>

namespace kvor::gen {

struct RandomSize {
    int width, height, count;
};

struct GroupPlan {
    const char* name;      // the group file NAME.kgr and its members NAME001.kvr ...
    const char* title;     // the random members' titles: TITLE + their number ("入門 1")
    int minSide, maxSide;  // a picture belongs where its longer side falls
    int levelLo, levelHi;  // in tenths, as the report prints the level
    std::array<RandomSize, 3> random;  // count 0: none
    std::uint32_t seed;
};

inline constexpr std::array<GroupPlan, 4> kPuzzleSet = {{
    {"mini", "入門", 5, 10, 5, 25, {{{5, 5, 4}, {8, 8, 3}, {10, 10, 5}}}, 101},
    {"small", "初級", 11, 20, 10, 35, {{{15, 15, 5}, {20, 15, 3}, {20, 20, 5}}}, 202},
    {"medium", "中級", 21, 30, 15, 50, {{{25, 25, 5}, {30, 25, 3}, {30, 30, 5}}}, 303},
    {"large", "上級", 31, 50, 25, 100, {{{40, 40, 3}, {45, 45, 2}, {50, 50, 3}}}, 404},
}};

}  // namespace kvor::gen
