/*
 * Registers the listener with the world's audio system while it is enabled; without a system
 * nothing happens.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"

namespace engine {

void AudioListener::onEnable() {
    if (AudioSystem* system = AudioSystem::of(world())) system->add(this);
}

void AudioListener::onDisable() {
    if (AudioSystem* system = AudioSystem::of(world())) system->remove(this);
}

}  // namespace engine
