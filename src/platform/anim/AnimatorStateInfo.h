// What an animator layer is playing: the state, its length and how far it has played.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    std::string layerName;
    float length = 0;          // seconds of the state at speed 1
    float normalizedTime = 0;  // lengths played since the state was entered (1.5 = one and a half)
    float speed = 1;           // the state's own speed (the animator's speed multiplies it)
    bool loop = true;

    // Accepts "State" or "Layer.State".
    bool IsName(std::string_view n) const {
        if (name.empty()) return false;
        if (n == name) return true;
        return n.size() == layerName.size() + 1 + name.size() && n.substr(0, layerName.size()) == layerName &&
               n[layerName.size()] == '.' && n.substr(layerName.size() + 1) == name;
    }
};

}  // namespace engine
