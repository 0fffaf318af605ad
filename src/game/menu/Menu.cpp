/*
 * Runs the title screen from construction to the level select. The constructor fills four
 * containers from the layout and wires the buttons. After addToDisplay comes either showIn, which
 * leads through a timer to introStart and then settle, or showLevelSelectNow, which skips the
 * intro. A press of Play removes the title and reveals the level select, at once or behind the pan
 * into level 1. Timed steps share `script`, and `allItems` is the lookup by name that the steps
 * rely on, so an item erased from it must no longer be asked for.
 */
#include "menu/Menu.hpp"

#include <stdexcept>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "data/Persistance.hpp"
#include "data/TitleLayout.hpp"
#include "menu/ButtonAction.hpp"
#include "menu/LevelSelect.hpp"
#include "menu/TransitionManager.hpp"
#include "menu/UITools.hpp"
#include "platform/Action.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"

namespace {

// Ranges from 0 up and is 0 without a generator, so the intro then uses its smallest offsets (70
// units) and shortest times (0.7 s).
double uniform() {
    return Main::random ? Main::random->next() : 0;
}

// The empty sprite gives the group a position of its own; containerSprite dereferences it, so a
// container without one would break every placing.
std::shared_ptr<plat::Node> makeContainer(const std::string& name) {
    auto node = plat::Node::make(name);
    node->add(std::make_shared<plat::Sprite>());
    return node;
}

}  // namespace

Menu::Menu() {
    instance = this;
    backgroundPos = -1800;
    leftContainer = makeContainer("left");
    centerContainer = makeContainer("centre");
    rightContainer = makeContainer("right");
    topContainer = makeContainer("top");
    script = std::make_shared<plat::Script>();
    displayEntity->add(script);

    // Must come before setUpSettings and the wiring of Play: both look items up in `allItems`, and
    // itemPtr throws for a name not yet there.
    init(titleLayout());
    for (const auto& container : {leftContainer, rightContainer, centerContainer, topContainer})
        displayEntity->addChild(container);

    setUpSettings();

    Game::library->getTexture("MoreGamesButton");  // a clear "Missing symbol" when absent
    std::shared_ptr<plat::Sprite> moreGames = Game::library->symbols.at("MoreGamesButton").createSprite();
    moreGamesButton = plat::Node::make("more games");
    moreGamesButton->add(moreGames);
    // A raw pointer, because a shared one held by the sprite's own condition could keep the sprite
    // alive for good.
    plat::Sprite* moreGamesSprite = moreGames.get();
    UITools::setButton(moreGames, ButtonAction::Custom([] { Main::ads->showMoreGames(); }),
                       [moreGamesSprite] { return !moreGamesSprite->scaleX.animating(); });

    // Not hung into displayEntity yet; that happens when the level select is first wanted.
    selectionContainer = plat::Node::make("level select");
    levelSelect = std::make_unique<LevelSelect>(selectionContainer, script);

    UITools::setButton(itemPtr("PlayButton"), ButtonAction::Custom([this] { playClicked(); }));
}

// Pending callbacks hold `this`, so the timer, the resize connection and the script stop before
// anything is taken apart. The level select goes before the container it uses. That container and
// the more-games node are disposed by name because they may never have been attached to
// displayEntity.
Menu::~Menu() {
    introTimer_.cancel();
    resized_.dispose();
    script->runner.stopAll();
    levelSelect.reset();
    selectionContainer->dispose();
    moreGamesButton->dispose();
    displayEntity->dispose();
    // Cleared only if it still points here, so that a menu made later keeps its place.
    if (instance == this) instance = nullptr;
}

plat::Sprite& Menu::item(const std::string& name) const {
    return *itemPtr(name);
}

// Throws for "Title" and "PlayButton" once removeExtras has run; code that may run later has to
// check `allItems` first.
std::shared_ptr<plat::Sprite> Menu::itemPtr(const std::string& name) const {
    auto it = allItems.find(name);
    if (it == allItems.end())
        throw std::runtime_error("title-screen layout: the screen needs an item \"" + name + "\"");
    return it->second;
}

plat::Sprite& Menu::containerSprite(const std::shared_ptr<plat::Node>& container) const {
    return *container->sprite();
}

void Menu::addToDisplay() {
    Main::ads->showInterstitial();
    levelSelect->updateCrystals();
    Main::view->addChild(displayEntity);
}

void Menu::removeFromDisplay() {
    displayEntity->detach();
}

void Menu::setPageToShowLevel(int level) {
    levelSelect->setPageToShowLevel(level);
}

// Can be called again without effect: names already erased are skipped.
void Menu::removeExtras() {
    for (const char* name : {"Title", "PlayButton"}) {
        auto it = allItems.find(name);
        if (it == allItems.end()) continue;
        if (plat::Node* node = it->second->owner()) node->dispose();
        allItems.erase(it);
    }
}

// Parks everything 1000 units left of the visible edge so that nothing shows during the 0.2 s
// before introStart. The buttons stay deaf until settle turns them on.
void Menu::showIn() {
    for (const auto& container : {leftContainer, centerContainer, rightContainer, topContainer})
        containerSprite(container).x.set(Utils::leftX - 1000);
    plat::Sprite& moreGames = *moreGamesButton->sprite();
    item("SettingsButton").pointerEnabled = false;
    item("PlayButton").pointerEnabled = false;
    moreGames.pointerEnabled = false;
    moreGames.pixelSnapping = false;
    topContainer->addChild(moreGamesButton);
    // The one clock timer of the game; every later step counts frame time.
    introTimer_ = Main::engine->delay(0.2, [this] { introStart(); });
}

// The containers go to their resting places first, because animateGroup takes the current position
// as its goal.
void Menu::introStart() {
    positionContainers(false);
    // The left group starts 250 units to the left and 50 below its place, the right one 400 to the
    // right and 50 below, and the centre only rises by 200. All have arrived by 3.5 s, before the
    // buttons start at 3.8 s.
    animateGroup(containerSprite(leftContainer), 250, -50, 2.8);
    animateGroup(containerSprite(centerContainer), 0, -200, 3.5);
    animateGroup(containerSprite(rightContainer), -400, -50, 3.2);

    const auto title = itemPtr("Title");
    const auto settings = itemPtr("SettingsButton");
    const auto play = itemPtr("PlayButton");
    const auto moreGames = moreGamesButton->spritePtr();
    title->y.set(Utils::topY - 200);
    settings->y.set(Utils::bottomY + 70 + 100 * uniform());
    play->y.set(Utils::bottomY + 70 + 100 * uniform());
    // More games enters from the right, so its height is final from the start; Settings and Play
    // come from 70 to 170 units below the edge.
    moreGames->y.set(Utils::bottomY - 41);
    moreGames->x.set(Utils::rightX + 70 + 100 * uniform());

    // Lands at about 4.3 s, ahead of settle, which places the title again and would otherwise meet
    // it in mid-fall.
    script->run(plat::sequence(
        plat::delay(2.8), plat::call([] { SoundManager::play("sound/SFX/ZUB2 - Start Screen Text FX"); }),
        plat::tweenTo(plat::ref(title, title->y), Utils::topY + 70, 1.5, plat::ease::bounceOut),
        plat::call([title] { title->pixelSnapping = true; })));

    // Each number serves one button's travel time and its swoosh, which keeps the two together:
    // 0.5 gives a 1.0 s move with the sound at 0.45 s, and the gap from sound to landing is 0.55 s
    // for any draw.
    const double r1 = uniform(), r2 = uniform(), r3 = uniform();
    auto swooshAfter = [](double seconds) {
        return plat::sequence(plat::delay(seconds), plat::call([] {
                                  SoundManager::play("sound/SFX/ZUB2 - Swoosh IN for Barrels");
                              }));
    };
    const double rest = Utils::bottomY - 41;
    script->run(plat::sequence(
        plat::delay(3.8),
        plat::parallel(
            plat::tweenTo(plat::ref(settings, settings->y), rest, 0.7 + 0.6 * r1, plat::ease::backOut),
            plat::tweenTo(plat::ref(play, play->y), rest, 0.7 + 0.6 * r2, plat::ease::backOut),
            plat::tweenTo(plat::ref(moreGames, moreGames->x), Utils::rightX - 45, 0.7 + 0.6 * r3,
                          plat::ease::backOut),
            swooshAfter(0.15 + 0.6 * r1), swooshAfter(0.15 + 0.6 * r2), swooshAfter(0.15 + 0.6 * r3)),
        plat::call([this, settings, play, moreGames] {
            settle({settings, play, moreGames});
        })));
}

// The menu follows no refit before this point, so the closing positionContainers call also catches
// up with one that came during the intro.
void Menu::settle(const Sprites& buttons) {
    for (const auto& button : buttons) {
        button->pixelSnapping = true;
        button->pointerEnabled = true;
    }
    resized_ = Utils::resized.connect([this] { positionContainers(true); });
    positionContainers(true);
}

void Menu::showLevelSelectNow(int level) {
    // A pending introStart would look up the title and Play, which the next step erases, and
    // itemPtr would throw.
    introTimer_.cancel();
    removeExtras();
    for (const auto& container : {leftContainer, centerContainer, rightContainer, topContainer})
        for (const auto& child : container->children())
            if (plat::Sprite* sprite = child->sprite()) sprite->pixelSnapping = true;
    // Play is left out because it is gone by now; settle also puts the containers in their places,
    // which the intro would have done.
    settle({itemPtr("SettingsButton"), moreGamesButton->spritePtr()});
    displayEntity->addChild(selectionContainer);
    levelSelect->animateIn(true);
    levelSelect->setPageToShowLevel(level);
}

// Jumps back by (dx, dy) and glides forward by the same amount, so the sprite ends where it stood
// at the call. Children snap to pixels only after the glide. The raw node is good for that long
// because the menu owns the container and stops `script` before letting it go.
void Menu::animateGroup(plat::Sprite& sprite, double dx, double dy, double seconds) {
    sprite.x.set(sprite.x.get() - dx);
    sprite.y.set(sprite.y.get() - dy);
    sprite.x.animateBy(dx, seconds, plat::ease::quadInOut);
    sprite.y.animateBy(dy, seconds, plat::ease::quadInOut);
    plat::Node* node = sprite.owner();
    script->run(plat::sequence(plat::delay(seconds), plat::call([node] {
                                   for (const auto& child : node->children())
                                       if (plat::Sprite* s = child->sprite()) s->pixelSnapping = true;
                               })));
}

// The side groups spread with the view: leftX = -60 puts the left one at -60 and the right one at
// 60. topContainer keeps its y, so Settings and more games in it are placed straight from the
// visible edges.
void Menu::positionContainers(bool resized) {
    containerSprite(leftContainer).x.set(Utils::leftX);
    containerSprite(centerContainer).x.set(0);
    containerSprite(rightContainer).x.set(-Utils::leftX);
    for (const auto& container : {leftContainer, centerContainer, rightContainer})
        containerSprite(container).y.set(-Utils::topY);
    containerSprite(topContainer).x.set(0);

    positionGroup(settingsGroup, item("SettingsButton"), Utils::leftX + 45, resized);
    plat::Sprite& moreGames = *moreGamesButton->sprite();
    moreGames.y.set(Utils::bottomY - 41);
    // Left alone otherwise, since the intro brings this x in from beyond the right edge.
    if (resized) moreGames.x.set(Utils::rightX - 45);
    // removeExtras erases the title and Play together, so one check covers both.
    if (resized && allItems.contains("Title")) {
        item("Title").y.set(Utils::topY + 70);
        item("PlayButton").y.set(Utils::bottomY - 41);
    }
}

void Menu::playClicked() {
    plat::Sprite& play = item("PlayButton");
    // Stays off: a second press during the 0.5 s exit would start it again, and the button is
    // disposed afterwards.
    play.pointerEnabled = false;
    if (Persistance::firstTimePlaying()) {
        Scene::transitionManager->newScene = this;
        Game::instance->transitionToLevel(1);
        // The menu stays in the view, panned out; the level select is ready on the way back.
        script->run(plat::sequence(plat::delay(1.5), plat::call([this] { readyLevelSelectBehindPan(); })));
        return;
    }
    levelSelect->updateCrystals();
    SoundManager::play("sound/SFX/ZUB2 - Swoosh OUT for Barrels");
    const auto title = itemPtr("Title");
    const auto playPtr = itemPtr("PlayButton");
    // The level select comes in only when the title and Play have left; removeExtras has to wait
    // for the same moment, or they would vanish in mid-move.
    script->run(plat::sequence(
        plat::parallel(
            plat::tweenTo(plat::ref(title, title->y), Utils::topY - 200, 0.5, plat::ease::backIn),
            plat::tweenTo(plat::ref(playPtr, playPtr->y), Utils::bottomY + 100, 0.5, plat::ease::backIn)),
        plat::call([this] {
            levelSelect->animateIn(false);
            removeExtras();
        })));
    displayEntity->addChild(selectionContainer);
}

// Looks again about every 1/60 s by queuing itself on `script`. It goes ahead once the pan is over
// or no longer leaves this menu, or when the menu has no bounds or lies wholly outside the view; a
// left edge exactly at rightX already counts as outside.
void Menu::readyLevelSelectBehindPan() {
    // On a wide view the pan still carries the title across the screen after 1.5 s: the level
    // select waits until the menu has left the view, so it never pops up on the departing title.
    const TransitionManager& pan = *Scene::transitionManager;
    const auto shown = plat::bounds(*displayEntity);
    if (pan.inTransition && pan.oldScene == this && shown && shown->right() > Utils::leftX &&
        shown->x < Utils::rightX) {
        script->run(
            plat::sequence(plat::delay(1.0 / 60), plat::call([this] { readyLevelSelectBehindPan(); })));
        return;
    }
    removeExtras();
    displayEntity->addChild(selectionContainer);
    levelSelect->animateIn(true);
}
