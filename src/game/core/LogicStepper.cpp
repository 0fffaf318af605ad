#include "core/LogicStepper.hpp"

#include "core/Game.hpp"
#include "entity/System.hpp"

void LogicStepper::onUpdate(double elapsed) {
    acc += elapsed;
    // Subtracted, not counted, so the fraction carries over from frame to frame.
    while (acc >= stepLength) {
        acc -= stepLength;
        system->run();
    }
    Game::alpha = acc / stepLength;
}
