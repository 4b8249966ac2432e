/*
 * Forwards layer names to the current PhysicsWorld, which holds the table.
 */
#include "platform/physics/LayerMask.h"

#include "platform/physics/internal/PhysicsWorld.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) { return PhysicsWorld::Get().NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return PhysicsWorld::Get().LayerToName(layer); }

// Asking for a mask can claim slots for new names. Layers 0 and 8 give 1 | 256 = 257.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

}  // namespace engine
