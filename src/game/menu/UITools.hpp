#pragma once
#include <functional>
#include <memory>

#include "menu/ButtonAction.hpp"

namespace plat {
class Sprite;
class Web;
struct PointerEvent;
}  // namespace plat

/// Makes sprites buttons: a button acts when the pointer goes down, swallows the press, pulses
/// its scale, runs its action and clicks.
class UITools {
public:
    /// Says whether a press may act; none allows every press.
    using Guard = std::function<bool()>;

    /// Connects a press listener to the sprite for as long as the sprite lives. The listener
    /// holds the sprite weakly.
    static void setButton(const std::shared_ptr<plat::Sprite>& sprite, ButtonAction action, Guard guard = {});
    /// One press: stop it, ask the guard, pulse, act, click.
    static void handleAction(const ButtonAction& action, const std::shared_ptr<plat::Sprite>& sprite,
                             const Guard& guard, plat::PointerEvent& event);
    /// Back ease-out with overshoot 3: 4t^3 - 9t^2 + 6t, peak 1.25 at t = 0.5.
    static double strongBackOut(double t);

    /// Opens the addresses of Link buttons; with none set a Link press opens nothing.
    static inline plat::Web* web = nullptr;

    static constexpr double pulseScale = 0.8;    // of the base scale
    static constexpr double pulseShrink = 0.12;  // seconds
    static constexpr double pulseReturn = 0.25;  // seconds
};
