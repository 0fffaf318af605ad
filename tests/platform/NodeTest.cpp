/*
 * Checks the node tree: moving and disposing nodes, replacing components, and the order in which a
 * frame updates them. Probe components write their hooks and updates into a shared log, so most
 * expectations are one list in exact order. Tree rules are tested on bare nodes, update rules
 * through a headless engine whose root holds the nodes. Tests of the update order clear the log
 * after building the tree, to drop the "added" entries.
 */
#include "platform/Node.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Action.hpp"
#include "platform/Sprite.hpp"
#include "platform/headless/Harness.hpp"

using namespace plat;
using Log = std::vector<std::string>;

namespace {
// Holds the log by reference, so the log must outlive the probe, including the harness that may
// still own it. An onTick function runs after the name is logged, so changes it makes to the tree
// come later in the log.
struct Probe : Component {
    Probe(Log& l, std::string n) : log(l), name(std::move(n)) {}
    Log& log;
    std::string name;
    std::function<void()> onTick;
    void onAdded() override { log.push_back("added " + name); }
    void onRemoved() override { log.push_back("removed " + name); }
    void onDispose() override { log.push_back("disposed " + name); }
    void onUpdate(double) override {
        log.push_back(name);
        if (onTick) onTick();
    }
};
// Reports a kind of its own, so it can stand beside a Probe on one node instead of replacing it.
struct OtherProbe : Probe {
    using Probe::Probe;
    std::type_index kind() const override { return typeid(OtherProbe); }
};

// Adds the probe before attaching the node, so "added" is logged even without a place in the tree.
std::shared_ptr<Node> child(Node& parent, const std::string& name, Log& log) {
    auto n = Node::make(name);
    n->emplace<Probe>(log, name);
    parent.addChild(n);
    return n;
}
}  // namespace

TEST(Node, AppendingMovesTheNodeToTheEndOfItsNewParent) {
    auto a = Node::make("a"), b = Node::make("b");
    auto x = Node::make("x"), y = Node::make("y");
    a->addChild(x).addChild(y);
    a->addChild(x);  // again to the same parent: moved to the end
    ASSERT_EQ(a->children().size(), 2u);
    EXPECT_EQ(a->children()[1], x);
    b->addChild(x);
    EXPECT_EQ(a->children().size(), 1u);
    EXPECT_EQ(x->parent(), b.get());
    // b is already the parent of x, so this would close a loop in the tree; it is refused with an
    // exception.
    EXPECT_THROW(x->addChild(b), std::logic_error);
}

TEST(Node, ReplacedSpriteIsOnlyDetachedAndStaysReusable) {
    auto n = Node::make();
    auto first = std::make_shared<Sprite>(), second = std::make_shared<Sprite>();
    first->setXY(5, 6);
    n->add(first);
    n->add(second);
    EXPECT_EQ(n->sprite(), second.get());
    // Losing its owner is what allows the replaced sprite to go to another node below, with its x
    // of 5 intact.
    EXPECT_EQ(first->owner(), nullptr);
    EXPECT_EQ(n->components().size(), 1u);
    auto other = Node::make();
    other->add(first);
    EXPECT_EQ(other->sprite(), first.get());
    EXPECT_EQ(first->x.get(), 5);
}

TEST(Node, ReplacementKeepsTheUpdateSlotAndRemovalCallsHooks) {
    Log log;
    auto n = Node::make();
    auto a = std::make_shared<Probe>(log, "a");
    auto b = std::make_shared<OtherProbe>(log, "b");
    auto c = std::make_shared<Probe>(log, "c");
    n->add(a).add(b).add(c);  // c replaces a: same kind
    n->remove(*b);
    // The old component hears of its removal before the new one hears that it was added. "removed
    // a" comes when c arrives, since no one removes a by hand.
    EXPECT_EQ(log, (Log{"added a", "added b", "removed a", "added c", "removed b"}));
    EXPECT_EQ(n->get<Probe>(), c.get());
}

TEST(Node, DisposeDetachesAndDisposesTheSubtreeButNotTextures) {
    Log log;  // outlives the harness, whose disposal still logs
    headless::Harness h;
    auto tex = h.solidTexture(2, 2, {1, 0, 0, 1});
    auto top = Node::make("top");
    h.engine().root().addChild(top);
    auto kid = child(*top, "kid", log);
    kid->emplace<ImageSprite>(tex);
    int loops = 0;
    Signal<> somewhere;
    // Ties the connection to the node: once kid is disposed, the emit below must no longer reach
    // the counter.
    ConnectionKeeper::of(*kid).keep(somewhere.connect([&] { ++loops; }));
    top->dispose();
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_TRUE(kid->disposed());
    EXPECT_TRUE(kid->components().empty());
    EXPECT_EQ(log, (Log{"added kid", "removed kid", "disposed kid"}));
    somewhere.emit();
    EXPECT_EQ(loops, 0);
    // The sprite only used the texture, so disposing the node leaves it usable by others.
    EXPECT_TRUE(tex->valid());
}

TEST(Engine, UpdatesRootComponentsFirstThenChildrenDepthFirstInOrder) {
    Log log;  // outlives the harness, whose disposal still logs
    headless::Harness h;
    Node& root = h.engine().root();
    root.emplace<Probe>(log, "root");
    auto a = child(root, "a", log);
    child(*a, "a1", log);
    child(*a, "a2", log);
    auto b = child(root, "b", log);
    // Added after a's children were attached, yet expected before them: a node's own components
    // run before its children do.
    a->emplace<OtherProbe>(log, "a-second");
    log.clear();
    h.frame(1.0 / 64);
    EXPECT_EQ(log, (Log{"root", "a", "a-second", "a1", "a2", "b"}));
}

TEST(Engine, TreeChangesDuringTheWalkTakeEffectAsTheyHappen) {
    Log log;  // outlives the harness, whose disposal still logs
    headless::Harness h;
    Node& root = h.engine().root();
    auto a = child(root, "a", log);
    auto a1 = child(*a, "a1", log);
    auto b = child(root, "b", log);
    auto c = child(root, "c", log);
    std::shared_ptr<Node> late;
    // a detaches c (not yet reached) and appends a newcomer; a1 detaches its own parent.
    a->get<Probe>()->onTick = [&] {
        c->detach();
        late = child(root, "late", log);
    };
    a1->get<Probe>()->onTick = [&] { a->detach(); };
    log.clear();
    h.frame(1.0 / 64);
    // c was detached before its turn and is left out. a1 removes its own parent, yet the walk goes
    // on to b. The newcomer stands after b in the tree but gets its first update only in the next
    // frame.
    EXPECT_EQ(log, (Log{"a", "added late", "a1", "b"}));
    log.clear();
    h.frame(1.0 / 64);
    EXPECT_EQ(log, (Log{"b", "late"}));
}

TEST(Engine, DetachedNodesStandStill) {
    headless::Harness h;
    auto n = Node::make();
    auto s = n->emplace<Sprite>();
    h.engine().root().addChild(n);
    s->x.animateTo(100, 1.0);
    h.frame(0.25);
    n->detach();
    // A whole second passes while the node is detached. The animation keeps its 25 and goes on
    // from there to 50 after reattaching, rather than catching up on the missed time.
    h.run(1.0, 0.25);
    EXPECT_EQ(s->x.get(), 25);
    h.engine().root().addChild(n);
    h.frame(0.25);
    EXPECT_EQ(s->x.get(), 50);
}
