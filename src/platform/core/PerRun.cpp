/*
 * Hands out a weak token that expires when the engine's per-run state is destroyed.
 */
#include "platform/core/PerRun.h"

namespace engine {

namespace {
struct RunMarker {
    std::shared_ptr<const int> marker = std::make_shared<const int>(0);
};
}  // namespace

std::weak_ptr<const void> CurrentRunToken() { return PerRun<RunMarker>().marker; }

}  // namespace engine
