/*
 * Drives the title screen through a harness that simulates frames, presses and resizes, and checks
 * the menu from its layout to the handover to the level select. The tests start the game, usually
 * run the intro to its end, then step the clock to just before and just after a moment and compare
 * positions, effects and recorded calls. Because buttons refuse presses until the intro is over,
 * finishIntro() or a long enough run must come before a press that should count. What Play does
 * depends on the stored level1: without it level 1 starts, with it the level select opens.
 */
#include "menu/Menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "MenuFixture.hpp"
#include "Utils.hpp"
#include "data/LevelLoader.hpp"
#include "menu/LevelButton.hpp"
#include "menu/LevelSelect.hpp"
#include "platform/Movie.hpp"

namespace {

using fixture::MenuHarness;

plat::Node* parentOf(const plat::Sprite& sprite) {
    return sprite.owner()->parent();
}

bool attachedTo(const plat::Node& node, const plat::Node& parent) {
    return node.parent() == &parent;
}

// Counts the recorded analytics events of this name; an event that was never sent gives 0.
std::size_t eventCount(const MenuHarness& h, const std::string& name) {
    return std::count_if(h.game.analytics.events.begin(), h.game.analytics.events.end(),
                         [&](const auto& e) { return e.name == name; });
}

TEST(Menu, TheLayoutGoesIntoFourContainersByPlace) {
    MenuHarness h;
    h.start();
    Menu& menu = h.menu();
    EXPECT_EQ(Menu::instance, &menu);
    EXPECT_EQ(menu.backgroundPos, -1800);
    EXPECT_FALSE(menu.wantsCastleBackground);
    EXPECT_EQ(menu.leftContainer->children().size(), 16u);
    EXPECT_EQ(menu.centerContainer->children().size(), 12u);
    EXPECT_EQ(menu.rightContainer->children().size(), 16u);
    EXPECT_EQ(menu.topContainer->children().size(), 6u);  // the five interface items and more-games
    // The order is the drawing order: the centre scenery covers both sides, and the interface lies
    // over all scenery.
    const auto& order = menu.displayEntity->children();
    ASSERT_EQ(order.size(), 4u);  // the level select comes at the first Play
    EXPECT_EQ(order[0], menu.leftContainer);
    EXPECT_EQ(order[1], menu.rightContainer);
    EXPECT_EQ(order[2], menu.centerContainer);
    EXPECT_EQ(order[3], menu.topContainer);
    for (const char* skipped : {"PopOutButton", "FacebookButton", "QuadrelGamesButton", "TwitterButton"})
        EXPECT_FALSE(menu.allItems.contains(skipped)) << skipped;

    struct Case {
        const char* name;
        plat::Node* container;
        double x, y, rotation, scaleX, scaleY;
    };
    // The numbers are compared exactly, with no tolerance. Tails such as 20.700000000000017 are
    // rounding left over from the placement arithmetic, so even a reordering of that arithmetic
    // can change them. The positions are read before any frame has run, while the title still has
    // its layout y of 72 and not its later resting y of 70.
    const Case cases[] = {
        {"Bush3", menu.centerContainer.get(), 350, 309, 0, 1, 1},         // x 350 is the centre's
        {"DeathKnightIdle", menu.leftContainer.get(), 94, 171, 0, 1, 1},  // the later of two
        {"GroundTileEdge3", menu.rightContainer.get(), 591, 403, 0, -0.9999999999999998, 1},
        {"Key", menu.centerContainer.get(), 341.05, 296, 315, 1, 1},
        {"House", menu.leftContainer.get(), 20.700000000000017, 152.50000000000003, 0, -1, 1},
        {"Title", menu.topContainer.get(), 300, 72, 0, 0.5, 0.5},        // 1 x 1 of the symbol's 0.5
        {"SoundButton", menu.topContainer.get(), 45, 359, 0, 0.5, 0.5},  // no scales: the symbol's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::Sprite& s = h.item(c.name);
        EXPECT_EQ(parentOf(s), c.container);
        EXPECT_EQ(s.x.get(), c.x);
        EXPECT_EQ(s.rotation.get(), c.rotation);
        EXPECT_EQ(s.scaleX.get(), c.scaleX);
        EXPECT_EQ(s.scaleY.get(), c.scaleY);
        if (std::string(c.name) != "SoundButton") {  // the switches rest at Settings' y
            EXPECT_EQ(s.y.get(), c.y);
        }
    }
    // Scenery starts without pixel snapping, since it is about to glide; the intro turns snapping
    // on when a container lands.
    for (const auto& container : {menu.leftContainer, menu.centerContainer, menu.rightContainer})
        for (const auto& node : container->children())
            EXPECT_FALSE(node->sprite()->pixelSnapping) << node->name;
}

TEST(Menu, TheTitlesButtonsAnswerPressesWhereItsLayoutPlacesThem) {
    MenuHarness h;
    h.start();
    h.finishIntro();
    // Pressing by coordinates instead of by sprite also tests that the hit areas lie where the
    // layout puts the buttons.
    h.press(45, 359);  // Settings
    EXPECT_TRUE(h.item("MusicButton").visible);
    h.game.run(0.75);
    h.press(300, 72);  // the title takes no presses
    EXPECT_EQ(eventCount(h, "Start level 1"), 0u);
    h.press(300, 359);  // Play
    EXPECT_EQ(eventCount(h, "Start level 1"), 1u);
}

TEST(Menu, TheTitleAnimationsIdleAsTheirNamesSay) {
    MenuHarness h;
    h.start();
    // Both guards have the same name and a lookup by name finds just one of them, so the
    // containers are searched for the pair.
    std::vector<plat::AnimationSprite*> guards;
    for (const auto& container : {h.menu().leftContainer, h.menu().rightContainer})
        for (const auto& node : container->children())
            if (node->name == "DeathKnightIdle")
                guards.push_back(dynamic_cast<plat::AnimationSprite*>(node->sprite()));
    ASSERT_EQ(guards.size(), 2u);
    for (auto* guard : guards) {
        ASSERT_NE(guard, nullptr);
        EXPECT_FALSE(guard->paused);
        EXPECT_GE(guard->speed, 0.85);
        EXPECT_LT(guard->speed, 1.15);
    }
    // Each guard has its own speed from 0.85 up to 1.15, so the two don't move in step.
    EXPECT_NE(guards[0]->speed, guards[1]->speed);
    EXPECT_EQ(h.item("GroundTileEdge3").scaleX.get() < 0, true);

    auto* chest = dynamic_cast<plat::AnimationSprite*>(&h.item("TreasureChestOpened"));
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->paused);
    EXPECT_EQ(chest->position(), 0);

    // The diamond plays at once, then rests 2 to 4 s after each loop.
    auto* diamond = dynamic_cast<plat::AnimationSprite*>(&h.item("Diamond"));
    ASSERT_NE(diamond, nullptr);
    EXPECT_FALSE(diamond->paused);
    // The limit of 1 s turns an animation that never pauses into a failed check rather than an
    // endless loop.
    double t = 0;
    while (!diamond->paused && t < 1) h.game.frame(), t += 1.0 / 64;
    ASSERT_TRUE(diamond->paused);
    EXPECT_EQ(diamond->position(), 0);
    double rest = 0;
    while (diamond->paused && rest < 5) h.game.frame(), rest += 1.0 / 64;
    // The rest is measured in whole frames of 1/64 s, so the measured time may miss the real one
    // by a frame or so. The bounds of 2 and 4 s are widened to allow for that.
    EXPECT_GE(rest, 2 - 1.0 / 64);
    EXPECT_LE(rest, 4 + 1.0 / 32);
}

TEST(Menu, TheIntroBringsEverythingInOnItsTimetable) {
    MenuHarness h;
    h.start();
    Menu& menu = h.menu();
    // All four containers wait 1000 pixels left of the view, so nothing shows before the glides
    // begin.
    for (const auto& c : {menu.leftContainer, menu.centerContainer, menu.rightContainer, menu.topContainer})
        EXPECT_EQ(c->sprite()->x.get(), Utils::leftX - 1000);
    for (const plat::Sprite* s : {&h.item("SettingsButton"), &h.item("PlayButton"), &h.moreGames()})
        EXPECT_FALSE(s->pointerEnabled);
    EXPECT_EQ(menu.topContainer->children().back(), menu.moreGamesButton);
    EXPECT_FALSE(h.moreGames().pixelSnapping);

    h.game.run(0.25);  // the 200 ms clock timer has started the glides
    plat::Sprite& left = *menu.leftContainer->sprite();
    plat::Sprite& centre = *menu.centerContainer->sprite();
    plat::Sprite& right = *menu.rightContainer->sprite();
    // Each part comes from its own side: the left scenery from the left, the centre from below and
    // the right from the right. The title waits above the view and more-games beyond its right
    // edge.
    EXPECT_LT(left.x.get(), 0);
    EXPECT_GT(left.x.get(), -250);
    EXPECT_GT(centre.y.get(), 0);
    EXPECT_GT(right.x.get(), 0);
    EXPECT_EQ(h.item("Title").y.get(), -200);
    EXPECT_EQ(h.moreGames().y.get(), 359);
    EXPECT_GT(h.moreGames().x.get(), 670);
    EXPECT_EQ(h.effectCount("Start Screen Text FX"), 0u);

    h.game.run(2.8);  // t 3.05: the left scenery has landed and the title drops
    EXPECT_EQ(left.x.get(), 0);
    EXPECT_EQ(left.y.get(), 0);
    // Snapping comes on for each container as it lands. The left one is at rest, while the centre
    // is still moving and must stay unsnapped to glide smoothly.
    EXPECT_TRUE(menu.leftContainer->children().front()->sprite()->pixelSnapping);
    EXPECT_FALSE(menu.centerContainer->children().front()->sprite()->pixelSnapping);
    EXPECT_EQ(h.effectCount("Start Screen Text FX"), 1u);
    EXPECT_LT(h.item("Title").y.get(), 70);

    h.game.run(1.6);  // t 4.65
    EXPECT_EQ(centre.y.get(), 0);
    EXPECT_EQ(right.x.get(), 0);
    EXPECT_EQ(h.item("Title").y.get(), 70);
    EXPECT_TRUE(h.item("Title").pixelSnapping);
    // The scenery and the title are at rest, but the buttons have yet to rise and refuse presses
    // until they have.
    EXPECT_FALSE(h.item("PlayButton").pointerEnabled);

    h.game.run(0.7);  // t 5.35: the buttons have risen
    // Three effects for the three controls that come in: Settings, Play and more-games.
    EXPECT_EQ(h.effectCount("Swoosh IN for Barrels"), 3u);
    struct Rest {
        plat::Sprite* sprite;
        double x, y;
    };
    for (const Rest& r : {Rest{&h.item("SettingsButton"), 45, 359}, Rest{&h.item("PlayButton"), 300, 359},
                          Rest{&h.moreGames(), 555, 359}}) {
        EXPECT_EQ(r.sprite->x.get(), r.x);
        EXPECT_EQ(r.sprite->y.get(), r.y);
        EXPECT_TRUE(r.sprite->pointerEnabled);
        EXPECT_TRUE(r.sprite->pixelSnapping);
    }
}

TEST(Menu, ARefitDuringTheIntroWaitsForItsEndThenEverythingFollowsTheBounds) {
    MenuHarness h;
    h.start();
    h.game.run(1);
    // 720 pixels of height show 400, so 1280 of width show 711.1 and leftX becomes 300 - 355.6 =
    // -55.6. The glides keep the targets they took at 0.2 s, and only after the intro do the
    // containers and buttons move to the new edges.
    h.game.harness.resize(1280, 720);  // visible 711.1 x 400
    h.game.run(1);
    EXPECT_NEAR(h.menu().leftContainer->sprite()->x.target(), 0, 1e-9);  // targets of t = 0.2
    h.game.run(3.5);
    EXPECT_NEAR(h.menu().leftContainer->sprite()->x.get(), Utils::leftX, 1e-9);
    EXPECT_NEAR(h.menu().rightContainer->sprite()->x.get(), -Utils::leftX, 1e-9);
    EXPECT_NEAR(h.item("SettingsButton").x.get(), Utils::leftX + 45, 1e-9);
    EXPECT_NEAR(h.moreGames().x.get(), Utils::rightX - 45, 1e-9);

    // 1080 pixels of width show 600, so the height shows 1300, from 200 - 650 = -450 to 850. The
    // scenery moves down by 450 so that its 400 high layout ends at the bottom edge. The title
    // stays 70 below the top, at -380, and the buttons 41 above the bottom, at 809.
    h.game.harness.resize(1080, 2340);  // tall: visible 600 x 1300
    h.game.frame();
    EXPECT_NEAR(Utils::topY, -450, 1e-9);
    for (const auto& c : {h.menu().leftContainer, h.menu().centerContainer, h.menu().rightContainer})
        EXPECT_NEAR(c->sprite()->y.get(), 450, 1e-9);
    EXPECT_NEAR(h.item("Title").y.get(), -380, 1e-9);
    EXPECT_NEAR(h.item("PlayButton").y.get(), 809, 1e-9);
    EXPECT_NEAR(h.item("SettingsButton").y.get(), 809, 1e-9);
    EXPECT_NEAR(h.item("MusicButton").y.get(), 809, 1e-9);  // closed: behind Settings
    EXPECT_NEAR(h.moreGames().y.get(), 809, 1e-9);
}

TEST(Menu, TheFirstPlayEntersLevelOneAndReadiesTheLevelSelectBehindIt) {
    MenuHarness h;
    h.start();
    h.finishIntro();
    // The intro has already played swooshes, so only effects after this index belong to the press.
    const std::size_t effectsBefore = h.effects().size();
    h.press(h.item("PlayButton"));
    EXPECT_EQ(eventCount(h, "Start level 1"), 1u);
    EXPECT_EQ(LevelLoader::lastLevel, 1);
    EXPECT_FALSE(h.item("PlayButton").pointerEnabled);
    h.press(h.item("PlayButton"));  // a second press changes nothing
    EXPECT_EQ(eventCount(h, "Start level 1"), 1u);

    Menu& menu = h.menu();
    // The swap is due 1.5 s after the press. The checks at 1.45 and 1.55 s enclose it: before, the
    // title is still there and the level select has no parent; after, they have changed places.
    h.game.run(1.45);
    EXPECT_TRUE(menu.allItems.contains("Title"));
    EXPECT_EQ(menu.selectionContainer->parent(), nullptr);
    h.game.run(0.1);
    EXPECT_FALSE(menu.allItems.contains("Title"));
    EXPECT_FALSE(menu.allItems.contains("PlayButton"));
    // Title and Play are gone from the six, which leaves Settings, its two switches and
    // more-games.
    EXPECT_EQ(menu.topContainer->children().size(), 4u);
    EXPECT_EQ(menu.displayEntity->children().back(), menu.selectionContainer);

    // At once and silent: page 0, the panel, the next arrow standing and pressable.
    LevelSelect& select = *menu.levelSelect;
    EXPECT_EQ(select.overlay->alpha.get(), 0.45);
    for (LevelButton* b : select.pageToButtons[0])
        EXPECT_TRUE(attachedTo(*b->entity, *menu.selectionContainer));
    EXPECT_TRUE(attachedTo(*select.nextButtonEntity, *menu.selectionContainer));
    // Page 0 has no page before it, so the previous arrow isn't attached at all.
    EXPECT_EQ(select.prevButtonEntity->parent(), nullptr);
    EXPECT_EQ(select.nextButton->x.get(), 420);
    EXPECT_EQ(select.nextButton->y.get(), 360);
    EXPECT_TRUE(select.nextButton->pointerEnabled);
    const auto after = h.effects();
    // The level select is laid out behind the transition, so neither its barrels nor its arrow may
    // be heard.
    for (std::size_t i = effectsBefore; i < after.size(); ++i) {
        EXPECT_NE(after[i], "Level Select Barrels Rotating FX");
        EXPECT_NE(after[i], "Swoosh IN for Barrels");
    }
}

TEST(Menu, OnAWideViewTheLevelSelectWaitsUntilTheDepartingTitleHasLeftTheView) {
    // 1080 pixels of height show 400, so 2340 of width show 866.7. The departing menu has further
    // to go before it is out of such a view, and the usual 1.5 s isn't enough.
    MenuHarness h({.width = 2340, .height = 1080});
    h.start();
    h.finishIntro();
    h.press(h.item("PlayButton"));
    Menu& menu = h.menu();
    bool titleInViewAfterWait = false;
    int levelSelectInView = -1;  // the first frame that shows it on the departing menu
    // The loop ends with the transition; 640 frames, or 10 s, is the limit if it never ends.
    for (int i = 0; i < 64 * 10 && Scene::transitionManager->inTransition; ++i) {
        const auto b = plat::bounds(*menu.displayEntity);
        ASSERT_TRUE(b);
        // The menu counts as in view as long as its bounds overlap the visible width, even by a
        // sliver.
        const bool inView = b->right() > Utils::leftX && b->x < Utils::rightX;
        // While the level select is still detached, the first flag notes whether the menu was in
        // view later than 96 frames, or 1.5 s. Once it is attached, the first frame that shows it
        // is kept, and -1 means there was none.
        if (menu.selectionContainer->parent() == nullptr)
            titleInViewAfterWait = titleInViewAfterWait || (inView && i > 64 * 1.5);
        else if (inView && levelSelectInView < 0)
            levelSelectInView = i;
        h.game.frame();
    }
    // This guards the test itself: if the pan were already over by 1.5 s, the check below would
    // pass without proving anything.
    EXPECT_TRUE(titleInViewAfterWait) << "the case needs a pan still under way after 1.5 s";
    EXPECT_EQ(levelSelectInView, -1) << "the level select came in on screen";
    EXPECT_EQ(menu.selectionContainer->parent(), menu.displayEntity.get());
    EXPECT_FALSE(menu.allItems.contains("Title"));
}

TEST(Menu, ALaterPlayFliesTheTitleOutAndBringsTheLevelSelectIn) {
    MenuHarness h({.stored = {{"level1", 2}, {"lastUnlocked", 1}}});
    h.start();
    h.finishIntro();
    // The menu asked for its advert when it was first shown. The same count at the end proves that
    // Play doesn't ask for another.
    const std::size_t interstitials =
        std::count(h.game.ads.calls.begin(), h.game.ads.calls.end(), "show interstitial");
    EXPECT_EQ(interstitials, 1u);
    h.press(h.item("PlayButton"));
    EXPECT_EQ(eventCount(h, "Start level 1"), 0u);
    // The swoosh is already counted while the click is the newest effect, so the swoosh is played
    // first.
    EXPECT_EQ(h.effects().back(), "Mouse Click");
    EXPECT_EQ(h.effectCount("Swoosh OUT for Barrels"), 1u);
    Menu& menu = h.menu();
    // Here the level select is attached at the press itself, unlike the first Play, which attaches
    // it later.
    EXPECT_EQ(menu.displayEntity->children().back(), menu.selectionContainer);

    // The fly-out takes 0.5 s, and the checks at 0.45 and 0.55 s enclose its end. Only then does
    // the title go and the level select start to come in.
    h.game.run(0.45);
    EXPECT_TRUE(menu.allItems.contains("Title"));
    EXPECT_EQ(h.effectCount("Level Select Barrels Rotating FX"), 0u);
    h.game.run(0.1);
    EXPECT_FALSE(menu.allItems.contains("Title"));
    EXPECT_EQ(h.effectCount("Level Select Barrels Rotating FX"), 1u);
    EXPECT_EQ(h.effects().back(), "Swoosh IN for Barrels");  // the next arrow
    LevelSelect& select = *menu.levelSelect;
    // The stored result picks the frame, so level1 = 2 shows frames[2]. With lastUnlocked 1 the
    // button at index 1 is fully opaque, and the one at index 2 is locked and half transparent.
    EXPECT_EQ(select.buttons[0]->currentFrame, select.buttons[0]->frames[2]);
    EXPECT_EQ(select.buttons[1]->currentFrame->alpha.get(), 1);
    EXPECT_EQ(select.buttons[2]->currentFrame->alpha.get(), 0.5);
    EXPECT_EQ(std::count(h.game.ads.calls.begin(), h.game.ads.calls.end(), "show interstitial"), 1);
}

TEST(Menu, ARefitDuringTheFlyOutEndsItAndTheLevelSelectFollows) {
    MenuHarness h({.stored = {{"level1", 0}}});
    h.start();
    h.finishIntro();
    h.press(h.item("PlayButton"));
    h.game.run(0.2);
    // The size differs but the shape is the same 3 to 2, so the bounds stay and the refit still
    // runs. It puts the title back at its rest at once.
    h.game.harness.resize(900, 600);  // the same bounds: the two moves are set to their rest and end
    EXPECT_EQ(h.item("Title").y.get(), 70);
    h.game.frame();
    h.game.frame();
    // Only about 0.23 s have passed since the press, less than the fly-out needs. The refit
    // therefore has to finish the move with its follow-up steps, or the title would stay and the
    // level select never come.
    EXPECT_FALSE(h.menu().allItems.contains("Title"));
    EXPECT_EQ(h.effectCount("Level Select Barrels Rotating FX"), 1u);
}

TEST(Menu, AddToDisplayAsksForAnAdvertRefreshesAndComesToTheFront) {
    MenuHarness h;
    h.start();
    Menu& menu = h.menu();
    EXPECT_EQ(Main::view->children().back(), menu.displayEntity);
    auto other = plat::Node::make("other scene");
    // The other scene now lies on top, so the menu has to move to be last again.
    Main::view->addChild(other);
    // The result is stored while the menu already exists; its button can show frames[3] only if
    // addToDisplay() reads the storage again.
    h.game.storage.setInt("level1", 3);
    menu.addToDisplay();
    EXPECT_EQ(Main::view->children().back(), menu.displayEntity);
    // Adding a menu that is already in the view must move it, not list it twice.
    EXPECT_EQ(std::count(Main::view->children().begin(), Main::view->children().end(), menu.displayEntity),
              1);
    EXPECT_EQ(std::count(h.game.ads.calls.begin(), h.game.ads.calls.end(), "show interstitial"), 2);
    EXPECT_EQ(menu.levelSelect->buttons[0]->currentFrame, menu.levelSelect->buttons[0]->frames[3]);

    // Out of the view the menu's runner stands still: the intro waits.
    menu.removeFromDisplay();
    EXPECT_EQ(menu.displayEntity->parent(), nullptr);
    // Six seconds would be enough for the whole intro, which takes about 5.35 s. Play is still
    // disabled, so no time has passed for the detached menu, and the same run after addToDisplay()
    // completes it.
    h.game.run(6);
    EXPECT_FALSE(h.item("PlayButton").pointerEnabled);
    menu.addToDisplay();
    h.game.run(6);
    EXPECT_TRUE(h.item("PlayButton").pointerEnabled);
}

TEST(Menu, MoreGamesOpensThePageOncePerPulse) {
    MenuHarness h;
    h.start();
    h.finishIntro();
    auto shows = [&] {
        return std::count(h.game.ads.calls.begin(), h.game.ads.calls.end(), "show more games");
    };
    h.press(h.moreGames());
    h.game.frame();
    EXPECT_EQ(shows(), 1);
    h.press(h.moreGames());  // the pulse still runs: refused
    EXPECT_EQ(shows(), 1);
    // The pulse is over within 0.4 s, and the button then accepts a press again.
    h.game.run(0.4);
    h.press(h.moreGames());
    EXPECT_EQ(shows(), 2);
}

}  // namespace
