// The castle levels of the built-in table, built by the level loader.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LevelFixture.hpp"
#include "core/components/LayerComponent.hpp"
#include "data/LevelTable.hpp"

namespace {

// Loads levels with a library holding every graphic of the castle levels in the table.
class CastleLevelsTest : public LevelFixture {
protected:
    // Members are constructed before this body runs, so the address of random is already valid
    // here. Game::library gets a plain pointer, so the fixture's library has to outlive the loads
    // of its test.
    CastleLevelsTest() {
        library = greyLibrary(harness, levelSymbols(castleLevels()));
        Game::library = library.get();
        Main::random = &random;  // torch phases and treasure idles
    }

    // Fills the table itself, so the constructor can call it before anything else has. Level
    // numbers count from 1 while the table counts from 0. Castle levels without layers are left
    // out because they give nothing to build.
    static std::vector<int> castleLevels() {
        LevelLoader::loadLevelTable();
        std::vector<int> out;
        for (int n = 1; n <= static_cast<int>(LevelLoader::levels.size()); ++n)
            if (isCastleLevel(n) && !LevelLoader::levels[static_cast<std::size_t>(n - 1)].layers.empty())
                out.push_back(n);
        return out;
    }

    // The second load in a test is compared with the first, so blocks left over from the first
    // would make its list longer.
    void clear() {
        for (const auto& e : system.getAllEntities()) system.removeEntity(*e);
        system.run();
    }

    plat::SplitMix64Random random{7};

    // Each ground block's body position, in build order.
    std::vector<std::pair<double, double>> groundPositions() const {
        // Entities without a body, such as the layers, are passed over. The order matters: results
        // are matched by index with the items of the table.
        std::vector<std::pair<double, double>> out;
        for (const auto& e : system.getAllEntities())
            if (auto bc = e->getComponent<BodyComponent>(); bc && bc->type == ObjectType::Ground)
                out.emplace_back(bc->body->position().x, bc->body->position().y);
        return out;
    }
};

}  // namespace

TEST_F(CastleLevelsTest, AnEmptyFirstLayerStillBecomesADisplayLayer) {
    // Level 28 sits at index 27. The size is tested first, so a shorter table is never indexed
    // past its end.
    if (LevelLoader::levels.size() < 28 || LevelLoader::levels[27].layers.empty())
        GTEST_SKIP() << "level 28 is not in the table yet";
    const SceneLayout& layout = LevelLoader::levels[27];
    ASSERT_EQ(layout.layers.size(), 2u);
    EXPECT_TRUE(layout.layers[0].items.empty());
    LevelLoader::loadLevel(system, 28);

    std::vector<std::pair<std::string, int>> layers;
    // A multiset keeps one entry per graphic, so its counts can be held against the number of
    // items.
    std::multiset<std::string> itemLayers;
    for (const auto& e : system.getAllEntities()) {
        if (auto l = e->getComponent<LayerComponent>()) layers.emplace_back(l->name, l->index);
        if (auto g = e->getComponent<GraphicsComponent>(); g && !g->name.empty())
            itemLayers.insert(g->layerName);
    }
    // The hero layer's index is the number of layers plus one, here 2 + 1 = 3, and the empty layer
    // counts too.
    EXPECT_EQ(layers,
              (std::vector<std::pair<std::string, int>>{{"layer0", 0}, {"layer1", 1}, {"heroLayer", 3}}));
    // Equal figures here and in the next check mean that no named graphic went to another layer.
    EXPECT_EQ(itemLayers.count("layer1"), layout.layers[1].items.size());
    EXPECT_EQ(itemLayers.size(), layout.layers[1].items.size());
}

TEST_F(CastleLevelsTest, GroundStandsOnWholePositionsOnEveryEntry) {
    const std::vector<int> levels = castleLevels();
    if (levels.empty()) GTEST_SKIP() << "no castle level in the table yet";
    for (int n : levels) {
        SCOPED_TRACE("level " + std::to_string(n));
        // A copy taken before loading, so the expected positions cannot be touched by the loads.
        const SceneLayout before = LevelLoader::levels[static_cast<std::size_t>(n - 1)];
        std::vector<std::pair<double, double>> stored;
        for (const LayoutLayer& layer : before.layers)
            for (const LayoutItem& item : layer.items)
                if (item.type == ObjectType::Ground) stored.emplace_back(item.x, item.y);

        LevelLoader::loadLevel(system, n);
        const auto first = groundPositions();
        clear();
        LevelLoader::loadLevel(system, n);
        const auto second = groundPositions();
        clear();

        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(first.size(), stored.size());
        EXPECT_EQ(second, first);
        for (std::size_t i = 0; i < first.size(); ++i) {
            // Blocks are stored a little off whole numbers; the body stands on the whole part.
            EXPECT_NEAR(first[i].first, std::floor(stored[i].first), 1e-4) << "block " << i;
            EXPECT_NEAR(first[i].second, std::floor(stored[i].second), 1e-4) << "block " << i;
        }
    }
}
