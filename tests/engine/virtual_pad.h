#pragma once

#include <string>

#include <SDL.h>

#include "engine/input/sdl_input_backend.h"

// A game controller made with SDL's virtual joystick API: it plugs in, moves its sticks and
// triggers, presses buttons, feels the rumble it is sent, and pulls out, through SDL's own
// event path, as a real pad would.
class VirtualPad {
public:
    // Needs SDL's game-controller subsystem started.
    explicit VirtualPad(const char* name = "Virtual Test Pad") {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->rumbleLow = low;
            static_cast<VirtualPad*>(self)->rumbleHigh = high;
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool plugged() const { return joystick_ != nullptr; }
    void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    Uint16 rumbleLow = 0, rumbleHigh = 0;

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// SDL's events of the moment into the backend, as the window host hands them over each frame.
inline void pumpPadEvents(engine::SdlInputBackend& backend) {
    SDL_JoystickUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) backend.handleEvent(e);
}
