// A digest of the game's state, so two runs can be compared frame by frame without writing the
// state out: a replay that departs from its recording shows at the first hash that differs.
//
// It covers, in the engine's order (loaded scenes, the persistent one last):
//   - the object tree: each live object's name, tag, layer, own active flag and depth under its
//     parent; its components' types, and for behaviours whether they are enabled;
//   - each object's local transform: position, rotation (as a quaternion) and scale, rounded to
//     thousandths, so the digest names states a player could tell apart;
//   - every preference key with its type and value (floats rounded to thousandths);
//   - the game's own time scale and the holders of freezes, in the order taken.
// It leaves out real time, texts, laid-out UI rects, velocities and the services' inner state:
// a difference there shows once it reaches one of the above.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace engine {

std::uint64_t StateHash(Engine& e);
// FNV-1a of `bytes`, continuing from `hash`: the same digest on every build and machine.
inline constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ull;
std::uint64_t HashBytes(std::string_view bytes, std::uint64_t hash = kHashStart);
// Sixteen hex digits.
std::string StateHashText(std::uint64_t hash);

// Writes a "state" trace record ({"hash": "<16 hex digits>", "objects": n}) at the end of every
// `everyFrames`th frame's late step while a trace is written; 0 writes none.
class StateHashTrace final : public EngineSystem {
public:
    explicit StateHashTrace(long everyFrames = 60) : every_(everyFrames) {}
    void SetEveryFrames(long n) { every_ = n; }
    long everyFrames() const { return every_; }
    void LateUpdate() override;

private:
    long every_;
};

}  // namespace engine
