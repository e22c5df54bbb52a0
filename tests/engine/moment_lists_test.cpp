#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/world.h"

// The per-moment lists: a frame visits the enabled components that have a moment, always in
// creation order, and changes made during a visit take effect as a walk over every component
// in creation order would see them.
namespace {

using Journal = std::vector<std::string>;

struct Updater : engine::Component {
    Updater(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
    void update() override {
        journal.push_back(name);
        if (onUpdate) onUpdate();
    }
    Journal& journal;
    std::string name;
    std::function<void()> onUpdate;
};

struct Idle : engine::Component {};
struct Stepper : engine::Component {
    void fixedUpdate() override {}
};

TEST(MomentLists, TypesAreListedOnlyForTheMomentsTheyOverride) {
    using C = engine::Component;
    EXPECT_EQ(C::momentsOf<Idle>(), 0);
    EXPECT_EQ(C::momentsOf<Stepper>(), C::kFixedUpdate);
    EXPECT_EQ(C::momentsOf<Updater>(), C::kUpdate);
}

TEST(MomentLists, ReEnabledComponentsKeepTheirCreationPlace) {
    engine::World world;
    Journal j;
    std::vector<Updater*> u;
    for (const char* name : {"a", "b", "c"}) u.push_back(world.createNode(name)->addComponent<Updater>(j, name));
    world.tick(0.01f);
    u[0]->setEnabled(false);
    u[1]->node().setActive(false);
    j.clear();
    world.tick(0.01f);
    EXPECT_EQ(j, (Journal{"c"}));
    u[1]->node().setActive(true);
    u[0]->setEnabled(true);
    j.clear();
    world.tick(0.01f);
    EXPECT_EQ(j, (Journal{"a", "b", "c"}));
}

TEST(MomentLists, ChangesDuringAFrameActAsInCreationOrder) {
    engine::World world;
    Journal j;
    std::vector<Updater*> u;
    for (const char* name : {"a", "b", "c", "d"})
        u.push_back(world.createNode(name)->addComponent<Updater>(j, name));
    world.tick(0.01f);
    u[0]->setEnabled(false);
    u[2]->setEnabled(false);
    // b, in its update: a (behind it) comes back too late for this frame, c (ahead) in time;
    // d leaves before its turn; a component made now waits for its start.
    u[1]->onUpdate = [&] {
        u[0]->setEnabled(true);
        u[2]->setEnabled(true);
        u[3]->setEnabled(false);
        world.createNode("e")->addComponent<Updater>(j, "e");
        u[1]->onUpdate = nullptr;
    };
    j.clear();
    world.tick(0.01f);
    EXPECT_EQ(j, (Journal{"b", "c"}));
    j.clear();
    world.tick(0.01f);
    EXPECT_EQ(j, (Journal{"a", "b", "c", "e"}));
}

TEST(MomentLists, DestroyedAndDeactivatedComponentsLeaveTheirRegistry) {
    struct Listed : engine::Component {
        void onEnable() override { world().registry<Listed>().add(*this); }
        void onDisable() override { world().registry<Listed>().remove(*this); }
    };
    engine::World world;
    std::vector<Listed*> l;
    for (int i = 0; i < 4; ++i) l.push_back(world.createNode("n" + std::to_string(i))->addComponent<Listed>());
    EXPECT_EQ(world.registered<Listed>(), l);
    l[1]->node().setActive(false);
    world.destroy(&l[2]->node());
    world.tick(0.01f);
    EXPECT_EQ(world.registered<Listed>(), (std::vector<Listed*>{l[0], l[3]}));
    l[1]->node().setActive(true);
    EXPECT_EQ(world.registered<Listed>(), (std::vector<Listed*>{l[0], l[1], l[3]}));
}

}  // namespace
