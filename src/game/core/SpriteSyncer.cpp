/*
 * Draws a moving body smoothly between physics steps: each update blends the followed pose's old
 * and current state by `Game::alpha`, adds the offset turned by the blended angle, and writes the
 * result to the sprite fetched in `onAdded`.
 */
#include "core/SpriteSyncer.hpp"

#include <cmath>
#include <numbers>

#include "core/Game.hpp"
#include "platform/Sprite.hpp"

void SpriteSyncer::onAdded() {
    sprite = owner()->sprite();
}

void SpriteSyncer::onUpdate(double) {
    if (sprite == nullptr) return;
    constexpr double pi = std::numbers::pi;
    const double a = Game::alpha;
    const double oldX = position->get_old_x();
    const double oldY = position->get_old_y();
    double px = oldX + (position->get_x() - oldX) * a;
    double py = oldY + (position->get_y() - oldY) * a;
    // Turn the short way; exactly half a turn stays as it is.
    double d = position->get_rotation() - position->get_old_rotation();
    if (std::abs(d) > 4 * pi) d = std::fmod(d, 2 * pi);  // a wild jump must not spin these loops
    while (d < -pi) d += 2 * pi;
    while (d > pi) d -= 2 * pi;
    // From 3.0 to -3.0, d is -6 and becomes about 0.28, so half way r is 3.14, not 0.
    const double r = position->get_old_rotation() + d * a;
    if (const auto offset = position->get_offset()) {
        px += std::cos(r) * offset->x - std::sin(r) * offset->y;
        py += std::sin(r) * offset->x + std::cos(r) * offset->y;
    }
    sprite->x.set(px);
    sprite->y.set(py);
    sprite->rotation.set(r * 180 / pi);
}
