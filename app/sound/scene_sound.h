// The sound of a scene (0 to 9): the system beep for "(標準)", nothing for an empty text.
// A wave file named for a scene is not played yet (the platform's wave player has no user
// until the sound options exist); a file that cannot be played is silent.
#pragma once

#include <array>
#include <string>

#include "app/settings/settings.h"

namespace kvor::sound {

void playScene(const std::array<std::string, settings::kSceneCount>& sounds, int scene);

}  // namespace kvor::sound
