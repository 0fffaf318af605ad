/*
 * Checks how the display process turns entities into a tree of nodes: scenes hang in the view,
 * layers in the current scene by index, and items in the layer they name. Entities are processed
 * as they are added, so the order has to be scene, then layers, then items, while removals wait
 * for the next system.run(). The view, the top bound and the vertical offset are global, and the
 * fixture sets or resets them around each test.
 */
#include "core/process/DisplayProcess.hpp"

#include <gtest/gtest.h>

#include "Main.hpp"
#include "Utils.hpp"
#include "core/components/DisplayComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/LayerComponent.hpp"
#include "entity/System.hpp"
#include "entity/interests/Interests.hpp"
#include "platform/Sprite.hpp"

namespace {

class DisplayProcessTest : public ::testing::Test {
protected:
    DisplayProcessTest() {
        Main::view = plat::Node::make("view");
        // 37 is 32 + 4 + 1, the bits of the layer, graphics and display components. The system
        // owns the process; the fixture keeps only a plain pointer to it.
        process = &system.registerStaticProcess<DisplayProcess>(Interests::any(37));
    }
    // These values are global and would otherwise carry over into the next test.
    ~DisplayProcessTest() override {
        Main::view = nullptr;
        Utils::topY = 0;
        DisplayProcess::yOffset = 0;
    }

    std::shared_ptr<DisplayComponent> addScene() {
        auto scene = std::make_shared<DisplayComponent>();
        add(scene);
        return scene;
    }
    std::shared_ptr<Entity> add(std::shared_ptr<IComponent> component) {
        auto entity = std::make_shared<Entity>();
        entity->addComponent(std::move(component));
        system.addEntity(entity);
        return entity;
    }
    // Without a name the layer is called after its index, so index 2 gives "layer2".
    std::shared_ptr<LayerComponent> addLayer(int index, const std::string& name = {}) {
        auto layer =
            std::make_shared<LayerComponent>(name.empty() ? "layer" + std::to_string(index) : name, index);
        add(layer);
        return layer;
    }
    std::shared_ptr<GraphicsComponent> addItem(const std::string& layer, const std::string& name) {
        auto node = plat::Node::make(name);
        node->add(std::make_shared<plat::Sprite>());
        auto graphics = std::make_shared<GraphicsComponent>(node, layer, name);
        // Only the graphics component is returned, so the entity is kept here for tests that
        // remove the item. If adding throws, the previous entity stays in place.
        lastItem = add(graphics);
        return graphics;
    }

    System system;
    DisplayProcess* process = nullptr;
    std::shared_ptr<Entity> lastItem;
};

// Lists the children from bottom to top, so one comparison checks both which nodes are there and
// how they are stacked.
std::vector<std::string> names(const plat::Node& node) {
    std::vector<std::string> out;
    for (const auto& child : node.children()) out.push_back(child->name);
    return out;
}

using Names = std::vector<std::string>;

TEST_F(DisplayProcessTest, LayersStandInIndexOrderWhateverOrderTheyArriveIn) {
    auto scene = addScene();
    addLayer(2);
    addLayer(0);
    addLayer(1);
    EXPECT_EQ(names(*scene->displayEntity), (Names{"layer0", "layer1", "layer2"}));
    ASSERT_EQ(scene->layerArray.size(), 3u);
    EXPECT_EQ(scene->layerArray[1]->name, "layer1");
    // The layer refers to its scene weakly, so the link has to be locked before use and does not
    // keep the scene alive.
    EXPECT_EQ(scene->layerHash.at("layer2")->display.lock(), scene);
}

TEST_F(DisplayProcessTest, AnIndexLeftFreeStaysEmpty) {
    auto scene = addScene();
    for (int i = 0; i < 4; ++i) addLayer(i);
    addLayer(5, "heroLayer");
    // Layers are stored at their own index, so index 5 makes six slots and the unused slot 4 holds
    // null, which code that walks the array has to allow for. The node tree has no such gap.
    ASSERT_EQ(scene->layerArray.size(), 6u);
    EXPECT_EQ(scene->layerArray[4], nullptr);
    EXPECT_EQ(names(*scene->displayEntity), (Names{"layer0", "layer1", "layer2", "layer3", "heroLayer"}));
}

TEST_F(DisplayProcessTest, ItemsHangInTheirLayerLaterOnesOnTop) {
    auto scene = addScene();
    auto layer = addLayer(0);
    addItem("layer0", "Box");
    addItem("layer0", "Barrel");
    EXPECT_EQ(names(*layer->layer), (Names{"Box", "Barrel"}));
}

TEST_F(DisplayProcessTest, ASceneArrivesOnTopWithoutInputAndShiftedForTallStages) {
    struct Case {
        double topY, shift;
    };
    // The values fit a shift of -topY - 50 that is never below 0: -120 gives 70, while -30 gives
    // none. DisplayProcess::yOffset holds the same amount with the opposite sign.
    for (const Case c : {Case{-120, 70}, Case{-30, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.topY);
        Utils::topY = c.topY;
        auto scene = addScene();
        EXPECT_EQ(Main::view->children().back(), scene->displayEntity);
        EXPECT_FALSE(scene->container->pointerEnabled);
        EXPECT_EQ(scene->container->y.get(), c.shift);
        EXPECT_EQ(DisplayProcess::yOffset, -c.shift);
        EXPECT_EQ(process->lastDisplay, scene);
    }
}

// During a pan the scene left behind is still on screen: a refit shifts it with the new one.
TEST_F(DisplayProcessTest, ARefitShiftsEverySceneStillInTheView) {
    auto first = addScene();
    auto firstEntity = system.getAllEntities().back();
    auto second = addScene();
    Utils::topY = -100;
    Utils::resized.emit();
    EXPECT_EQ(second->container->y.get(), 50);
    EXPECT_EQ(first->container->y.get(), 50);
    EXPECT_EQ(DisplayProcess::yOffset, -50);
    EXPECT_EQ(names(*Main::view).size(), 2u);
    EXPECT_EQ(Main::view->children()[1], second->displayEntity);

    // The removal is only queued here; the run below applies it, and from then on a refit no
    // longer reaches the first scene.
    system.removeEntity(*firstEntity);
    system.run();
    Utils::topY = -20;
    Utils::resized.emit();
    EXPECT_EQ(second->container->y.get(), 0);
    EXPECT_EQ(first->container->y.get(), 50);  // gone from the view: left alone
    EXPECT_EQ(DisplayProcess::yOffset, 0);
}

TEST_F(DisplayProcessTest, ChangeLayerLiftsAnItemAboveEveryLayoutLayer) {
    auto scene = addScene();
    addLayer(0);
    addLayer(1);
    auto hero = addLayer(3, "heroLayer");
    auto guard = addItem("layer0", "Guard");
    addItem("layer1", "Box");
    DisplayProcess::changeLayer(*guard, "heroLayer");
    EXPECT_EQ(guard->layerName, "heroLayer");
    EXPECT_EQ(guard->mc->parent(), hero->layer.get());
    EXPECT_EQ(scene->displayEntity->children().back(), hero->layer);
    // Leaving takes the node out of where it hangs now.
    system.removeEntity(*lastItem);
    // The scene and three layers take places 0 to 3, so the guard is at 4. The box comes after it,
    // so its removal does not move the guard.
    auto guardEntity = system.getAllEntities()[4];
    ASSERT_EQ(guardEntity->getComponent<GraphicsComponent>(), guard);
    system.removeEntity(*guardEntity);
    system.run();
    EXPECT_EQ(guard->mc->parent(), nullptr);
    EXPECT_TRUE(hero->layer->children().empty());
}

TEST_F(DisplayProcessTest, AnOldSceneLeavesCleanlyAfterANewOneBecameCurrent) {
    auto old = addScene();
    auto oldLayer = addLayer(0);
    addItem("layer0", "Box");
    const auto oldEntities = system.getAllEntities();
    auto fresh = addScene();
    auto freshLayer = addLayer(0);
    // Backwards, so that items leave before their layer and the layer before its scene. Both
    // scenes have a layer called "layer0", so the old one has to be taken out of its own scene and
    // not out of the current one.
    for (auto it = oldEntities.rbegin(); it != oldEntities.rend(); ++it) system.removeEntity(**it);
    system.run();
    EXPECT_TRUE(old->layerHash.empty());
    EXPECT_EQ(old->layerArray[0], nullptr);
    EXPECT_EQ(oldLayer->layer->parent(), nullptr);
    EXPECT_TRUE(oldLayer->display.expired());
    EXPECT_EQ(old->displayEntity->parent(), nullptr);
    EXPECT_EQ(fresh->layerHash.at("layer0"), freshLayer);
    EXPECT_EQ(names(*Main::view).size(), 1u);
}

TEST_F(DisplayProcessTest, AnItemOfAMissingLayerIsReported) {
    addScene();
    // The error comes at the moment the item is added, so a scene's layers have to be in place
    // before their items.
    EXPECT_THROW(addItem("layer7", "Box"), std::runtime_error);
}

}  // namespace
