#include "app/generate/grading.h"

#include "app/solve/report.h"
#include "app/solve/solve_run.h"
#include "engine/truth/truth.h"

namespace kvor::gen {

Grade grade(const files::Puzzle& p, bool truthWhenUnsolved, const GradeHooks& hooks) {
    Grade g;
    solve::RunHooks runHooks;
    if (hooks.stop) runHooks.stopRequested = [stop = hooks.stop] { return stop->load(); };
    runHooks.pump = hooks.pump;
    // The rules first: they are quick, and what they solve with "Double" on has no other
    // solution, so the complete solver, which can take long over a puzzle with many, then
    // only confirms it.
    solve::SolveRun run(p,
                        {.strict = true, .withClueArea = 1, .cellPitch = 20, .crossFlag = nullptr},
                        std::move(runHooks));
    const solve::RunEnd end = run.run();
    if (end == solve::RunEnd::Stopped) {
        g.stopped = true;
        return g;
    }
    g.solved = end == solve::RunEnd::Solved;
    if (g.solved) {
        // The level does not depend on the time.
        g.levelText = solve::makeReport(run.reportInput(end, 0, p.solvedComment)).levelText;
        g.levelTenths = parseLevel(g.levelText);
        g.proved = run.search().hairiCount;
    }
    if (!g.solved && !truthWhenUnsolved) return g;
    namespace truth = engine::truth;
    // A budget of trials rather than of time, so that every machine decides alike.
    const truth::Result r = truth::findSolutions(
        {p.width, p.height, p.yokoSlots, p.tateSlots, p.yokoYouso.data(), p.tateYouso.data()},
        {.nodes = g.solved ? 0 : kTrialBudget, .ms = 0, .stop = hooks.stop});
    g.stopped = hooks.stop && hooks.stop->load() && r.verdict == truth::Verdict::Undecided;
    g.unique = r.verdict == truth::Verdict::Unique;
    return g;
}

int parseLevel(std::string_view text) {
    int whole = 0, tenths = 0;
    std::size_t i = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true) {
        whole = whole * 10 + (text[i] - '0');
        if (whole > 1000) return -1;
    }
    if (i < text.size() && text[i] == '.') {
        if (i + 2 != text.size() || text[i + 1] < '0' || text[i + 1] > '9') return -1;
        tenths = text[i + 1] - '0';
        digits = true;
        i += 2;
    }
    return digits && i == text.size() ? whole * 10 + tenths : -1;
}

bool parseLevelRange(std::string_view text, LevelRange& out) {
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) return false;
    const int lo = parseLevel(text.substr(0, dots)), hi = parseLevel(text.substr(dots + 2));
    if (lo < 0 || hi < lo) return false;
    out = {lo, hi};
    return true;
}

}  // namespace kvor::gen
