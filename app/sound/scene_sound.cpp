/*
 * Beeps for a scene set to kBeepSound; an index out of range or another text makes no sound.
 */
#include "scene_sound.h"

#include "platform/services.h"

namespace kvor::sound {

void playScene(const std::array<std::string, settings::kSceneCount>& sounds, int scene) {
    if (scene < 0 || scene >= settings::kSceneCount) return;
    if (sounds[static_cast<std::size_t>(scene)] == settings::kBeepSound)
        platform::services().sound->beep();
}

}  // namespace kvor::sound
