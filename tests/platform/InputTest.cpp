/*
 * Checks which sprite a press hits and in what order the listeners hear of it. A press goes to the
 * topmost sprite under the point, then up through the ancestors' sprites, and last to the engine's
 * pointer signal. Scene builds one small tree and has its listeners write names into a shared log,
 * so a single comparison covers the target, the order and the end of the bubbling.
 */
#include "platform/Input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/Harness.hpp"

using namespace plat;
using Log = std::vector<std::string>;

namespace {
// root > panel (plain sprite) > [back 0..100, button 10..30 on top]
struct Scene {
    // Listeners capture this scene's address, so a Scene has to stay where it was built and must
    // not be copied or moved.
    headless::Harness h;
    Log log;
    std::shared_ptr<Node> panel = Node::make("panel"), back = Node::make("back"),
                          button = Node::make("button");
    std::shared_ptr<Sprite> panelSprite, backSprite, buttonSprite;
    Scene() {
        panelSprite = panel->emplace<Sprite>();
        backSprite = back->emplace<FillSprite>(Color{}, 100, 100);
        buttonSprite = button->emplace<FillSprite>(Color{}, 20, 20);
        buttonSprite->setXY(10, 10);
        panel->addChild(back).addChild(button);
        h.engine().root().addChild(panel);
        listen(*panelSprite, "panel");
        listen(*backSprite, "back");
        listen(*buttonSprite, "button");
        h.engine().pointer().down.connect([this](PointerEvent& e) {
            // Three outcomes: no target at all, a target still on a node, and a target whose node
            // let go of it during the press, which has no owner left to name.
            std::string hit = !e.target ? "none" : e.target->owner() ? e.target->owner()->name : "gone";
            log.push_back("global " + hit);
        });
    }
    // Logs before it stops the event, so a stopping listener still shows up in the log. Further
    // calls for the same sprite add listeners that run in the order they were connected.
    void listen(Sprite& s, std::string name, bool stop = false) {
        s.pointerDown.connect([this, name, stop](PointerEvent& e) {
            log.push_back(name);
            if (stop) e.stop();
        });
    }
};
}  // namespace

TEST(Pointer, PressBubblesUpThroughAncestorsThenReachesTheGlobalSignal) {
    Scene s;
    s.h.press(15, 15);
    EXPECT_EQ(s.log, (Log{"button", "panel", "global button"}));
}

// The stop also keeps the press from the global signal, so neither "panel" nor a "global" entry
// follows.
TEST(Pointer, StoppedPressEndsTheBubblingButNotTheSameSpritesListeners) {
    Scene s;
    s.listen(*s.buttonSprite, "button-stopper", true);
    s.listen(*s.buttonSprite, "button-third");
    s.h.press(15, 15);
    EXPECT_EQ(s.log, (Log{"button", "button-stopper", "button-third"}));
}

TEST(Pointer, WhatIsSkippedAndWhatIsHit) {
    struct Case {
        const char* what;
        void (*change)(Scene&);
        Log expected;
    };
    // Each change is applied to a fresh scene before a press at (15, 15), which lies over both
    // button and back. In the mirrored case the button starts at x 30 and runs left to 10; the
    // press maps to local x (15 - 30) / -1 = 15, inside its width of 20.
    const Case cases[] = {
        {"hidden sprite: the press goes to what lies beneath",
         [](Scene& s) { s.buttonSprite->visible = false; },
         {"back", "panel", "global back"}},
        {"input off on the sprite",
         [](Scene& s) { s.buttonSprite->pointerEnabled = false; },
         {"back", "panel", "global back"}},
        {"input off on an ancestor blocks the whole subtree",
         [](Scene& s) { s.panelSprite->pointerEnabled = false; },
         {"global none"}},
        {"a transparent sprite is still hit",
         [](Scene& s) { s.buttonSprite->alpha.set(0); },
         {"button", "panel", "global button"}},
        {"a zero scale is never hit",
         [](Scene& s) { s.buttonSprite->setScale(0); },
         {"back", "panel", "global back"}},
        {"a mirrored sprite inverts normally",
         [](Scene& s) { s.buttonSprite->setXY(30, 10).setScaleXY(-1, 1); },
         {"button", "panel", "global button"}},
        {"a later sibling is on top",
         [](Scene& s) { s.panel->addChild(s.back); },
         {"back", "panel", "global back"}},
        {"a detached subtree takes no part", [](Scene& s) { s.panel->detach(); }, {"global none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.change(s);
        s.h.press(15, 15);
        EXPECT_EQ(s.log, c.expected);
    }
}

TEST(Pointer, EdgesAreHalfOpenAndMissesReachTheGlobalSignal) {
    Scene s;
    s.h.press(30, 15);  // the button's right edge belongs to the back
    // 100 is just outside the back's 0..100, and the panel's plain sprite is not hit by itself.
    s.h.press(100, 50);
    EXPECT_EQ(s.log, (Log{"back", "panel", "global back", "global none"}));
}

TEST(Pointer, ListenersMayChangeTheTreeDuringTheBubbling) {
    Scene s;
    // Connected after the logging listener, so "button" is written first. Bubbling must still
    // reach the panel although the button has left the tree by then.
    s.buttonSprite->pointerDown.connect([&](PointerEvent&) { s.button->dispose(); });
    s.h.press(15, 15);
    EXPECT_EQ(s.log, (Log{"button", "panel", "global gone"}));
    EXPECT_TRUE(s.button->disposed());
}
