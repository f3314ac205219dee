// The framed-display runner's second chance: taken only after a failure, and never silent.
#include "tests/support/framed_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvor::testing {
namespace {

// Runs whose outcomes are given in turn, counting the runs asked for.
struct Runs {
    // Outcomes are handed out front to back, so the list's order is the order of the runs.
    std::vector<FramedRun> outcomes;
    std::size_t asked = 0;
    // at() throws when more runs are asked for than were given, so an unexpected extra run fails
    // the test instead of reading past the end.
    FramedRun operator()() { return outcomes.at(asked++); }
};

TEST(FramedRunner, APassOrASkipIsNotRunAgain) {
    for (const FramedRun& first : {FramedRun{}, skippedRun("no Xvfb")}) {
        Runs runs{.outcomes = {first}};
        // std::ref passes this very object; with a copy, asked would still be 0 here whatever the
        // runner did.
        const FramedRun run = runAgainIfFailed(std::ref(runs));
        EXPECT_EQ(runs.asked, 1u);
        EXPECT_EQ(run.skipped, first.skipped);
        EXPECT_TRUE(run.failed.empty());
        EXPECT_TRUE(run.retriedAfter.empty());
    }
}

TEST(FramedRunner, APassOnTheSecondRunKeepsTheFirstFailureAndSaysSo) {
    // The first outcome fails and the second passes, so failed must end empty while the first
    // message moves to retriedAfter.
    Runs runs{.outcomes = {failedRun("openbox did not start on :7"), FramedRun{}}};
    const FramedRun run = runAgainIfFailed(std::ref(runs));
    EXPECT_EQ(runs.asked, 2u);
    EXPECT_TRUE(run.failed.empty());
    EXPECT_EQ(run.retriedAfter, "openbox did not start on :7");

    ::testing::internal::CaptureStdout();
    reportRetried("Placement.OnAFramedDisplay", run);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[retried] Placement.OnAFramedDisplay passed on a fresh private X server after "
              "failing once:\nopenbox did not start on :7\n");
}

TEST(FramedRunner, TwoFailuresReportBoth) {
    Runs runs{.outcomes = {failedRun("first"), failedRun("second")}};
    const FramedRun run = runAgainIfFailed(std::ref(runs));
    EXPECT_EQ(runs.asked, 2u);
    // When the second run fails too, both messages are joined in order and retriedAfter stays
    // empty, since it marks only a run that passed in the end.
    EXPECT_EQ(run.failed, "first\nand again:\nsecond");
    EXPECT_TRUE(run.retriedAfter.empty());
}

TEST(FramedRunner, ARunWithoutARetryPrintsNothing) {
    ::testing::internal::CaptureStdout();
    reportRetried("Placement.OnAFramedDisplay", FramedRun{});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace kvor::testing
