#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/kvordll.h"
#include "engine/registered_board.h"
#include "engine/reveal/reveal.h"
#include "engine/state.h"
#include "tests/support/scripted.h"

namespace kvor::engine {
namespace {

constexpr Rgb kCellBlack = rgb(10, 20, 30);
constexpr Rgb kCellWhite = rgb(200, 210, 220);
constexpr Rgb kGround = rgb(1, 2, 3);
constexpr int kPitch = 6;

BlockState pictureAt(int x, int y) { return (x * 3 + y * 5) % 7 < 3 ? Black : White; }

// What a cell's interior shows in a frame: a value's brush, or pure white (blanked).
enum class Shows { Picture, Blank, Brush };

struct Case {
    std::string name;
    int width;
    std::function<void()> run;
    // The first frame: the value whose brush cell (x, y) shows, or Undecided for blank.
    std::function<BlockState(int x, int y)> first;
    int waitedMs;  // the least time the waits add up to on this board
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr int kHeight = 5;

// A board with one row-clue and one column-clue position, drawn in the picture, on the
// scripted clock, whose time the pace moves on to each step's end.
class Reveal : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        resetState();
        DllInit();
        const int w = GetParam().width;
        board_ = std::make_unique<RegisteredBoard>(BoardGeometry{.width = w,
                                                                 .height = kHeight,
                                                                 .yokoSlots = 1,
                                                                 .tateSlots = 1,
                                                                 .cellPitch = kPitch,
                                                                 .withClueArea = 0});
        board_->registerWithEngine();
        dc_ = Surface((1 + w) * kPitch + 1, (1 + kHeight) * kPitch + 1, kGround);
        Set_hDC(&dc_);
        SelObj(kCellBlack, kCellWhite, kPitch);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < w; ++x) {
                board_->at(x, y) = pictureAt(x, y);
                PutBlock2(1 + x, 1 + y, pictureAt(x, y));
            }
        picture_ = board_->blockGrid;
        shown_ = dc_;
        SetRevealPace(&Reveal::pace, this);
    }
    void TearDown() override {
        SetRevealPace(nullptr, nullptr);
        board_->release();
        DllRelease();
    }

    static void pace(void* context, std::uint32_t due) {
        auto* self = static_cast<Reveal*>(context);
        if (self->frames_++ == 0) self->firstFrame_ = self->dc_;
        if (static_cast<std::int32_t>(due - self->pf_.tickMs()) > 0) self->pf_.setTime(due);
    }

    Rgb colourOf(BlockState v) const {
        return v == Undecided ? kWhite : v == Black ? kCellBlack : kCellWhite;
    }

    kvor::testing::Scripted pf_;
    std::unique_ptr<RegisteredBoard> board_;
    Surface dc_;
    Surface shown_, firstFrame_;
    std::vector<BlockState> picture_;
    int frames_ = 0;
};

TEST_P(Reveal, FirstFrameAsTheEffectBeginsAndTheLastShowsThePictureWithTheGridAsFound) {
    const Case& c = GetParam();
    c.run();
    ASSERT_GT(frames_, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < c.width; ++x) {
            const Rgb want = colourOf(c.first(x, y));
            const int px = (1 + x) * kPitch + 1, py = (1 + y) * kPitch + 1;
            for (int dy = 0; dy < kPitch - 1; ++dy)
                for (int dx = 0; dx < kPitch - 1; ++dx)
                    ASSERT_EQ(firstFrame_.pixel(px + dx, py + dy), want)
                        << "cell " << x << "," << y << " pixel " << dx << "," << dy;
        }
    for (int y = 0; y < dc_.height(); ++y)
        for (int x = 0; x < dc_.width(); ++x)
            ASSERT_EQ(dc_.pixel(x, y), shown_.pixel(x, y)) << "last frame at " << x << "," << y;
    EXPECT_EQ(board_->blockGrid, picture_);
    EXPECT_EQ(pf_.tickMs(), static_cast<std::uint32_t>(c.waitedMs));
}

BlockState shifted(int x, int y, int dx, int dy, int w) {
    return pictureAt((x - dx + w) % w, (y - dy + kHeight) % kHeight);
}

const Case kCases[] = {
    // One place on in reading order, the last cell's value (the carry) coming in first.
    {"Move", 7, [] { cMove(); },
     [](int x, int y) {
         const int i = (x + y * 7 + 7 * kHeight - 1) % (7 * kHeight);
         return pictureAt(i % 7, i / 7);
     },
     0},
    {"Slide", 7, [] { cSlide(); }, [](int x, int y) { return shifted(x, y, 1, 0, 7); }, 700},
    {"SlideT", 7, [] { cSlideT(); }, [](int x, int y) { return shifted(x, y, 0, 1, 7); }, 500},
    {"DoubleSlide", 7, [] { cDoubleSlide(); },
     [](int x, int y) { return shifted(x, y, y % 2 == 0 ? 1 : -1, 0, 7); }, 560},
    {"Rand", 7, [] { cRand(); }, [](int, int) { return Undecided; }, 0},
    // The first step from the top-left corner leaves it and the cell below right blank.
    {"CrossLine", 7, [] { CrossLine(); },
     [](int x, int y) { return x == y && x <= 1 ? Undecided : pictureAt(x, y); }, 0},
    // The outer ring, then a ring more, then the rows, 100 and 200 ms each.
    {"DownDown", 7, [] { DownDown(); },
     [](int x, int y) {
         return x == 0 || y == 0 || x == 6 || y == kHeight - 1 ? Undecided : pictureAt(x, y);
     },
     2 * 100 + kHeight * 200},
    // The halves one place apart, the two middle columns blank.
    {"OpenSide", 8, [] { OpenSide(); },
     [](int x, int y) {
         if (x == 3 || x == 4) return Undecided;
         return pictureAt(x < 4 ? x + 1 : x - 1, y);
     },
     4 * 200 + 4 * 400},
    {"Naname", 7, [] { cNaname(); },
     [](int x, int y) { return x + y == 0 ? Undecided : pictureAt(x, y); }, 2 * 11 * 100},
    {"RevRev", 7, [] { cRevRev(5); },
     [](int x, int y) { return static_cast<BlockState>(-pictureAt(x, y)); }, 5 * 2 * 100},
};

INSTANTIATE_TEST_SUITE_P(Effects, Reveal, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The shrinking rings: after the first, every cell's outermost interior ring is white and
// the rest still the picture; at the end the picture in the two colours given.
class RectMiniReveal : public Reveal {};

TEST_P(RectMiniReveal, FirstRingWhiteThenThePictureInTheColoursGiven) {
    RectMini(kCellBlack, kCellWhite);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 7; ++x)
            for (int dy = 1; dy < kPitch; ++dy)
                for (int dx = 1; dx < kPitch; ++dx) {
                    const bool ring = dx == 1 || dy == 1 || dx == kPitch - 1 || dy == kPitch - 1;
                    ASSERT_EQ(firstFrame_.pixel((1 + x) * kPitch + dx, (1 + y) * kPitch + dy),
                              ring ? kWhite : colourOf(pictureAt(x, y)))
                        << x << "," << y << " at " << dx << "," << dy;
                }
    for (int y = 0; y < dc_.height(); ++y)
        for (int x = 0; x < dc_.width(); ++x)
            ASSERT_EQ(dc_.pixel(x, y), shown_.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(board_->blockGrid, picture_);
    EXPECT_EQ(pf_.tickMs(), 500u);
}

INSTANTIATE_TEST_SUITE_P(Effects, RectMiniReveal,
                         ::testing::Values(Case{"RectMini", 7, {}, {}, 500}),
                         [](const auto& info) { return info.param.name; });

// Midway the rings must cover the whole interior: after the white rings close, every
// interior pixel is white (rings of an even pitch end in one pixel, of an odd one in four).
TEST(RevealRings, TheRingsTogetherCoverTheInterior) {
    for (const int pitch : {5, 6, 7, 20}) {
        SCOPED_TRACE(pitch);
        kvor::testing::Scripted pf;
        resetState();
        DllInit();
        RegisteredBoard board(
            {.width = 2, .height = 1, .yokoSlots = 0, .tateSlots = 0, .cellPitch = pitch});
        board.registerWithEngine();
        board.at(0, 0) = Black;
        board.at(1, 0) = White;
        Surface dc(2 * pitch + 1, pitch + 1, kGround);
        Set_hDC(&dc);
        SelObj(kCellBlack, kCellWhite, pitch);
        struct Probe {
            Surface* dc;
            int pitch, calls = 0;
            bool allWhite = false;
        } probe{&dc, pitch};
        SetRevealPace(
            [](void* p, std::uint32_t) {
                auto* pr = static_cast<Probe*>(p);
                // The white rings are the first pitch div 2 steps.
                if (++pr->calls != pr->pitch / 2) return;
                pr->allWhite = true;
                for (int c = 0; c < 2; ++c)
                    for (int y = 1; y < pr->pitch; ++y)
                        for (int x = 1; x < pr->pitch; ++x)
                            pr->allWhite &= pr->dc->pixel(c * pr->pitch + x, y) == kWhite;
            },
            &probe);
        RectMini(kCellBlack, kCellWhite);
        EXPECT_TRUE(probe.allWhite);
        SetRevealPace(nullptr, nullptr);
        board.release();
        DllRelease();
    }
}

TEST(RevealRandom, IsTheEnginesOwnSequenceFromStateOneAtLoad) {
    resetState();
    const std::int32_t want[] = {41, 18467, 6334, 26500, 19169};
    for (const std::int32_t w : want) EXPECT_EQ(revealRandom(), w);
}

}  // namespace
}  // namespace kvor::engine
