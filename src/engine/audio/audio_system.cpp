/*
 * Keeps one track per enabled source and decides each frame which of them get one of the device's
 * few voices. Sources enter through add(), and afterLateUpdate() then places the listener, brings
 * every track up to date and ranks it by loudness, and assignVoices() turns the ranking into
 * start, update and stop calls. A source's playback time is the shared state: the device sets it
 * while the source holds a voice, advance() moves it otherwise, so a sound can lose its voice and
 * come back at the right place. With no device, add() takes no sources and the frame step returns
 * at once.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal_device.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/standard_sounds.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"

namespace engine {
namespace {

// Below this gain (-80 dB) a sound needs no voice: it plays on silently.
constexpr float kSilent = 1e-4f;
// A sound that holds a voice keeps it against a newcomer up to this much louder, so two
// sounds of about the same loudness do not take the voice from each other every frame.
constexpr float kHoldBonus = 1.25f;
// Metres per frame beyond which a node was placed, not moved: no Doppler from a reset.
constexpr float kTeleport = 20.0f;
constexpr float kMaxSpeed = 100.0f;  // m/s fed to Doppler

// Velocity for Doppler from two positions a frame apart. Moving 2 m in 1/60 s gives 120 m/s, which
// is scaled down to 100 in the same direction; a jump over 20 m gives zero. The dt test comes
// before the division, so a frame of no length also gives zero.
glm::vec3 velocityFrom(const glm::vec3& from, const glm::vec3& to, float dt) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    if (dt <= 0.0f || len > kTeleport) return glm::vec3(0.0f);
    glm::vec3 v = d / dt;
    const float speed = glm::length(v);
    return speed > kMaxSpeed ? v * (kMaxSpeed / speed) : v;
}

}  // namespace

struct AudioSystem::Track {
    Weak<AudioSource> source;
    const AudioSource* key = nullptr;  // identity, for remove() on a source being destroyed
    std::string clipName;              // the name clip was resolved from
    const AudioClip* clip = nullptr;   // null: no such clip, nothing to hear
    int voice = -1;
    // Compared with the source's playCount_ to notice play(). A restart leaves playing_ true, so
    // only the counter shows it.
    int seenPlayCount = 0;
    bool restart = false;  // play() or a clip change: the voice starts over
    std::uint64_t startOrder = 0;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    // False until the first position is known; without it the first velocity would be measured
    // from the world origin.
    bool placed = false;
    // Gain after distance, worked out anew each frame; 0 keeps the track out of the contest for
    // voices.
    float audibility = 0.0f;
};

AudioSystem::AudioSystem(World& world, const AudioSystemDef& def) : world_(world), def_(def) {
    // A bank passed in is only borrowed and must outlive this system.
    if (def_.bank) {
        bank_ = def_.bank;
    } else {
        ownBank_ = std::make_unique<SoundBank>();
        addStandardSounds(*ownBank_);
        bank_ = ownBank_.get();
    }

    if (!def_.openDevice) {
        log::info("Audio: no device for this run; the game runs silent");
    } else {
        OpenAlDevice::OpenResult opened =
            OpenAlDevice::open(def_.deviceName, std::max(1, def_.maxVoices), def_.dopplerFactor, def_.quietLibrary);
        if (!opened.device) {
            log::warning("Audio: no sound output (", opened.error, "); the game runs silent");
        } else {
            device_ = std::move(opened.device);
            deviceName_ = device_->name();
            // Everything is made now, so a first crash or chime mid-race never waits for it.
            const double before = bank_->synthesisSeconds();
            bank_->synthesiseAll();
            // A shared bank may have made clips earlier, so only the time added here counts.
            synthesisSeconds_ = bank_->synthesisSeconds() - before;
            log::info("Audio: output '", deviceName_, "', ", device_->voiceCount(), " voices, ", bank_->names().size(),
                      " clips synthesised in ", std::lround(synthesisSeconds_ * 1000.0), " ms");
        }
    }

    world_.addSystem(this);
    world_.services().set<AudioSystem>(this);
    // Sources and listeners enabled before this system existed are picked up here. This has to
    // follow the opening of the device, as add() ignores sources without one.
    for (AudioSource* s : world_.findObjectsOfType<AudioSource>())
        if (s->isActiveAndEnabled()) add(s);
    for (AudioListener* l : world_.findObjectsOfType<AudioListener>())
        if (l->isActiveAndEnabled()) add(l);
}

AudioSystem::~AudioSystem() {
    // Voices are stopped while the device still exists, and clearing driven_ hands each source its
    // own clock back.
    for (Track& t : tracks_) {
        release(t);
        if (AudioSource* s = t.source.get()) s->driven_ = false;
    }
    tracks_.clear();
    world_.removeSystem(this);
    // Another system may have taken over the service since; its entry is left alone.
    if (world_.services().get<AudioSystem>() == this) world_.services().set<AudioSystem>(nullptr);
}

AudioSystem* AudioSystem::of(World& world) { return world.services().get<AudioSystem>(); }

int AudioSystem::voiceCount() const { return device_ ? device_->voiceCount() : 0; }

int AudioSystem::voicesInUse() const {
    return static_cast<int>(std::count_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.voice >= 0; }));
}

bool AudioSystem::hasVoice(const AudioSource& source) const {
    const Track* t = find(&source);
    return t && t->voice >= 0;
}

AudioSystem::Track* AudioSystem::find(const AudioSource* source) {
    for (Track& t : tracks_)
        if (t.key == source) return &t;
    return nullptr;
}

const AudioSystem::Track* AudioSystem::find(const AudioSource* source) const {
    for (const Track& t : tracks_)
        if (t.key == source) return &t;
    return nullptr;
}

void AudioSystem::add(AudioSource* source) {
    // Without a device the source keeps its own clock, exactly as with no system at all.
    if (!device_ || !source || find(source)) return;
    Track t;
    t.source.reset(source);
    t.key = source;
    t.seenPlayCount = source->playCount_;  // a sound already playing resumes where it is
    t.startOrder = nextStartOrder_++;
    source->driven_ = true;
    tracks_.push_back(std::move(t));
    bindClip(tracks_.back());
}

// The source's time_ is not touched, so a later add() carries on from it.
void AudioSystem::remove(AudioSource* source) {
    auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.key == source; });
    if (it == tracks_.end()) return;
    release(*it);
    source->driven_ = false;
    tracks_.erase(it);
}

void AudioSystem::add(AudioListener* listener) {
    // Removing first moves a listener that is added again to the end of the list, where
    // placeListener() looks first.
    remove(listener);
    listeners_.emplace_back(listener);
}

void AudioSystem::remove(AudioListener* listener) {
    std::erase_if(listeners_, [&](const Weak<AudioListener>& l) { return !l || l.get() == listener; });
}

void AudioSystem::bindClip(Track& t) {
    AudioSource* s = t.source.get();
    if (!s) return;
    // The name is stored even when the lookup fails, so afterLateUpdate() sees no change and does
    // not look it up again every frame. The set of reported names limits the warning to one per
    // name.
    t.clipName = s->clip;
    t.clip = t.clipName.empty() ? nullptr : bank_->get(t.clipName);
    if (!t.clipName.empty() && !t.clip && unknownClipsReported_.insert(t.clipName).second)
        log::warning("Audio: no clip named '", t.clipName, "'; its sources stay silent");
    s->clipLength = t.clip ? t.clip->seconds() : 0.0f;
}

// Gives up the voice but keeps the track and its time; harmless on a track that has none.
void AudioSystem::release(Track& t) {
    if (t.voice >= 0 && device_) device_->stop(t.voice);
    t.voice = -1;
}

// The clock of a sound without a voice. With a 2 s clip at 1.9 s, pitch 1.5 and dt 0.1, the time
// becomes 2.05: a loop wraps to 0.05, a one-shot stops.
void AudioSystem::advance(Track& t, float dt) {
    AudioSource& s = *t.source.get();
    const float length = t.clip ? t.clip->seconds() : 0.0f;
    s.time_ += dt * std::max(0.0f, s.pitch);
    if (s.time_ < length) return;
    if (s.loop && length > 0.0f)
        s.time_ = std::fmod(s.time_, length);
    else if (!s.loop)
        s.stop();
}

void AudioSystem::placeListener(float dt) {
    std::erase_if(listeners_, [](const Weak<AudioListener>& l) { return !l; });
    AudioListener* listener = nullptr;
    for (auto it = listeners_.rbegin(); it != listeners_.rend() && !listener; ++it)
        if ((*it)->isActiveAndEnabled()) listener = it->get();

    glm::vec3 position(0.0f), forward(0.0f, 0.0f, 1.0f), up(0.0f, 1.0f, 0.0f);
    if (listener) {
        position = listener->node().position();
        forward = listener->node().forward();
        up = listener->node().up();
    }
    const glm::vec3 velocity = listenerPlaced_ ? velocityFrom(listenerPosition_, position, dt) : glm::vec3(0.0f);
    listenerPosition_ = position;
    listenerPlaced_ = true;
    device_->setListener(position, velocity, forward, up, listenerGain_);
}

void AudioSystem::setGains(const Gains& gains) {
    // Infinite or NaN gains become 1; the rest are clamped, so -0.2 gives 0 and 1.7 gives 1.
    const auto fix = [](float g) { return std::isfinite(g) ? std::clamp(g, 0.0f, 1.0f) : 1.0f; };
    gains_ = {fix(gains.master), fix(gains.music), fix(gains.effects)};
}

// Volume 0.8 on a music bus at 0.5 with master 0.5 gives 0.2. The listener gain is left out
// because the device gets it with the listener, so turning that down to 0 does not cost sounds
// their voices.
float AudioSystem::outputGain(const AudioSource& source) const {
    if (source.mute) return 0.0f;
    const float bus = source.bus == AudioBus::Music ? gains_.music : gains_.effects;
    return std::clamp(source.volume, 0.0f, 1.0f) * bus * gains_.master;
}

void AudioSystem::afterLateUpdate() {
    if (!device_) return;
    // Wall-clock time: the device plays in real time whatever the game's time scale.
    const float dt = world_.time().unscaledDeltaTime();
    device_->beginUpdates();
    // Must come before the loop, which measures distances from listenerPosition_.
    placeListener(dt);

    for (Track& t : tracks_) {
        AudioSource* s = t.source.get();
        // Every early continue below leaves this at 0, so assignVoices() passes the track over.
        t.audibility = 0.0f;
        if (!s) {
            release(t);
            continue;
        }
        if (s->clip != t.clipName) {
            bindClip(t);
            if (s->playing_) {
                s->time_ = 0.0f;
                t.restart = true;
            }
        }
        if (s->playCount_ != t.seenPlayCount) {
            t.seenPlayCount = s->playCount_;
            t.restart = true;
            t.startOrder = nextStartOrder_++;
        }
        if (!s->playing_) {
            release(t);
            continue;
        }
        if (!t.clip) {
            // Nothing to hear; a one-shot of nothing ends at once, as without a device.
            release(t);
            if (!s->loop) s->stop();
            continue;
        }
        // After a restart the voice still holds the old sound, so its offset and playing state say
        // nothing about the new one.
        if (!t.restart) {
            if (t.voice < 0) {
                advance(t, dt);
            } else if (device_->playing(t.voice)) {
                s->time_ = device_->offsetSeconds(t.voice);
            } else if (s->loop) {
                release(t);  // the device dropped it; it plays on and gets a voice again
            } else {
                release(t);  // the one-shot has ended
                s->stop();
            }
            if (!s->playing_) continue;
        }

        const glm::vec3 position = s->node().position();
        // A frame of no length keeps the last velocity.
        if (dt > 0.0f) t.velocity = t.placed ? velocityFrom(t.position, position, dt) : glm::vec3(0.0f);
        t.position = position;
        t.placed = true;

        float gain = outputGain(*s);
        if (s->spatial) {
            // The inverse-distance law the device applies, to rank sounds as heard.
            const float lo = std::max(0.01f, s->minDistance), hi = std::max(lo, s->maxDistance);
            const float d = std::clamp(glm::length(position - listenerPosition_), lo, hi);
            // With a minimum distance of 5 m, a source 20 m away counts a quarter of its gain. The
            // lower limit of 0.01 keeps d above zero.
            gain *= lo / d;
        }
        t.audibility = gain;
    }
    // Erasing moves tracks, so it must be done before assignVoices() takes pointers into the
    // vector.
    std::erase_if(tracks_, [](const Track& t) { return !t.source; });

    assignVoices();
    device_->endUpdates();
}

// Ranks the audible tracks, takes voices from the losers, then serves the winners. The losers must
// go first, so that their voices are free for newcomers.
void AudioSystem::assignVoices() {
    std::vector<Track*> wanted;
    for (Track& t : tracks_)
        if (t.audibility > kSilent) wanted.push_back(&t);
    std::sort(wanted.begin(), wanted.end(), [](const Track* a, const Track* b) {
        // A holder at 0.40 counts as 0.50, so a newcomer needs more than 0.50 to outrank it for
        // certain.
        const float ka = a->audibility * (a->voice >= 0 ? kHoldBonus : 1.0f);
        const float kb = b->audibility * (b->voice >= 0 ? kHoldBonus : 1.0f);
        if (ka != kb) return ka > kb;
        return a->startOrder > b->startOrder;  // of equals, the oldest gives way
    });
    const std::size_t heard = std::min(wanted.size(), static_cast<std::size_t>(device_->voiceCount()));

    std::vector<bool> busy(static_cast<std::size_t>(device_->voiceCount()), false);
    std::vector<bool> winner(tracks_.size(), false);
    // tracks_ is contiguous, so the pointer difference is the track's index.
    for (std::size_t i = 0; i < heard; ++i) winner[static_cast<std::size_t>(wanted[i] - tracks_.data())] = true;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        if (!winner[i])
            release(t);  // silent, stopped, or outranked: plays on without a voice
        else if (t.voice >= 0)
            busy[static_cast<std::size_t>(t.voice)] = true;
    }

    for (std::size_t i = 0; i < heard; ++i) {
        Track& t = *wanted[i];
        const AudioSource& s = *t.source.get();
        OpenAlDevice::VoiceParams p;
        p.gain = outputGain(s);
        p.pitch = s.pitch;
        p.loop = s.loop;
        p.spatial = s.spatial;
        p.position = t.position;
        p.velocity = t.velocity;
        p.minDistance = s.minDistance;
        p.maxDistance = s.maxDistance;
        if (t.voice < 0) {
            // Always finds a free voice: there are no more winners than voices, and each holds at
            // most one.
            const auto free = std::find(busy.begin(), busy.end(), false);
            t.voice = static_cast<int>(free - busy.begin());
            *free = true;
            // A sound that lost its voice or was paused resumes at its own time; a restarted one
            // begins at 0.
            device_->start(t.voice, *t.clip, t.restart ? 0.0f : s.time_, p);
        } else if (t.restart) {
            device_->start(t.voice, *t.clip, 0.0f, p);
        } else {
            device_->update(t.voice, p);
        }
    }
    // Cleared on tracks without a voice too, so that advance() runs their clock from the next
    // frame on.
    for (Track& t : tracks_) t.restart = false;
}

}  // namespace engine
