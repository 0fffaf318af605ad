// Every picture of the built asset pack through the symbol library, and the hero's clips through
// the frame-animation player. Skipped while the pack has not been generated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GameFixture.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "helper/MovieController.hpp"
#include "platform/Assets.hpp"
#include "platform/Movie.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"
#include "platform/TypedText.hpp"
#include "platform/headless/Harness.hpp"
#include "rendering/SpriteSheetData.hpp"

namespace {

// Loads the pack once per test through a headless harness and offers its sheet records and
// libraries built from them.
class PackSymbols : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp before anything is loaded and keeps the test body from
        // running, so the tests may use pack without a null check.
        const auto [dir, list] = fixture::builtPack();
        if (!std::filesystem::exists(list)) GTEST_SKIP() << "no asset pack at " << dir;
        plat::AssetDecoders decoders = plat::AssetDecoders::of(harness.renderer());
        decoders.sound = [this](const std::string& name, std::span<const std::byte> bytes) {
            return harness.audio().decode(name, bytes);
        };
        pack = std::make_unique<plat::AssetPack>(plat::AssetPack::load(dir, list, decoders));
    }

    // The tests take these records as the list of what the library must be able to draw.
    std::vector<SpriteSheetData> sheets(const std::string& file) const {
        const auto doc = plat::typedtext::Document::parse(pack->data(file), file);
        return SpriteSheetData::readAll(doc.root(), file);
    }
    MyLibrary library(const std::string& file, const std::string& prefix) const {
        return MyLibrary(sheets(file), prefix,
                         [this](const std::string& name) { return pack->texture(name); });
    }

    // Declared before the pack so that it is destroyed after it: the pack's contents were decoded
    // with this harness's renderer and audio.
    plat::headless::Harness harness;
    std::unique_ptr<plat::AssetPack> pack;
};

// A failed ASSERT leaves only this helper, so the remaining records go unchecked while the calling
// test carries on.
void expectEverySymbolDrawable(const MyLibrary& lib, const std::vector<SpriteSheetData>& sheets) {
    for (const auto& sheet : sheets) {
        for (const auto& record : sheet.animations) {
            // Without a dot, rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
            // "a.b.Box" becomes "Box".
            const std::string name = record.name.substr(record.name.rfind('.') + 1);
            SCOPED_TRACE(name);
            const auto sprite = lib.getGraphics(name);
            ASSERT_NE(sprite, nullptr);
            EXPECT_GT(sprite->naturalWidth(), 0);
            EXPECT_GT(sprite->naturalHeight(), 0);
            if (record.frames.size() == 1) {
                EXPECT_GT(lib.getTexture(name)->width(), 0);
            } else {
                EXPECT_EQ(lib.getSpritesForAnim(name).size(), record.frames.size());
                EXPECT_NE(std::dynamic_pointer_cast<plat::AnimationSprite>(sprite), nullptr);
            }
        }
    }
}

TEST_F(PackSymbols, EveryStillAndAnimationOfTheMainLibraryIsDrawnByName) {
    const auto records = sheets("spritesheet.dat");
    const MyLibrary lib = library("spritesheet.dat", "");
    // Stills and animations are filed in separate maps, so the total is the sum of both.
    EXPECT_GE(lib.symbols.size() + lib.animSymbols.size(), 100u);
    expectEverySymbolDrawable(lib, records);
}

TEST_F(PackSymbols, EverySymbolOfTheBlurredLibraryIsDrawnByName) {
    const auto records = sheets("blurred-background/spritesheet.dat");
    const MyLibrary lib = library("blurred-background/spritesheet.dat", "blurred-background/");
    EXPECT_FALSE(lib.symbols.empty());
    expectEverySymbolDrawable(lib, records);
}

TEST_F(PackSymbols, TheHeroClipsPlayAndStopAtTheirEnd) {
    MyLibrary lib = library("spritesheet.dat", "");
    // The global points at a local object and is reset at the end of the test, or later tests
    // would find a dangling pointer.
    Game::library = &lib;
    const std::vector<std::string> clips = {"ArcherIdle",     "ArcherGrabItem", "ArcherJump",
                                            "ArcherJumpFall", "ArcherJumpLand", "ArcherRun",
                                            "ArcherSlideStop"};
    auto movie = std::make_shared<MovieController>(clips, "ArcherIdle");
    for (const std::string& clip : clips) {
        SCOPED_TRACE(clip);
        int ends = 0;
        movie->playOnce(clip, [&] { ++ends; });
        const auto frames = static_cast<std::int32_t>(movie->nameToClip.at(clip).size());
        EXPECT_GE(frames, 2);
        // Runs well past the end of the clip: 24 frames get 2 * 24 + 4 = 52 updates. The end
        // callback must still fire just once, and the movie must rest on its last frame instead of
        // starting over.
        for (int i = 0; i < 2 * frames + 4; ++i) movie->onUpdate(1.0 / 30);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(movie->frame, frames - 1);
        EXPECT_TRUE(movie->paused);
    }
    EXPECT_GE(movie->nameToClip.at("ArcherRun").size(), 24u);
    Game::library = nullptr;
}

}  // namespace
