/*
 * Lays out the level buttons in pages, pops them in and out and starts the level that is pressed.
 * curPage is the state the rest turns on: updateCrystals reads it to fill the page with gems and
 * locks, and delayed pop steps compare it with their button's page before adding or detaching it.
 * Each arrow has a displayed flag, which tells resize where to put it, and a generation number,
 * which cancels delayed steps of an earlier slide. changePage animates the switch and blocks
 * another until it is over; setPageToShowLevel switches at once.
 */
#include "menu/LevelSelect.hpp"

#include <algorithm>
#include <string>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "data/Persistance.hpp"
#include "menu/ButtonAction.hpp"
#include "menu/LevelButton.hpp"
#include "menu/Menu.hpp"
#include "menu/TransitionManager.hpp"
#include "menu/UITools.hpp"
#include "platform/Action.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"
#include "platform/Storage.hpp"

namespace {

/// Open levels: 1 before any finish, then 1 and 2, then 1 to 3, and from three levels finished
/// on two beyond the highest one finished.
bool isLocked(int lastUnlocked, int level) {
    // With 5 finished, level 7 is open (7 - 2 = 5) and level 8 is locked (6 > 5).
    const int l = lastUnlocked;
    return (l <= 0 && level != 1) || (l == 1 && level > 2) || (l == 2 && level > 3) ||
           (l > 2 && level - 2 > l);
}

std::shared_ptr<plat::ImageSprite> stillImage(const std::string& name) {
    Game::library->getTexture(name);  // throws "Missing symbol" for a name that is no still image
    return Game::library->symbols.at(name).createSprite();
}

}  // namespace

LevelSelect::LevelSelect(std::shared_ptr<plat::Node> holder, std::shared_ptr<plat::Script> runner)
    : container(std::move(holder)), script(std::move(runner)) {
    overlay = std::make_shared<plat::FillSprite>(plat::Color::rgb(0x000000), 10, 10);
    LevelButton::initialize();
    for (int i = 0; i < LevelButton::levelCount; ++i) buttons.push_back(std::make_unique<LevelButton>(i));
    for (int page = 0; page < pageCount; ++page) pageToButtons.push_back(getButtonsForPage(page));

    nextButton = stillImage("NextButton");
    prevButton = stillImage("NextButton");
    // The previous arrow is the next arrow's image mirrored by a negative x scale.
    prevButton->scaleX.set(-prevButton->scaleX.get());
    prevButtonEntity = plat::Node::make("previous page");
    prevButtonEntity->add(prevButton);
    nextButtonEntity = plat::Node::make("next page");
    nextButtonEntity->add(nextButton);
    UITools::setButton(prevButton, ButtonAction::Custom([this] { changePage(-1); }));
    UITools::setButton(nextButton, ButtonAction::Custom([this] { changePage(+1); }));
}

LevelSelect::~LevelSelect() {
    // The panel's node is made in animateIn, so it is still null if that never ran.
    for (auto* node : {&overlayEntity, &prevButtonEntity, &nextButtonEntity})
        if (*node) (*node)->dispose();
}

std::vector<LevelButton*> LevelSelect::getButtonsForPage(int page) const {
    std::vector<LevelButton*> list;
    const int end = std::min(LevelButton::levelCount, perPage * (page + 1));
    for (int i = perPage * page; i < end; ++i) list.push_back(buttons[static_cast<std::size_t>(i)].get());
    return list;
}

bool LevelSelect::onPage(const LevelButton& button, int page) const {
    return button.index / perPage == page;
}

void LevelSelect::animateIn(bool instant) {
    resize();
    resized_ = Utils::resized.connect([this] { resize(); });
    overlayEntity = plat::Node::make("panel");
    overlayEntity->add(overlay);
    container->addChild(overlayEntity);
    const auto& page = pageToButtons[static_cast<std::size_t>(curPage)];
    if (instant) {
        overlay->alpha.set(0.45);
        for (LevelButton* button : page) container->addChild(button->entity);
    } else {
        SoundManager::play("sound/SFX/ZUB2 - Level Select Barrels Rotating FX");
        overlay->alpha.set(0);
        overlay->alpha.animateTo(0.45, 0.65, plat::ease::quadOut);
        for (LevelButton* button : page) animatePopIn(*button, 0.3);
    }
    auto show = [&](plat::Node& arrow, bool& displayed) {
        if (instant) {
            putButtonNow(arrow);
        } else {
            putInButton(arrow);
        }
        displayed = true;
    };
    if (curPage > 0) show(*prevButtonEntity, prevDisplayed);
    if (curPage < pageCount - 1) show(*nextButtonEntity, nextDisplayed);
}

void LevelSelect::updateCrystals() {
    const int lastUnlocked = Persistance::getLastUnlocked();
    // Levels count from 1 while pages count from 0, so the first button of page 0 is level 1.
    // curPage must already be the page wanted when this runs.
    int level = perPage * curPage + 1;
    for (LevelButton* button : pageToButtons[static_cast<std::size_t>(curPage)]) {
        button->setCrystals(Main::storage->getInt("level" + std::to_string(level), 0));
        button->setLocked(isLocked(lastUnlocked, level));
        ++level;
    }
}

void LevelSelect::setPageToShowLevel(int level) {
    if (level <= 0) return;
    // Subtracting 1 keeps the last level of a page on it: with 15 to a page, level 15 gives 14 /
    // 15 = 0 and level 16 gives page 1.
    const int page = (level - 1) / perPage;
    if (page == curPage || page >= pageCount) return;
    for (LevelButton* button : pageToButtons[static_cast<std::size_t>(curPage)]) button->entity->detach();
    for (LevelButton* button : pageToButtons[static_cast<std::size_t>(page)]) {
        container->addChild(button->entity);
        // A page left by changePage ended at scale 0 with its faces turned, so both are put back.
        button->currentFrame->setScale(1);
        button->currentFrame->rotation.set(0);
    }
    curPage = page;
    updateCrystals();
    auto place = [&](plat::Node& arrow, bool wanted) {
        bool& displayed = displayedFlag(arrow);
        if (wanted && !displayed) {
            putButtonNow(arrow);
            displayed = true;
        } else if (!wanted && displayed) {
            // Moving the generation on makes a pending slide's last step do nothing to this arrow.
            ++arrowGeneration(arrow);
            arrow.detach();
            arrowSprite(arrow).pointerEnabled = false;
            displayed = false;
        }
    };
    place(*prevButtonEntity, curPage > 0);
    place(*nextButtonEntity, curPage < pageCount - 1);
}

void LevelSelect::changePage(int direction) {
    const int target = curPage + direction;
    if (changingPage || target < 0 || target >= pageCount) return;
    changingPage = true;
    SoundManager::play("sound/SFX/ZUB2 - Level Select Barrels Rotating FX");
    const auto& old = pageToButtons[static_cast<std::size_t>(curPage)];
    const auto& next = pageToButtons[static_cast<std::size_t>(target)];
    // Each old button brings in the one that takes its slot, or none where the next page is
    // shorter.
    for (std::size_t k = 0; k < old.size(); ++k) animatePopOut(*old[k], k < next.size() ? next[k] : nullptr);
    // Slots the old page left empty have no button to wait for, so they wait about as long as a
    // pop-out would take.
    for (std::size_t k = old.size(); k < next.size(); ++k) {
        LevelButton* button = next[k];
        script->run(plat::sequence(plat::delay(0.17 + Main::uniform() * 0.17), plat::call([this, button] {
                                       if (onPage(*button, curPage)) animatePopIn(*button, 0.17);
                                   })));
    }
    // The page switches now, not when the animations end: updateCrystals needs the new page, and
    // the delayed steps check against it. The faces are thus chosen before any of them pops in.
    curPage = target;
    updateCrystals();

    std::vector<plat::ActionPtr> steps;
    // Covers the slowest slot if uniform() is at most 1: 0.17 + 0.17 s to pop out and the same
    // again to pop in make 0.68 s.
    steps.push_back(plat::delay(0.68));
    steps.push_back(plat::call([this] { changingPage = false; }));
    auto place = [&](plat::Node& arrow, bool wanted) {
        bool& displayed = displayedFlag(arrow);
        if (wanted && !displayed) {
            putInButton(arrow);
            displayed = true;
        } else if (wanted) {
            // An arrow that stays takes no presses during the switch. Its generation is read, not
            // raised, because no slide starts; if one starts before the step runs, that slide
            // decides about presses.
            plat::Sprite& sprite = arrowSprite(arrow);
            sprite.pointerEnabled = false;
            const std::uint64_t generation = arrowGeneration(arrow);
            steps.push_back(plat::call([this, &arrow, &sprite, generation] {
                if (arrowGeneration(arrow) == generation) sprite.pointerEnabled = true;
            }));
        } else if (displayed) {
            putOutButton(arrow);
            displayed = false;
        }
    };
    place(*prevButtonEntity, curPage > 0);
    place(*nextButtonEntity, curPage < pageCount - 1);
    // Run only now, since place may have added steps.
    script->run(plat::sequence(std::move(steps)));
}

void LevelSelect::levelClicked(int level) {
    TransitionManager& pan = *Scene::transitionManager;
    if (pan.inTransition) return;  // the running pan owns newScene
    pan.newScene = Menu::instance;
    Game::instance->transitionToLevel(level);
    // The menu is taken off display only when the pan is over. The instance is looked up again
    // then, as it may be null by that time.
    pan.onComplete.connectOnce([] {
        if (Menu::instance) Menu::instance->removeFromDisplay();
    });
}

void LevelSelect::resize() {
    const double width = Utils::rightX - Utils::leftX;
    const double height = Utils::bottomY - Utils::topY;
    const double panelWidth = width - 180;
    const double panelHeight = height - 95;
    overlay->setXY(Utils::leftX + 90, Utils::topY + 5);
    overlay->setSize(panelWidth, panelHeight);
    for (const auto& button : buttons) {
        const int slot = button->index % perPage;
        const int row = slot / cols;
        const int col = slot % cols;
        // Odd multiples space the slots evenly: column 0 lies at 1/10 of the panel width and
        // column 1 at 3/10, which suits five columns; row 0 lies at 1/6 of the panel height and
        // row 1 at 3/6, which suits three rows.
        button->setPosition(Utils::leftX + 90 + (2 * col + 1) * panelWidth / 10,
                            Utils::topY + (2 * row + 1) * panelHeight / 6);
    }
    prevButton->x.set(Utils::leftX + 180);
    nextButton->x.set(Utils::rightX - 180);
    // The flag chooses between the resting place 40 above the bottom edge and the parked one 100
    // below it.
    prevButton->y.set(prevDisplayed ? Utils::bottomY - 40 : Utils::bottomY + 100);
    nextButton->y.set(nextDisplayed ? Utils::bottomY - 40 : Utils::bottomY + 100);
}

void LevelSelect::putInButton(plat::Node& arrow) {
    SoundManager::play("sound/SFX/ZUB2 - Swoosh IN for Barrels");
    plat::Sprite& sprite = arrowSprite(arrow);
    sprite.y.set(Utils::bottomY + 100);
    sprite.y.animateTo(Utils::bottomY - 40, 1, plat::ease::backOut);
    container->addChild(arrow.shared_from_this());
    sprite.pointerEnabled = false;
    // The step below acts only for its own slide: if it holds 4 and a slide out within the second
    // raises the number to 5, the arrow stays closed to presses.
    const std::uint64_t generation = ++arrowGeneration(arrow);
    script->run(plat::sequence(plat::delay(1), plat::call([this, &arrow, &sprite, generation] {
                                   if (arrowGeneration(arrow) == generation) sprite.pointerEnabled = true;
                               })));
}

void LevelSelect::putOutButton(plat::Node& arrow) {
    plat::Sprite& sprite = arrowSprite(arrow);
    const std::uint64_t generation = ++arrowGeneration(arrow);
    script->run(plat::sequence(
        plat::delay(0.5), plat::call([] { SoundManager::play("sound/SFX/ZUB2 - Swoosh OUT for Barrels"); })));
    sprite.pointerEnabled = false;
    sprite.y.animateTo(Utils::bottomY + 100, 1, plat::ease::backIn);
    // A slide in within the second keeps the arrow: its generation has moved on.
    script->run(plat::sequence(plat::delay(1), plat::call([this, &arrow, generation] {
                                   if (arrowGeneration(arrow) == generation) arrow.detach();
                               })));
}

void LevelSelect::putButtonNow(plat::Node& arrow) {
    plat::Sprite& sprite = arrowSprite(arrow);
    // Without the raise, a slide out still pending would detach the arrow just shown.
    ++arrowGeneration(arrow);
    sprite.y.set(Utils::bottomY - 40);
    container->addChild(arrow.shared_from_this());
    sprite.pointerEnabled = true;
}

void LevelSelect::animatePopIn(LevelButton& button, double t) {
    container->addChild(button.entity);
    plat::Sprite& face = *button.currentFrame;
    face.setScale(0);
    // Between t and 2t if uniform() gives 0 to 1: 0.3 becomes 0.3 to 0.6 s, so the buttons of a
    // page do not land together.
    const double seconds = t + Main::uniform() * t;
    face.scaleX.animateTo(1, seconds, plat::ease::quadOut);
    face.scaleY.animateTo(1, seconds, plat::ease::quadOut);
    face.rotation.set(Main::uniform() * 360);
    face.rotation.animateTo(0, seconds, plat::ease::bounceOut);
}

void LevelSelect::animatePopOut(LevelButton& button, LevelButton* successor) {
    plat::Sprite& face = *button.currentFrame;
    const double seconds = 0.17 + Main::uniform() * 0.17;
    face.scaleX.animateTo(0, seconds, plat::ease::quadIn);
    face.scaleY.animateTo(0, seconds, plat::ease::quadIn);
    face.rotation.animateTo(Main::uniform() * 360, seconds, plat::ease::bounceIn);
    LevelButton* self = &button;
    // The step waits exactly as long as the shrinking, so the successor appears when the slot is
    // empty. Both checks read curPage at that moment, not at the call.
    script->run(plat::sequence(plat::delay(seconds), plat::call([this, self, successor] {
                                   // A page switched meanwhile keeps what it shows.
                                   if (!onPage(*self, curPage)) self->entity->detach();
                                   if (successor && onPage(*successor, curPage))
                                       animatePopIn(*successor, 0.17);
                               })));
}

// Arrows are told apart by address: whatever is not the previous arrow's node counts as the next
// arrow, here and in the two lookups below.
plat::Sprite& LevelSelect::arrowSprite(plat::Node& arrow) const {
    return &arrow == prevButtonEntity.get() ? static_cast<plat::Sprite&>(*prevButton) : *nextButton;
}

bool& LevelSelect::displayedFlag(plat::Node& arrow) {
    return &arrow == prevButtonEntity.get() ? prevDisplayed : nextDisplayed;
}

std::uint64_t& LevelSelect::arrowGeneration(plat::Node& arrow) {
    return &arrow == prevButtonEntity.get() ? prevGeneration_ : nextGeneration_;
}
