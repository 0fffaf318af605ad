// The two symbol libraries of the pack, as the game reads them: every name the game asks for, still
// or animation as its code needs, with the frame counts and scales the code relies on.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PackFixture.hpp"
#include "graphics/BlurredSymbols.hpp"
#include "platform/Texture.hpp"

namespace {

using assets_test::loadedPack;
using assets_test::SymbolRef;

// Animation asks for at least two frames, Still for exactly one, and Either takes any count from
// one up.
enum class Need { Animation, Still, Either };

struct Wanted {
    const char* name;
    Need need;
};

// Every symbol the game draws from "spritesheet.dat".
const Wanted mainSymbols[] = {
    // Ground, non-removable pieces, static rock and metal nail: stills are expected, either works.
    {"CastleBlock", Need::Either},
    {"CastleBlock2", Need::Either},
    {"CastleBlock3", Need::Either},
    {"CastleBlock4", Need::Either},
    {"CastleBlock5", Need::Either},
    {"CastleBlock6", Need::Either},
    {"GroundTile1", Need::Either},
    {"GroundTile2", Need::Either},
    {"GroundTile3", Need::Either},
    {"GroundTile4", Need::Either},
    {"GroundTile5", Need::Either},
    {"GroundTileEdge", Need::Either},
    {"GroundTileEdge2", Need::Either},
    {"GroundTileEdge3", Need::Either},
    {"GroundTileInclineDecline", Need::Either},
    {"GroundTileInclineDecline2", Need::Either},
    {"GroundTileInclineLoop", Need::Either},
    {"GroundTileInclineLoop2", Need::Either},
    {"GroundTileInclineLoop3", Need::Either},
    {"CircleRock", Need::Either},
    {"CircleRock2", Need::Either},
    {"RockBlock", Need::Either},
    {"RockBlock2", Need::Either},
    {"RockObject1", Need::Either},
    {"SwingingDoorMetaSmall", Need::Either},
    {"SwingingDoorMetal", Need::Either},
    {"SwingingDoorMetalLong", Need::Either},
    {"RockDecor", Need::Either},
    {"MetalNail", Need::Either},
    // Removable wooden pieces play their clip when tapped.
    {"Barrel", Need::Animation},
    {"BarrelSide", Need::Animation},
    {"Box", Need::Animation},
    {"SmallDropDoor2", Need::Animation},
    {"SmallDropDoors", Need::Animation},
    {"SwingingDoor", Need::Animation},
    {"SwingingDoorWoodLong", Need::Animation},
    {"WoodenNail", Need::Animation},
    // Treasure.
    {"Diamond", Need::Animation},
    {"TreasureChestNewOpened", Need::Animation},
    {"TreasureChestOpened", Need::Animation},
    {"Coin", Need::Either},
    {"Fruit", Need::Either},
    {"Key", Need::Either},
    {"Meat", Need::Either},
    // Guard and trampolines.
    {"DeathKnightIdle", Need::Animation},
    {"Trampoline", Need::Animation},
    {"TrampolineAngle", Need::Animation},
    // Outdoor scenery.
    {"BackgroundBush1", Need::Either},
    {"BackgroundBush2", Need::Either},
    {"BackgroundBush3", Need::Either},
    {"BackgroundRock", Need::Either},
    {"BackgroundRock2", Need::Either},
    {"BackgroundRock3", Need::Either},
    {"BackgroundRock4", Need::Either},
    {"Banner", Need::Either},
    {"Bush", Need::Either},
    {"Bush2", Need::Either},
    {"Bush3", Need::Either},
    {"Bush4", Need::Either},
    {"CastleBackground", Need::Either},
    {"CastleBackground2", Need::Either},
    {"CastleBackground3", Need::Either},
    {"CastleBackground4", Need::Either},
    {"CliffSide1", Need::Either},
    {"CliffSide3", Need::Either},
    {"CliffSide4", Need::Either},
    {"CliffSide5", Need::Either},
    {"GroundTileBlank", Need::Either},
    {"House", Need::Either},
    {"RockDecor1", Need::Either},
    {"RockDecor2", Need::Either},
    {"RockDecor3", Need::Either},
    {"RockDecor4", Need::Either},
    {"RockDecor5", Need::Either},
    {"RockDecor6", Need::Either},
    {"RockDecorSmall1", Need::Either},
    {"RockDecorSmall2", Need::Either},
    {"RockDecorSmall3", Need::Either},
    {"RockDecorSmall4", Need::Either},
    {"RockDecorSmall5", Need::Either},
    {"RockDecorSmall6", Need::Either},
    {"Scratch1", Need::Either},
    {"Scratch2", Need::Either},
    {"Scratch3", Need::Either},
    {"Scratch4", Need::Either},
    {"Scratch5", Need::Either},
    {"Scratch6", Need::Either},
    {"Scratch7", Need::Either},
    {"Scratch8", Need::Either},
    {"Scratch9", Need::Either},
    {"Scratch10", Need::Either},
    {"Scratch11", Need::Either},
    {"Scratch12", Need::Either},
    {"Scratch13", Need::Either},
    {"Scratch14", Need::Either},
    {"Tree1", Need::Either},
    {"Tree2", Need::Either},
    {"Tree3", Need::Either},
    {"Tree4", Need::Either},
    // Castle scenery; scenery other than the torch would loop, so it must not be an animation.
    {"CastleCandle", Need::Still},
    {"CastleChair", Need::Still},
    {"CastleCurtain", Need::Still},
    {"CastleFlowerPot", Need::Still},
    {"CastleGlass", Need::Still},
    {"CastleShelf", Need::Still},
    {"CastleShieldSwordSet", Need::Still},
    {"CastleSwordDecor", Need::Still},
    {"CastleTable", Need::Still},
    {"CastleWindow", Need::Still},
    {"CastleColumn", Need::Still},
    {"Torch", Need::Animation},
    // Hero, guard and chest effects.
    {"ArcherIdle", Need::Animation},
    {"ArcherGrabItem", Need::Animation},
    {"ArcherJump", Need::Animation},
    {"ArcherJumpFall", Need::Animation},
    {"ArcherJumpLand", Need::Animation},
    {"ArcherRun", Need::Animation},
    {"ArcherSlideStop", Need::Animation},
    {"DeathKnightHurtFront", Need::Animation},
    {"SmackedEffect", Need::Animation},
    {"CoinGrab", Need::Animation},
    // HUD, overlay and level select.
    {"LevelButton", Need::Still},
    {"RestartButton", Need::Still},
    {"HandIconTap", Need::Animation},
    {"LevelCompleteScroll", Need::Animation},
    {"GemAppear", Need::Animation},
    {"PerfectAnimation", Need::Animation},
    {"NextButton", Need::Still},
    {"MoreGamesButton", Need::Still},
    {"EmptyButton", Need::Animation},
    {"LevelFont", Need::Animation},
    // Title screen; its other animations would stay on their first frame for good.
    {"Title", Need::Still},
    {"PlayButton", Need::Still},
    {"SettingsButton", Need::Still},
    {"MusicButton", Need::Still},
    {"SoundButton", Need::Still},
    {"XCover", Need::Still},
    // Castle backdrop tiles and clouds.
    {"CastleTileBackground1", Need::Still},
    {"CastleTileBackground2", Need::Still},
    {"Cloud1", Need::Still},
    {"Cloud2", Need::Still},
    {"Cloud3", Need::Still},
    {"Cloud4", Need::Still},
    {"Cloud5", Need::Still},
    {"Cloud6", Need::Still},
    {"Cloud7", Need::Still},
    {"Cloud8", Need::Still},
    {"Cloud9", Need::Still},
    {"Cloud10", Need::Still},
};

// Walks the table and judges each symbol by its frame count alone. A missing name ends the test at
// once, because everything after it reads through the pointer.
TEST(SymbolLibrary, HoldsEveryNameOfTheGameAsStillOrAnimationAsNeeded) {
    const auto& lib = loadedPack().main;
    // Ties the table to its size, so that a row lost or added by accident shows up. A deliberate
    // change to the table has to change this number too.
    EXPECT_EQ(std::size(mainSymbols), 149u);
    for (const Wanted& w : mainSymbols) {
        SCOPED_TRACE(w.name);
        const SymbolRef* s = lib.find(w.name);
        ASSERT_NE(s, nullptr) << "missing symbol";
        const std::size_t frames = s->data->frames.size();
        // This is the whole check for Either, which neither of the branches below looks at.
        ASSERT_GE(frames, 1u);
        if (w.need == Need::Animation) {
            EXPECT_GE(frames, 2u) << "must be an animation";
        }
        if (w.need == Need::Still) {
            EXPECT_EQ(frames, 1u) << "must be a still";
        }
    }
}

// Code that reads frames by number needs one more frame than its highest index, since counting
// starts at zero: index 23 needs 24 frames.
TEST(SymbolLibrary, ClipsHaveTheFramesTheGameIndexes) {
    const auto& lib = loadedPack().main;
    // Both bounds are inclusive, so 4 and 4 ask for exactly four frames, while 1000 leaves the
    // count practically open.
    struct Count {
        const char* name;
        std::size_t atLeast, atMost;
    };
    const Count counts[] = {
        {"ArcherRun", 24, 1000},  // frames 8, 11 and 23 are read
        {"EmptyButton", 4, 4},    // one face per gem count 0..3
        {"LevelFont", 50, 1000},  // one number per level
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.name);
        const SymbolRef* s = lib.find(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->data->frames.size(), c.atLeast);
        EXPECT_LE(s->data->frames.size(), c.atMost);
    }
    // Long enough that the next tap cannot come while a picked-up item still flies (0.8 s).
    EXPECT_GE(lib.find("ArcherGrabItem")->data->frames.size(), 24u);
    // A burst coin lands after 1.2 s of flight, so it must not vanish before then.
    EXPECT_GE(lib.find("CoinGrab")->data->frames.size(), 24u);
}

TEST(SymbolLibrary, SymbolsWhoseScaleTheCodeFixesAreStoredAtScaleOne) {
    const auto& lib = loadedPack().main;
    for (const char* name : {"HandIconTap", "LevelButton", "RestartButton", "LevelCompleteScroll",
                             "PerfectAnimation", "GemAppear", "EmptyButton", "XCover", "NextButton",
                             "CastleTileBackground1", "CastleTileBackground2", "CastleColumn"}) {
        SCOPED_TRACE(name);
        const SymbolRef* s = lib.find(name);
        ASSERT_NE(s, nullptr);
        // Frame sizes divided by the scale are design units. At scale one a frame of 100 pixels is
        // 100 units wide; at 0.5 the same frame would be 200 units wide.
        EXPECT_DOUBLE_EQ(s->data->scale, 1.0);
    }
}

// Looks at the pixel size of the first frame with no scale applied. The test before this one holds
// the same symbols to scale one, so pixels and units agree here.
TEST(SymbolLibrary, CastleWallPicturesHaveTheSizesTheBackdropPaintsWith) {
    const auto& lib = loadedPack().main;
    for (const char* name : {"CastleTileBackground1", "CastleTileBackground2"}) {
        const SpriteData& f = lib.find(name)->data->frames.at(0);
        EXPECT_EQ(f.width, 100) << name;
        EXPECT_EQ(f.height, 100) << name;
    }
    // Its three slices (rows 0-34, 35-289, 290-316) tile it exactly only at this height.
    EXPECT_EQ(lib.find("CastleColumn")->data->frames.at(0).height, 317);
}

// Goes through both libraries once for two purposes: each frame is held against the edges of its
// picture and against the earlier frames of the same sheet, and the records are counted to find
// repeated names.
TEST(SymbolLibrary, NamesAreUniqueAndFramesLieInsideTheirSheetWithoutOverlap) {
    const auto& loaded = loadedPack();
    for (const auto* lib : {&loaded.main, &loaded.blurred}) {
        // The lookup table keeps one entry per name, so a repeat leaves it smaller than the number
        // of records: three records under two names give 3 against 2.
        std::size_t records = 0;
        for (const SpriteSheetData& sheet : lib->sheets) {
            records += sheet.animations.size();
            // The blurred sheet names its picture without a folder, while the pack knows it by its
            // full path, so the folder is put in front here.
            const std::string picture =
                (lib == &loaded.blurred ? "blurred-background/" : "") + sheet.textureName;
            // Ends the test before the next line asks for a picture that the pack does not have.
            ASSERT_TRUE(loaded.pack.hasTexture(picture)) << picture;
            const auto& texture = loaded.pack.texture(picture);
            // Starts empty for each sheet, because frames on different pictures may have the same
            // coordinates.
            std::vector<SpriteData> placed;
            for (const AnimationData& a : sheet.animations)
                for (const SpriteData& f : a.frames) {
                    SCOPED_TRACE(a.name);
                    EXPECT_GT(f.width, 0);
                    EXPECT_GT(f.height, 0);
                    EXPECT_GE(f.x, 0);
                    EXPECT_GE(f.y, 0);
                    // The right and bottom edges are exclusive: on a picture 64 wide, x = 44 with
                    // width 20 ends at 64 and still fits.
                    EXPECT_LE(f.x + f.width, texture->width());
                    EXPECT_LE(f.y + f.height, texture->height());
                    for (const SpriteData& o : placed) {
                        // Two rectangles are apart when one ends at or before the start of the
                        // other along either axis. Touching is allowed: a frame covering x from 0
                        // to 20 and one starting at 20 pass, as 20 <= 20.
                        const bool apart = f.x + f.width <= o.x || o.x + o.width <= f.x ||
                                           f.y + f.height <= o.y || o.y + o.height <= f.y;
                        EXPECT_TRUE(apart)
                            << "frame at " << f.x << "," << f.y << " overlaps one at " << o.x << "," << o.y;
                    }
                    // Added after the comparison, or the frame would overlap itself. Two
                    // animations that use the same area of a picture fail as well, so each frame
                    // needs its own place.
                    placed.push_back(f);
                }
        }
        EXPECT_EQ(records, lib->byName.size()) << "a name is registered twice";
    }
}

TEST(BlurredLibrary, HoldsTheBackdropNamesAsStillsOnItsOnePicture) {
    const auto& lib = loadedPack().blurred;
    // The first sheet is read next, so a wrong count has to end the test here.
    ASSERT_EQ(lib.sheets.size(), 1u);
    // The backdrop adds the folder itself.
    EXPECT_EQ(lib.sheets[0].textureName, "spritesheet1");
    // The set drops repeats, so the count of 28 is one of different names and not of entries in
    // the list.
    std::set<std::string> names(std::begin(blurredSymbols), std::end(blurredSymbols));
    EXPECT_EQ(names.size(), 28u);
    for (const std::string& name : names) {
        const SymbolRef* s = lib.find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->data->frames.size(), 1u) << name;
    }
}

// Cells 100 units apart meet without a gap when their edges reach at least -50 and 50. The visible
// part of the sharp picture must also fit inside the blurred frame, or the two would not cover the
// same place.
TEST(BlurredLibrary, KeepsTheDesignSizeAndAnchorOfTheRunPieces) {
    // Runs in the backdrop are laid 100 apart: the cells stay 100 units wide about their anchor,
    // at the place of their sharp counterparts.
    const auto& loaded = loadedPack();
    for (const char* name : {"GroundTile4", "GroundTileBlank", "CliffSide1", "CliffSide4"}) {
        SCOPED_TRACE(name);
        const SymbolRef* blurred = loaded.blurred.find(name);
        const SymbolRef* sharp = loaded.main.find(name);
        ASSERT_NE(blurred, nullptr);
        ASSERT_NE(sharp, nullptr);
        // The anchor values are offsets from the anchor to the left and top edges of the frame, so
        // they are negative when the anchor lies inside it. Adding the width or height gives the
        // opposite edge.
        const SpriteData& b = blurred->data->frames.at(0);
        // Dividing by the scale turns stored pixels into design units. At scale 0.5, an anchorX of
        // -25.5 and a width of 51 put the edges at -51 and 51, inside the allowed range.
        const double scale = blurred->data->scale;
        // The cell, and up to two units of overlap that the neighbours cover.
        EXPECT_LE(b.anchorX / scale, -50);
        EXPECT_GE(b.anchorX / scale, -52);
        EXPECT_GE((b.anchorX + b.width) / scale, 50);
        EXPECT_LE((b.anchorX + b.width) / scale, 52);
        // Of the two horizontal edges just the bottom has a fixed range. The top may rise with the
        // art and is held by the comparison with art.y0.
        EXPECT_GE((b.anchorY + b.height) / scale, 50);
        EXPECT_LE((b.anchorY + b.height) / scale, 52);
        const assets_test::Extent art = assets_test::opaqueExtent(loaded, *sharp, 0);
        // Half a unit of slack allows for edges that do not fall on whole pixels after scaling.
        EXPECT_GE(art.x0, b.anchorX / scale - 0.5);
        EXPECT_GE(art.y0, b.anchorY / scale - 0.5);
        EXPECT_LE(art.x1, (b.anchorX + b.width) / scale + 0.5);
        EXPECT_LE(art.y1, (b.anchorY + b.height) / scale + 0.5);
    }
}

}  // namespace
