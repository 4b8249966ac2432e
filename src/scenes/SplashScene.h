// The splash scene.
#pragma once

#include "platform/core/Scene.h"

namespace scenes {

// Index 0: the persistent services come up, the bar fills over 3 s and the menu opens at 99 %.
void BuildSplash(engine::Scene& scene);

}  // namespace scenes
