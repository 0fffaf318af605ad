/*
 * Builds a level's button from one sprite per gem count and swaps which of them hangs on the
 * entity. Position is written to every face, while scale, rotation and alpha live on the shown
 * face and are copied at a swap. The alpha doubles as the lock, as the press guard compares it
 * with 1. The number pictures are made once, by initialize, and handed out by index.
 */
#include "menu/LevelButton.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "menu/ButtonAction.hpp"
#include "menu/LevelSelect.hpp"
#include "menu/UITools.hpp"
#include "platform/Node.hpp"
#include "platform/Sprite.hpp"

void LevelButton::initialize() {
    auto sprites = Game::library->getSpritesForAnim("LevelFont");
    if (sprites.size() < static_cast<std::size_t>(levelCount))
        throw std::runtime_error("spritesheet.dat: the animation \"LevelFont\" has " +
                                 std::to_string(sprites.size()) + " frames; the level buttons need " +
                                 std::to_string(levelCount) + ", one per level");
    for (const auto& sprite : sprites) sprite->setXY(30, 29);
    numbers = std::move(sprites);
}

LevelButton::LevelButton(int number) : index(number) {
    frames = Game::library->getSpritesForAnim("EmptyButton");
    if (frames.size() < static_cast<std::size_t>(gemFaces))
        throw std::runtime_error("spritesheet.dat: the animation \"EmptyButton\" has " +
                                 std::to_string(frames.size()) + " frames; the level buttons need " +
                                 std::to_string(gemFaces) + ", one per gem count 0 to 3");
    entity = plat::Node::make("level " + std::to_string(number + 1));
    numberEntity = plat::Node::make("number");
    // at() throws std::out_of_range if initialize has not run or the index has no picture.
    numberEntity->add(numbers.at(static_cast<std::size_t>(number)));
    entity->addChild(numberEntity);
    // Sets the first currentFrame, which setLocked and the press guard dereference.
    setCrystals(0);
    const int level = number + 1;
    // Every face gets a handler because the one shown changes with the gem count.
    for (const auto& frame : frames) {
        // The number above the face passes its presses up to the face.
        UITools::setButton(frame, ButtonAction::Custom([level] { LevelSelect::levelClicked(level); }),
                           [this] { return currentFrame->alpha.get() == 1; });
    }
}

LevelButton::~LevelButton() {
    entity->dispose();
}

void LevelButton::setPosition(double x, double y) {
    for (const auto& frame : frames) frame->setXY(x, y);
}

void LevelButton::setLocked(bool locked) {
    currentFrame->alpha.set(locked ? 0.5 : 1);
}

void LevelButton::setCrystals(int count) {
    const auto face = static_cast<std::size_t>(std::clamp(count, 0, gemFaces - 1));
    const auto& next = frames[face];
    if (next == currentFrame) return;
    if (currentFrame) {
        // The new face takes over the old one's pose and lock.
        next->scaleX.set(currentFrame->scaleX.get());
        next->scaleY.set(currentFrame->scaleY.get());
        next->rotation.set(currentFrame->rotation.get());
        next->alpha.set(currentFrame->alpha.get());
    }
    currentFrame = next;
    entity->add(currentFrame);
}
