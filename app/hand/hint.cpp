#include "hint.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "app/common/num.h"
#include "engine/solver/solver.h"

namespace kvor::hand {

using engine::BlockState;
using engine::RegisteredBoard;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

constexpr int kTechniques = static_cast<int>(std::size(engine::kPassTechniques));

// The copy of the player's grid a hint takes, and what it changes on the board besides the
// grid, so that all of it goes back.
struct Kept {
    explicit Kept(const RegisteredBoard& b)
        : grid(b.blockGrid.size()),
          yokoDone(b.yokoDone),
          tateDone(b.tateDone),
          quiet(b.quietFlag),
          changed(b.changedFlag),
          contradiction(b.contradictionFlag) {}

    void giveBack(RegisteredBoard& b) {
        CheMoto(grid.data());
        b.yokoDone = yokoDone;
        b.tateDone = tateDone;
        b.quietFlag = quiet;
        b.changedFlag = changed;
        b.contradictionFlag = contradiction;
    }

    std::vector<BlockState> grid;
    std::vector<std::int16_t> yokoDone, tateDone;
    std::int32_t quiet, changed, contradiction;
};

// Registered, the player's grid copied, every line open, the flags clear, nothing drawn,
// and the lines without clues white. A contradiction left by the hint before is cleared
// too: it would otherwise stay raised and fail every later hint.
void prepare(RegisteredBoard& b, const std::function<void()>& registerBoard,
             std::vector<BlockState>& hintGrid) {
    if (registerBoard)
        registerBoard();
    else
        b.registerWithEngine();
    StokChe(hintGrid.data());
    std::fill(b.yokoDone.begin(), b.yokoDone.end(), 0);
    std::fill(b.tateDone.begin(), b.tateDone.end(), 0);
    b.changedFlag = 0;
    b.contradictionFlag = 0;
    b.quietFlag = -1;
    ZeroInit();
}

// The technique once more, one open line at a time in the order of its own pass (rows from
// the top, then columns from the left) with the grid and the settled flags evolving as in
// that pass, so each decided cell learns the line whose examination decided it. Called with
// the board as the pass started.
void attributeLines(RegisteredBoard& b, int technique, std::vector<HintCell>& cells) {
    const engine::PassRoutine run = engine::kPassTechniques[technique];
    std::vector<std::int16_t> yoko = b.yokoDone, tate = b.tateDone;
    std::vector<BlockState> before = b.blockGrid;
    std::vector<signed char> byRow(before.size(), -1);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::int16_t>& own = pass == 0 ? yoko : tate;
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i] != 0) continue;
            // Every other line counts as settled, so the technique looks at this one alone.
            std::fill(b.yokoDone.begin(), b.yokoDone.end(), -1);
            std::fill(b.tateDone.begin(), b.tateDone.end(), -1);
            std::vector<std::int16_t>& registered = pass == 0 ? b.yokoDone : b.tateDone;
            registered[i] = 0;
            b.changedFlag = 0;
            run();
            own[i] = registered[i];
            if (b.contradictionFlag != 0) return;  // not met: the pass itself found none
            if (b.changedFlag == 0) continue;
            for (std::size_t k = 0; k < before.size(); ++k) {
                if (b.blockGrid[k] == before[k]) continue;
                before[k] = b.blockGrid[k];
                if (byRow[k] < 0) byRow[k] = pass == 0 ? 1 : 0;
            }
        }
    }
    for (HintCell& c : cells) {
        const signed char r = byRow[c.column + c.row * b.width()];
        if (r >= 0) c.byRow = r != 0;
    }
}

}  // namespace

HintFinding findHint(RegisteredBoard& b, const std::function<void()>& registerBoard) {
    Kept kept(b);
    std::vector<BlockState>& hintGrid = kept.grid;
    HintFinding f;

    // Whether the grid agrees with the clues as far as one pass of the techniques sees.
    prepare(b, registerBoard, hintGrid);
    for (engine::PassRoutine t : engine::kPassTechniques) {
        if (b.contradictionFlag != 0) break;
        t();
    }
    if (b.contradictionFlag != 0) {
        f.outcome = HintOutcome::Contradiction;
        kept.giveBack(b);
        return f;
    }

    // The first technique that decides anything, on the player's grid again.
    CheMoto(hintGrid.data());
    prepare(b, registerBoard, hintGrid);
    const std::vector<std::int16_t> startYoko = b.yokoDone, startTate = b.tateDone;
    f.outcome = HintOutcome::Found;
    if (b.contradictionFlag != 0) {
        f.outcome = HintOutcome::Contradiction;
    } else if (b.changedFlag == 0) {
        f.outcome = HintOutcome::NothingFound;
        for (int t = 0; t < kTechniques; ++t) {
            engine::kPassTechniques[t]();
            if (b.contradictionFlag != 0) {
                f.outcome = HintOutcome::Contradiction;
                break;
            }
            if (b.changedFlag != 0) {
                f.outcome = HintOutcome::Found;
                f.technique = t;
                break;
            }
        }
    }
    if (f.outcome == HintOutcome::Found) {
        const int w = b.width(), h = b.height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const BlockState v = b.at(x, y);
                if (v == hintGrid[x + y * w]) continue;
                // The lines without clues are whitened rows first.
                const bool byRow = f.technique != kLinesWithoutClues || b.yokoYouso[y] == 0;
                f.cells.push_back({.column = x, .row = y, .value = v, .byRow = byRow});
            }
        if (f.technique != kLinesWithoutClues) {
            CheMoto(hintGrid.data());
            b.yokoDone = startYoko;
            b.tateDone = startTate;
            attributeLines(b, f.technique, f.cells);
        }
    }
    kept.giveBack(b);
    return f;
}

std::string techniqueName(int technique) {
    static const char* const kNames[] = {
        "重なり",        // the overlap of a clue placed leftmost and rightmost
        "数字の個数",    // as many blocks as open clues
        "端のかたまり",  // the first block from an end belongs to the first clue
        "端の二つ",      // the first two clues at an end
        "最長の数字",    // a block as long as the longest clue that can own it
        "最短の数字",    // a block against a wall grows to the shortest owner
        "狭いすき間",    // a gap too short for any clue
        "かたまりの主",  // a lone block's one owner splits the line
    };
    if (technique >= 0 && technique < kTechniques) return kNames[technique];
    return "数字なし";  // a line without clues
}

std::string hintExplanation(int technique, const HintCell& cell) {
    return (cell.byRow ? "横 " + std::to_string(cell.row + 1)
                       : "縦 " + std::to_string(cell.column + 1)) +
           ": " + techniqueName(technique);
}

HintOutcome hintCommand(RegisteredBoard& board, bool& hintUsed, const HintHooks& hooks,
                        platform::WindowHandle owner) {
    // The board is already the player's again: nothing drawn from it while the messages are
    // up shows the hint.
    const HintFinding f = findHint(board, hooks.registerBoard);
    const auto explain = [&](const std::string& text) {
        if (hooks.explain) hooks.explain(text);
    };
    switch (f.outcome) {
        case HintOutcome::Contradiction:
            platform::messageBox("現段階で間違えています", "残念", Icon::Exclamation, Buttons::Ok,
                                 0, owner);
            break;
        case HintOutcome::NothingFound:
            platform::messageBox("背理法でがんばってください", "がんばって!!", Icon::Question,
                                 Buttons::Ok, 0, owner);
            break;
        case HintOutcome::Found: {
            int count = 0;
            for (const HintCell& c : f.cells) {
                hintUsed = true;
                explain(hintExplanation(f.technique, c));
                const std::string text = num(c.column + 1) + num(c.row + 1) +
                                         (c.value == engine::White ? " 白" : " 黒") + "\r" +
                                         "元に戻りますか？";
                if (platform::messageBox(text, "がんばってね", Icon::Information, Buttons::YesNo, 0,
                                         owner) == Answer::Yes) {
                    explain("");
                    return f.outcome;
                }
                ++count;
            }
            // No title of its own: the program's name.
            platform::messageBox(num(count) + "個見つかりました", "", Icon::None, Buttons::Ok, 0,
                                 owner);
            explain("");
            break;
        }
    }
    return f.outcome;
}

}  // namespace kvor::hand
