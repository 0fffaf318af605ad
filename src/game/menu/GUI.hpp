#pragma once
#include "platform/Signal.hpp"

class EndLevelMenu;
class Menu;

/// The screen wiring: builds the menu and the end-of-level overlay, puts the title screen on
/// screen and answers the three screen requests.
class GUI {
public:
    /// Once, last at start-up: builds both screens, shows the title screen and connects the
    /// listeners of the level's end and of the three requests.
    static void initialize();
    /// Drops both screens, for a fresh start in tests.
    static void reset();

    // Requests sent by the HUD and the overlay; each has one listener, newest first.
    static inline plat::GameSignal<> signalNextLevel;
    static inline plat::GameSignal<> signalRestartLevel;
    static inline plat::GameSignal<> signalGotoMenu;
    static inline Menu* mainMenu = nullptr;  // also Menu::instance
    static inline EndLevelMenu* endLevelMenu = nullptr;

private:
    static void nextLevel();
    static void restartLevel();
    static void gotoMenu();
};
