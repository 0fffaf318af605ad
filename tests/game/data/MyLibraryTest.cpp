/*
 * Checks how sprite sheet records become drawable symbols that are looked up by name. Each test
 * describes its sheets in memory through symbol(), passes them to make() and inspects the maps of
 * the library or the sprites it hands out. Textures come from a callback that answers whatever
 * sheet name it is asked for with a plain grey picture of 200 by 100, so no asset files are read.
 * A record with one frame becomes a still and one with more frames an animation, and the two kinds
 * answer different getters.
 */
#include "data/MyLibrary.hpp"

#include <gtest/gtest.h>

#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"
#include "platform/headless/Harness.hpp"

namespace {

// Frames lie side by side, each 10 wide and 20 high, so frame i starts at x = 10 * i. The
// fixture's picture is 200 wide and has room for 20 of them; a higher count would run off its
// edge.
AnimationData symbol(const std::string& name, int frames, double scale = 1, double ax = 0, double ay = 0) {
    AnimationData a{name, scale, {}};
    for (int i = 0; i < frames; ++i) a.frames.push_back({i * 10, 0, 10, 20, ax, ay});
    return a;
}

class MyLibraryTest : public ::testing::Test {
protected:
    MyLibrary make(std::vector<SpriteSheetData> sheets, const std::string& prefix = "") {
        return MyLibrary(sheets, prefix, [this](const std::string& name) {
            asked.push_back(name);
            return harness.solidTexture(200, 100, plat::Color::rgb(0x808080), name);
        });
    }
    plat::headless::Harness harness;
    std::vector<std::string> asked;
};

TEST_F(MyLibraryTest, NamesAreThePartAfterTheLastDot) {
    const MyLibrary lib = make({{"sheet", {symbol("com.game.items.Box", 1), symbol("Torch", 3)}}});
    EXPECT_EQ(lib.symbols.count("Box"), 1u);
    EXPECT_EQ(lib.symbols.count("com.game.items.Box"), 0u);
    EXPECT_TRUE(lib.library.has("Torch"));
    EXPECT_EQ(lib.animSymbols.count("Torch"), 1u);
    EXPECT_EQ(lib.symbols.count("Torch"), 0u);
}

TEST_F(MyLibraryTest, AnimationsPlayAtThirtyFramesASecond) {
    // Twelve frames at 30 a second last 12 / 30 = 0.4 seconds.
    const MyLibrary lib = make({{"sheet", {symbol("Hand", 12)}}});
    auto sprite = std::dynamic_pointer_cast<plat::AnimationSprite>(lib.getGraphics("Hand"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_NEAR(sprite->duration(), 0.4, 1e-12);
    EXPECT_EQ(sprite->position(), 0);
    EXPECT_EQ(lib.getSpritesForAnim("Hand").size(), 12u);
}

TEST_F(MyLibraryTest, AStillHasNoFrameSpritesAndAnAnimationNoTexture) {
    const MyLibrary lib = make({{"sheet", {symbol("Box", 1), symbol("Hand", 2)}}});
    EXPECT_THROW(lib.getSpritesForAnim("Box"), std::runtime_error);
    EXPECT_THROW(lib.getTexture("Hand"), std::runtime_error);
    // The texture of a still is its frame of 10 by 20, not the whole 200 by 100 picture.
    EXPECT_EQ(lib.getTexture("Box")->width(), 10);
    EXPECT_EQ(lib.getTexture("Box")->height(), 20);
}

TEST_F(MyLibraryTest, AnUnknownNameIsAMissingSymbol) {
    const MyLibrary lib = make({{"sheet", {symbol("Box", 1)}}});
    try {
        lib.getGraphics("Nothing");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Missing symbol"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("Nothing"), std::string::npos);
    }
}

TEST_F(MyLibraryTest, StoredScaleAndAnchorGiveTheDrawingScaleAndTheAnchorInImagePixels) {
    // The drawing scale is the inverse of the stored one, 1 / 0.5 = 2. The anchor only changes its
    // sign, from -37 to 37, and is not multiplied by the scale.
    const MyLibrary lib =
        make({{"sheet", {symbol("Rock", 1, 0.5, -37, -80), symbol("Run", 2, 0.5, -37, -80)}}});
    auto still = std::dynamic_pointer_cast<plat::ImageSprite>(lib.getGraphics("Rock"));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->scaleX.get(), 2);
    EXPECT_EQ(still->scaleY.get(), 2);
    EXPECT_EQ(still->anchorX.get(), 37);
    EXPECT_EQ(still->anchorY.get(), 80);
    EXPECT_EQ(lib.nameToScale.at("Run"), 2);
    auto anim = lib.getGraphics("Run");
    EXPECT_EQ(anim->scaleX.get(), 2);
    for (const auto& frame : lib.getSpritesForAnim("Run")) {
        EXPECT_EQ(frame->scaleX.get(), 2);
        EXPECT_EQ(frame->anchorX.get(), 37);
        EXPECT_EQ(frame->anchorY.get(), 80);
    }
    // The point (37, 80) of the picture lands on the sprite's position.
    still->setXY(100, 100);
    const plat::Vec2 at = still->localMatrix().apply({37, 80});
    EXPECT_NEAR(at.x, 100, 1e-9);
    EXPECT_NEAR(at.y, 100, 1e-9);
}

TEST_F(MyLibraryTest, FrameSpritesAreNewOnEveryCall) {
    const MyLibrary lib = make({{"sheet", {symbol("Run", 3)}}});
    const auto a = lib.getSpritesForAnim("Run");
    const auto b = lib.getSpritesForAnim("Run");
    // Pointers are compared: callers get sprites of their own, while the texture behind them is
    // shared.
    EXPECT_NE(a[0], b[0]);
    EXPECT_EQ(a[0]->texture, b[0]->texture);
}

TEST_F(MyLibraryTest, TheSecondLibraryTakesItsPicturesUnderItsPrefix) {
    // The prefix is put directly before the sheet name, so it has to bring its own slash.
    make({{"spritesheet1", {symbol("Hill", 1)}}}, "blurred-background/");
    EXPECT_EQ(asked, (std::vector<std::string>{"blurred-background/spritesheet1"}));
}

TEST_F(MyLibraryTest, ALaterRecordOfOneNameReplacesTheEarlier) {
    // Both names shorten to "Box". The second record's stored scale gives 1 / 0.25 = 4, where the
    // first would have given 1.
    const MyLibrary lib = make({{"a", {symbol("Box", 1, 1)}}, {"b", {symbol("x.Box", 1, 0.25)}}});
    EXPECT_EQ(lib.symbols.at("Box").scale, 4);
}

TEST_F(MyLibraryTest, AFrameOutsideItsPictureIsReported) {
    // The frame starts at x = 150 and is 60 wide, so it would end at 210, past the picture's width
    // of 200.
    AnimationData wide{"Wide", 1, {{150, 0, 60, 20, 0, 0}}};
    try {
        make({{"sheet", {wide}}});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Wide"), std::string::npos);
    }
}

}  // namespace
