// What the puzzle file tests share: the load messages, a puzzle held in the main window that
// a refused load must leave alone, and ways to write files byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

#include "app/files/puzzle_file.h"
#include "platform/text/cp932.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor::files {

inline const FileMessage kInvalid{"不正なファイルです", "不正ファイル",
                                  platform::Icon::Exclamation};
inline const FileMessage kReadError{"エラーです", "", platform::Icon::None};

inline void PrintTo(const FileMessage& m, std::ostream* o) {
    *o << "{\"" << m.text << "\", \"" << m.title << "\", icon " << static_cast<int>(m.icon)
       << ", details \"" << m.details << "\"}";
}

// A mismatch is reported at the caller's line.
inline void expectBox(testing::Scripted& s, const FileMessage& m,
                      std::source_location where = std::source_location::current()) {
    s.expectBox({.text = m.text,
                 .title = m.title,
                 .icon = m.icon,
                 .buttons = platform::Buttons::Ok,
                 .answer = platform::Answer::Ok,
                 .where = where});
}

// The details a refused load's box carries: the file, then the reason.
inline std::string details(const std::string& path, const std::string& reason) {
    return "ファイル：" + path + "\n理由：" + reason;
}

// A puzzle in the main window that a refused load must leave as it is.
inline Puzzle heldPuzzle() {
    Puzzle p = Puzzle::blank(5, 5, 1, 1);
    p.titleComment = "held";
    p.fameNames[0] = "someone";
    p.fameTimes[0] = 1234;
    p.solvedBefore = true;
    return p;
}

// Loads `bytes` from a file through the main window's load, which must refuse it with
// `message` and leave the held puzzle unchanged. The box's details name a file of the
// folder (for a group, perhaps its member) and a reason; when `reason` is given, the file
// and exactly that reason.
inline void expectRefused(const std::string& bytes, const FileMessage& message,
                          const std::string& name = "p.kvr", const std::string& reason = {},
                          std::source_location where = std::source_location::current()) {
    const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                       "refused load");
    testing::TempDir dir;
    testing::writeBytes(dir.file(name), bytes);
    testing::Scripted s;
    expectBox(s, message, where);
    Puzzle held = heldPuzzle();
    EXPECT_FALSE(loadPuzzleFile(dir.file(name), held));
    EXPECT_EQ(held, heldPuzzle());
    ASSERT_FALSE(s.shownBoxes().empty());
    const std::string& shown = s.shownBoxes().back().details;
    if (reason.empty()) {
        EXPECT_EQ(shown.rfind("ファイル：" + dir.path() + "/", 0), 0u) << shown;
        EXPECT_NE(shown.find("\n理由："), std::string::npos) << shown;
    } else {
        EXPECT_EQ(shown, details(dir.file(name), reason));
    }
}

// UTF-8 text as the CP932 bytes of a file.
inline std::string cp932(const std::string& utf8) { return *text::utf8ToCp932(utf8); }

// Numbers as the little-endian signed 16-bit fields of the binary formats.
inline std::string le16(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        s += static_cast<char>(u & 0xFF);
        s += static_cast<char>(u >> 8);
    }
    return s;
}

inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// A puzzle's clues line by line: the rows' slots, then the columns', each line's slots in
// order (zeros included, so that the slot counts and the order are both checked).
struct ClueTables {
    std::vector<std::vector<int>> rows, columns;
    friend bool operator==(const ClueTables&, const ClueTables&) = default;
    friend std::ostream& operator<<(std::ostream& o, const ClueTables& t) {
        auto lines = [&](const std::vector<std::vector<int>>& ls) {
            for (const auto& l : ls) {
                o << "[";
                for (int v : l) o << " " << v;
                o << " ]";
            }
        };
        o << "rows";
        lines(t.rows);
        o << " columns";
        lines(t.columns);
        return o;
    }
};

inline ClueTables clueTables(const Puzzle& p) {
    ClueTables t;
    for (int r = 0; r < p.height; ++r) {
        t.rows.emplace_back();
        for (int s = 0; s < p.yokoSlots; ++s) t.rows.back().push_back(p.rowClue(r, s));
    }
    for (int c = 0; c < p.width; ++c) {
        t.columns.emplace_back();
        for (int s = 0; s < p.tateSlots; ++s) t.columns.back().push_back(p.columnClue(c, s));
    }
    return t;
}

}  // namespace kvor::files
