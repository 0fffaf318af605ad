/*
 * Checks how a level button puts its picture together and how it reports a bad sheet. A button
 * keeps four faces, one per gem count, and shows one at a time; its number is a child node drawn
 * from the static numbers, which initialize has to fill before a button is made. Position, scale,
 * rotation and lock must survive a change of face. The second test puts a library with too few
 * frames in place of the real one and reads the error texts.
 */
#include "menu/LevelButton.hpp"

#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "platform/Sprite.hpp"

namespace {

using fixture::MenuHarness;

TEST(LevelButton, ShowsItsNumberOnTheFaceOfItsGems) {
    MenuHarness h;
    h.start();
    LevelButton::initialize();
    ASSERT_EQ(LevelButton::numbers.size(), 50u);
    EXPECT_EQ(LevelButton::numbers[9]->x.get(), 30);
    EXPECT_EQ(LevelButton::numbers[9]->y.get(), 29);
    EXPECT_EQ(LevelButton::numbers[9]->scaleX.get(), 0.5);  // the clip's drawing scale

    LevelButton button(9);
    ASSERT_EQ(button.frames.size(), 4u);
    EXPECT_EQ(button.currentFrame, button.frames[0]);
    EXPECT_EQ(button.currentFrame->alpha.get(), 1);
    EXPECT_EQ(button.entity->sprite(), button.frames[0].get());
    ASSERT_EQ(button.entity->children().size(), 1u);
    EXPECT_EQ(button.entity->children()[0], button.numberEntity);
    EXPECT_EQ(button.numberEntity->sprite(), LevelButton::numbers[9].get());

    button.setPosition(120, 80);
    // The hidden faces move as well, so a later setCrystals does not make the button jump.
    for (const auto& face : button.frames) {
        EXPECT_EQ(face->x.get(), 120);
        EXPECT_EQ(face->y.get(), 80);
    }
    button.setLocked(true);
    EXPECT_EQ(button.currentFrame->alpha.get(), 0.5);
    // A new face takes over the pose and the lock of the one it replaces.
    button.currentFrame->setScale(0.25);
    button.currentFrame->rotation.set(40);
    // Two gems select frames[2]; the checks below find the scale, rotation and half alpha set on
    // frames[0].
    button.setCrystals(2);
    EXPECT_EQ(button.entity->sprite(), button.frames[2].get());
    EXPECT_EQ(button.currentFrame->alpha.get(), 0.5);
    EXPECT_EQ(button.currentFrame->scaleY.get(), 0.25);
    EXPECT_EQ(button.currentFrame->rotation.get(), 40);
    button.setLocked(false);
    EXPECT_EQ(button.currentFrame->alpha.get(), 1);
}

TEST(LevelButton, ASheetWithTooFewPicturesIsRefusedByName) {
    MenuHarness h;
    h.start();
    const SpriteData frame{0, 0, 20, 20, -10, -10};
    auto picture = [&](const std::string&) {
        return h.game.harness.solidTexture(64, 32, plat::Color::rgb(0));
    };
    // Three faces are one short of the four a button holds.
    MyLibrary few({{"sheet",
                    {{"LevelFont", 2, std::vector<SpriteData>(12, frame)},
                     {"EmptyButton", 1, std::vector<SpriteData>(3, frame)}}}},
                  "", picture);
    MyLibrary* const real = Game::library;
    Game::library = &few;
    // Turns the throw into text, so control comes back here and the real library is restored
    // before the local one is destroyed. Only runtime_error and its subclasses are caught.
    auto message = [](auto&& make) {
        try {
            make();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const std::string numbers = message([] { LevelButton::initialize(); });
    const std::string faces = message([] { LevelButton button(0); });
    Game::library = real;
    EXPECT_NE(numbers.find("\"LevelFont\" has 12 frames"), std::string::npos) << numbers;
    EXPECT_NE(faces.find("\"EmptyButton\" has 3 frames"), std::string::npos) << faces;
}

}  // namespace
