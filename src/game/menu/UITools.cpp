/*
 * Turns a pointer press on a sprite into a button action. setButton connects a listener that
 * passes each press to handleAction, which runs the pulse on the global script and the action at
 * once.
 */
#include "menu/UITools.hpp"

#include "Main.hpp"
#include "SoundManager.hpp"
#include "platform/Action.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"

namespace {

plat::ActionPtr pulse(const std::shared_ptr<plat::Sprite>& sprite, plat::AnimatedNumber& scale) {
    // The scale at the time of the press is the one returned to: from 1 it shrinks to 0.8, swings
    // up to 0.8 + 0.2 * 1.25 = 1.05 and settles at 1.
    const double base = scale.get();
    auto value = plat::ref(sprite, scale);
    return plat::sequence(
        plat::tweenTo(value, base * UITools::pulseScale, UITools::pulseShrink, plat::ease::cubicOut),
        plat::tweenTo(value, base, UITools::pulseReturn, UITools::strongBackOut));
}

void act(const ButtonAction& action) {
    switch (action.kind()) {
        case ButtonAction::Kind::Custom:
            if (const auto* fn = action.function(); fn != nullptr && *fn) (*fn)();
            break;
        case ButtonAction::Kind::DispatchSignal:
            if (auto* signal = action.signal()) signal->emit();
            break;
        case ButtonAction::Kind::Link:
            // A Link action must carry an address, since it is dereferenced unchecked.
            if (UITools::web != nullptr) (void)UITools::web->openUrl(*action.url());
            break;
    }
}

}  // namespace

void UITools::setButton(const std::shared_ptr<plat::Sprite>& sprite, ButtonAction action, Guard guard) {
    // The sprite owns the listener, so a shared pointer in it would keep the sprite alive forever.
    // Each call adds another listener, and a second one would act on the same press too.
    std::weak_ptr<plat::Sprite> weak = sprite;
    sprite->pointerDown.connect(
        [weak, action = std::move(action), guard = std::move(guard)](plat::PointerEvent& event) {
            if (auto target = weak.lock()) handleAction(action, target, guard, event);
        });
}

void UITools::handleAction(const ButtonAction& action, const std::shared_ptr<plat::Sprite>& sprite,
                           const Guard& guard, plat::PointerEvent& event) {
    // Stopped before the guard is asked, so a refused press is swallowed as well.
    event.stop();
    if (guard && !guard()) return;
    if (Main::globalScript) {
        Main::globalScript->run(pulse(sprite, sprite->scaleX));
        Main::globalScript->run(pulse(sprite, sprite->scaleY));
    }
    act(action);
    SoundManager::play("sound/SFX/ZUB2 - Mouse Click");
}

double UITools::strongBackOut(double t) {
    // u runs from -1 to 0, which gives exactly 0 at the start and 1 at the end; the curve first
    // passes 1 at t = 0.25.
    const double u = t - 1;
    return 1 + u * u * (4 * u + 3);
}
