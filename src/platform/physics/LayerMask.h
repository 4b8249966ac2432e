// Named layers and layer masks. Layers 0..7 are the engine's own ("Default" = 0,
// "TransparentFX" = 1, "Ignore Raycast" = 2, "Water" = 4, "UI" = 5); a game layer ("Player",
// "Window", "Grabbable", ...) takes the first free slot 8..31 the first time its name is used,
// so every part of the game that names it agrees on one index for the run.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;  // one bit per layer

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }

    // Index of the named layer; an unknown name is given the first free game slot (8..31).
    // -1 for an empty name or when all 24 game slots are taken (with an error line).
    static int NameToLayer(std::string_view name);
    // Name of the layer, or "" when the slot is unused or out of range.
    static std::string LayerToName(int layer);
    // Bits of the named layers; names that cannot be given a layer are skipped (NameToLayer logs).
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
