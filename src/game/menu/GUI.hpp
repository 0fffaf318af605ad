#pragma once
#include "platform/Signal.hpp"

class EndLevelMenu;
class Menu;

/// The screen wiring: the title screen, the end-of-level overlay and the three screen requests.
class GUI {
public:
    /// Builds the screens, puts the title screen on screen and connects the listeners.
    static void initialize();

    static inline plat::GameSignal<> signalNextLevel;
    static inline plat::GameSignal<> signalRestartLevel;
    static inline plat::GameSignal<> signalGotoMenu;
    static inline Menu* mainMenu = nullptr;
    static inline EndLevelMenu* endLevelMenu = nullptr;
};
