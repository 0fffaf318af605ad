// The scenery behind the screens with the built asset pack: the parallax backdrop moving with the
// pans between outdoor levels, and the castle interior scrolling in, on and out, at the screen
// shapes the game is made for. Screenshots to look at, and the strip checked to cover the view in
// every frame of a castle pan.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "LayoutItems.hpp"
#include "MenuFixture.hpp"
#include "data/LevelLoader.hpp"
#include "graphics/CastleBackground.hpp"
#include "graphics/ParallaxBackgrounds.hpp"
#include "menu/GUI.hpp"
#include "menu/LevelSelect.hpp"
#include "menu/TransitionManager.hpp"

namespace {

using fixture::MenuHarness;

LayoutItem placed(const std::string& name, ObjectType type, double x, double y) {
    return item(type, name, x, y);
}

/// A small castle room: torches on the wall, a floor of castle blocks, a guard and three keys.
SceneLayout castleRoom() {
    SceneLayout room;
    LayoutLayer wall{.index = 0, .parallax = 1, .items = {}};
    for (double x : {120.0, 300.0, 480.0})
        wall.items.push_back(placed("Torch", ObjectType::Background, x, 170));
    LayoutLayer floor{.index = 1, .parallax = 1, .items = {}};
    for (double x = 25; x < 600; x += 50)
        floor.items.push_back(placed("CastleBlock", ObjectType::Ground, x, 375));
    floor.items.push_back(placed("DeathKnightIdle", ObjectType::Guard, 420, 273));
    for (double x : {150.0, 200.0, 250.0})
        floor.items.push_back(placed("Key", ObjectType::Collectible, x, 330));
    room.layers = {wall, floor};
    return room;
}

/// The level table with its gaps filled: a missing outdoor level is a copy of the first level and
/// a missing castle level the castle room. The table comes back as it was.
class ScratchLevelTable {
public:
    ScratchLevelTable() {
        LevelLoader::loadLevelTable();
        saved_ = LevelLoader::levels;
        auto& table = LevelLoader::levels;
        const SceneLayout outdoor = table.at(0);
        table.resize(50);
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].layers.empty()) table[i] = i < 25 ? outdoor : castleRoom();
    }
    ~ScratchLevelTable() { LevelLoader::levels = saved_; }
    ScratchLevelTable(const ScratchLevelTable&) = delete;
    ScratchLevelTable& operator=(const ScratchLevelTable&) = delete;

private:
    std::vector<SceneLayout> saved_;
};

/// How far the castle panels on screen fall short of covering the stage, in pixels, with every
/// joint on screen overlapping by at least a pixel: panels that only touch at a fractional pixel
/// can leave a column of the background between them. 0 when the wall shows whole.
double shortfall(const CastleBackground& castle, int w, int h) {
    std::vector<plat::Rect> rects;
    auto add = [&](const CastleBackground::Panel& panel) {
        if (!panel.node || panel.node->parent() == nullptr) return;
        rects.push_back(plat::worldMatrix(*panel.node).mapRect(panel.sprite->contentRect()));
    };
    for (const auto& panel : castle.walls) add(panel);
    for (const auto& panel : castle.extraWalls) add(panel);
    std::sort(rects.begin(), rects.end(), [](const plat::Rect& a, const plat::Rect& b) { return a.x < b.x; });
    if (rects.empty()) return w;
    double worst = std::max(rects.front().x, 0.0);
    double covered = rects.front().x;
    for (const plat::Rect& r : rects) {
        if (r.y > 0.5 || r.bottom() < h - 0.5) worst = std::max(worst, double(w));  // short of the height
        if (r.x < w && &r != &rects.front()) worst = std::max(worst, r.x - (covered - 1));
        covered = std::max(covered, r.right());
    }
    return std::max(worst, w - covered);
}

class SceneryWithThePack : public fixture::WithThePack,
                           public testing::WithParamInterface<fixture::ScreenShape> {};

TEST_P(SceneryWithThePack, PansOverTheBackdrops) {
    const auto dir = fixture::screenshotDir();
    const fixture::ScreenShape s = GetParam();
    const std::string size = s.name();
    MenuHarness h(
        {.width = s.w, .height = s.h, .pack = pack, .stored = {{"level1", 3}, {"lastUnlocked", 30}}});
    h.start();
    const ScratchLevelTable table;
    auto shot = [&](const std::string& name) {
        h.game.drawnFrame();
        h.game.harness.saveScreenshot((dir / ("scenery-" + size + "-" + name + ".png")).string());
    };
    TransitionManager& pan = *Scene::transitionManager;
    CastleBackground& castle = *pan.castleBackground;
    ParallaxBackgrounds& backdrop = *ParallaxBackgrounds::instance;
    auto panWithGaps = [&](const std::string& name) {
        // Every frame of a castle pan shows the wall from edge to edge.
        double gap = 0;
        for (int frame = 0; pan.inTransition && frame < 64 * 20; ++frame) {
            if (frame == 40) shot(name);
            h.game.frame();
            if (castle.entity->parent() != nullptr && pan.inTransition)
                gap = std::max(gap, shortfall(castle, s.w, s.h));
        }
        return gap;
    };

    h.finishIntro();
    h.press(h.item("PlayButton"));
    h.game.run(2);
    LevelSelect::levelClicked(24);
    h.game.run(0.7);
    shot("to-level24");
    h.game.finishPan();
    EXPECT_DOUBLE_EQ(backdrop.pos.get(), 532 * 24 - 1800);

    GUI::signalNextLevel.emit();  // the last outdoor level
    h.game.run(0.7);
    shot("to-level25");
    h.game.finishPan();
    shot("level25");
    EXPECT_DOUBLE_EQ(backdrop.pos.get(), 532 * 25 - 1800);
    EXPECT_EQ(castle.entity->parent(), nullptr);

    GUI::signalNextLevel.emit();  // the castle scrolls in
    EXPECT_EQ(castle.entity->parent(), Main::castleBackgroundEntity.get());
    h.game.run(0.5);
    shot("into-castle");
    h.game.finishPan();
    h.game.run(0.5);
    shot("level26");
    EXPECT_LE(shortfall(castle, s.w, s.h), 0.01) << "the wall at rest";

    GUI::signalRestartLevel.emit();  // from castle to castle: the ring of panels turns
    EXPECT_LE(panWithGaps("castle-restart"), 0.01) << "the wall during a scroll left";
    shot("level26-again");
    EXPECT_LE(shortfall(castle, s.w, s.h), 0.01) << "the wall after a scroll left";

    GUI::signalGotoMenu.emit();  // out of the castle, back to the level select
    h.game.run(0.8);
    shot("castle-to-menu");
    h.game.finishPan();
    shot("menu-after-castle");
    EXPECT_EQ(castle.entity->parent(), nullptr);
    EXPECT_DOUBLE_EQ(backdrop.pos.get(), -1800);
    EXPECT_EQ(h.menu().levelSelect->curPage, 1) << "the page of level 26";
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, SceneryWithThePack, testing::ValuesIn(fixture::screenShapes),
                         [](const testing::TestParamInfo<fixture::ScreenShape>& shape) {
                             return shape.param.name();
                         });

}  // namespace
