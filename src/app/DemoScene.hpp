#pragma once

struct GameServices;

/// A small scene that shows what the engine does (pictures, text, tweens, an animation, a
/// button with a sound, a painted texture) with the test pack. Stands in for the game's start-up.
namespace DemoScene {
void start(const GameServices& context);
}
