/*
 * Checks what a press on a button made by UITools::setButton does: the guard is asked, the action
 * runs, the click sounds if effects are on by then, the scale pulses, and the press goes no
 * further. The fixture puts the button inside a panel that listens too and adds a listener on the
 * engine's pointer, so a press that leaks shows up in panelPresses or globalPresses. Tests press
 * at fixed coordinates and read sounds from the recorded audio. The effects switch and the web
 * service are static, so they must be restored after each test.
 */
#include "menu/UITools.hpp"

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "SoundManager.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Sprite.hpp"
#include "platform/headless/RecordingServices.hpp"

namespace {

using fixture::GameHarness;

const std::string click = "sound/SFX/ZUB2 - Mouse Click";

// A started game (its pack and its shared runner) with a 40 x 40 button around (120, 120) inside a
// panel that listens to presses too.
class UIToolsTest : public ::testing::Test {
protected:
    UIToolsTest() {
        game.start();
        game.load();
        panel = std::make_shared<plat::Sprite>();
        auto panelNode = plat::Node::make("panel");
        panelNode->add(panel);
        buttonNode = plat::Node::make("button");
        panelNode->addChild(buttonNode);
        freshButton();
        Main::view->addChild(panelNode);
        panel->pointerDown.connect([this](plat::PointerEvent&) { ++panelPresses; });
        // The outermost listener of the chain: a press that neither the button nor the panel
        // swallows is counted here.
        global =
            game.harness.engine().pointer().down.connect([this](plat::PointerEvent&) { ++globalPresses; });
        SoundManager::sfxEnabled = true;
    }
    ~UIToolsTest() override {
        // The callback counts into this fixture, so the connection ends with it. The two statics
        // below outlive the fixture and would otherwise leak into the next test; web may point at
        // a recorder local to a test.
        global.dispose();
        SoundManager::sfxEnabled = true;
        UITools::web = nullptr;
    }
    // Counts the clicks since the game started, not since the last call, so a test that needs a
    // single press compares before and after.
    std::size_t clicks() const {
        std::size_t n = 0;
        for (const auto& s : game.audio.started()) n += s.sound == click ? 1 : 0;
        return n;
    }
    void press() { game.harness.press(120, 120); }
    // A new button sprite on the button's node, anchored at its centre (120, 120).
    void freshButton() {
        // Replacing the sprite also drops the handlers that setButton connected to it; a second
        // setButton on the same sprite is thus avoided. On the first call, from the constructor,
        // there is nothing to remove.
        if (button) buttonNode->remove(*button);
        button = std::make_shared<plat::FillSprite>(plat::Color::rgb(0xff0000), 40, 40);
        button->setAnchor(20, 20).setXY(120, 120);
        buttonNode->add(button);
    }

    GameHarness game;
    std::shared_ptr<plat::Sprite> panel;
    std::shared_ptr<plat::FillSprite> button;
    std::shared_ptr<plat::Node> buttonNode;
    plat::Connection global;
    int panelPresses = 0;
    int globalPresses = 0;
};

TEST(UITools, StrongBackOutOvershootsToAQuarterAndSettlesFlat) {
    struct Case {
        double t, expected;
    };
    for (const Case c : {Case{0, 0}, {0.25, 1}, {0.5, 1.25}, {0.75, 1.125}, {1, 1}}) {
        EXPECT_NEAR(UITools::strongBackOut(c.t), c.expected, 1e-12) << "t " << c.t;
    }
    // The slope just before the end, by a backward difference. It must be near 0, so that the
    // pulse comes to rest without a visible stop.
    const double h = 1e-6;
    EXPECT_NEAR((UITools::strongBackOut(1) - UITools::strongBackOut(1 - h)) / h, 0, 1e-4);
    for (double t = 0; t <= 1; t += 0.125) {
        // The curve is 4t^3 - 9t^2 + 6t. At t 0.5 this is 0.5 - 2.25 + 3 = 1.25, which is also its
        // highest point between 0 and 1.
        EXPECT_NEAR(UITools::strongBackOut(t), 4 * t * t * t - 9 * t * t + 6 * t, 1e-12);
        EXPECT_LE(UITools::strongBackOut(t), 1.25 + 1e-12);
    }
}

TEST_F(UIToolsTest, APressActsAtOnceIsSwallowedAndClicksAfterTheAction) {
    int actions = 0;
    std::size_t clicksDuringAction = 0;
    UITools::setButton(button, ButtonAction::Custom([&] {
                           ++actions;
                           clicksDuringAction = clicks();
                       }));
    press();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(clicksDuringAction, 0u);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(panelPresses, 0);  // the press bubbles no further
    EXPECT_EQ(globalPresses, 0);
}

TEST_F(UIToolsTest, TheClickFollowsTheEffectsSwitchAsTheActionLeavesIt) {
    int actions = 0;
    for (const bool on : {true, false}) {
        // The switch starts at the opposite of what the action sets. A click decided before the
        // action would therefore give the wrong count in both passes.
        SoundManager::sfxEnabled = !on;
        freshButton();
        UITools::setButton(button, ButtonAction::Custom([on, &actions] {
                               SoundManager::sfxEnabled = on;
                               ++actions;
                           }));
        const std::size_t before = clicks();
        press();
        EXPECT_EQ(clicks() - before, on ? 1u : 0u) << "effects switched " << (on ? "on" : "off");
        // Lets the pulse of 0.37 s finish before the sprite is replaced.
        game.run(0.5);
    }
    EXPECT_EQ(actions, 2);
}

TEST_F(UIToolsTest, ARefusingGuardSwallowsThePressWithoutPulseActionOrSound) {
    int actions = 0;
    bool allow = false;
    // The guard is asked at each press, not once at set-up: the same button refuses first and acts
    // after `allow` changes.
    UITools::setButton(button, ButtonAction::Custom([&] { ++actions; }), [&] { return allow; });
    press();
    game.run(0.1);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(clicks(), 0u);
    // After 0.1 s a pulse would have shrunk the button, so a scale of 1 shows that none began.
    EXPECT_EQ(button->scaleX.get(), 1);
    EXPECT_EQ(panelPresses, 0);
    EXPECT_EQ(globalPresses, 0);
    allow = true;
    press();
    EXPECT_EQ(actions, 1);
}

TEST_F(UIToolsTest, HiddenOrSwitchedOffButtonsLetThePressThrough) {
    int actions = 0;
    UITools::setButton(button, ButtonAction::Custom([&] { ++actions; }));
    button->visible = false;
    press();
    button->visible = true;
    // Switching off the panel also switches off the button inside it, though the button's own flag
    // is still on.
    panel->pointerEnabled = false;
    press();
    panel->pointerEnabled = true;
    button->pointerEnabled = false;
    press();
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(globalPresses, 3);
}

// Frames chosen so that the shrink ends on a frame's end: the return then begins at the next one.
TEST_F(UIToolsTest, ThePulseShrinksOvershootsAndEndsOnItsBaseOnEachAxis) {
    struct Case {
        double baseX, baseY;
    };
    // The pulse multiplies the scale the button had when pressed, so a mirrored or uneven button
    // keeps its shape: a base of -1 peaks at -1.05, not at 1.05.
    for (const Case c : {Case{1, 1}, {-1, 1}, {0.5, 2}}) {
        button->setScaleXY(c.baseX, c.baseY);
        UITools::setButton(button, ButtonAction::Custom([] {}));
        press();
        struct Step {
            // Shrinking takes 0.12 s to a factor of 0.8 and the return 0.25 s along strongBackOut.
            // Halfway down gives 1 - 0.2 * 0.875 = 0.825, halfway back 0.8 + 0.2 * 1.25 = 1.05.
            // The last step shows that nothing moves afterwards.
            double dt, factor;
        };
        // 0.06 s: cubic ease-out at one half; 0.12 s: 0.8; 0.245 s: the peak; 0.37 s: the base.
        for (const Step s : {Step{0.06, 1 - 0.2 * 0.875}, {0.06, 0.8}, {0.125, 1.05}, {0.125, 1}, {0.5, 1}}) {
            game.frame(s.dt);
            EXPECT_NEAR(button->scaleX.get(), c.baseX * s.factor, 1e-9) << "base " << c.baseX;
            EXPECT_NEAR(button->scaleY.get(), c.baseY * s.factor, 1e-9) << "base " << c.baseY;
        }
        EXPECT_EQ(button->scaleX.get(), c.baseX);
        EXPECT_FALSE(button->scaleX.animating());
        freshButton();
    }
}

TEST_F(UIToolsTest, ThePulseTakesOverAScaleTweenThatTheActionStarted) {
    UITools::setButton(button, ButtonAction::Custom([this] {
                           // On its own this tween would leave scaleX at 0. The pulse replaces it
                           // and returns to 1, while the alpha tween, which the pulse does not
                           // touch, runs to its end.
                           button->scaleX.animateTo(0, 0.65, plat::ease::backIn);
                           button->alpha.animateTo(0, 0.5, plat::ease::quadIn);
                       }));
    press();
    game.run(1);
    EXPECT_EQ(button->scaleX.get(), 1);
    EXPECT_EQ(button->alpha.get(), 0);
}

TEST_F(UIToolsTest, EachKindDoesItsOwnThing) {
    plat::GameSignal<> signal;
    int dispatched = 0;
    signal.connect([&] { ++dispatched; });
    plat::headless::RecordingWeb web;

    UITools::setButton(button, ButtonAction::DispatchSignal(signal));
    press();
    EXPECT_EQ(dispatched, 1);
    press();  // the action is kept for every press
    EXPECT_EQ(dispatched, 2);

    auto link = std::make_shared<plat::FillSprite>(plat::Color::rgb(0), 40, 40);
    link->setXY(200, 100);
    auto linkNode = plat::Node::make("link");
    linkNode->add(link);
    Main::view->addChild(linkNode);
    UITools::setButton(link, ButtonAction::Link("https://example.com/more"));
    game.harness.press(220, 120);  // no browser at hand: nothing opens, nothing breaks
    UITools::web = &web;
    game.harness.press(220, 120);
    EXPECT_EQ(web.opened, std::vector<std::string>{"https://example.com/more"});

    auto unsafe = std::make_shared<plat::FillSprite>(plat::Color::rgb(0), 40, 40);
    unsafe->setXY(300, 100);
    auto unsafeNode = plat::Node::make("unsafe");
    unsafeNode->add(unsafe);
    Main::view->addChild(unsafeNode);
    // Only the opening is refused: the address never reaches `opened` and a message is recorded,
    // but the press still clicks and is swallowed.
    UITools::setButton(unsafe, ButtonAction::Link("file:///etc/passwd"));
    game.harness.press(320, 120);
    EXPECT_EQ(web.opened.size(), 1u);
    EXPECT_FALSE(web.messages.empty());

    freshButton();  // a custom action without a function only pulses and clicks
    UITools::setButton(button, ButtonAction::Custom({}));
    EXPECT_NO_THROW(press());
    EXPECT_EQ(dispatched, 2);
    // Two presses for the signal, two for the link, one for the refused link and one for the empty
    // action. Each clicks, even where nothing opens.
    EXPECT_EQ(clicks(), 6u);
    EXPECT_EQ(globalPresses, 0);
}

TEST_F(UIToolsTest, AButtonDoesNotKeepItsSpriteAlive) {
    // If the handler held an owning pointer, the sprite would own a callback that owns the sprite,
    // and neither would be freed. With the node's and the fixture's references gone, the weak
    // pointer must expire.
    std::weak_ptr<plat::FillSprite> weak = button;
    UITools::setButton(button, ButtonAction::Custom([] {}));
    buttonNode->remove(*button);
    button.reset();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
