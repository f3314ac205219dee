/*
 * Turns a board's size into a list of reveal effects and hands each effect to the matching engine
 * call. chooseReveal only decides, and takes its random numbers from the caller, so fixed numbers
 * give a fixed choice. runEffect does the drawing, one effect per call, so a list has to be run
 * through it entry by entry.
 */
#include "app/hand/reveal.h"

#include <chrono>
#include <random>

#include "engine/kvordll.h"

namespace kvor::hand {

const char* effectName(Effect e) {
    switch (e) {
        case Effect::Move:
            return "cMove";
        case Effect::Slide:
            return "cSlide";
        case Effect::SlideT:
            return "cSlideT";
        case Effect::DoubleSlide:
            return "cDoubleSlide";
        case Effect::Rand:
            return "cRand";
        case Effect::CrossLine:
            return "CrossLine";
        case Effect::DownDown:
            return "DownDown";
        case Effect::OpenSide:
            return "OpenSide";
        case Effect::Naname:
            return "cNaname";
        case Effect::RevRev:
            return "cRevRev";
        case Effect::RectMini:
            return "RectMini";
    }
    return "?";
}

// The cell count picks the class, then each random() call narrows the choice, so the order of the
// calls matters to a scripted source. A 20 × 15 board has 300 cells: 0.5 passes 0.4, 0.2 rules out
// OpenSide, 0.7 rules out RectMini, and 0.6 gives DownDown.
std::vector<Effect> chooseReveal(int width, int height, const Uniform& random) {
    const long n = static_cast<long>(width) * height;
    const bool square = width == height;
    if (n >= 1600) {
        if (square) return {Effect::Rand};
        return {random() > 0.5f ? Effect::Rand : Effect::CrossLine};
    }
    if (n >= 250) {
        if (random() > 0.4f) {
            const float s = random();  // drawn whatever the width
            if (s > 0.3f && width % 2 == 0) return {Effect::OpenSide};
            if (random() < 0.5f) return {Effect::RectMini};
            if (random() > 0.5f) return {Effect::DownDown};
            return {Effect::DoubleSlide};
        }
        if (square) return {Effect::Naname};
        // A 30 × 20 board is wider than high and gets SlideT; 20 × 30 gets Slide.
        return {width < height ? Effect::Slide : Effect::SlideT};
    }
    if (random() > 0.65f) return {Effect::Move, Effect::SlideT, Effect::Slide};
    return {square ? Effect::Naname : Effect::RevRev};
}

float programRandom() {
    // Made and seeded on the first call alone; later calls go on from its state. Seeding each time
    // could repeat numbers within one clock tick.
    static std::mt19937 generator(
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator);
}

void runEffect(Effect e, Rgb blackPart, Rgb whitePart) {
    switch (e) {
        case Effect::Move:
            cMove();
            break;
        case Effect::Slide:
            cSlide();
            break;
        case Effect::SlideT:
            cSlideT();
            break;
        case Effect::DoubleSlide:
            cDoubleSlide();
            break;
        case Effect::Rand:
            cRand();
            break;
        case Effect::CrossLine:
            CrossLine();
            break;
        case Effect::DownDown:
            DownDown();
            break;
        case Effect::OpenSide:
            OpenSide();
            break;
        case Effect::Naname:
            cNaname();
            break;
        case Effect::RevRev:
            cRevRev(5);
            break;
        case Effect::RectMini:
            RectMini(blackPart, whitePart);
            break;
    }
}

}  // namespace kvor::hand
