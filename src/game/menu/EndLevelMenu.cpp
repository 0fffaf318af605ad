/*
 * Shows the result of a finished level and hands the player's choice on as a signal. showIn puts
 * the parts back at their start, builds one script from the gem count and enters the view; the
 * script's last step turns input on. A button press goes to showOutAndSignal, which turns input
 * off, slides the parts out and emits the button's signal after the overlay has left the view.
 * Both directions run on the same script, and pixel snapping goes off while the parts move.
 */
#include "menu/EndLevelMenu.hpp"

#include <algorithm>
#include <stdexcept>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "data/LevelLoader.hpp"
#include "data/MyLibrary.hpp"
#include "helper/MovieController.hpp"
#include "menu/GUI.hpp"
#include "menu/UITools.hpp"
#include "platform/Action.hpp"
#include "platform/Movie.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"

namespace {

// The overlay's fixed scale takes the place of the animation's drawing scale.
std::shared_ptr<plat::AnimationSprite> animation(const std::string& name, double scale) {
    auto sprite = Game::library->library.create(name);
    sprite->setScale(scale);
    return sprite;
}

std::shared_ptr<plat::Node> nodeWith(const std::shared_ptr<plat::Sprite>& sprite, const char* name) {
    auto node = plat::Node::make(name);
    node->add(sprite);
    return node;
}

plat::ActionPtr moveY(const std::shared_ptr<plat::ImageSprite>& sprite, double to, double seconds) {
    return plat::tweenTo(plat::ref(sprite, sprite->y), to, seconds, plat::ease::backOut);
}

}  // namespace

EndLevelMenu::EndLevelMenu() {
    scroll = animation("LevelCompleteScroll", 1);
    gem1 = animation("GemAppear", 0.8);
    gem2 = animation("GemAppear", 0.8);
    gem3 = animation("GemAppear", 0.8);
    gems = {gem1, gem2, gem3};
    perfect = animation("PerfectAnimation", 1);
    levelButton = Game::library->getStill("LevelButton");
    restartButton = Game::library->getStill("RestartButton");
    nextButton = Game::library->getStill("NextButton");
    buttons = {levelButton, restartButton, nextButton};
    moreGamesButton = Game::library->getStill("MoreGamesButton");

    auto scrollNode = nodeWith(scroll, "scroll");
    gem1->setXY(-46.8, 22);
    gem2->setXY(0, 2);
    gem3->setXY(46.8, 22);
    perfect->setXY(0, 86);
    // As children of the scroll's node the gems and `perfect` are placed relative to it, so moving
    // the scroll carries them along.
    for (const auto& sprite : {gem1, gem2, gem3, perfect}) scrollNode->addChild(nodeWith(sprite, "gem"));
    displayEntity->addChild(scrollNode);
    scroll->x.set(scrollX);
    const double xs[] = {200, 300, 400};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->x.set(xs[i]);
        displayEntity->addChild(nodeWith(buttons[i], "button"));
    }
    moreGamesButton->x.set(300);
    displayEntity->addChild(nodeWith(moreGamesButton, "more games"));

    UITools::setButton(levelButton, ButtonAction::Custom([this] { showOutAndSignal(GUI::signalGotoMenu); }));
    UITools::setButton(restartButton,
                       ButtonAction::Custom([this] { showOutAndSignal(GUI::signalRestartLevel); }));
    UITools::setButton(nextButton, ButtonAction::Custom([this] { showOutAndSignal(GUI::signalNextLevel); }));
    // The guard below holds the button weakly, so storing the guard with the button makes no
    // ownership cycle.
    std::weak_ptr<plat::ImageSprite> moreGames = moreGamesButton;
    UITools::setButton(moreGamesButton, ButtonAction::Custom([] {
                           if (Main::ads != nullptr) Main::ads->showMoreGames();
                       }),
                       [moreGames] {
                           auto button = moreGames.lock();
                           return button && !button->scaleX.animating();
                       });

    script = std::make_shared<plat::Script>();
    scrollNode->add(script);
    container->pointerEnabled = false;
}

EndLevelMenu::~EndLevelMenu() {
    displayEntity->dispose();
}

void EndLevelMenu::setInitPosition() {
    for (const auto& button : buttons) button->y.set(Utils::bottomY + 50);
    moreGamesButton->y.set(Utils::bottomY + 50);
    scroll->y.set(Utils::topY - 150);
    for (const auto& sprite : {scroll, gem1, gem2, gem3, perfect}) {
        sprite->setPosition(0);
        sprite->paused = true;
    }
    perfect->visible = false;
}

void EndLevelMenu::showIn(int earned) {
    // The count limits an index into gems and gemSounds, which hold three entries, so 5 must
    // become 3 first.
    const int g = std::clamp(earned, 0, 3);
    SoundManager::play("sound/SFX/ZUB2 - Score Screening FX");
    // With 50 levels, a lastLevel of 49 shows the button and 50 hides it. The max keeps a negative
    // number from turning into a huge unsigned one.
    nextButton->visible =
        LevelLoader::levels.size() > static_cast<std::size_t>(std::max(LevelLoader::lastLevel, 0));
    setInitPosition();

    std::vector<plat::ActionPtr> steps;
    steps.push_back(plat::tweenTo(plat::ref(scroll, scroll->y), scrollY, 0.7, plat::ease::backOut));
    steps.push_back(plat::call([this] { MovieController::playSpriteOnce(*scroll); }));
    // The scroll lands at 0.7 s and the gems follow 0.35 s apart: two gems start at 0.7 and 1.05
    // s, and the buttons rise at 1.4 s.
    for (int k = 0; k < g; ++k) {
        steps.push_back(plat::call([this, k] {
            MovieController::playSpriteOnce(*gems[static_cast<std::size_t>(k)]);
            SoundManager::play(gemSounds[static_cast<std::size_t>(k)]);
        }));
        steps.push_back(plat::delay(0.35));
    }
    if (g == 3) {
        steps.push_back(plat::call([this] {
            MovieController::playSpriteOnce(*perfect);
            SoundManager::play("sound/SFX/ZUB2 - Score Screen PERFECT");
        }));
    }
    std::vector<plat::ActionPtr> rise;
    // If uniform() gives 0 to 1, each button takes its own 0.5 to 0.8 s, so they arrive out of
    // step.
    for (const auto& button : buttons) rise.push_back(moveY(button, buttonsY, 0.5 + 0.3 * Main::uniform()));
    rise.push_back(
        plat::sequence(plat::delay(0.5), moveY(moreGamesButton, moreGamesY, 0.3 + 0.2 * Main::uniform())));
    steps.push_back(plat::parallel(std::move(rise)));
    // Input and pixel snapping come back after the whole group has risen, so the buttons are at
    // rest when presses start to count.
    steps.push_back(plat::call([this] {
        snapToPixels(true);
        container->pointerEnabled = true;
    }));
    snapToPixels(false);
    script->run(plat::sequence(std::move(steps)));

    // This has to follow setInitPosition, which hides the sprite. It is visible from here on but
    // stays paused on its first frame until its step plays it.
    if (g == 3) perfect->visible = true;
    Main::view->addChild(displayEntity);
}

void EndLevelMenu::showOutAndSignal(plat::GameSignal<>& signal) {
    container->pointerEnabled = false;
    snapToPixels(false);
    const double parked = Utils::bottomY + 50;
    for (const auto& button : buttons)
        button->y.animateTo(parked, 0.5 + 0.3 * Main::uniform(), plat::ease::backIn);
    moreGamesButton->y.animateTo(parked, 0.3 + 0.2 * Main::uniform(), plat::ease::backIn);
    scroll->y.animateTo(Utils::topY - 150, 0.8, plat::ease::backIn);
    // The wait of 0.9 s outlasts the scroll's 0.8 s and the buttons' slides. `signal` is held by
    // reference until then, so it must live at least as long as the wait.
    script->run(plat::sequence(plat::delay(0.9), plat::call([this, &signal] {
                                   displayEntity->detach();
                                   signal.emit();
                               })));
}

void EndLevelMenu::snapToPixels(bool on) {
    for (const auto& sprite : {scroll, gem1, gem2, gem3, perfect}) sprite->pixelSnapping = on;
    for (const auto& button : buttons) button->pixelSnapping = on;
    moreGamesButton->pixelSnapping = on;
}
