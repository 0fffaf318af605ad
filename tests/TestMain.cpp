#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary starts here: no window, no audio device, and the source and
// build folders known to tests that read files from them.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("GAME_SOURCE_DIR", GAME_SOURCE_DIR, 0);
    setenv("GAME_BUILD_DIR", GAME_BUILD_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
