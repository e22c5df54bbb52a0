/*
 * Ticks the world once per host frame; a refused frame is neither ticked nor counted, and a
 * maxFrames of 0 runs none.
 */
#include "engine/main_loop.h"

#include "engine/world.h"

namespace engine {

int runMainLoop(World& world, FrameHost& host, long maxFrames) {
    long frames = 0;
    while (!world.quitRequested() && (maxFrames < 0 || frames < maxFrames)) {
        float dt = 0.0f;
        if (!host.beginFrame(dt)) break;
        world.tick(dt);
        host.endFrame(world);
        ++frames;
    }
    return world.exitCode();
}

}  // namespace engine
