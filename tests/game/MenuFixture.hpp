#pragma once
// A headless start-up that ends with the title screen on screen and its intro started.
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "menu/Menu.hpp"
#include "platform/Sprite.hpp"

namespace fixture {

class MenuHarness {
public:
    explicit MenuHarness(GameHarness::Options options = {}) : game(std::move(options)) {}

    /// Start-up up to the screens; the menu is on screen and its intro has just begun.
    void start() {
        game.start();
        game.load();
        for (int i = 0; i < 1000 && !Game::instance; ++i) game.frame();
        if (!Menu::instance) {
            // The screen wiring builds the menu once it is there; until then, the same calls.
            own_ = std::make_unique<Menu>();
            own_->addToDisplay();
            own_->showIn();
        }
    }
    /// Runs until the intro has ended and every control takes taps.
    void finishIntro() { game.run(5.5); }

    Menu& menu() const { return *Menu::instance; }
    plat::Sprite& item(const std::string& name) const { return *menu().allItems.at(name); }
    plat::Sprite& moreGames() const { return *menu().moreGamesButton->sprite(); }

    /// A press at a point of the design area.
    void press(double x, double y) {
        game.harness.press((x - Utils::leftX) * Utils::currentScale, (y - Utils::topY) * Utils::currentScale);
    }
    /// A press on the point where a sprite's anchor is drawn.
    void press(const plat::Sprite& sprite) {
        const plat::Vec2 p =
            plat::worldMatrix(*sprite.owner()).apply({sprite.anchorX.get(), sprite.anchorY.get()});
        game.harness.press(p.x, p.y);
    }

    /// Effects started so far (music and ambience left out), in order.
    std::vector<std::string> effects() const {
        std::vector<std::string> names;
        for (const auto& s : game.audio.started())
            if (s.sound.rfind("sound/SFX/", 0) == 0 && s.sound.find("Forest") == std::string::npos)
                names.push_back(s.sound.substr(std::string("sound/SFX/ZUB2 - ").size()));
        return names;
    }
    std::size_t effectCount(const std::string& name) const {
        std::size_t n = 0;
        for (const std::string& e : effects()) n += e == name ? 1 : 0;
        return n;
    }

    GameHarness game;

private:
    std::unique_ptr<Menu> own_;  // destroyed before the start-up is reset
};

}  // namespace fixture
