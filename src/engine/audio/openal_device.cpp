/*
 * Plays clips on a fixed pool of OpenAL sources, which callers address by voice index. open()
 * builds the device, context and pool, or returns an error text. start() binds a clip's buffer to
 * a voice and plays it, update() changes a voice as it sounds, and playing() and offsetSeconds()
 * read its progress back. beginUpdates() and endUpdates() go around a batch of changes.
 */
#include "engine/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* asContext(void* p) { return static_cast<ALCcontext*>(p); }

// OpenAL Soft and the sound libraries under it print several lines while they look for an
// output; the game says what happened in one line of its own instead.
class StderrMuffle {
public:
    // Redirects the file descriptor rather than the stream, so libraries that write to the
    // descriptor directly are silenced too.
    explicit StderrMuffle(bool on) {
#if defined(__unix__) || defined(__APPLE__)
        if (!on) return;
        // Text buffered before the switch must still reach the real stderr.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#else
        (void)on;
#endif
    }
    ~StderrMuffle() {
#if defined(__unix__) || defined(__APPLE__)
        if (saved_ < 0) return;
        // Flushed before the descriptor is restored, so text buffered while muffled doesn't
        // surface afterwards.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
#endif
    }
    StderrMuffle(const StderrMuffle&) = delete;
    StderrMuffle& operator=(const StderrMuffle&) = delete;

private:
    int saved_ = -1;
};

// Left-handed game coordinates to OpenAL's right-handed ones.
glm::vec3 toAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

}  // namespace

OpenAlDevice::OpenResult OpenAlDevice::open(const std::string& deviceName, int maxVoices, float dopplerFactor,
                                            bool quietLibrary) {
    ALCdevice* device = nullptr;
    {
        // The inner block ends the muffling as soon as the device has been tried, so later
        // messages are shown.
        StderrMuffle muffle(quietLibrary);
        device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    }
    if (!device) return {nullptr, deviceName.empty() ? "no default output" : "cannot open '" + deviceName + "'"};
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return {nullptr, "cannot create an OpenAL context"};
    }

    // From here the object owns the device and context, so a later early return cleans up through
    // the destructor.
    std::unique_ptr<OpenAlDevice> d(new OpenAlDevice);
    d->device_ = device;
    d->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    d->name_ = name ? name : "";

    ALCint monoSources = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &monoSources);
    // A source count reported by the device caps the pool: 32 asked for and 16 reported gives 16.
    // Without a report the request stands, and the pool is never asked to be smaller than one.
    const int want = std::max(1, monoSources > 0 ? std::min(maxVoices, static_cast<int>(monoSources)) : maxVoices);
    for (int i = 0; i < want; ++i) {
        // Clears any older error, so the check below sees only this alGenSources call.
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        // Running out early is not a failure: the voices made so far become the pool.
        if (alGetError() != AL_NO_ERROR) break;
        d->voices_.push_back(s);
    }
    if (d->voices_.empty()) return {nullptr, "the device has no voices"};

    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(std::max(0.0f, dopplerFactor));
    alSpeedOfSound(343.3f);
    // This optional extension holds changes back until they are processed, so a batch takes effect
    // together. beginUpdates() and endUpdates() test the pointers before calling them.
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        d->deferUpdates_ = reinterpret_cast<void (*)()>(alGetProcAddress("alDeferUpdatesSOFT"));
        d->processUpdates_ = reinterpret_cast<void (*)()>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    return {std::move(d), {}};
}

// The order matters: OpenAL won't delete a buffer still attached to a source, so sources go first.
// Both need the context current, and the context has to go before its device is closed.
OpenAlDevice::~OpenAlDevice() {
    if (!voices_.empty()) {
        for (ALuint s : voices_) alSourceStop(s);
        alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
    }
    for (const auto& [clip, buffer] : buffers_) {
        const ALuint b = buffer;
        alDeleteBuffers(1, &b);
    }
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(asContext(context_));
    if (device_) alcCloseDevice(asDevice(device_));
}

// Uploads a clip on its first use and keeps the buffer until the device is destroyed. The key is
// the clip's address, so a clip must stay where it is, and later changes to its samples are not
// heard.
unsigned OpenAlDevice::bufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * 2),
                 clip.sampleRate);
    buffers_[&clip] = b;
    return b;
}

void OpenAlDevice::start(int voice, const AudioClip& clip, float offsetSeconds, const VoiceParams& params) {
    const ALuint s = voices_[static_cast<std::size_t>(voice)];
    // OpenAL refuses a new buffer on a source that is playing.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
    // Set before playback begins, so the first moment already has the right gain, pitch and place.
    update(voice, params);
    // Kept a millisecond short of the end, since OpenAL rejects an offset past the clip: 2.5 s
    // into a 2 s clip starts at 1.999 s.
    alSourcef(s, AL_SEC_OFFSET, std::clamp(offsetSeconds, 0.0f, std::max(0.0f, clip.seconds() - 0.001f)));
    alSourcePlay(s);
}

void OpenAlDevice::update(int voice, const VoiceParams& p) {
    const ALuint s = voices_[static_cast<std::size_t>(voice)];
    alSourcef(s, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    // OpenAL takes any positive pitch; far outside this range a clip is noise or silence.
    alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 16.0f));
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
        const glm::vec3 pos = toAl(p.position), vel = toAl(p.velocity);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(s, AL_POSITION, pos.x, pos.y, pos.z);
        alSource3f(s, AL_VELOCITY, vel.x, vel.y, vel.z);
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
        alSourcef(s, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
        // With this rolloff, gain is minDistance over distance: at a minDistance of 5 m, a source
        // 20 m away plays at a quarter.
        alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // A position relative to the listener, at zero and without rolloff, keeps the sound in the
        // listener's head. Every spatial setting that matters is reset because a voice may have
        // played a 3-D sound before.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(s, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void OpenAlDevice::stop(int voice) { alSourceStop(voices_[static_cast<std::size_t>(voice)]); }

bool OpenAlDevice::playing(int voice) const {
    ALint state = AL_STOPPED;
    alGetSourcei(voices_[static_cast<std::size_t>(voice)], AL_SOURCE_STATE, &state);
    // The audio system takes false on a one-shot as its end.
    return state == AL_PLAYING;
}

float OpenAlDevice::offsetSeconds(int voice) const {
    ALfloat t = 0.0f;
    alGetSourcef(voices_[static_cast<std::size_t>(voice)], AL_SEC_OFFSET, &t);
    return t;
}

void OpenAlDevice::setListener(const glm::vec3& position, const glm::vec3& velocity, const glm::vec3& forward,
                               const glm::vec3& up, float gain) {
    // Directions and velocity are mirrored along with the position; otherwise facing and Doppler
    // would disagree with where the sources are.
    const glm::vec3 p = toAl(position), v = toAl(velocity), f = toAl(forward), u = toAl(up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListener3f(AL_VELOCITY, v.x, v.y, v.z);
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::max(0.0f, gain));
}

void OpenAlDevice::beginUpdates() {
    if (deferUpdates_) deferUpdates_();
}

void OpenAlDevice::endUpdates() {
    if (processUpdates_) processUpdates_();
}

}  // namespace engine
