#pragma once
// The game started headless on level 1 with a pack that holds the hero's clips, and the
// hand-over to the hero done by hand, with the treasure placed where a test wants it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "HeroFixture.hpp"
#include "Main.hpp"
#include "core/Game.hpp"
#include "core/SpriteSyncer.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/GameLogicComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/HeroComponent.hpp"
#include "core/process/DisplayProcess.hpp"
#include "core/process/HeroProcess.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/HeroData.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "gui/HUD.hpp"
#include "helper/MovieController.hpp"
#include "physics/Body.hpp"
#include "platform/Movie.hpp"
#include "platform/Node.hpp"
#include "platform/Sprite.hpp"

/// The start-up files with the hero's clips, the chests and the coin added to the sheet.
inline std::map<std::string, std::string> heroPackFiles() {
    std::vector<AnimationData> symbols = fixture::startupSymbols();
    for (const AnimationData& a : heroSymbols()) symbols.push_back(a);
    auto files = fixture::startupFiles();
    files["spritesheet.dat"] = fixture::sheetFile({{"spritesheet1", symbols}, fixture::scenerySheet()});
    return files;
}

class HeroGame : public testing::Test {
protected:
    HeroGame()
        : game({.level = 1, .pack = fixture::writePack(fixture::scratchDir("hero-pack"), heroPackFiles())}) {
        game.start();
        game.load();
        for (int i = 0; i < 600 && !Game::get_running(); ++i) game.frame();
        levelFinished = Game::levelFinished.connect([this](std::int32_t n) { finished.push_back(n); });
    }
    ~HeroGame() override { levelFinished.dispose(); }

    /// Level 1's treasure, left to right.
    std::vector<std::shared_ptr<Entity>> fruits() const {
        std::vector<std::shared_ptr<Entity>> out;
        for (const auto& e : Game::system->getAllEntities())
            if (auto g = e->getComponent<GraphicsComponent>(); g && g->name == "Fruit") out.push_back(e);
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return body(a).position().x < body(b).position().x; });
        return out;
    }
    static phys::Body& body(const std::shared_ptr<Entity>& e) {
        return *e->getComponent<BodyComponent>()->body;
    }

    /// Puts a treasure body at (x, y), its sprite with it.
    static void place(const std::shared_ptr<Entity>& item, double x, double y) {
        body(item).setTransform({x, y}, 0);
        auto sprite = item->getComponent<GraphicsComponent>()->mc->sprite();
        const auto offset = item->getComponent<BodyComponent>()->get_offset().value_or(phys::Vec2{});
        sprite->setXY(x + offset.x, y + offset.y);
    }

    /// What the rules process does when the level is won; `edit` may change the hero's set-up
    /// before he joins the System.
    void handOver(const std::function<void(HeroComponent&)>& edit = {}) {
        PhysicsProcess::set_simulate(false);
        for (const auto& e : Game::system->getAllEntities())
            if (e->getComponent<GameLogicComponent>()) Game::system->removeEntity(*e);
        hero = HeroData::getHeroEntity();
        data = hero->getComponent<HeroComponent>();
        for (const auto& item : data->collectEntities) {
            auto& node = *item->getComponent<GraphicsComponent>()->mc;
            if (auto* syncer = node.get<SpriteSyncer>()) node.remove(*syncer);
        }
        if (edit) edit(*data);
        Game::system->addEntity(hero);
        controller = hero->getComponent<GraphicsComponent>()->mc->get<MovieController>();
    }

    HeroProcess* process() const {
        for (const auto& p : hero->processes)
            if (auto* h = dynamic_cast<HeroProcess*>(p.get())) return h;
        return nullptr;
    }
    bool waitingForTap() const { return process() && process()->machine.state == &process()->waitClickState; }

    /// Frames of 1/60 s until `done` holds or `seconds` have passed; true when it held.
    bool runUntil(const std::function<bool()>& done, double seconds = 20) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            game.frame(1.0 / 60);
        }
        return done();
    }

    /// A press at a point of the level scene.
    void tapAt(double x, double y) {
        const plat::Sprite& view = *Main::viewSprite;
        const double s = view.scaleX.get();
        game.harness.press(view.x.get() + x * s, view.y.get() + (y - DisplayProcess::yOffset) * s);
    }
    void tap(const std::shared_ptr<Entity>& item) {
        const phys::Vec2 c = body(item).worldCenterOfMass();
        tapAt(c.x, c.y);
    }

    std::size_t soundsPlayed(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& s : game.audio.started()) n += s.sound == name ? 1 : 0;
        return n;
    }

    HUD& hud() const { return *Game::instance->hud; }

    /// A picture-only item in the topmost layer of the level, as the level loader builds one.
    std::shared_ptr<Entity> addPicture(const std::string& name, double x, double y, double rotation = 0,
                                       double scaleX = 1, double scaleY = 1) {
        auto sprite = Game::library->getGraphics(name);
        sprite->setXY(x, y);
        sprite->setRotation(rotation);
        sprite->setScaleXY(sprite->scaleX.get() * scaleX, sprite->scaleY.get() * scaleY);
        if (auto* clip = dynamic_cast<plat::AnimationSprite*>(sprite.get())) clip->paused = true;
        auto node = plat::Node::make(name);
        node->add(sprite);
        auto entity = std::make_shared<Entity>();
        entity->addComponent(std::make_shared<GraphicsComponent>(node, "layer3", name));
        Game::system->addEntity(entity);
        return entity;
    }
    static plat::Sprite& spriteOf(const std::shared_ptr<Entity>& e) {
        return *e->getComponent<GraphicsComponent>()->mc->sprite();
    }
    bool inSystem(const std::shared_ptr<Entity>& e) const {
        const auto all = Game::system->getAllEntities();
        return std::find(all.begin(), all.end(), e) != all.end();
    }

    /// One flat platform from x0 to x1 at height y in place of the level's ground.
    static std::function<void(HeroComponent&)> flatGround(double x0, double x1, double y) {
        return [=](HeroComponent& h) { h.platforms = {Platform{{x0, y}, {x1, y}, {}}}; };
    }

    fixture::GameHarness game;
    std::shared_ptr<Entity> hero;
    std::shared_ptr<HeroComponent> data;
    MovieController* controller = nullptr;
    std::vector<std::int32_t> finished;
    plat::Connection levelFinished;
};
