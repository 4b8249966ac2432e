// The root of a UI tree. Drawing is the front-end's business; the model only says whether the
// canvas is shown (enabled), in which order canvases stack, and whether it lies over the screen
// or stands in the world.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Camera;

enum class RenderMode {
    ScreenSpaceOverlay,  // over the screen: laid out, drawn and hit-tested as the screen's UI
    WorldSpace,          // a panel in the world: its rect transform is in world units (see
                         // RectTransform::GetWorldCorners); not part of the screen's layout
};

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;  // higher draws on top
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;  // WorldSpace: the camera that sees it (events, the scenery's view)
};

}  // namespace engine
