// The line solver cache and the switch to the plain form.
#include <algorithm>
#include <cstring>

#include "engine/solver/line.h"
#include "engine/solver/plain.h"

namespace kvor::engine {

void setPlainSolver(bool plain) {
    EngineState& s = state();
    s.plainSolver = plain;
    invalidateLineCache(s);
}

bool plainSolver() { return state().plainSolver; }

void setLineCacheSets(std::size_t sets) {
    EngineState& s = state();
    s.lineSetCap = sets;
    invalidateLineCache(s);
}

std::size_t lineCacheSets() { return state().lineEntries.size() / kLineWays; }

namespace {

// The generation as an entry holds it.
std::uint32_t stampOf(const EngineState& s) {
    return static_cast<std::uint32_t>(s.lineCacheGeneration);
}

// A line's key is a word or two: a loop beats the library's call.
bool sameWords(const std::uint64_t* a, const std::uint64_t* b, int count) {
    for (int k = 0; k < count; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// Entry e (any number) holds line l's cells, given as their words.
bool holdsCells(const EngineState& s, std::uint32_t e, std::size_t l, const std::uint64_t* words) {
    if (e >= s.lineEntries.size()) return false;
    const EngineState::LineEntry& entry = s.lineEntries[e];
    const int count = s.lineWordCount;
    return entry.generation == stampOf(s) && entry.line == l &&
           sameWords(s.lineWords.data() + std::size_t{e} * count, words, count);
}

// Entry e holds the line's cells: it becomes the line's current one.
void takeEntry(EngineState& s, EngineState::LineMemo& memo, std::uint32_t e) {
    EngineState::LineEntry& entry = s.lineEntries[e];
    entry.lastUse = static_cast<std::uint32_t>(++s.lineCacheClock);
    memo.entry = e;
    memo.serial = entry.serial;
    memo.ready = entry.cleanFor;
    memo.dirty = false;
    noteReady(s, memo);
}

void clearTouched(EngineState& s) {
    for (const std::int16_t y : s.touchedRows) s.rowTouched[y] = 0;
    s.touchedRows.clear();
}

// Row y of the shadow becomes that of the grid; the row and every column where they
// differed are marked dirty.
void mendRow(EngineState& s, int y) {
    const int w = s.boardWidth;
    BlockState* sr = s.lineCacheShadow.data() + y * w;
    const BlockState* gr = s.blockGrid + y * w;
    if (std::memcmp(sr, gr, sizeof(BlockState) * w) == 0) return;
    markDirty(s.lineMemos[y]);
    noteTouched(s, y);
    for (int x = 0; x < w; ++x) {
        if (sr[x] == gr[x]) continue;
        setShadow(s, x, y, gr[x]);
        markDirty(s.lineMemos[s.boardHeight + x]);
    }
}

// The most sets the board's table may have: some 128 entries a line, in sets of kLineWays,
// at most 65536 entries in all.
std::size_t setCap(const EngineState& s) {
    const std::size_t lines = static_cast<std::size_t>(s.boardHeight) + s.boardWidth;
    std::size_t sets = 16;
    while (sets < lines * 32 && sets < (std::size_t{1} << 14)) sets *= 2;
    if (s.lineSetCap > 0) sets = std::min(sets, s.lineSetCap);
    return sets;
}

constexpr std::size_t kFirstSets = 16;
// A long search on a board without a cap of its own may double the table further, up to
// this, while it drops more live entries than the table holds between doublings.
constexpr std::size_t kThrashSets = std::size_t{1} << 16;

// The entry table starts small and doubles while the search fills its sets, so a board
// that meets few line contents allocates little. Entries of earlier generations are stale
// by their stamp, so a table that fits the board is kept as it is.
void sizeEntries(EngineState& s) {
    s.lineSetLimit = setCap(s);
    s.lineSetThrashLimit =
        s.lineSetCap > 0 ? s.lineSetLimit : std::max(s.lineSetLimit, kThrashSets);
    s.lineEvictions = 0;
    const int side = s.boardWidth > s.boardHeight ? s.boardWidth : s.boardHeight;
    const int words = (2 * side + 63) / 64;
    const std::size_t sets = s.lineEntries.size() / kLineWays;
    if (sets > 0 && sets <= s.lineSetLimit && s.lineWordCount == words) return;
    const std::size_t first = std::min(kFirstSets, s.lineSetLimit);
    s.lineEntries.assign(first * kLineWays, EngineState::LineEntry{});
    s.lineWordCount = words;
    s.lineWords.assign(first * kLineWays * words, 0);
}

// Twice the sets: set i's live entries go to set i or i + sets by one more bit of their
// hash, in their order, so no set overflows and none is lost; the lines that name an
// entry follow it.
void growEntries(EngineState& s) {
    const std::size_t sets = s.lineEntries.size() / kLineWays;
    const std::size_t count = s.lineWordCount;
    std::vector<EngineState::LineEntry> entries(2 * sets * kLineWays);
    std::vector<std::uint64_t> words(entries.size() * count, 0);
    constexpr std::uint32_t kGone = ~std::uint32_t{0};
    std::vector<std::uint32_t> moved(s.lineEntries.size(), kGone);
    for (std::size_t set = 0; set < sets; ++set) {
        int filled[2] = {0, 0};
        for (int e = 0; e < kLineWays; ++e) {
            const std::size_t from = set * kLineWays + e;
            const EngineState::LineEntry& entry = s.lineEntries[from];
            if (entry.generation != stampOf(s)) continue;
            const int half = (entry.hash & sets) ? 1 : 0;
            const std::size_t to = (set + half * sets) * kLineWays + filled[half]++;
            entries[to] = entry;
            std::memcpy(words.data() + to * count, s.lineWords.data() + from * count,
                        sizeof(std::uint64_t) * count);
            moved[from] = static_cast<std::uint32_t>(to);
        }
    }
    for (std::uint32_t& saved : s.lineSavedEntry)
        if (saved != EngineState::kNoLineEntry) saved = moved[saved];
    for (EngineState::LineMemo& memo : s.lineMemos) {
        if (memo.dirty) continue;
        if (moved[memo.entry] == kGone) {
            markDirty(memo);
        } else {
            memo.entry = moved[memo.entry];
        }
    }
    s.lineEntries = std::move(entries);
    s.lineWords = std::move(words);
    s.lineEvictions = 0;
}

// The keys of every line from the shadow: the cells two bits each (Undecided 0, White 1,
// Black 3).
void packKeys(EngineState& s) {
    const int w = s.boardWidth, h = s.boardHeight;
    const std::size_t count = s.lineWordCount;
    s.lineKeys.assign((static_cast<std::size_t>(h) + w) * count, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto bits = static_cast<std::uint64_t>(s.lineCacheShadow[x + y * w] & 3);
            s.lineKeys[y * count + (x >> 5)] |= bits << (2 * (x & 31));
            s.lineKeys[(h + x) * count + (y >> 5)] |= bits << (2 * (y & 31));
        }
}

}  // namespace

bool syncLineCache(bool checkGrid) {
    EngineState& s = state();
    const int w = s.boardWidth, h = s.boardHeight;
    s.lineCacheActive = !s.plainSolver && w <= kMaxSide && h <= kMaxSide;
    if (!s.lineCacheActive) return false;
    if (s.lineCacheSynced != s.lineCacheGeneration) {
        // Entries carry the generation's low half: when the high half moves on, or the low
        // half would read as unused, none of them may be taken for a live one.
        if ((s.lineCacheGeneration >> 32) != (s.lineCacheSynced >> 32) || stampOf(s) == 0) {
            if (stampOf(s) == 0) ++s.lineCacheGeneration;
            std::fill(s.lineEntries.begin(), s.lineEntries.end(), EngineState::LineEntry{});
        }
        s.lineCacheSynced = s.lineCacheGeneration;
        const std::size_t lines = static_cast<std::size_t>(h) + w;
        s.lineMemos.assign(lines, EngineState::LineMemo{});
        s.lineSavedEntry.assign(lines, EngineState::kNoLineEntry);
        s.lineUnready.assign((lines + 63) / 64, ~std::uint64_t{0});
        s.lineHintArmed.assign((lines + 63) / 64, 0);
        s.lineLastClue.resize(lines);
        for (int y = 0; y < h; ++y)
            s.lineLastClue[y] = static_cast<std::int16_t>(lastClue(rowLine(s, y)));
        for (int x = 0; x < w; ++x)
            s.lineLastClue[h + x] = static_cast<std::int16_t>(lastClue(columnLine(s, x)));
        sizeEntries(s);
        s.lineCacheShadow.assign(s.blockGrid, s.blockGrid + static_cast<std::size_t>(w) * h);
        packKeys(s);
        s.rowTouched.assign(h, 0);
        s.touchedRows.clear();
        s.touchedRows.reserve(h);
        s.touchedComplete = false;
        s.lineCacheGrows = false;
        return true;
    }
    if (checkGrid) findUnseenWrites(s);
    return true;
}

void findUnseenWrites(EngineState& s) {
    // A cell that differs from the shadow was written by someone else since (the caller,
    // a copy put back): the engine's own commits keep the shadow as they go.
    const int w = s.boardWidth, h = s.boardHeight;
    const BlockState* shadow = s.lineCacheShadow.data();
    if (std::memcmp(shadow, s.blockGrid, sizeof(BlockState) * w * h) == 0) return;
    for (int y = 0; y < h; ++y) mendRow(s, y);
}

void noteSaved(EngineState& s) {
    if (!s.lineCacheActive || s.lineCacheSynced != s.lineCacheGeneration) return;
    clearTouched(s);
    s.touchedComplete = true;
    s.lineCacheGrows = true;
    for (std::size_t l = 0; l < s.lineMemos.size(); ++l) {
        const EngineState::LineMemo& memo = s.lineMemos[l];
        s.lineSavedEntry[l] = memo.dirty ? EngineState::kNoLineEntry : memo.entry;
    }
    const std::size_t cells = static_cast<std::size_t>(s.boardWidth) * s.boardHeight;
    if (std::memcmp(s.lineCacheShadow.data(), s.blockGrid, sizeof(BlockState) * cells) == 0) {
        s.lineShadowSaved = s.lineCacheShadow;
        s.lineKeysSaved = s.lineKeys;
        s.lineKeysSavedGeneration = s.lineCacheGeneration;
    } else {
        s.lineKeysSavedGeneration = 0;
    }
}

namespace {

// The restore brought back the grid of the save, whose shadow and keys were kept: they
// become those of the save, and a line they change takes the entry it had then when that
// still holds its cells (its first look-up would find it), else is dirty. A snapshot
// changed since the save leaves the grid apart from the shadow, which the next pass finds
// as it finds any outside write.
void restoreSaved(EngineState& s) {
    const int count = s.lineWordCount;
    const std::size_t lines = s.lineMemos.size();
    for (std::size_t l = 0; l < lines; ++l) {
        const std::uint64_t* saved = s.lineKeysSaved.data() + l * count;
        if (sameWords(s.lineKeys.data() + l * count, saved, count)) continue;
        EngineState::LineMemo& memo = s.lineMemos[l];
        const std::uint32_t e = s.lineSavedEntry[l];
        if (!holdsCells(s, e, l, saved)) {
            markDirty(memo);
            continue;
        }
        takeEntry(s, memo, e);
        s.lineHintArmed[l >> 6] &= ~(std::uint64_t{1} << (l & 63));
    }
    s.lineKeys = s.lineKeysSaved;
    // Only the rows touched since the save differ from the saved shadow.
    const int w = s.boardWidth;
    for (const std::int16_t y : s.touchedRows)
        std::memcpy(s.lineCacheShadow.data() + y * w, s.lineShadowSaved.data() + y * w,
                    sizeof(BlockState) * w);
}

}  // namespace

void noteRestore(EngineState& s) {
    if (!s.lineCacheActive || s.lineCacheSynced != s.lineCacheGeneration) return;
    std::fill(s.lineHintArmed.begin(), s.lineHintArmed.end(), ~std::uint64_t{0});
    // Since the save, only the rows the engine wrote can differ from it; without a save
    // seen, any row can.
    if (s.touchedComplete && s.lineKeysSavedGeneration == s.lineCacheGeneration) {
        restoreSaved(s);
    } else if (s.touchedComplete) {
        for (const std::int16_t y : s.touchedRows) mendRow(s, y);
    } else {
        findUnseenWrites(s);
    }
    clearTouched(s);
    s.touchedComplete = true;
}

void resolveLine(EngineState::LineMemo& memo) {
    EngineState& s = state();
    const auto slot = static_cast<std::uint32_t>(&memo - s.lineMemos.data());
    // The line's key, and its hash with the line.
    const int count = s.lineWordCount;
    const std::uint64_t* const words = s.lineKeys.data() + slot * count;
    const std::size_t bytes = sizeof(std::uint64_t) * count;
    // An entry of the line with these cells is the only one: the table holds a content
    // once.
    std::uint64_t& armed = s.lineHintArmed[slot >> 6];
    const std::uint64_t armedBit = std::uint64_t{1} << (slot & 63);
    const bool tryHint = (armed & armedBit) != 0;
    armed &= ~armedBit;
    if (tryHint && holdsCells(s, s.lineSavedEntry[slot], slot, words)) {
        takeEntry(s, memo, s.lineSavedEntry[slot]);
        return;
    }
    std::uint64_t hash = (slot + 1) * 0x9E3779B97F4A7C15ull;
    for (int k = 0; k < count; ++k) {
        hash = (hash ^ words[k]) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 31;
    }
    const std::uint32_t stamp = stampOf(s);
    std::size_t first = 0;
    EngineState::LineEntry* set = nullptr;
    int found = -1, oldest = 0;
    for (;;) {
        const std::size_t sets = s.lineEntries.size() / kLineWays;
        first = (hash & (sets - 1)) * kLineWays;
        set = s.lineEntries.data() + first;
        bool full = true;
        for (int e = 0; e < kLineWays; ++e) {
            const EngineState::LineEntry& entry = set[e];
            const bool live = entry.generation == stamp;
            if (live && entry.hash == static_cast<std::uint32_t>(hash) && entry.line == slot &&
                sameWords(s.lineWords.data() + (first + e) * count, words, count)) {
                found = e;
                break;
            }
            full = full && live;
            const std::uint32_t age = live ? entry.lastUse : 0;
            const std::uint32_t oldestAge =
                set[oldest].generation == stamp ? set[oldest].lastUse : 0;
            if (age < oldestAge) oldest = e;
        }
        // Once the search runs, a full set makes room by its oldest entry only when the
        // table is as large as the board may have it, unless it keeps dropping live ones.
        if (found >= 0 || !full || !s.lineCacheGrows) break;
        if (sets >= s.lineSetLimit &&
            (sets >= s.lineSetThrashLimit || s.lineEvictions < s.lineEntries.size()))
            break;
        growEntries(s);
        oldest = 0;
    }
    if (found < 0) {
        found = oldest;
        EngineState::LineEntry& entry = set[found];
        if (entry.generation == stamp) ++s.lineEvictions;
        entry.hash = static_cast<std::uint32_t>(hash);
        entry.generation = stamp;
        entry.line = static_cast<std::uint16_t>(slot);
        entry.cleanFor = 0;
        ++entry.serial;
        std::memcpy(s.lineWords.data() + (first + found) * count, words, bytes);
    }
    takeEntry(s, memo, static_cast<std::uint32_t>(first + found));
}

}  // namespace kvor::engine
