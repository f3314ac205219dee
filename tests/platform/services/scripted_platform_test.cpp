#include "platform/testing/scripted_platform.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted.h"

namespace kvor::platform {
namespace {

TEST(HeadlessServices, AnswerTheDefaultButtonWithoutShowingAnything) {
    EXPECT_EQ(messageBox("a", "b", Icon::Question, Buttons::YesNo, 1), Answer::No);
    EXPECT_EQ(messageBox("a", "b", Icon::Question, Buttons::YesNoCancel, 2), Answer::Cancel);
    EXPECT_EQ(messageBox("a", "b"), Answer::Ok);
    EXPECT_EQ(services().screen->size(), (Size{1024, 768}));
    const std::uint32_t t = tickMs();
    EXPECT_GE(tickMs() - t, 0u);
}

TEST(ScriptedPlatform, AnswersFromTheScriptAndRecordsExactTexts) {
    std::vector<std::string> failures;
    {
        ScriptedPlatform pf([&](const std::string& f) { failures.push_back(f); });
        pf.expectBox({.text = "ヌボラを終了します。",
                      .title = "終了",
                      .icon = Icon::Question,
                      .buttons = Buttons::OkCancel,
                      .defaultButton = 0,
                      .answer = Answer::Cancel});
        pf.expectBox("矛盾", "ERROR");
        EXPECT_EQ(messageBox("ヌボラを終了します。", "終了", Icon::Question, Buttons::OkCancel),
                  Answer::Cancel);
        EXPECT_EQ(messageBox("矛盾", "ERROR"), Answer::Ok);
        ASSERT_EQ(pf.shownBoxes().size(), 2u);
        EXPECT_EQ(pf.shownBoxes()[1].title, "ERROR");
        EXPECT_EQ(pf.pendingBoxes(), 0u);
    }
    EXPECT_TRUE(failures.empty());
}

TEST(ScriptedPlatform, ReportsDifferencesUnexpectedAndMissingBoxes) {
    std::vector<std::string> failures;
    {
        ScriptedPlatform pf([&](const std::string& f) { failures.push_back(f); });
        pf.expectBox({.text = "一行目\r二行目",
                      .title = "題",
                      .icon = Icon::Stop,
                      .buttons = Buttons::Ok,
                      .defaultButton = 0,
                      .answer = Answer::Ok});
        pf.expectBox("never", "shown");
        messageBox("一行目\r二行目", "題", Icon::Exclamation);
        pf.verifyAllShown();
        messageBox("extra", "box");
    }
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("icon should be stop"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("\"never\""), std::string::npos) << failures[1];
    EXPECT_NE(failures[2].find("unexpected box \"extra\""), std::string::npos) << failures[2];
}

TEST(ScriptedPlatform, NamesTheLineThatExpectedAWrongOrMissingBox) {
    std::vector<unsigned> lines;
    unsigned wrongLine = 0, missingLine = 0;
    {
        ScriptedPlatform pf(
            ScriptedPlatform::FailureAt([&](const std::string&, const std::source_location& where) {
                lines.push_back(where.line());
            }));
        wrongLine = __LINE__ + 1;
        pf.expectBox({.text = "a", .title = "b", .icon = Icon::Stop});
        missingLine = __LINE__ + 1;
        pf.expectBox("never", "shown");
        messageBox("a", "b");
        pf.verifyAllShown();
        messageBox("extra", "box");  // nobody's line
    }
    EXPECT_EQ(lines, (std::vector<unsigned>{wrongLine, missingLine, 0}));
}

TEST(ScriptedForGoogleTest, ReportsAMissingBoxAtTheLineThatExpectedIt) {
    ::testing::TestPartResultArray results;
    int line = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        kvor::testing::Scripted s;
        line = __LINE__ + 1;
        s.expectBox("never", "shown");
    }
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.GetTestPartResult(0).line_number(), line);
    EXPECT_STREQ(results.GetTestPartResult(0).file_name(), __FILE__);
}

TEST(ScriptedPlatform, FakeClockPumpsAndBusyPointer) {
    ScriptedPlatform pf;
    pf.setTime(1000);
    EXPECT_EQ(tickMs(), 1000u);
    pf.advance(250);
    EXPECT_EQ(tickMs(), 1250u);
    pf.setStepPerRead(10);  // a wait on the tick count ends by itself
    const std::uint32_t start = tickMs();
    while (tickMs() - start < 100) {
    }
    int seen = 0;
    pf.onPump([&] { ++seen; });
    pumpEvents();
    pumpEvents();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(pf.pumps(), 2);
    {
        BusyPointer busy;
        EXPECT_EQ(pf.busyDepth(), 1);
    }
    EXPECT_EQ(pf.busyDepth(), 0);
    pf.setScreenSize({640, 480});
    EXPECT_EQ(services().screen->size(), (Size{640, 480}));
}

TEST(ScriptedPlatform, PutsThePreviousServicesBack) {
    MessageBoxes* before = services().messages;
    {
        ScriptedPlatform pf;
        EXPECT_EQ(services().messages, &pf);
    }
    EXPECT_EQ(services().messages, before);
}

}  // namespace
}  // namespace kvor::platform
