#include "platform/app/LocalTime.h"

#include <chrono>
#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/PerRun.h"

namespace engine {

namespace {
struct LocalTimeSource {
    std::function<double()> source;
};

double SystemLocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The zone's offset folded in, so the value reads as the local wall clock.
    return static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
}
}  // namespace

namespace LocalTime {

double Now() {
    const LocalTimeSource& s = PerRun<LocalTimeSource>();
    if (s.source) return s.source();
    Engine& e = Engine::Current();
    if (e.manualClock()) return kManualStart + e.realtimeSinceStartup();
    return SystemLocalNow();
}

void SetSource(std::function<double()> source) { PerRun<LocalTimeSource>().source = std::move(source); }

}  // namespace LocalTime

}  // namespace engine
