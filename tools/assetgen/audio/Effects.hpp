#pragma once
// The game's sound effects, each rendered from scratch. All are mono except the forest
// ambience. Levels are rough; the catalogue normalises them.
#include <cstdint>

#include "audio/Dsp.hpp"

namespace assetgen::audio {

// Touches and buttons.
Mono tapScreen();
Mono mouseClick();

// Physics.
Mono surfaceWood();
Mono surfaceHard();
Mono surfaceGrass();
Mono barSqueak(int which);  // 1 or 2
Mono rebound();
Mono guardHit();
Mono barrelRolling();  // loops

// The hero.
Mono footstep(int which);  // 1, 2 or 3
Mono heroJump();
Mono pickUp();
Mono chestOpen();
Mono chestTreasure();

// Magic and the menus.
Mono levelChangeHarp();
Mono objectDisappear();
Mono whiteHandAppears();
Mono scoreScreening();
Mono scoreStar(int which);  // 1, 2 or 3
Mono scorePerfect();
Mono startScreenText();
Mono swooshIn();
Mono swooshOut();
Mono levelSelectBarrels();

/// Birds, wind and leaves; stereo, loops.
Stereo forestAmbience();

}  // namespace assetgen::audio
