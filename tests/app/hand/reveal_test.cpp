#include "app/hand/reveal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvor::hand {
namespace {

// The numbers the choice draws, in order; running out of them fails.
Uniform drawing(std::vector<float> numbers) {
    return [numbers = std::move(numbers), at = std::size_t{0}]() mutable {
        EXPECT_LT(at, numbers.size()) << "drew more numbers than the case gives";
        return at < numbers.size() ? numbers[at++] : 0.0f;
    };
}

std::string names(const std::vector<Effect>& effects) {
    std::string s;
    for (Effect e : effects) s += (s.empty() ? "" : " ") + std::string(effectName(e));
    return s;
}

TEST(ChooseReveal, TheBoardsSizeAndShapeAndTheNumbersDrawnPickTheEffects) {
    struct Case {
        int w, h;
        std::vector<float> numbers;
        std::string effects;
    };
    const Case cases[] = {
        // Large: square boards dissolve without drawing; others draw once.
        {40, 40, {}, "cRand"},
        {180, 180, {}, "cRand"},
        {50, 40, {0.51f}, "cRand"},
        {50, 40, {0.5f}, "CrossLine"},
        {40, 41, {0.1f}, "CrossLine"},
        // Middle: 250 to 1599 cells.
        {20, 20, {0.41f, 0.31f}, "OpenSide"},
        {25, 20, {0.41f, 0.31f, 0.49f}, "RectMini"},  // odd width: no parting, s drawn anyway
        {20, 20, {0.41f, 0.3f, 0.49f}, "RectMini"},
        {20, 20, {0.41f, 0.3f, 0.5f, 0.51f}, "DownDown"},
        {20, 20, {0.41f, 0.3f, 0.5f, 0.5f}, "cDoubleSlide"},
        {25, 10, {0.4f}, "cSlideT"},
        {10, 25, {0.4f}, "cSlide"},
        {20, 20, {0.4f}, "cNaname"},
        {39, 41, {0.0f}, "cSlide"},  // 1599 cells
        // Small: up to 249 cells.
        {10, 10, {0.66f}, "cMove cSlideT cSlide"},
        {10, 10, {0.65f}, "cNaname"},
        {15, 10, {0.65f}, "cRevRev"},
        {15, 10, {0.9f}, "cMove cSlideT cSlide"},
        {249, 1, {0.0f}, "cRevRev"},
        {25, 10, {0.3f}, "cSlideT"},  // 250 cells are a middle board
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(names(chooseReveal(c.w, c.h, drawing(c.numbers))), c.effects);
    }
}

TEST(ChooseReveal, AnOddWidthNeverParts) {
    for (int w = 11; w <= 79; w += 2) {
        const int h = 500 / w + 1;  // a middle board
        if (w * h < 250 || w * h > 1599) continue;
        for (float s : {0.31f, 0.99f})
            EXPECT_NE(names(chooseReveal(w, h, drawing({0.9f, s, 0.9f, 0.9f}))), "OpenSide")
                << w << " x " << h;
    }
}

}  // namespace
}  // namespace kvor::hand
