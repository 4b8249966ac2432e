// Draws the world as flat-shaded boxes: each enabled renderer's world bounds seen through the
// main camera, far to near, on ImGui's background layer. Enough to play by; no textures.
#pragma once

namespace app {

class WorldDrawer {
public:
    void Draw(float width, float height);
};

}  // namespace app
