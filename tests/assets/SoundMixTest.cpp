// Loop rendering and levels: what keeps the looping sounds seamless and every sound in range.
#include "audio/Mix.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace assetgen::audio;

namespace {

// A decaying one-pole echo with a long memory, standing in for a room.
void smear(Mono& x) {
    double y = 0.0;
    for (float& s : x) {
        y = 0.999 * y + s;
        s = float(y * 0.01);
    }
}

TEST(SoundMix, LoopEffectsStartInTheStateTheyEndIn) {
    const std::size_t period = 8000;
    Mono loop(period, 0.0f);
    loop[100] = 1.0f;
    loop[period - 50] = 1.0f;  // its echo runs over the joint
    Mono processed = loop;
    processLoop(processed, smear);
    ASSERT_EQ(processed.size(), period);

    // The same loop played many times over and then processed: one late turn of it.
    Mono played;
    for (int turn = 0; turn < 6; ++turn) played.insert(played.end(), loop.begin(), loop.end());
    smear(played);
    for (std::size_t i = 0; i < period; ++i)
        ASSERT_NEAR(processed[i], played[5 * period + i], 1e-4) << "at " << i;
    // So the joint carries on: the first sample continues the last one's decay.
    EXPECT_NEAR(processed[0], processed[period - 1] * 0.999f, 1e-4);
}

TEST(SoundMix, FoldedTailsRingOnIntoTheNextTurn) {
    Mono x(10, 0.0f);
    x.insert(x.end(), {1.0f, 2.0f, 3.0f});  // three samples past a loop of ten
    x[9] = 5.0f;
    foldLoop(x, 10);
    ASSERT_EQ(x.size(), 10u);
    EXPECT_EQ(x[0], 1.0f);
    EXPECT_EQ(x[1], 2.0f);
    EXPECT_EQ(x[2], 3.0f);
    EXPECT_EQ(x[9], 5.0f);
}

TEST(SoundMix, NormaliseMeetsTheLevelUnlessThePeakWouldPassTheCeiling) {
    // A steady tone reaches the asked level.
    Mono tone(44100);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.01f * std::sin(0.05f * float(i));
    normalise(tone, -20.0, -2.0);
    EXPECT_NEAR(gainToDb(loudestRms(tone)), -20.0, 0.1);

    // A lone spike would have to clip to make the level: the ceiling wins.
    Mono spike(44100, 0.0f);
    spike[1000] = 0.01f;
    normalise(spike, -6.0, -2.0);
    EXPECT_NEAR(gainToDb(peakOf(spike)), -2.0, 1e-3);
}

TEST(SoundMix, FadesEndInSilence) {
    Mono x(1000, 0.5f);
    fadeIn(x, 0.002);
    fadeOut(x, 0.005);
    EXPECT_EQ(x.front(), 0.0f);
    EXPECT_LT(std::fabs(x.back()), 1e-3f);
    EXPECT_EQ(x[500], 0.5f);
}

}  // namespace
