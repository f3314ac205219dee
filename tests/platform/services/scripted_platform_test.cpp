#include "platform/testing/scripted_platform.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted.h"

namespace kvor::platform {
namespace {

TEST(HeadlessServices, AnswerTheDefaultButtonWithoutShowingAnything) {
    // The default button is counted from 0: 1 is No in YesNo, and 2 is Cancel in YesNoCancel.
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
        // The short form stands for a plain box with an OK button, answered with Ok. Boxes are
        // matched in the order they were expected.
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
        // The wrong icon is a failure, but the box still uses up its expectation, so "never" is
        // the one left for verifyAllShown() to report.
        messageBox("一行目\r二行目", "題", Icon::Exclamation);
        pf.verifyAllShown();
        // No expectation is left by now, so this box is reported as unexpected and not compared
        // with "never".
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
        // FailureAt picks the callback that is also given the place of the expectation.
        ScriptedPlatform pf(
            ScriptedPlatform::FailureAt([&](const std::string&, const std::source_location& where) {
                lines.push_back(where.line());
            }));
        // __LINE__ + 1 means the line directly below, so nothing may be put between this line and
        // its expectBox call. The same holds for the pair that follows.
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
        // Declared after the reporter and so destroyed before it: the missing box is reported on
        // destruction, while the reporter still catches it. In the other order it would fail this
        // test itself.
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
    // Each reading of the clock now moves it by 10, so the loop below ends at its tenth reading.
    // With a clock that stands still it would run for ever.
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
        // The depth goes up with the object and down again when its block ends.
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

TEST(HeadlessServices, StandInForEveryServiceASetLeavesOut) {
    ScriptedPlatform pf;  // the previous set comes back at the end
    install(Services{});
    const Services& set = services();
// The list macro applies this to each service it names, so a service added to the list is checked
// here without further work. #member puts its name into the failure message.
#define KVOR_EXPECT_SET(Interface, member) EXPECT_NE(set.member, nullptr) << #member;
    KVOR_PLATFORM_SERVICES(KVOR_EXPECT_SET)
#undef KVOR_EXPECT_SET
    bool ran = false;
    RepeatingTimer timer;
    timer.start(1, [&] { ran = true; });
    pumpEvents();
    EXPECT_FALSE(ran);
    EXPECT_EQ(inputBox({.prompt = "名前", .title = "登録"}), std::nullopt);
    EXPECT_FALSE(set.clipboard->hasPicture());
    EXPECT_EQ(set.pictures->load("/any.bmp").problem, PictureProblem::NotAPicture);
    EXPECT_TRUE(set.windows->showsContentsWhileDragging());
}

TEST(ScriptedPlatform, TimersRunInTheOrderTheyFallDueWithTheClockAtTheirTime) {
    ScriptedPlatform pf;
    pf.setTime(5000);
    std::vector<std::string> runs;
    // Each note carries the clock as the callback sees it, which shows that the clock stands at
    // the timer's due time and not yet at the end of the advance.
    auto note = [&](const char* what) { runs.push_back(what + std::to_string(tickMs())); };
    TimerId second = 0;
    const TimerId tick = pf.startRepeating(1000, [&] {
        note("tick@");
        // The size is 1 just after the first tick's note, so the single shot starts once. It is
        // started in the middle of an advance and must still run within it.
        if (runs.size() == 1) second = pf.startSingleShot(100, [&] { note("late@"); });
    });
    pf.startSingleShot(2500, [&] {
        note("once@");
        pf.stopTimer(tick);  // one timer stops another
    });
    const TimerId never = pf.startSingleShot(1500, [&] { note("never@"); });
    pf.stopTimer(never);
    pf.advance(999);
    EXPECT_TRUE(runs.empty());
    // The clock goes from 5999 to 10000. The tick at 6000 starts the shot for 6100, the next tick
    // comes at 7000, and the shot at 7500 stops the ticks, so none follows at 8000.
    pf.advance(4001);
    EXPECT_EQ(runs, (std::vector<std::string>{"tick@6000", "late@6100", "tick@7000", "once@7500"}));
    EXPECT_EQ(tickMs(), 10000u);
    EXPECT_NE(second, 0u);
    EXPECT_EQ(pf.activeTimers(), 0u);

    int ticks = 0;
    {
        RepeatingTimer timer;
        timer.start(300, [&] { ++ticks; });
        timer.start(300, [&] { ticks += 10; });  // a new start ends the run before
        pf.advance(600);
    }
    pf.advance(600);
    // Two runs of the second callback, at 300 and 600 ms, give 20; a surviving first one would
    // make it 22. The timer's destructor stops it, so the later advance adds nothing.
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(pf.activeTimers(), 0u);
}

TEST(ScriptedPlatform, RecordsDesktopRequestsAndAnswersFromTheTest) {
    std::vector<std::string> failures;
    {
        ScriptedPlatform pf([&](const std::string& f) { failures.push_back(f); });
        playWave("/kvor/ok.wav");
        services().waves->stopPlaying();
        EXPECT_EQ(pf.waveRequests(), (std::vector<std::string>{"play /kvor/ok.wav", "stop"}));

        pf.answerInputBox("山田");
        // A scripted std::nullopt is a proper answer, a box left without a text. The third call
        // below returns the same value, but as a failure, because the queue is empty.
        pf.answerInputBox(std::nullopt);
        const InputRequest request{
            .prompt = "名前を入力して下さい。", .title = "登録", .defaultText = "名無し"};
        EXPECT_EQ(inputBox(request), "山田");
        EXPECT_EQ(inputBox(request), std::nullopt);
        EXPECT_EQ(inputBox(request), std::nullopt);  // nothing scripted: fails
        EXPECT_EQ(pf.inputBoxes().size(), 3u);
        EXPECT_EQ(pf.inputBoxes()[0], request);
        // An answer that no box asked for is a failure too, the second and last one collected
        // here.
        pf.answerInputBox("left over");
        pf.verifyAllShown();

        EXPECT_FALSE(services().clipboard->hasPicture());
        pf.setClipboardPicture(Surface(3, 2, kBlack));
        EXPECT_TRUE(services().clipboard->hasPicture());
        EXPECT_EQ(services().clipboard->picture().width(), 3);

        pf.setPicture("/p/a.bmp", {Surface(2, 2), PictureProblem::None, 0});
        EXPECT_EQ(services().pictures->load("/p/a.bmp").picture.height(), 2);
        // A path without a scripted picture is no failure of the test: the load says NotAPicture
        // and is recorded like the others.
        EXPECT_EQ(services().pictures->load("/p/b.bmp").problem, PictureProblem::NotAPicture);
        EXPECT_EQ(pf.pictureLoads(), (std::vector<std::string>{"/p/a.bmp", "/p/b.bmp"}));

        // Just the address serves as the window's identity, so any object will do.
        int window = 0;
        services().windows->setFlashed(&window, true);
        services().windows->setTopMost(&window, false);
        using R = ScriptedPlatform::WindowRequest;
        EXPECT_EQ(pf.windowRequests(),
                  (std::vector<R>{{R::Flash, &window, true}, {R::TopMost, &window, false}}));

        // The options' probe: switched on and read back; a desktop that keeps outlines says so.
        WindowManager& wm = *services().windows;
        wm.setShowsContentsWhileDragging(false);
        EXPECT_FALSE(wm.showsContentsWhileDragging());
        // The second argument makes the desktop ignore changes: the write of true below is
        // recorded, yet reading back still gives false.
        pf.setDragContents(false, true);
        wm.setShowsContentsWhileDragging(true);
        EXPECT_FALSE(wm.showsContentsWhileDragging());
        EXPECT_EQ(pf.dragContentsWrites(), (std::vector<bool>{false, true}));
    }
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("unexpected input box \"名前を入力して下さい。\""),
              std::string::npos)
        << failures[0];
    EXPECT_NE(failures[1].find("1 scripted input box answer(s) not used"), std::string::npos)
        << failures[1];
}

}  // namespace
}  // namespace kvor::platform
