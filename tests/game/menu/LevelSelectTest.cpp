/*
 * Exercises the paged level select: layout, locks and gems read from storage, page turns and the
 * pan into a level. The fixture passes the intro, presses Play and waits for the entrance, so
 * tests start on page 0 with the selection at rest. Pages change in two ways: an arrow press
 * animates over about a second, while setPageToShowLevel shows the page at once and without sound.
 * Levels count from 1, but button indices and pages count from 0. The timing tests advance the
 * game in small steps to look at the input flags and the parent links between the stages of a
 * turn.
 */
#include "menu/LevelSelect.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "MenuFixture.hpp"
#include "Utils.hpp"
#include "menu/LevelButton.hpp"
#include "menu/Menu.hpp"
#include "menu/TransitionManager.hpp"
#include "platform/Input.hpp"

namespace {

using fixture::MenuHarness;

/// The level select on screen after a later Play, its entrance over.
class LevelSelectTest : public ::testing::Test {
protected:
    // By default lastUnlocked is 50, which leaves all levels open. At 600 by 400 the view matches
    // the design, so its left and top edges are at 0 and positions can be written as plain
    // numbers.
    explicit LevelSelectTest(plat::Json stored = {{"level1", 1}, {"lastUnlocked", 50}}, int width = 600,
                             int height = 400)
        : h({.width = width, .height = height, .stored = std::move(stored)}) {
        h.start();
        h.finishIntro();
        h.press(h.item("PlayButton"));
        // Outlasts the entrance; presses and position checks would otherwise meet moving parts.
        h.game.run(2);
    }
    LevelSelect& select() { return *h.menu().levelSelect; }
    // Takes the level number, so level 1 is buttons[0]. A number outside the list throws from at.
    LevelButton& button(int level) { return *select().buttons.at(static_cast<std::size_t>(level - 1)); }
    // Buttons exist for all levels from the start; being on the page shown means hanging on the
    // container.
    bool shown(int level) { return button(level).entity->parent() == select().container.get(); }
    std::vector<int> shownLevels() {
        std::vector<int> levels;
        for (int level = 1; level <= 50; ++level)
            if (shown(level)) levels.push_back(level);
        return levels;
    }
    bool attached(const std::shared_ptr<plat::Node>& arrow) {
        return arrow->parent() == select().container.get();
    }
    // Both ends are included: range(46, 50) has five entries.
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }

    MenuHarness h;
};

TEST_F(LevelSelectTest, PagesHoldFifteenLevelsAndTheLastOneFive) {
    ASSERT_EQ(select().pageToButtons.size(), 4u);
    // 50 levels are three full pages of 15 and a rest of 5, so page 3 begins at index 45, which is
    // level 46.
    const std::size_t sizes[] = {15, 15, 15, 5};
    for (int page = 0; page < 4; ++page) {
        const auto& list = select().pageToButtons[static_cast<std::size_t>(page)];
        ASSERT_EQ(list.size(), sizes[page]);
        EXPECT_EQ(list.front()->index, 15 * page);
        EXPECT_EQ(list, select().getButtonsForPage(page));
    }
    EXPECT_EQ(shownLevels(), range(1, 15));
}

TEST_F(LevelSelectTest, LaysItselfOutAtTheDesignSize) {
    EXPECT_EQ(select().overlay->x.get(), 90);
    EXPECT_EQ(select().overlay->y.get(), 5);
    // The panel keeps 90 free on each side, 600 - 180 = 420, and 5 above and 90 below, 400 - 95 =
    // 305.
    EXPECT_EQ(select().overlay->naturalWidth(), 420);
    EXPECT_EQ(select().overlay->naturalHeight(), 305);
    // Column centres lie at 1/10, 3/10 and so on of the panel's width from its left edge: 90 + 42
    // = 132, then steps of 84.
    const double columns[] = {132, 216, 300, 384, 468};
    // Row centres lie at 1/6, 3/6 and 5/6 of the panel's height, but measured from the top of the
    // view and not of the panel: 305 / 6 is 50.83, without the 5.
    const double rows[] = {50.833333333333336, 152.5, 254.16666666666666};
    for (int slot = 0; slot < 15; ++slot) {
        // The same slot must land on the same spot on each page. Slot 7 of page 1 is level 23:
        // column 7 % 5 = 2 at 300, row 7 / 5 = 1 at 152.5. The bound of 50 skips the empty slots
        // of the last page.
        for (int page = 0; page < 4 && 15 * page + slot < 50; ++page) {
            const plat::Sprite& face = *button(15 * page + slot + 1).frames[3];  // every face is placed
            EXPECT_NEAR(face.x.get(), columns[slot % 5], 1e-9);
            EXPECT_NEAR(face.y.get(), rows[slot / 5], 1e-9);
        }
    }
    EXPECT_EQ(select().nextButton->x.get(), 420);
    EXPECT_EQ(select().nextButton->y.get(), 360);
    EXPECT_EQ(select().prevButton->x.get(), 180);
    EXPECT_EQ(select().prevButton->y.get(), 500);  // parked below the view
}

TEST_F(LevelSelectTest, FollowsEveryRefit) {
    struct Size {
        int w, h;
    };
    // Wide, narrower and upright windows in turn, on one running game, so a position left over
    // from the previous size would show.
    for (Size size : {Size{1280, 720}, Size{1024, 768}, Size{2340, 1080}, Size{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        h.game.harness.resize(size.w, size.h);
        const auto& panel = *select().overlay;
        EXPECT_NEAR(panel.x.get(), Utils::leftX + 90, 1e-9);
        EXPECT_NEAR(panel.y.get(), Utils::topY + 5, 1e-9);
        EXPECT_NEAR(panel.x.get() + panel.naturalWidth(), Utils::rightX - 90, 1e-9);
        EXPECT_NEAR(panel.y.get() + panel.naturalHeight(), Utils::bottomY - 90, 1e-9);
        const double pw = panel.naturalWidth(), ph = panel.naturalHeight();
        EXPECT_NEAR(button(1).currentFrame->x.get(), Utils::leftX + 90 + pw / 10, 1e-9);
        // Level 15 is slot 14, in the fifth column and third row, hence 9/10 of the width and 5/6
        // of the height.
        EXPECT_NEAR(button(15).currentFrame->x.get(), Utils::leftX + 90 + 9 * pw / 10, 1e-9);
        EXPECT_NEAR(button(15).currentFrame->y.get(), Utils::topY + 5 * ph / 6, 1e-9);
        EXPECT_NEAR(select().nextButton->x.get(), Utils::rightX - 180, 1e-9);
        EXPECT_NEAR(select().nextButton->y.get(), Utils::bottomY - 40, 1e-9);
    }
}

TEST_F(LevelSelectTest, LocksAndGemsComeFromStorage) {
    struct Case {
        int lastUnlocked;
        int page;
        std::vector<int> open;  // of that page
    };
    // Up to 2 the highest open level is the stored value plus one, from 3 on it is the value plus
    // two: 2 opens up to level 3, but 3 opens up to 5. So 14 opens only 16 on page 1, and 13 just
    // fills page 0. A negative value still leaves level 1 open.
    const Case cases[] = {
        {0, 0, {1}},
        {1, 0, {1, 2}},
        {2, 0, {1, 2, 3}},
        {3, 0, range(1, 5)},
        {-4, 0, {1}},
        {14, 1, {16}},
        {13, 0, range(1, 15)},
        {30, 2, {31, 32}},
        {48, 3, range(46, 50)},
        {47, 3, range(46, 49)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lastUnlocked " + std::to_string(c.lastUnlocked));
        h.game.storage.setInt("lastUnlocked", c.lastUnlocked);
        select().setPageToShowLevel(15 * c.page + 1);
        // Storage was changed behind the buttons' back; when the page is already the one shown,
        // this call makes them read it again.
        select().updateCrystals();
        std::vector<int> open;
        for (LevelButton* b : select().pageToButtons[static_cast<std::size_t>(c.page)]) {
            // Full alpha marks an open level and half alpha a locked one.
            const double alpha = b->currentFrame->alpha.get();
            EXPECT_TRUE(alpha == 1 || alpha == 0.5);
            if (alpha == 1) open.push_back(b->index + 1);
        }
        EXPECT_EQ(open, c.open);
    }

    struct Gems {
        std::optional<int> stored;
        std::size_t face;
    };
    select().setPageToShowLevel(1);
    // The missing key has to come first, because the later cases write it and nothing removes it.
    // Values outside 0 to 3 are clamped: 7 shows face 3 and -2 shows face 0.
    for (Gems g : {Gems{std::nullopt, 0}, Gems{0, 0}, Gems{2, 2}, Gems{3, 3}, Gems{7, 3}, Gems{-2, 0}}) {
        if (g.stored) h.game.storage.setInt("level5", *g.stored);
        select().updateCrystals();
        EXPECT_EQ(button(5).currentFrame, button(5).frames[g.face]) << (g.stored ? *g.stored : -99);
        EXPECT_EQ(button(5).entity->sprite(), button(5).currentFrame.get());
    }
    h.game.storage.setInt("level20", 3);  // another page: seen when that page is shown
    select().updateCrystals();
    EXPECT_EQ(button(20).currentFrame, button(20).frames[0]);
    select().setPageToShowLevel(20);
    EXPECT_EQ(button(20).currentFrame, button(20).frames[3]);
}

TEST_F(LevelSelectTest, TheNextArrowTurnsThePageWithPops) {
    // Sounds played during the entrance are counted too, so the test compares with this baseline.
    const std::size_t barrels = h.effectCount("Level Select Barrels Rotating FX");
    h.press(*select().nextButton);
    EXPECT_TRUE(select().changingPage);
    // The page number changes with the press itself; only the buttons and arrows take time to
    // follow.
    EXPECT_EQ(select().curPage, 1);
    EXPECT_EQ(h.effectCount("Level Select Barrels Rotating FX"), barrels + 1);
    EXPECT_FALSE(select().nextButton->pointerEnabled);
    EXPECT_TRUE(attached(select().prevButtonEntity));
    // The previous arrow is attached at once but takes no press until it has slid in, at about 1
    // s, later than the buttons and the next arrow at 0.7.
    EXPECT_FALSE(select().prevButton->pointerEnabled);
    EXPECT_EQ(h.effects().back(), "Mouse Click");
    h.game.run(0.1);
    h.press(*select().nextButton);  // input off during the change
    EXPECT_EQ(select().curPage, 1);
    h.game.run(0.6);  // t 0.7
    EXPECT_FALSE(select().changingPage);
    EXPECT_TRUE(select().nextButton->pointerEnabled);
    EXPECT_FALSE(select().prevButton->pointerEnabled);
    EXPECT_EQ(shownLevels(), range(16, 30));
    // The pops must end exactly at rest, with no scale or turn left over.
    for (int level = 16; level <= 30; ++level) {
        EXPECT_EQ(button(level).currentFrame->scaleX.get(), 1);
        EXPECT_EQ(button(level).currentFrame->rotation.get(), 0);
    }
    h.game.run(0.35);  // t 1.05
    EXPECT_TRUE(select().prevButton->pointerEnabled);
    EXPECT_NEAR(select().prevButton->y.get(), 360, 1e-9);
}

TEST_F(LevelSelectTest, TheLastPageTakesTheTopRowAndTheNextArrowLeaves) {
    select().setPageToShowLevel(31);
    h.game.run(1);
    const std::size_t outs = h.effectCount("Swoosh OUT for Barrels");
    h.press(*select().nextButton);
    // Stops just short of the half second at which the swoosh is due; the next 0.1 s carries the
    // clock past it.
    h.game.run(0.45);
    EXPECT_EQ(h.effectCount("Swoosh OUT for Barrels"), outs);
    h.game.run(0.1);
    EXPECT_EQ(h.effectCount("Swoosh OUT for Barrels"), outs + 1);  // 0.5 s after the press
    EXPECT_FALSE(select().prevButton->pointerEnabled);
    h.game.run(0.15);  // t 0.7
    // Already on screen before the turn, this arrow gets its input back with the buttons and need
    // not wait for a slide.
    EXPECT_TRUE(select().prevButton->pointerEnabled);
    EXPECT_EQ(shownLevels(), range(46, 50));
    for (int level = 46; level <= 50; ++level)
        EXPECT_EQ(button(level).currentFrame->y.get(), button(level - 45).currentFrame->y.get());
    EXPECT_TRUE(attached(select().nextButtonEntity));
    h.game.run(0.35);  // t 1.05
    // Detached only when its slide has ended; at 0.7 s it was still attached.
    EXPECT_FALSE(attached(select().nextButtonEntity));
    EXPECT_FALSE(select().nextDisplayed);

    h.press(*select().prevButton);  // and back: 36 to 45 pop in on delays of their own
    h.game.run(0.7);
    EXPECT_EQ(shownLevels(), range(31, 45));
    EXPECT_TRUE(attached(select().nextButtonEntity));
    h.game.run(0.35);
    EXPECT_TRUE(select().nextButton->pointerEnabled);
}

TEST_F(LevelSelectTest, AnArrowSentBackWithinItsSlideEndsWhereItsFlagSays) {
    // Page 2 to 3 slides the next arrow out; back to 2 before it is detached slides it in again.
    select().setPageToShowLevel(31);
    h.game.run(1);
    h.press(*select().nextButton);
    // Long enough for the change to end, so the other arrow takes presses, but the next arrow is
    // still sliding out. The detachment due at the end of that slide must not hit the arrow once
    // it is wanted again.
    h.game.run(0.7);
    h.press(*select().prevButton);
    h.game.run(2);
    EXPECT_EQ(select().curPage, 2);
    EXPECT_TRUE(select().nextDisplayed);
    EXPECT_TRUE(attached(select().nextButtonEntity));
    EXPECT_TRUE(select().nextButton->pointerEnabled);
    EXPECT_NEAR(select().nextButton->y.get(), 360, 1e-9);

    // Page 0 to 1 slides the previous arrow in, which takes no press for 1 s; a change back to
    // page 0 before then slides it out for good, and its pending switch-on must not revive it.
    select().setPageToShowLevel(1);
    h.game.run(1);
    h.press(*select().nextButton);
    h.game.run(0.7);
    h.press(*select().prevButton);
    EXPECT_EQ(select().curPage, 1);  // still sliding in: no taps
    // Called directly because the arrow itself refuses presses while it slides in.
    select().changePage(-1);
    EXPECT_EQ(select().curPage, 0);
    // 0.7 + 0.35 passes the first second after the earlier press, the moment when the pending
    // switch-on would come.
    h.game.run(0.35);
    EXPECT_FALSE(select().prevButton->pointerEnabled);
    h.game.run(1);
    EXPECT_FALSE(attached(select().prevButtonEntity));
    EXPECT_FALSE(select().prevDisplayed);
    select().changePage(-1);  // no page before the first
    EXPECT_EQ(select().curPage, 0);
    EXPECT_FALSE(select().changingPage);
}

TEST_F(LevelSelectTest, ReturningToTheMenuShowsThePageOfTheLevelAtOnce) {
    const std::size_t effects = h.effects().size();
    select().setPageToShowLevel(7);
    EXPECT_EQ(select().curPage, 0);
    select().setPageToShowLevel(0);
    EXPECT_EQ(select().curPage, 0);
    // Level 16 is the first of its page: (16 - 1) / 15 is 1. No frame runs before the checks, so
    // buttons, arrow and input must be in place when the call returns.
    select().setPageToShowLevel(16);
    EXPECT_EQ(select().curPage, 1);
    EXPECT_EQ(shownLevels(), range(16, 30));
    EXPECT_TRUE(attached(select().prevButtonEntity));
    EXPECT_TRUE(select().prevButton->pointerEnabled);
    EXPECT_NEAR(select().prevButton->x.get(), Utils::leftX + 180, 1e-9);
    EXPECT_NEAR(select().prevButton->y.get(), Utils::bottomY - 40, 1e-9);
    select().setPageToShowLevel(46);
    EXPECT_EQ(shownLevels(), range(46, 50));
    EXPECT_FALSE(attached(select().nextButtonEntity));
    EXPECT_FALSE(select().nextDisplayed);
    select().setPageToShowLevel(-3);  // no such level: nothing changes
    select().setPageToShowLevel(99);
    EXPECT_EQ(select().curPage, 3);
    EXPECT_EQ(h.effects().size(), effects);  // no sound
    // The menu passes the level on to its level select: level 2 is on page 0.
    h.menu().setPageToShowLevel(2);
    EXPECT_EQ(select().curPage, 0);
}

TEST_F(LevelSelectTest, AnOpenLevelButtonPansFromTheMenuIntoItsLevel) {
    // The number drawn on the face passes its presses on to the face.
    h.press(*LevelButton::numbers[0]);
    EXPECT_EQ(h.game.analytics.events.back().name, "Start level 1");
    EXPECT_EQ(h.menu().displayEntity->parent(), Main::view.get());
    // Bounded, so that a pan that does not end fails the next check instead of hanging the run.
    for (int i = 0; i < 64 * 10 && Scene::transitionManager->inTransition; ++i) h.game.frame();
    EXPECT_FALSE(Scene::transitionManager->inTransition);
    EXPECT_EQ(h.menu().displayEntity->parent(), nullptr);  // taken out when the pan ended
    EXPECT_NE(Scene::transitionManager->newScene, Menu::instance);
}

TEST(LevelSelectPops, AButtonTakesPressesWhileItShrinksAndWhileItGrows) {
    struct Case {
        const char* what;
        int fromPage, toPage;
    };
    // Page 0 to 1 catches level 1 on its way out, page 1 to 0 on its way in.
    for (const Case c : {Case{"shrinking", 0, 1}, Case{"growing", 1, 0}}) {
        SCOPED_TRACE(c.what);
        MenuHarness h({.stored = {{"level1", 1}, {"lastUnlocked", 50}}});
        h.start();
        h.finishIntro();
        h.press(h.item("PlayButton"));
        h.game.run(2);
        LevelSelect& s = *h.menu().levelSelect;
        s.setPageToShowLevel(15 * c.fromPage + 1);
        // Lets an arrow that came with the page, and the input that goes with it, settle before
        // the press.
        h.game.run(1.1);
        h.press(c.toPage > c.fromPage ? *s.nextButton : *s.prevButton);
        LevelButton& one = *s.buttons[0];
        // True only in the middle of a pop: attached, still animating and between 0.2 and 0.8 in
        // size, well away from both ends.
        auto pressable = [&] {
            const double scale = one.currentFrame->scaleX.get();
            return one.entity->parent() != nullptr && scale > 0.2 && scale < 0.8 &&
                   one.currentFrame->scaleX.animating();
        };
        // Level 1 shrinks away from page 0, or pops in after level 16 has shrunk from page 1.
        for (int i = 0; i < 64 && !pressable(); ++i) h.game.frame();
        ASSERT_TRUE(pressable());
        // The turn is already under way here, so the press below shows that a page change does not
        // block entering a level.
        EXPECT_EQ(s.curPage, c.toPage);
        h.press(*one.currentFrame);
        EXPECT_EQ(h.game.analytics.events.back().name, "Start level 1");
        EXPECT_TRUE(Scene::transitionManager->inTransition);
    }
}

class LevelSelectLocked : public LevelSelectTest {
protected:
    // No lastUnlocked is stored and level 1 has no gems, which leaves level 2 locked.
    LevelSelectLocked() : LevelSelectTest({{"level1", 0}}) {}
};

TEST_F(LevelSelectLocked, ALockedButtonSwallowsThePressAndDoesNothing) {
    int reached = 0;
    // Listens on the engine's own pointer, behind the buttons: a count of 0 means the locked
    // button stopped the press instead of letting it through.
    auto c = h.game.harness.engine().pointer().down.connect([&](plat::PointerEvent&) { ++reached; });
    const std::size_t effects = h.effects().size();
    const std::size_t events = h.game.analytics.events.size();
    h.press(*button(2).currentFrame);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(h.effects().size(), effects);
    EXPECT_EQ(h.game.analytics.events.size(), events);
    // A pulse would show only after a frame, so one runs before the scale is read.
    h.game.frame();
    EXPECT_EQ(button(2).currentFrame->scaleX.get(), 1);  // no pulse
    // The listener refers to the local counter, while the harness lives on until the fixture is
    // destroyed.
    c.dispose();
}

}  // namespace
