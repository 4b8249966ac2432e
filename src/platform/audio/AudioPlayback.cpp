/*
 * Turns the play records of the audio sources into mixer voices. For each source, Sync starts the
 * records added since its last visit, then refreshes volume and loop on the voices that source
 * owns. Sources that are gone are silenced afterwards, and clips of idle voices are released last.
 * The arrays held_ and baseVolume_ share the mixer's slot index, so each entry belongs to the
 * voice in the same slot.
 */
#include "platform/audio/AudioPlayback.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

void AudioPlayback::Sync() {
    auto& voices = mixer_.voices();
    const double now = Engine::Current().realtimeSinceStartup();
    for (auto& [id, t] : sources_) t.seen = false;
    for (AudioSource* s : FindObjectsOfType<AudioSource>(true)) {
        const std::int64_t id = s->GetInstanceID();
        auto [it, fresh] = sources_.try_emplace(id);
        Tracked& t = it->second;
        t.seen = true;
        if (fresh) t.source = s;
        const auto& plays = s->plays();
        if (!s->isPlaying()) {
            mixer_.StopOwner(id);
            // Records made before the stop count as seen, so they do not sound when the source
            // plays again.
            t.seenPlays = plays.size();
            continue;
        }
        // With 3 records seen and 5 in the list, only records 3 and 4 start here.
        for (std::size_t k = t.seenPlays; k < plays.size(); ++k) {
            const AudioSource::PlayRecord& rec = plays[k];
            if (!rec.clip || rec.clip->samples().empty()) continue;
            // Plays made before this source was first seen sound only if they are still running.
            if (fresh && !(s->loop && !rec.oneShot) && now - rec.realTime >= rec.clip->length()) continue;
            // A new main clip replaces the running one, and the owner's one-shots play on.
            if (!rec.oneShot) mixer_.StopOwner(id, true);
            const int v = mixer_.Start(rec.clip->samples().data(), rec.clip->samples().size(), rec.clip->frequency(),
                                       rec.volume, !rec.oneShot && s->loop, id, !rec.oneShot);
            if (v >= 0) {
                // The voice has only a raw pointer to the samples; this reference keeps them alive
                // while it plays.
                held_[static_cast<std::size_t>(v)] = rec.clip;
                baseVolume_[static_cast<std::size_t>(v)] = rec.volume;
            }
        }
        t.seenPlays = plays.size();
        // Volume follows the source for its main clip; mute silences all of its voices.
        for (std::size_t v = 0; v < voices.size(); ++v) {
            if (!voices[v].active || voices[v].owner != id) continue;
            if (voices[v].main) baseVolume_[v] = s->volume();
            // The unmuted volume is kept apart, so a one-shot started at 0.4 returns to 0.4 after
            // a mute.
            voices[v].volume = s->mute ? 0.0f : baseVolume_[v];
            voices[v].loop = voices[v].main && s->loop;
        }
    }
    // Destroyed sources fall silent.
    for (auto it = sources_.begin(); it != sources_.end();) {
        // Looks at both the mark from this pass and the reference, so an entry goes as soon as
        // either shows that its source is gone.
        if (!it->second.seen || !it->second.source) {
            mixer_.StopOwner(it->first);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after every stop above, so a clip is let go only when its slot no longer reads it.
    for (std::size_t v = 0; v < voices.size(); ++v)
        if (!voices[v].active) held_[v].reset();
    listenerVolume_ = AudioListener::pause() ? 0.0f : AudioListener::volume();
}

}  // namespace engine
