// The settings pop-out of the title screen: Settings opens a column of the music and sound
// switches above it.
#include <cmath>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "data/Persistance.hpp"
#include "menu/ButtonAction.hpp"
#include "menu/Menu.hpp"
#include "menu/UITools.hpp"
#include "platform/Action.hpp"
#include "platform/Sprite.hpp"

namespace {

/// Slot of item `i` of `n` above a master standing at y = `m`; the last item is nearest.
double slot(double m, std::size_t i, std::size_t n) {
    // With m = 500 and two items, item 0 stands at 365 and item 1 at 427. `i` must be below `n`,
    // as the unsigned subtraction would wrap.
    return m - 73 - static_cast<double>(n - 1 - i) * 62;
}

constexpr double speed = 190;  // design units per second

}  // namespace

// Needs init to have run, because the three buttons are looked up by name.
void Menu::setUpSettings() {
    const auto music = itemPtr("MusicButton");
    const auto sound = itemPtr("SoundButton");
    const auto settings = itemPtr("SettingsButton");
    settingsGroup = {music, sound};

    Game::library->getTexture("XCover");  // a clear "Missing symbol" when absent
    musicCover = Game::library->symbols.at("XCover").createSprite();
    sfxCover = Game::library->symbols.at("XCover").createSprite();
    auto cover = [](const std::shared_ptr<plat::Sprite>& x, const std::shared_ptr<plat::Sprite>& button,
                    bool on) {
        // Keeps the cover from taking the taps meant for the switch beneath it.
        x->pointerEnabled = false;
        // A cover at scale 0 is unseen, which stands for a setting that is on; showSetting later
        // moves between the same two ends.
        if (on) x->setScale(0);
        // At the switch's anchor point, in the switch's own pixels: it moves and hides with it.
        x->setXY(button->anchorX.get(), button->anchorY.get());
        auto node = plat::Node::make("cover");
        node->add(x);
        button->owner()->addChild(node);
    };
    cover(musicCover, music, Persistance::getMusicEnabled());
    cover(sfxCover, sound, Persistance::getSfxEnabled());

    // Hidden means closed to toggleGroup and positionGroup, and the shared height is where the
    // first opening starts from.
    for (const auto& button : settingsGroup) {
        button->visible = false;
        button->y.set(settings->y.get());
    }
    // Settings gets its y straight from the visible bottom, so it has to hang in the container
    // that positionContainers does not shift vertically.
    topContainer->addChild(settings->owner()->shared_from_this());

    plat::Sprite* master = settings.get();
    UITools::setButton(settings,
                       ButtonAction::Custom([this, master] { toggleGroup(settingsGroup, *master); }));
    UITools::setButton(music, ButtonAction::Custom([this] { toogleMusic(); }));
    UITools::setButton(sound, ButtonAction::Custom([this] { toogleSfx(); }));
}

// Settings is off until the last move has ended, so an opening and a closing never overlap through
// it. Each switch gets its own sequence of wait, sound, move and final state, and all of them run
// in parallel.
void Menu::toggleGroup(const Sprites& items, plat::Sprite& master) {
    master.pointerEnabled = false;
    const double m = master.y.get();
    setPxSnapping(items, false);
    const std::size_t n = items.size();
    // The first item's visibility is the only record of the group's state. Opening sets it at
    // once, while closing clears it only after the switch has arrived.
    const bool close = !items.empty() && items[0]->visible;
    std::vector<plat::ActionPtr> moves;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& button = items[i];
        std::vector<plat::ActionPtr> steps;
        // The lowest switch moves first on the way down, the highest first on the way up.
        const double wait = 0.25 * static_cast<double>(close ? n - 1 - i : i);
        if (wait > 0) steps.push_back(plat::delay(wait));
        const double y = button->y.get();
        if (close) {
            // Off before its wait begins, so a closing switch can't be pressed; an opening one
            // takes presses only on arrival.
            button->pointerEnabled = false;
            steps.push_back(
                plat::call([] { SoundManager::play("sound/SFX/ZUB2 - Swoosh OUT for Barrels"); }));
            steps.push_back(
                plat::tweenTo(plat::ref(button, button->y), m, std::abs(m - y) / speed, plat::ease::quadIn));
            steps.push_back(plat::call([button] { button->visible = false; }));
        } else {
            button->visible = true;
            const double target = slot(m, i, n);
            steps.push_back(plat::call([] { SoundManager::play("sound/SFX/ZUB2 - Swoosh IN for Barrels"); }));
            steps.push_back(plat::tweenTo(plat::ref(button, button->y), target, std::abs(y - target) / speed,
                                          plat::ease::quadOut));
            steps.push_back(plat::call([button] { button->pointerEnabled = true; }));
        }
        moves.push_back(plat::sequence(std::move(steps)));
    }
    plat::Sprite* masterSprite = &master;
    // `items` is captured by value because this step runs long after the call has returned.
    script->run(plat::sequence(plat::parallel(std::move(moves)), plat::call([this, masterSprite, items] {
                                   masterSprite->pointerEnabled = true;
                                   setPxSnapping(items, true);
                               })));
}

// Without `resized` only x changes, which leaves the heights to the intro and to toggleGroup.
void Menu::positionGroup(const Sprites& items, plat::Sprite& master, double x, bool resized) {
    for (const auto& button : items) button->x.set(x);
    master.x.set(x);
    if (!resized) return;
    master.y.set(Utils::bottomY - 41);
    const double m = master.y.get();
    const bool open = !items.empty() && items[0]->visible;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->y.animating()) continue;  // a moving switch ends its move where it was going
        // Closed switches follow Settings, so the next opening starts from its new height.
        items[i]->y.set(open ? slot(m, i, items.size()) : m);
    }
}

void Menu::setPxSnapping(const Sprites& items, bool on) {
    for (const auto& button : items) button->pixelSnapping = on;
}

void Menu::holdSwitch(const std::shared_ptr<plat::Sprite>& button) {
    // The hold outlasts the cover's 0.5 s change, so the next press finds the cover at rest.
    button->pointerEnabled = false;
    // On the global runner: it comes back whatever the group does meanwhile.
    Main::globalScript->run(
        plat::sequence(plat::delay(0.55), plat::call([button] { button->pointerEnabled = true; })));
}

void Menu::showSetting(plat::Sprite& cover, bool on) {
    if (on) {
        cover.scaleX.animateTo(0, 0.5, plat::ease::quadIn);
        cover.scaleY.animateTo(0, 0.5, plat::ease::quadIn);
    } else {
        cover.scaleX.animateTo(1, 0.5, plat::ease::quadOut);
        cover.scaleY.animateTo(1, 0.5, plat::ease::quadOut);
    }
}

void Menu::toogleMusic() {
    holdSwitch(itemPtr("MusicButton"));
    // The value that comes back from the manager, not the one asked for, is stored and shown,
    // which keeps all three in agreement.
    const bool on = SoundManager::set_musicEnabled(!SoundManager::get_musicEnabled());
    Persistance::setMusicEnabled(on);
    showSetting(*musicCover, on);
}

void Menu::toogleSfx() {
    holdSwitch(itemPtr("SoundButton"));
    // Flipped in place first; storage and cover then both read the new value.
    SoundManager::sfxEnabled = !SoundManager::sfxEnabled;
    Persistance::setSfxEnabled(SoundManager::sfxEnabled);
    showSetting(*sfxCover, SoundManager::sfxEnabled);
}
