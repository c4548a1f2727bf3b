/*
 * Tests ownership and loading of TComponent through a probe that appends its label to a shared
 * list when destroyed, which the ownership tests clear first, and records what Loaded saw.
 */
#include "platform/widgets/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nerilo;

namespace {

std::vector<std::string> destroyed;

struct Probe : TComponent {
    Probe(TComponent* owner, std::string name)
        : TComponent(owner)
        , label(std::move(name)) {}
    ~Probe() override { destroyed.push_back(label); }
    void Loaded() override {
        loadedWhileLoading = Loading();
        ++loadedCalls;
    }
    std::string label;
    // Starts true, so the check for false can pass only if Loaded ran and found the flag cleared.
    bool loadedWhileLoading = true;
    int loadedCalls = 0;
};

} // namespace

TEST(Component, OwnerFreesWhatItOwnsNewestFirst) {
    destroyed.clear();
    {
        Probe owner(nullptr, "owner");
        new Probe(&owner, "first");
        auto* second = new Probe(&owner, "second");
        new Probe(second, "grandchild");
        EXPECT_EQ(owner.ComponentCount(), 2);
    }
    // The owner's label comes first because the body of ~Probe runs before the base destructor,
    // where the owned components are freed.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"owner", "second", "grandchild", "first"}));
}

TEST(Component, ComponentFreedFirstLeavesItsOwner) {
    destroyed.clear();
    Probe owner(nullptr, "owner");
    auto* child = new Probe(&owner, "child");
    auto* other = new Probe(&owner, "other");
    delete child;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), other);
}

TEST(Component, LoadingFlagIsClearedBeforeLoadedRuns) {
    Probe probe(nullptr, "probe");
    EXPECT_FALSE(probe.Loading());
    probe.BeginLoading();
    EXPECT_TRUE(probe.Loading());
    probe.EndLoading();
    EXPECT_FALSE(probe.Loading());
    EXPECT_FALSE(probe.loadedWhileLoading);
    EXPECT_EQ(probe.loadedCalls, 1);
}
