#include <benchmark/benchmark.h>

#include "engine/world.h"

// The engine's own cost per frame: 1,000 nodes with 3 components each, every component
// doing almost nothing, so what is measured is dispatch, routines and bookkeeping.
namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void update() override { angle += time().deltaTime(); }
};
struct Stepper : engine::Component {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};
struct Follower : engine::Component {
    float x = 0;
    void lateUpdate() override { x = node().localPosition().x; }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::World world;
    const int nodes = static_cast<int>(state.range(0));
    engine::Node* root = world.createNode("root");
    for (int i = 0; i < nodes; ++i) {
        engine::Node* n = world.createNode("n" + std::to_string(i), i % 10 == 0 ? root : nullptr);
        n->addComponent<Spinner>();
        n->addComponent<Stepper>();
        n->addComponent<Follower>();
    }
    world.tick(1.0f / 60.0f);
    for (auto _ : state) world.tick(1.0f / 60.0f);
    state.counters["components"] = static_cast<double>(world.componentCount());
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
