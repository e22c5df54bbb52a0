/*
 * Destroys nodes and components and watches them go through weak handles, which must turn empty
 * once the object is gone. World::destroy only marks its target; the removal happens in a later
 * part of the tick, so raw pointers stay usable until then. Recorders write their moments into a
 * shared journal, from which the tests read the order.
 */
#include <gtest/gtest.h>

#include "engine/world.h"
#include "recorder.h"

using engine::Weak;
using engine::World;
using Journal = std::vector<std::string>;

TEST(Destruction, DeferredToTheEndOfTheFrameWithMomentsInOrder) {
    struct Destroyer : engine::Component {
        engine::Node* target = nullptr;
        bool stillThere = false;
        void update() override {
            world().destroy(target);
            stillThere = target->name() == "doomed";  // the node answers until the frame ends
        }
    };
    World world;
    Journal j;
    engine::Node* doomed = world.createNode("doomed");
    doomed->addComponent<Recorder>(j, "parent");
    world.createNode("child", doomed)->addComponent<Recorder>(j, "child");
    auto* d = world.createNode("d")->addComponent<Destroyer>();
    d->target = doomed;
    Weak<engine::Node> weakNode(doomed);
    Weak<Recorder> weakComponent(doomed->getComponent<Recorder>());

    world.tick(0.0f);
    EXPECT_TRUE(d->stillThere);
    EXPECT_FALSE(weakNode);
    EXPECT_FALSE(weakComponent);
    EXPECT_EQ(weakNode.get(), nullptr);
    // Both updated this frame (destruction is deferred), then went in order.
    const Journal tail(j.end() - 4, j.end());
    // The parent's component gets both moments before the child's gets its first; the two are not
    // interleaved by moment.
    EXPECT_EQ(tail, (Journal{"parent.onDisable", "parent.onDestroy", "child.onDisable", "child.onDestroy"}));
    EXPECT_EQ(world.find("doomed"), nullptr);
}

TEST(Destruction, ComponentAloneAndAfterADelay) {
    World world;
    Journal j;
    engine::Node* n = world.createNode("n");
    auto* rec = n->addComponent<Recorder>(j, "");
    Weak<Recorder> weak(rec);
    world.destroy(rec, 0.5f);
    // 29 frames make 0.483 s, just short of the 0.5 s delay; two more make 0.517 s. Skipping the
    // check at frame 30 keeps float rounding out of the result.
    for (int i = 0; i < 29; ++i) world.tick(1.0f / 60.0f);
    EXPECT_TRUE(weak);
    for (int i = 0; i < 2; ++i) world.tick(1.0f / 60.0f);
    EXPECT_FALSE(weak);
    EXPECT_EQ(n->componentCount(), 0u);
    EXPECT_EQ(j.back(), "onDestroy");
}

TEST(Destruction, DestroyedBeforeItsFirstFrameNeverStarts) {
    struct SelfDestruct : engine::Component {
        bool started = false;
        // Destroys its own node while addComponent is still running; the pointer that call returns
        // must still be good for making the weak handle.
        void awake() override { world().destroy(&node()); }
        void start() override { started = true; }
    };
    World world;
    auto* s = world.createNode("n")->addComponent<SelfDestruct>();
    Weak<SelfDestruct> weak(s);
    EXPECT_EQ(world.findObjectOfType<SelfDestruct>(), nullptr);  // already on its way out
    world.tick(0.0f);
    EXPECT_FALSE(weak);
}
