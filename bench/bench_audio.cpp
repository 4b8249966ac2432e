// The audio device's callback: mixing the game's own sounds (music, the alert loop and a burst
// of one-shots from the sound library) into one device buffer, with the heap allocations made
// inside it counted (the callback must make none). Next to it, a plain copy of the same number
// of samples, the least any mix costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "AllocationCounter.h"
#include "game_flow/SoundLibrary.h"
#include "platform/audio/AudioMixer.h"

using namespace engine;

namespace {

constexpr int kFrames = 1024;  // one device buffer at 48 kHz: about 21 ms

void BM_AudioCallbackMix(benchmark::State& state) {
    AudioMixer mixer(48000);
    std::vector<AudioClipPtr> clips;
    for (GameSound s : {GameSound::Music, GameSound::Alert, GameSound::Click, GameSound::Pickup, GameSound::Throw,
                        GameSound::Punch, GameSound::Jump, GameSound::Glass})
        clips.push_back(SoundLibrary::Make(s));
    for (std::size_t i = 0; i < clips.size(); ++i)
        mixer.Start(clips[i]->samples().data(), clips[i]->samples().size(), clips[i]->frequency(), 0.7f, true,
                    static_cast<std::int64_t>(i), i < 2);
    std::vector<float> out(kFrames * 2);
    long allocs = 0;
    for (auto _ : state) {
        const long before = alloc_counter::ThisThread();
        mixer.Mix(out.data(), kFrames, 0.8f);
        allocs += alloc_counter::ThisThread() - before;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.activeVoices();
    state.counters["allocs_per_callback"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AudioCallbackMix);

void BM_AudioBaselineCopy(benchmark::State& state) {
    std::vector<float> in(kFrames * 2, 0.1f), out(kFrames * 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in.data());
        std::memcpy(out.data(), in.data(), out.size() * sizeof(float));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_AudioBaselineCopy);

}  // namespace

BENCHMARK_MAIN();
