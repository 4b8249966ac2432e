/*
 * Turns a GameSound into an audio clip. Make looks up the sound's name and its recipe, a list of
 * voices with their own pitch sweep, length, gain, decay and delay, and hands both to AudioSynth.
 * Recipe and Name each switch over the enum, so a new sound needs a case in both.
 */
#include "game_flow/SoundLibrary.h"

#include <vector>

#include "platform/audio/AudioSynth.h"

using engine::SynthVoice;
using Wave = engine::SynthVoice::Wave;

namespace {
// Six floats follow one another here, so the compiler won't notice two swapped values. Noise
// voices in the recipes pass 0 for both pitches. Leaving out the delay starts the voice at the
// beginning of the clip.
SynthVoice Voice(Wave w, float startHz, float endHz, float seconds, float gain, float decay, float delay = 0) {
    SynthVoice v;
    v.wave = w;
    v.startHz = startHz;
    v.endHz = endHz;
    v.seconds = seconds;
    v.gain = gain;
    v.decay = decay;
    v.delay = delay;
    return v;
}

std::vector<SynthVoice> Recipe(GameSound s) {
    switch (s) {
        case GameSound::Click:
            return {Voice(Wave::Square, 1800, 1200, 0.04f, 0.3f, 0.01f)};
        case GameSound::Pickup:
            return {Voice(Wave::Sine, 500, 900, 0.12f, 0.5f, 0.08f)};
        case GameSound::Drop:
            return {Voice(Wave::Sine, 300, 120, 0.18f, 0.6f, 0.08f), Voice(Wave::Noise, 0, 0, 0.05f, 0.2f, 0.02f)};
        case GameSound::Throw:
            return {Voice(Wave::Noise, 0, 0, 0.25f, 0.35f, 0.12f), Voice(Wave::Sine, 700, 250, 0.25f, 0.2f, 0.15f)};
        case GameSound::Punch:
            return {Voice(Wave::Noise, 0, 0, 0.1f, 0.6f, 0.03f), Voice(Wave::Sine, 160, 60, 0.15f, 0.6f, 0.06f)};
        case GameSound::Jump:
            return {Voice(Wave::Square, 250, 600, 0.2f, 0.25f, 0.12f)};
        case GameSound::Death:
            return {Voice(Wave::Triangle, 440, 110, 0.9f, 0.5f, 0.5f),
                    Voice(Wave::Triangle, 330, 82, 0.9f, 0.3f, 0.5f, 0.1f)};
        case GameSound::Glass:
            return {Voice(Wave::Noise, 0, 0, 0.4f, 0.4f, 0.15f), Voice(Wave::Sine, 3200, 2900, 0.5f, 0.2f, 0.2f),
                    Voice(Wave::Sine, 4100, 3800, 0.4f, 0.15f, 0.15f, 0.05f)};
        case GameSound::Meow:
            // The second voice is delayed by 0.2, the length of the first, and starts at 900 Hz
            // where the first ended, so the pitch rises and falls as one cry.
            return {Voice(Wave::Triangle, 600, 900, 0.2f, 0.4f, 0.3f),
                    Voice(Wave::Triangle, 900, 500, 0.35f, 0.4f, 0.25f, 0.2f)};
        case GameSound::Alert:
            return {Voice(Wave::Square, 880, 880, 0.25f, 0.25f, 1.0f),
                    Voice(Wave::Square, 660, 660, 0.25f, 0.25f, 1.0f, 0.25f)};
        case GameSound::Complete:
            // Notes start 0.12 apart but the first two last 0.15, so each overlaps the next by
            // 0.03.
            return {Voice(Wave::Triangle, 523, 523, 0.15f, 0.4f, 0.12f),
                    Voice(Wave::Triangle, 659, 659, 0.15f, 0.4f, 0.12f, 0.12f),
                    Voice(Wave::Triangle, 784, 784, 0.35f, 0.45f, 0.25f, 0.24f)};
        case GameSound::Music: {
            // A soft eight-note phrase, half a second a note, that loops without a seam.
            std::vector<SynthVoice> notes;
            const float hz[] = {262, 330, 392, 330, 294, 349, 440, 349};
            // Note i is delayed by half a second times i: note 3 starts at 1.5 s, just as note 2
            // ends.
            for (int i = 0; i < 8; ++i)
                notes.push_back(Voice(Wave::Triangle, hz[i], hz[i], 0.5f, 0.15f, 0.3f, 0.5f * static_cast<float>(i)));
            return notes;
        }
    }
    // Reached only by a value outside the enum, which gets no voices; Name gives such a value an
    // empty string, not null.
    return {};
}
}  // namespace

const char* SoundLibrary::Name(GameSound s) {
    switch (s) {
        case GameSound::Click:
            return "click";
        case GameSound::Pickup:
            return "pickup";
        case GameSound::Drop:
            return "drop";
        case GameSound::Throw:
            return "throw";
        case GameSound::Punch:
            return "punch";
        case GameSound::Jump:
            return "jump";
        case GameSound::Death:
            return "death";
        case GameSound::Glass:
            return "glass";
        case GameSound::Meow:
            return "meow";
        case GameSound::Alert:
            return "alert";
        case GameSound::Complete:
            return "complete";
        case GameSound::Music:
            return "music";
    }
    return "";
}

engine::AudioClipPtr SoundLibrary::Make(GameSound s) {
    // The last argument follows the enum order, from 1 for Click to 12 for Music, so inserting or
    // moving a value changes it for the sounds after it.
    return engine::AudioSynth::Make(Name(s), Recipe(s), static_cast<std::uint32_t>(s) + 1);
}
