#include "app/sound/scene_sound.h"

#include <gtest/gtest.h>

#include "tests/support/scripted.h"

namespace kvor::sound {
namespace {

TEST(SceneSound, BeepsOnlyForTheStandardSoundOfAnExistingScene) {
    kvor::testing::Scripted pf;
    std::array<std::string, settings::kSceneCount> sounds{};  // every scene silent
    sounds[3] = settings::kBeepSound;
    sounds[5] = "ding.wav";  // no wave player yet: silent
    struct Case {
        int scene, beeps;
    };
    // Scenes outside 0 .. 9 play nothing, whatever the table holds.
    const Case cases[] = {{3, 1}, {0, 0}, {5, 0}, {-1, 0}, {settings::kSceneCount, 0}};
    for (const Case& c : cases) {
        const int before = pf.beeps();
        playScene(sounds, c.scene);
        EXPECT_EQ(pf.beeps() - before, c.beeps) << "scene " << c.scene;
    }
}

}  // namespace
}  // namespace kvor::sound
